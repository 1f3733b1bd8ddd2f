// The output of winipcfg, the IP configuration tool of Windows 95 and 98,
// run in its batch mode with every detail.
#include <string>
#include <vector>

#include "Handles.h"
#include "Items.h"
#include "SurveyContext.h"

namespace zkr {

std::string WinipcfgCommandLine(const char* outputFile)
{
    // No command interpreter takes part: the tool itself reads "> file"
    // from its command line.
    return std::string("winipcfg.exe /batch /all > ") + outputFile;
}

void SurveyContext::CollectWinipcfg()
{
    CaptureWinipcfg(kWinipcfgWait);
}

void SurveyContext::CaptureWinipcfg(DWORD timeoutMs)
{
    report.Append("Ｗｉｎｉｐｃｆｇの実行結果\n");
    if (IsNTPlatform(osVersion)) {
        report.Append(kNTRefusal);
        return;
    }

    char tempDir[MAX_PATH] = {};
    DWORD length = GetTempPathA(sizeof tempDir, tempDir);
    if (length == 0 || length >= sizeof tempDir) {
        NoteErrorCode(length == 0 ? static_cast<LONG>(GetLastError()) : ERROR_FILENAME_EXCED_RANGE, "GetTempPath");
        report.Append("\n");
        return;
    }
    // A non-zero unique number only forms the name: every run uses the same
    // file, so the one an earlier run left goes first.
    char outputFile[MAX_PATH] = {};
    if (!GetTempFileNameA(tempDir, "ZKR", 1, outputFile)) {
        NoteApiFailure(FALSE, "GetTempFileName");
        report.Append("\n");
        return;
    }
    DeleteFileA(outputFile);

    // By its full path in the Windows directory, where Windows 95 and 98
    // keep it: a winipcfg.exe of the program's or the current directory
    // (a shared folder) is never run.
    std::string tool = std::string(windowsDir) + "\\winipcfg.exe";
    std::string command = WinipcfgCommandLine(outputFile);
    std::vector<char> commandLine(command.begin(), command.end());
    commandLine.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    BOOL started = FALSE;
    if (windowsDir[0]) {
        started = CreateProcessA(tool.c_str(), commandLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                                 nullptr, nullptr, &startup, &process);
    } else {
        SetLastError(ERROR_PATH_NOT_FOUND);
    }
    NoteApiFailure(started, "コマンド実行");
    KernelHandle child(process.hProcess);
    KernelHandle(process.hThread).Close();  // the thread is never waited for

    if (started) {
        DWORD waited = WaitAnswering(child.get(), timeoutMs);
        DWORD error = waited == WAIT_FAILED ? GetLastError() : 0;
        child.Close();
        // Only a tool that has ended has written its whole file; one still
        // running after the wait is left to itself.
        if (waited == WAIT_OBJECT_0)
            report.AppendFile(outputFile);
        else
            NoteErrorCode(waited == WAIT_TIMEOUT ? WAIT_TIMEOUT : static_cast<LONG>(error), "winipcfg");
    }
    report.Append("\n");
}

}  // namespace zkr
