// Printers, dial-up entries, the TCP/IP and workgroup registry, the host's
// Winsock name and the winipcfg capture, each on a fixture of its own in a
// copy of the test prefix (items-prefix.sh): printer keys, a remote-access
// library and a winipcfg.exe of tests/fixtures, the registry of Windows 98.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "items_run.h"
#include "registry.h"
#include "wine_settings.h"

using namespace items;

namespace {

const char kRefusal[] = "  WindowsNT ではこの機能は使えません";
const char kPrintersKey[] = "System\\CurrentControlSet\\Control\\Print\\Printers";
const char kWindowsKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";

std::string FixtureDir()
{
    const char* dir = std::getenv("ZKR_FIXTURE_DIR");
    return dir ? e2e::ToWindowsPath(dir) : std::string();
}

std::string SystemDir()
{
    char dir[MAX_PATH] = {};
    GetSystemDirectoryA(dir, sizeof dir);
    return dir;
}

std::string WindowsDir()
{
    char dir[MAX_PATH] = {};
    GetWindowsDirectoryA(dir, sizeof dir);
    return dir;
}

void SetString(HKEY root, const std::string& key, const char* name, const std::string& value)
{
    ASSERT_EQ(ERROR_SUCCESS, registry::SetText(root, key, name, value)) << key;
}

void SetBinary(HKEY root, const std::string& key, const char* name, DWORD type, const void* data, DWORD size)
{
    ASSERT_EQ(ERROR_SUCCESS, registry::SetValue(root, key, name, type, data, size)) << key;
}


void DeleteValue(HKEY root, const char* key, const char* name)
{
    HKEY k = nullptr;
    if (RegOpenKeyExA(root, key, 0, KEY_SET_VALUE, &k) == ERROR_SUCCESS) {
        RegDeleteValueA(k, name);
        RegCloseKey(k);
    }
}

// ---------------------------------------------------------------- printers

struct Printer {
    std::string name;
    DWORD attributes;
};

// Exactly these printers, and the default printer setting (empty: none).
void SetPrinters(const std::vector<Printer>& printers, const std::string& device)
{
    registry::DeleteTree(HKEY_LOCAL_MACHINE, kPrintersKey);
    for (const Printer& p : printers) {
        std::string key = std::string(kPrintersKey) + "\\" + p.name;
        SetString(HKEY_LOCAL_MACHINE, key, "Port", "LPT1:");
        SetBinary(HKEY_LOCAL_MACHINE, key, "Attributes", REG_DWORD, &p.attributes, sizeof p.attributes);
    }
    if (device.empty())
        DeleteValue(HKEY_CURRENT_USER, kWindowsKey, "Device");
    else
        SetString(HKEY_CURRENT_USER, kWindowsKey, "Device", device);
}

}  // namespace

TEST(ItemsPrinters, ListedSortedAndMarked)
{
    const DWORD kDefault = PRINTER_ATTRIBUTE_DEFAULT, kHidden = PRINTER_ATTRIBUTE_HIDDEN;
    // Six printers whose records Wine sizes as Unicode: past 400 bytes.
    std::vector<Printer> six;
    for (const char* name : {"経理部 カラーレーザー 2F-A 共用", "経理部 カラーレーザー 2F-B 共用", "営業部 モノクロ 3F-A",
                             "営業部 モノクロ 3F-B", "総務部 複合機 1F-A", "総務部 複合機 1F-B"})
        six.push_back({name, 0});
    const struct {
        const char* name;
        std::vector<Printer> printers;
        std::string device;
        Lines listed;
    } cases[] = {
        {"none", {}, "", {}},
        {"one", {{"LBP-1310", 0}}, "", {"  LBP-1310"}},
        {"six past 400 bytes",
         six,
         "",
         {"  営業部 モノクロ 3F-A", "  営業部 モノクロ 3F-B", "  経理部 カラーレーザー 2F-A 共用",
          "  経理部 カラーレーザー 2F-B 共用", "  総務部 複合機 1F-A", "  総務部 複合機 1F-B"}},
        // The registry returns "A-Z" before "AB"; the user locale's word sort
        // passes over the hyphen.
        {"sorted", {{"b", 0}, {"A-Z", 0}, {"AB", 0}}, "", {"  AB", "  A-Z", "  b"}},
        {"hidden default", {{"Hidden", kHidden | kDefault}, {"Visible", 0}}, "Visible,winspool,LPT1:", {"  Visible"}},
        {"hidden named by the setting", {{"Hidden", kHidden}, {"Visible", 0}}, "Hidden,winspool,LPT1:",
         {"  Visible"}},
        {"marked by attribute", {{"A", 0}, {"B", kDefault}}, "A,winspool,LPT1:", {"  A", "  B：通常使うプリンタ"}},
        {"marked by the setting", {{"A", 0}, {"営業部", 0}}, "営業部,winspool,LPT1:",
         {"  A", "  営業部：通常使うプリンタ"}},
        {"setting in other case", {{"Laser", 0}}, "LASER,winspool,LPT1:", {"  Laser：通常使うプリンタ"}},
        {"setting names no printer", {{"A", 0}}, "Gone,winspool,LPT1:", {"  A"}},
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetPrinters(c.printers, c.device);
        Lines expected = {"プリンタ情報"};
        expected.insert(expected.end(), c.listed.begin(), c.listed.end());
        expected.push_back("");
        EXPECT_EQ(expected, RunReport("printers-" + std::to_string(run++), Flags({"Printer"})));
    }
    SetPrinters({}, "");
}

