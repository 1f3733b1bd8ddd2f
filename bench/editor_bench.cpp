// Measures the settings editor where it handles many items: the key picker
// opening a key of 10,000 sub-keys (each child's has-sub-keys test
// included), and the main form loading 5,000 entries of one list from
// ZKR.ini.  Needs the picker's fixture keys (tests/editor/import-picker-keys.sh).
// Prints one line per measurement: what, items, seconds.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "FAbout.h"
#include "FReg.h"
#include "FSetting.h"
#include "FZKRSet.h"
#include "Product.h"

namespace zkrset {

namespace {

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER rate;
    QueryPerformanceFrequency(&rate);
    return double(to.QuadPart - from.QuadPart) / double(rate.QuadPart);
}

int PickerExpand()
{
    {
        // The registry's share: the names alone.
        CRegistry reader;
        reader.SetRootKey(HKEY_CURRENT_USER);
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        reader.OpenKeyRead("Software\\ZKR Picker Test\\Many");
        size_t names = reader.GetKeyNames().size();
        QueryPerformanceCounter(&t1);
        std::printf("picker: the names of %u sub-keys alone: %.3f s\n", unsigned(names), Seconds(t0, t1));
    }
    TfrmReg picker;
    picker.Show();
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    // A trailing backslash expands the last key: its sub-keys are read.
    picker.KeyText = "HKEY_CURRENT_USER\\Software\\ZKR Picker Test\\Many\\";
    picker.FormShow(nullptr);
    QueryPerformanceCounter(&t1);
    TTreeView::Node many = picker.tvReg.Selected();
    int children = 0;
    for (TTreeView::Node n = picker.tvReg.FirstChild(many); n; n = picker.tvReg.NextSibling(n))
        ++children;
    std::printf("picker: expand a key of %d sub-keys: %.3f s\n", children, Seconds(t0, t1));
    return children == 10000 ? 0 : 1;
}

int ListLoad()
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string dir = std::string(temp) + "zkr-editor-bench";
    CreateDirectoryA(dir.c_str(), nullptr);
    std::string ini = "[Directory]\r\n";
    for (int i = 1; i <= 5000; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "Directory%d=C:\\data\\folder %05d\r\n", i, (i * 7919) % 5000);
        ini += line;
    }
    std::string path = dir + "\\ZKR.ini";
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(f, ini.data(), static_cast<DWORD>(ini.size()), &written, nullptr);
    CloseHandle(f);
    SetCurrentDirectoryA(dir.c_str());

    std::unique_ptr<TfrmSetting> setting(new TfrmSetting());
    frmSetting = setting.get();
    std::unique_ptr<TfrmZKRSet> form(new TfrmZKRSet());
    form->page.SetActivePage(&form->tabDirectory);
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    form->FormShow(nullptr);
    QueryPerformanceCounter(&t1);
    int count = form->lstDirectory.Count();
    std::printf("list tab: load %d entries from ZKR.ini: %.3f s\n", count, Seconds(t0, t1));
    DeleteFileA(path.c_str());
    return count == 5000 ? 0 : 1;
}

}  // namespace

}  // namespace zkrset

int main()
{
    zkrset::Application.Title = ZKR_APP_TITLE;
    return zkrset::PickerExpand() | zkrset::ListLoad();
}
