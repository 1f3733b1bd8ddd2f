// Not a test: shows every tab of the real editor and its about box, and
// saves a picture of the screen for each, to be looked at by a person.
//   editor_shots OUTDIR
#include <windows.h>

#include <cstdio>
#include <string>

#include "driver.h"
#include "editor_e2e.h"

using namespace e2e;

namespace {

// The whole screen as a 24-bit BMP file.
bool SaveScreen(const std::string& path)
{
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    // GetDIBits below needs the bitmap selected into no device context, so the old object goes
    // back into mem first.
    SelectObject(mem, old);

    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = w;
    // A positive height means rows run from the bottom up. The same header serves GetDIBits and
    // the file, so pixels and description agree.
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    // BMP rows are padded to a multiple of four bytes: a width of 1366 gives 4098 bytes of pixels
    // and a stride of 4100.
    int stride = (w * 3 + 3) & ~3;
    std::string pixels(static_cast<size_t>(stride) * h, '\0');
    GetDIBits(mem, bitmap, 0, h, &pixels[0], reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);

    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    // The pixels start right after the two headers, 14 + 40 = 54 bytes into the file; a 24-bit
    // image has no colour table between them.
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    fwrite(&file, sizeof file, 1, f);
    fwrite(&info, sizeof info, 1, f);
    fwrite(pixels.data(), 1, pixels.size(), f);
    return fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: editor_shots OUTDIR\n");
        return 2;
    }
    std::string out = ToWindowsPath(argv[1]);
    // These settings fill the lists with variables, a network path and Japanese names. In code
    // page 932 the second byte of ソ and 表 equals a backslash, so such paths show whether text is
    // handled by character or by byte.
    Editor e("editor-shots",
             "OSVer=1\r\nDrive=1\r\nDriveN=1\r\nDirectory1=%WindowsDir%\r\nDirectory2=C:\\日本語\r\n"
             "Directory3=\\\\server\\share\\ソフト\r\n"
             "File1=%SystemDir%\\user32.dll\r\nFile2=C:\\ポート\\表.txt\r\nInclude1=%WindowsDir%\\win.ini\r\n"
             "Registry1=HKEY_LOCAL_MACHINE\\Software\\Microsoft\r\n"
             "Registry2=HKEY_CURRENT_USER\\Software\\ZKR Picker Test\\日本語のキー\r\n");
    if (!e.Start())
        return 1;
    for (int i = 0; i < e.PageCount(); ++i) {
        e.ShowPage(i);
        // The picture is copied from the display itself, so the new page needs time to paint
        // before it is taken.
        Sleep(300);
        char name[32];
        snprintf(name, sizeof name, "\\tab%d.bmp", i);
        SaveScreen(out + name);
    }
    // The entry edit dialog of each list tab, and the key picker opened deep
    // in the tree.
    const struct {
        // The same zero-based index that ShowPage takes; it also names the picture, so page 5
        // gives entry5.bmp.
        int page;
        const char* caption;
        const char* text;
    } dialogs[] = {
        {5, "指定フォルダの追加", "%WindowsDir%\\Temp"},
        {6, "指定ファイルの追加", "C:\\ソフト\\表.txt"},
        {7, "埋込ファイルの追加", "%WindowsDir%\\win.ini"},
        {8, "指定レジストリキーの追加",
         "HKEY_CURRENT_USER\\Software\\ZKR Picker Test\\Deep\\Level1\\Level2\\Level3"},
    };
    for (const auto& d : dialogs) {
        e.ShowPage(d.page);
        // The button is searched for under the parent of this page's list, which ties the click to
        // the page just shown.
        HWND sheet = GetParent(e.List(d.page));
        Click(Editor::ChildOf(sheet, "Button", "追加(&A)"));
        HWND dialog = e.process->WaitWindow("ZKRForm", d.caption, 10000);
        if (!dialog)
            return 1;
        // With no child to start after, FindWindowExA returns the first Edit directly under the
        // dialog.
        Editor::SetText(FindWindowExA(dialog, nullptr, "Edit", nullptr), d.text);
        Sleep(300);
        char name[32];
        snprintf(name, sizeof name, "\\entry%d.bmp", d.page);
        SaveScreen(out + name);
        // The picker is opened only after the deep key path has been put into the edit field, and
        // while the entry dialog is still up.
        if (d.page == 8) {
            Click(Editor::ChildOf(dialog, "Button", "参照(&R)"));
            HWND picker = e.process->WaitWindow("ZKRForm", "レジストリキーの指定", 10000);
            Sleep(500);
            SaveScreen(out + "\\picker.bmp");
            if (picker)
                Click(Editor::ChildOf(picker, "Button", "ｷｬﾝｾﾙ"));
            // The picker gets time to close before the dialog beneath it is cancelled.
            Sleep(300);
        }
        Click(Editor::ChildOf(dialog, "Button", "ｷｬﾝｾﾙ"));
        Sleep(300);
    }

    Click(e.Button("About(&A)"));
    HWND about = e.process->WaitWindow("ZKRForm", "Zu! Kestova Vereduzir のバージョン情報", 10000);
    Sleep(300);
    SaveScreen(out + "\\about.bmp");
    if (about)
        CloseBox(about);
    Sleep(300);
    // The main window is closed last, and the editor's own exit code decides the result: anything
    // but 0 becomes 1.
    CloseBox(e.window);
    return e.process->WaitExit() == 0 ? 0 : 1;
}