// ---------------------------------------------------------------- dial-up

namespace {

// The fixture library as the system's rasapi32, taken from the disk for
// the one program name.
class RasFixture {
public:
    explicit RasFixture(const std::string& exeName) : native(exeName, "rasapi32", "native")
    {
        installed = SystemDir() + "\\rasapi32.dll";
        saved = installed + ".wine";
        MoveFileA(installed.c_str(), saved.c_str());
        EXPECT_TRUE(CopyFileA((FixtureDir() + "\\rasapi32.dll").c_str(), installed.c_str(), FALSE))
            << "the fixture library (ZKR_FIXTURE_DIR)";
    }
    ~RasFixture()
    {
        DeleteFileA(installed.c_str());
        MoveFileA(saved.c_str(), installed.c_str());
    }
    // No library at all in the system directory.
    void Remove() { DeleteFileA(installed.c_str()); }

private:
    e2e::DllOverride native;
    std::string installed, saved;
};

std::vector<std::string> EntryNames(int count)
{
    std::vector<std::string> names;
    for (int i = count; i >= 1; --i) {
        char name[16];
        snprintf(name, sizeof name, "Dial %02d", i);
        names.push_back(name);
    }
    return names;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string joined;
    for (const std::string& n : names)
        joined += (joined.empty() ? "" : "|") + n;
    return joined;
}

Lines RasSection(const Lines& names)
{
    Lines lines = {"ダイアルアップネットワーク情報"};
    for (const std::string& n : names)
        lines.push_back("  " + n);
    lines.push_back("");
    return lines;
}

}  // namespace

TEST(ItemsRas, WineOwnLibraryHasNoEntries)
{
    EXPECT_EQ(RasSection({}), RunReport("ras-builtin", Flags({"Ras"})));
}

