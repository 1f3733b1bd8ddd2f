// The winipcfg capture's wait, with the fixture tool of tests/fixtures as
// the Windows directory's winipcfg.exe and a temporary directory of its own.
#include <cstdlib>
#include <string>

#include "survey_fixture.h"

using namespace zkr;

namespace {

class WinipcfgWait : public SurveyItemTest {
protected:
    void SetUp() override
    {
        SurveyItemTest::SetUp();
        const char* fixtures = std::getenv("ZKR_FIXTURE_DIR");
        ASSERT_NE(nullptr, fixtures) << "ZKR_FIXTURE_DIR names the fixture tools";
        std::string from = std::string("Z:") + fixtures + "/winipcfg.exe";
        for (char& c : from)
            c = c == '/' ? '\\' : c;
        ASSERT_TRUE(CopyFileA(from.c_str(), windows.File("winipcfg.exe").c_str(), FALSE));
        survey.osVersion = Windows98();
        CopyBounded(survey.windowsDir, windows.path());
        SetEnvironmentVariableA("TMP", temp.path().c_str());
        SetEnvironmentVariableA("TEMP", temp.path().c_str());
    }
    void TearDown() override
    {
        // A run left hanging is ended by its own process id.
        std::string pid = ReadFileBytes(windows.File("winipcfg.pid"));
        if (!pid.empty()) {
            if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, std::stoul(pid))) {
                TerminateProcess(process, 1);
                WaitForSingleObject(process, 5000);
                CloseHandle(process);
            }
        }
        SetEnvironmentVariableA("ZKR_WINIPCFG_DELAY", nullptr);
        SetEnvironmentVariableA("TMP", nullptr);
        SetEnvironmentVariableA("TEMP", nullptr);
        SurveyItemTest::TearDown();
    }
    static void CopyBounded(char (&to)[MAX_PATH], const std::string& from)
    {
        lstrcpynA(to, from.c_str(), MAX_PATH);
    }

    TempDir windows;
    TempDir temp;
};

}  // namespace

// A tool that ends 1.1 s after its start is noticed at once, not at the
// whole second after it that a polling loop would wait for.
TEST_F(WinipcfgWait, EndNoticedAtOnce)
{
    SetEnvironmentVariableA("ZKR_WINIPCFG_DELAY", "1100");
    DWORD start = GetTickCount();
    survey.CaptureWinipcfg(60000);
    DWORD returned = GetTickCount();
    std::string ended = ReadFileBytes(windows.File("winipcfg-end.txt"));
    ASSERT_FALSE(ended.empty()) << "the tool ran";
    EXPECT_LT(returned - std::stoul(ended), 500u);
    EXPECT_LT(returned - start, 1900u);
    Lines lines = ReportLines();
    ASSERT_EQ(8u, lines.size());
    EXPECT_EQ("  Windows IP 構成", lines[1]);
    EXPECT_EQ("", lines.back());
}

// A tool still running when the wait is over is left running: an error line
// with the wait's result, nothing of its file.
TEST_F(WinipcfgWait, HangingToolBounded)
{
    SetEnvironmentVariableA("ZKR_WINIPCFG_DELAY", "hang");
    DWORD start = GetTickCount();
    survey.CaptureWinipcfg(1500);
    DWORD took = GetTickCount() - start;
    EXPECT_GE(took, 1500u);
    EXPECT_LT(took, 4000u);
    EXPECT_EQ((Lines{"Ｗｉｎｉｐｃｆｇの実行結果", "  winipcfg Error Code =258", ""}), ReportLines());
}
