// The collector's one main object: start-up facts, settings, the report, the
// window, and one member operation per survey item.
#pragma once
#include <windows.h>
#include <objidl.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "EntryList.h"
#include "Handles.h"
#include "ReportBuffer.h"
#include "SurveySettings.h"

namespace zkr {

class SurveyContext {
public:
    // The program's start-up, in its fixed order: the facts, the shell
    // allocator, ZKR.ini of the current directory, the output path, the
    // window.  `ready` tells whether the survey can run.
    explicit SurveyContext(HINSTANCE instance);
    // A context without start-up: no facts, empty settings, no window.  The
    // steps below make of it what a caller needs (the item tests).
    SurveyContext();
    // Teardown.
    virtual ~SurveyContext();
    SurveyContext(const SurveyContext&) = delete;
    SurveyContext& operator=(const SurveyContext&) = delete;

    // The header, every enabled item, the entry lists, then the question.
    void RunSurvey();
    // Runs one step of the survey (an item, an entry).  When memory runs out
    // in it, what it has written stays, its section ends with the memory
    // line, and the survey goes on.
    void RunGuarded(const std::function<void()>& step);
    static const char kOutOfMemoryLine[];
    // WM_COMMAND of the window.
    LRESULT OnCommand(WPARAM command);

    // Start-up steps.
    void GatherFacts();
    void AcquireShellAllocator();
    // Reads the settings; false (with the error box) when the file cannot be read.
    bool LoadSettings(const std::string& path);

    void AppendHeader();
    // Adds "  <call> Error Code =<GetLastError()>" when result is zero.
    void NoteApiFailure(BOOL result, const char* call);
    // Adds "  <call> Error Code =<code>" when code is not zero.
    void NoteErrorCode(LONG code, const char* call);

    // Survey items, in the order they run.
    void CollectOEMInfo();
    void CollectOSVer();
    void CollectOSDir();
    void CollectIEVer();
    void CollectComputerName();
    void CollectUserName();
    void CollectScreen();
    void CollectMemory();
    void CollectDrive();
    // Pieces of a drive block: the type name line, and the space line of a root.
    void AppendDriveType(UINT type);
    void AppendDiskSpace(const char* root);
    void CollectPrinter();
    void CollectRas();
    void CollectTCPIPReg();
    void CollectWinsock();
    void CollectNetbios();
    void CollectWinipcfg();
    // winipcfg's capture, leaving a tool that runs past timeoutMs to itself.
    void CaptureWinipcfg(DWORD timeoutMs);
    static const DWORD kWinipcfgWait = 60000;
    void CollectWorkgroup();
    void CollectRootDir();
    void CollectProgramFiles();
    void CollectStartMenu();
    void CollectApplication();
    // The names of the programs registered for removal under root (in the
    // registry view given, 0 for the system's own), into WorkList.
    void AddUninstallNames(HKEY root, REGSAM view = 0);
    // The machine's own parts, each a section of its own.
    void CollectFirmware();       // Firmware.cpp: the system, its BIOS, board and chassis
    void CollectProcessor();      // Processor.cpp
    void CollectMemoryModules();  // Firmware.cpp: the memory modules and their total
    void CollectDisks();          // Disks.cpp: the physical disks
    void CollectMonitors();       // Monitors.cpp: the monitors and the video adapters
    void CollectNetAdapters();    // NetAdapters.cpp
    void CollectDirectories();
    void CollectFiles();
    // A listing section of a pattern ending in "*": subdirectories with
    // their sizes, then the files unless directoriesOnly.
    void ListDirectory(const std::string& pattern, bool directoriesOnly);
    // The bytes of every file under the directory; links are not followed.
    unsigned long long DirectorySize(const std::string& path);
    // The heading and detail lines of the first match of path.
    void AppendFileDetails(const std::string& path);
    void CollectIncludes();
    void CollectRegistryKeys();

    HWND mainWindow = nullptr;
    bool ready = false;
    HWND reportListBox = nullptr;
    HWND statusText = nullptr;
    HWND promptText = nullptr;
    HWND pathEdit = nullptr;
    HWND cancelButton = nullptr;
    HWND okButton = nullptr;
    // Full path of the report file; fixed at start-up.
    std::string outputPath;
    FontHandle font;
    std::unique_ptr<SurveySettings> settings;
    ReportBuffer report;
    OSVERSIONINFOA osVersion = {};
    char windowsDir[MAX_PATH] = {};
    char systemDir[MAX_PATH] = {};
    char computerName[16] = {};
    char userName[50] = {};
    IMalloc* shellAllocator = nullptr;
    EntryList WorkList;

    // From the long loops of a survey: at most every kAnswerInterval, paints
    // the newest report lines and dispatches the waiting window messages, so
    // that the window never stops answering.  A quit asked for meanwhile is
    // kept for the message loop after the run.
    void KeepAnswering();
    // Waits for the object while answering the window; WAIT_OBJECT_0 when it
    // was signalled, WAIT_TIMEOUT after timeoutMs, WAIT_FAILED on error.
    DWORD WaitAnswering(HANDLE object, DWORD timeoutMs);
    static const DWORD kAnswerInterval = 100;

    // Every directory's size once computed, by its path in upper case with
    // single backslashes, for the rest of the run.  rememberSizes is a test
    // seam: off, every size is walked anew.
    std::unordered_map<std::string, unsigned long long> directorySizes;
    bool rememberSizes = true;

private:
    DWORD lastAnswer = 0;
    // Memory held back for the memory line and the steps after it: given
    // up when memory runs out, taken again when it can be.  In small blocks,
    // which go back to the heap's own free lists: a large one would go back
    // to the system, of no use to the heap's next small blocks.
    static const int kCushionBlocks = 256;
    static const size_t kCushionBlockBytes = 4096;
    std::unique_ptr<char[]> memoryCushion[kCushionBlocks];
    // Its first blocks are the reserve, given up only when the rest is gone.
    static const int kReserveBlocks = 16;
    // Takes the first blocks again, as far as memory allows.
    void HoldCushion(int blocks);
    // Gives up the blocks from the one given on; false when none was held.
    bool ReleaseCushion(int from);
    // The new handler while a step runs: gives up the cushion of the
    // innermost guarded step and throws.  A C++ throw needs heap memory of
    // its own; thrown once the heap is full to the last byte, it never
    // reaches the catch (under Wine the process dies of a stack overflow).
    static void OutOfMemory();
    // Paints the newest report lines and dispatches the waiting messages.
    void Answer();

    void FixOutputPath();
    bool CreateSurveyWindow(HINSTANCE instance);
    void CreateControlFont();
    void EnterConfirmation();
    // OK: writes the report, and says in a box when it could not.
    void WriteReport();
};

// The window procedure of "Zu_Kestova_Researcher_Winclass".  It reaches its
// context through the window's data, which CreateSurveyWindow passes with
// the window's creation, so that every context answers its own window.
LRESULT CALLBACK SurveyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Dispatches every waiting message of the thread; never waits.  A quit
// message met on the way is posted again, so that the message loop still
// finds it.
void PumpMessages();

// Header and output path pieces, kept apart from the context for testing.
extern const char* const WeekdayNames[7];
std::string FormatSurveyDate(const SYSTEMTIME& time);
// The report path: saveFileName itself, or joined to the desktop folder, then
// "%ComputerName%" and "%UserName%" replaced.
std::string FormOutputPath(int saveType, const std::string& saveFileName, const std::string& desktop,
                           const char* computerName, const char* userName);
// The process's current directory, any length; empty when it cannot be read.
std::string CurrentDirectory();

}  // namespace zkr