TEST(ItemsRas, PhoneBookEntries)
{
    const std::string exe = "ZKR-ras.exe";
    RasFixture fixture(exe);
    std::vector<std::string> twenty = EntryNames(20), twentyOne = EntryNames(21);
    std::vector<std::string> sorted20(twenty.rbegin(), twenty.rend()), sorted21(twentyOne.rbegin(), twentyOne.rend());
    const struct {
        const char* name;
        std::vector<std::string> entries;
        Lines listed;
    } cases[] = {
        {"none", {}, {}},
        {"three, one twice", {"本社 ISDN", "Dial 01", "本社 ISDN"}, {"Dial 01", "本社 ISDN", "本社 ISDN"}},
        {"twenty", twenty, sorted20},
        {"twenty-one", twentyOne, sorted21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::ScopedEnvironment entries("ZKR_RAS_ENTRIES", Joined(c.entries));
        EXPECT_EQ(RasSection(c.listed), RunReport(std::string("ras-") + std::to_string(c.entries.size()),
                                                  Flags({"Ras"}), exe));
    }
}

// A library of that name beside the program (its current directory too)
// is never the one loaded.
TEST(ItemsRas, PlantedLibraryIsNeverLoaded)
{
    const std::string exe = "ZKR-ras-planted.exe";
    RasFixture fixture(exe);
    e2e::ScopedEnvironment entries("ZKR_RAS_ENTRIES", "社内 LAN");
    e2e::TestDir dir("ras-planted");
    ASSERT_TRUE(CopyFileA((FixtureDir() + "\\rasapi32.dll").c_str(), dir.File("RASAPI32.DLL").c_str(), FALSE));
    EXPECT_EQ(RasSection({"社内 LAN"}), RunReportIn(dir, Flags({"Ras"}), exe));
}

// Without the library the heading stands alone and the survey goes on.
TEST(ItemsRas, NoLibrary)
{
    const std::string exe = "ZKR-ras-none.exe";
    RasFixture fixture(exe);
    fixture.Remove();
    e2e::PretendedVersion win98(exe, "win98");
    SetString(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\VxD\\VNETSUP", "Workgroup", "WG");
    Lines expected = RasSection({});
    expected.push_back("ワークグループ：WG");
    expected.push_back("");
    EXPECT_EQ(expected, RunReport("ras-none", Flags({"Ras", "Workgroup"}), exe));
}

// ---------------------------------------------------------------- TCP/IP and workgroup

namespace {

const char kEnumKey[] = "Enum\\Network\\MSTCP";
const char kClassKey[] = "System\\CurrentControlSet\\Services\\Class";
const char kVxDKey[] = "System\\CurrentControlSet\\Services\\VxD\\MSTCP";
const char kVnetsupKey[] = "System\\CurrentControlSet\\Services\\VxD\\VNETSUP";
const char kClassHeading[] = "  HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\";

void AddInstance(const char* instance, const char* description, const std::string& driver)
{
    std::string key = std::string(kEnumKey) + "\\" + instance;
    if (description)
        SetString(HKEY_LOCAL_MACHINE, key, "DeviceDesc", description);
    SetString(HKEY_LOCAL_MACHINE, key, "Driver", driver);
}

// Below the opened Class key: Wine's ANSI registry calls take whole paths
// of 260 characters at most.
void SetClassValue(const std::string& driver, const char* name, const char* value)
{
    HKEY classes = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, kClassKey, 0, nullptr, 0, KEY_CREATE_SUB_KEY,
                                             nullptr, &classes, nullptr));
    SetString(classes, driver, name, value);
    RegCloseKey(classes);
}

// Two adapters bound to TCP/IP (one with its description in lower case,
// one without a gateway), a dial-up adapter whose description says more,
// an instance without description, and one whose class key path passes
// 259 characters beside a key named like its cut path.
void Windows98Network()
{
    registry::DeleteTree(HKEY_LOCAL_MACHINE, "Enum\\Network");
    registry::DeleteTree(HKEY_LOCAL_MACHINE, std::string(kClassKey) + "\\NetTrans");
    registry::DeleteTree(HKEY_LOCAL_MACHINE, kVxDKey);
    AddInstance("0000", "TCP/IP", "NetTrans\\0000");
    AddInstance("0001", "tcp/ip", "NetTrans\\0001");
    AddInstance("0002", "TCP/IP -> ダイヤルアップ アダプタ", "NetTrans\\0002");
    AddInstance("0003", nullptr, "NetTrans\\0000");
    const std::string longDriver = "NetTrans\\" + std::string(250, 'L');
    AddInstance("0004", "TCP/IP", longDriver);
    SetClassValue("NetTrans\\0000", "IPAddress", "192.0.2.10");
    SetClassValue("NetTrans\\0000", "IPMask", "255.255.255.0");
    SetClassValue("NetTrans\\0000", "DefaultGateway", "192.0.2.1");
    SetClassValue("NetTrans\\0001", "IPAddress", "198.51.100.7");
    SetClassValue("NetTrans\\0001", "IPMask", "255.255.255.0");
    SetClassValue("NetTrans\\0002", "IPAddress", "0.0.0.0");
    SetClassValue(longDriver, "IPAddress", "203.0.113.5");
    SetClassValue(longDriver.substr(0, 259 - 40), "IPAddress", "cut path");

    SetString(HKEY_LOCAL_MACHINE, kVxDKey, "HostName", "zkr9");
    DWORD one = 1;
    SetBinary(HKEY_LOCAL_MACHINE, kVxDKey, "EnableDNS", REG_DWORD, &one, sizeof one);
    SetString(HKEY_LOCAL_MACHINE, kVxDKey, "Domain", "example.jp");
    SetBinary(HKEY_LOCAL_MACHINE, kVxDKey, "Binary", REG_BINARY, "\x01\x02", 2);
    SetString(HKEY_LOCAL_MACHINE, kVxDKey, "ネームサーバー", "192.0.2.53,198.51.100.53");
    SetString(HKEY_LOCAL_MACHINE, kVxDKey, "TooLong", std::string(300, 'x'));
    SetString(HKEY_LOCAL_MACHINE, kVnetsupKey, "Workgroup", "総務部");
}

Lines Windows98Section()
{
    const std::string longDriver = "NetTrans\\" + std::string(250, 'L');
    return {
        "ＴＣＰ／ＩＰのレジストリ情報",
        std::string(kClassHeading) + "NetTrans\\0000 の一部",
        "    IPAddress=192.0.2.10",
        "    IPMask=255.255.255.0",
        "    DefaultGateway=192.0.2.1",
        std::string(kClassHeading) + "NetTrans\\0001 の一部",
        "    IPAddress=198.51.100.7",
        "    IPMask=255.255.255.0",
        "    DefaultGateway=",
        std::string(kClassHeading) + longDriver + " の一部",
        "    IPAddress=203.0.113.5",
        "    IPMask=",
        "    DefaultGateway=",
        "  HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\VxD\\MSTCP の文字列全部",
        // Wine enumerates values in the order of their names.
        "    Domain：example.jp",
        "    HostName：zkr9",
        "    ネームサーバー：192.0.2.53,198.51.100.53",
        "",
        "ワークグループ：総務部",
        "",
    };
}

}  // namespace

// Windows 95 and 98 read the registry; NT and later refuse without reading it.
TEST(ItemsNetworkRegistry, EveryWindowsVersion)
{
    Windows98Network();
    const Lines refusal = {"ＴＣＰ／ＩＰのレジストリ情報", kRefusal, "", std::string("ワークグループ：") + kRefusal, ""};
    const struct {
        const char* version;
        bool nt;
    } cases[] = {{"win95", false}, {"win98", false}, {"nt40", true}, {"win2k", true}, {"win10", true}};
    for (const auto& c : cases) {
        const char* version = c.version;
        SCOPED_TRACE(version);
        const std::string exe = std::string("ZKR-net-") + version + ".exe";
        e2e::PretendedVersion pretend(exe, version);
        EXPECT_EQ(c.nt ? refusal : Windows98Section(),
                  RunReport(std::string("tcpip-") + version, Flags({"TCPIPReg", "Workgroup"}), exe));
    }
}

TEST(ItemsNetworkRegistry, KeysMissing)
{
    Windows98Network();
    registry::DeleteTree(HKEY_LOCAL_MACHINE, kEnumKey);
    registry::DeleteTree(HKEY_LOCAL_MACHINE, kVnetsupKey);
    const std::string exe = "ZKR-net-missing.exe";
    e2e::PretendedVersion pretend(exe, "win98");
    EXPECT_EQ((Lines{"ＴＣＰ／ＩＰのレジストリ情報", "  HKEY_LOCAL_MACHINE\\Enum\\Network\\MSTCP Open Error", "",
                     "ワークグループ：レジストリオープンエラー", ""}),
              RunReport("tcpip-missing", Flags({"TCPIPReg", "Workgroup"}), exe));

    // A workgroup key without its value gives an empty name.
    SetString(HKEY_LOCAL_MACHINE, kVnetsupKey, "Comment", "x");
    EXPECT_EQ((Lines{"ワークグループ：", ""}), RunReport("workgroup-empty", Flags({"Workgroup"}), exe));
}

// ---------------------------------------------------------------- Winsock

TEST(ItemsWinsock, TheHostItself)
{
    char host[256] = {};
    std::ifstream("Z:\\proc\\sys\\kernel\\hostname") >> host;
    Lines lines = RunReport("winsock-host", Flags({"Winsock"}));
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("WinSock による情報取得", lines[0]);
    EXPECT_EQ(std::string("  ホスト名：") + std::string(host).substr(0, 49), lines[1]);
    EXPECT_EQ("  ＩＰアドレス：#.#.#.#", Shape(lines[2])) << lines[2];
    EXPECT_EQ("", lines[3]);
}

// ---------------------------------------------------------------- winipcfg

namespace {

const char kWinipcfgHeading[] = "Ｗｉｎｉｐｃｆｇの実行結果";

// The fixture tool as the Windows directory's winipcfg.exe, with what it
// left beside itself removed before and after.
class WinipcfgFixture {
public:
    WinipcfgFixture()
    {
        Clean();
        EXPECT_TRUE(CopyFileA((FixtureDir() + "\\winipcfg.exe").c_str(), Beside("winipcfg.exe").c_str(), FALSE))
            << "the fixture tool (ZKR_FIXTURE_DIR)";
    }
    ~WinipcfgFixture()
    {
        EndHangingRun();
        Clean();
    }
    static std::string Beside(const char* name) { return WindowsDir() + "\\" + name; }
    // The command lines of its runs.
    static Lines Runs(const std::string& dir = WindowsDir())
    {
        Lines runs;
        std::istringstream in(ReadFileBytes(dir + "\\winipcfg-runs.txt"));
        for (std::string line; std::getline(in, line);)
            runs.push_back(line.substr(0, line.find('\r')));
        return runs;
    }
    // A run that hangs is ended by its own process id.
    static void EndHangingRun()
    {
        std::string pid = ReadFileBytes(Beside("winipcfg.pid"));
        if (pid.empty())
            return;
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, std::stoul(pid));
        if (process) {
            if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process, 1);
                WaitForSingleObject(process, 5000);
            }
            CloseHandle(process);
        }
        DeleteFileA(Beside("winipcfg.pid").c_str());
    }

private:
    static void Clean()
    {
        for (const char* name : {"winipcfg.exe", "winipcfg-runs.txt", "winipcfg.pid", "winipcfg-end.txt"})
            DeleteFileA(Beside(name).c_str());
    }
};

std::string TempOutputFile()
{
    char dir[MAX_PATH] = {};
    GetTempPathA(sizeof dir, dir);
    return std::string(dir) + "ZKR1.tmp";
}

// The tool's lines as the report shows them.
Lines CapturedLines(const std::string& toolPath)
{
    return {
        kWinipcfgHeading,
        "  Windows IP 構成",
        "  ",
        "          ホスト名 . . . . . : fixture",
        "  イーサネット アダプタ :",
        "          IP アドレス. . . . : 192.0.2.10",
        "  ran from " + toolPath,
        "",
    };
}

}  // namespace

TEST(ItemsWinipcfg, OutputOfTheWindowsDirectoryTool)
{
    WinipcfgFixture tool;
    const std::string exe = "ZKR-winipcfg.exe";
    e2e::PretendedVersion win98(exe, "win98");
    const struct {
        const char* name;
        const char* delay;
    } cases[] = {{"winipcfg-fast", ""}, {"winipcfg-slow", "2500"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::ScopedEnvironment delay("ZKR_WINIPCFG_DELAY", c.delay);
        EXPECT_EQ(CapturedLines(WinipcfgFixture::Beside("winipcfg.exe")), RunReport(c.name, Flags({"Winipcfg"}), exe));
    }
    // Both runs wrote to the one temporary file, the tool found by its full path.
    const std::string command = "winipcfg.exe /batch /all > " + TempOutputFile();
    EXPECT_EQ((Lines{command, command}), WinipcfgFixture::Runs());
}

// A winipcfg.exe beside the program, which is also the current directory
// (the shared folder of ZKR.ini), is never run.
TEST(ItemsWinipcfg, PlantedToolIsNeverRun)
{
    WinipcfgFixture tool;
    const std::string exe = "ZKR-winipcfg-planted.exe";
    e2e::PretendedVersion win98(exe, "win98");
    e2e::TestDir dir("winipcfg-planted");
    ASSERT_TRUE(CopyFileA((FixtureDir() + "\\winipcfg.exe").c_str(), dir.File("winipcfg.exe").c_str(), FALSE));
    EXPECT_EQ(CapturedLines(WinipcfgFixture::Beside("winipcfg.exe")), RunReportIn(dir, Flags({"Winipcfg"}), exe));
    EXPECT_EQ(Lines(), WinipcfgFixture::Runs(dir.path()));
}

// The file of an earlier run is never reported as this machine's state:
// without the tool, the start's error line and nothing else.
TEST(ItemsWinipcfg, StaleFileIsNeverCopied)
{
    const std::string exe = "ZKR-winipcfg-stale.exe";
    e2e::PretendedVersion win98(exe, "win98");
    DeleteFileA(WinipcfgFixture::Beside("winipcfg.exe").c_str());
    ASSERT_TRUE(WriteFileBytes(TempOutputFile(), "stale output of an earlier run\r\n"));
    EXPECT_EQ((Lines{kWinipcfgHeading, "  コマンド実行 Error Code =2", ""}),
              RunReport("winipcfg-stale", Flags({"Winipcfg"}), exe));
    EXPECT_FALSE(FileExists(TempOutputFile()));
}

// A temporary directory far past the old 24 characters still reaches the tool whole.
TEST(ItemsWinipcfg, LongTemporaryDirectory)
{
    WinipcfgFixture tool;
    const std::string exe = "ZKR-winipcfg-long.exe";
    e2e::PretendedVersion win98(exe, "win98");
    const std::string temp = "C:\\zkr-e2e\\" + std::string(120, 't') + "\\一時フォルダ";
    CreateDirectoryA("C:\\zkr-e2e", nullptr);
    CreateDirectoryA(temp.substr(0, temp.rfind('\\')).c_str(), nullptr);
    CreateDirectoryA(temp.c_str(), nullptr);
    e2e::ScopedEnvironment tmp("TMP", temp);
    e2e::ScopedEnvironment tmp2("TEMP", temp);
    EXPECT_EQ(CapturedLines(WinipcfgFixture::Beside("winipcfg.exe")),
              RunReport("winipcfg-long", Flags({"Winipcfg"}), exe));
    EXPECT_EQ((Lines{"winipcfg.exe /batch /all > " + temp + "\\ZKR1.tmp"}), WinipcfgFixture::Runs());
}

TEST(ItemsWinipcfg, RefusedOnWindowsNT)
{
    WinipcfgFixture tool;
    for (const char* version : {"nt40", "win2k", "win10"}) {
        SCOPED_TRACE(version);
        const std::string exe = std::string("ZKR-winipcfg-") + version + ".exe";
        e2e::PretendedVersion pretend(exe, version);
        EXPECT_EQ((Lines{kWinipcfgHeading, kRefusal, ""}),
                  RunReport(std::string("winipcfg-") + version, Flags({"Winipcfg"}), exe));
    }
    EXPECT_EQ(Lines(), WinipcfgFixture::Runs());
}

// A tool that never ends is left running after a minute; the report says
// so and the survey goes on to its question.
TEST(ItemsWinipcfg, HangingToolIsBounded)
{
    WinipcfgFixture tool;
    const std::string exe = "ZKR-winipcfg-hang.exe";
    e2e::PretendedVersion win98(exe, "win98");
    e2e::ScopedEnvironment delay("ZKR_WINIPCFG_DELAY", "hang");
    DWORD start = GetTickCount();
    Lines lines = RunReportIn(e2e::TestDir("winipcfg-hang"), Flags({"Winipcfg", "Workgroup"}), exe, 120000);
    DWORD took = GetTickCount() - start;
    Lines expected = {kWinipcfgHeading, "  winipcfg Error Code =258", ""};
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(expected, Lines(lines.begin(), lines.begin() + 3));
    EXPECT_EQ(0u, lines[3].find("ワークグループ：")) << "the survey goes on";
    EXPECT_GE(took, 60000u);
    EXPECT_LT(took, 90000u);
}

// The close box during the wait ends the program once the run is over,
// without writing, as at any other time of the run.
TEST(ItemsWinipcfg, CloseBoxDuringTheWait)
{
    WinipcfgFixture tool;
    const std::string exe = "ZKR-winipcfg-close.exe";
    e2e::PretendedVersion win98(exe, "win98");
    e2e::ScopedEnvironment delay("ZKR_WINIPCFG_DELAY", "3000");
    e2e::TestDir dir("winipcfg-close");
    std::string program = dir.CopyProgram("ZKR.exe", exe);
    std::string report = dir.File("report.txt");
    dir.Write("ZKR.ini", Flags({"Winipcfg"}) + "SaveType=1\r\nSaveFileName=" + report + "\r\n");

    e2e::Process process(program, dir.path());
    HWND window = process.WaitWindow("Zu_Kestova_Researcher_Winclass");
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(e2e::WaitFor([] { return FileExists(WinipcfgFixture::Beside("winipcfg.pid")); }, 20000));
    e2e::CloseBox(window);
    // The window keeps answering while the tool runs.
    DWORD_PTR answer = 0;
    EXPECT_NE(0, SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer));
    EXPECT_EQ(0, process.WaitExit(30000));
    EXPECT_FALSE(FileExists(report));
    EXPECT_TRUE(FileExists(WinipcfgFixture::Beside("winipcfg-end.txt"))) << "the tool ran to its end";
}
