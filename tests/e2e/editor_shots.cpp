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
    SelectObject(mem, old);

    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    int stride = (w * 3 + 3) & ~3;
    std::string pixels(static_cast<size_t>(stride) * h, '\0');
    GetDIBits(mem, bitmap, 0, h, &pixels[0], reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);

    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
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
    Editor e("editor-shots",
             "OSVer=1\r\nDrive=1\r\nDriveN=1\r\nDirectory1=%WindowsDir%\r\nDirectory2=C:\\日本語\r\n"
             "File1=%SystemDir%\\user32.dll\r\nInclude1=%WindowsDir%\\win.ini\r\n"
             "Registry1=HKEY_LOCAL_MACHINE\\Software\\Microsoft\r\n");
    if (!e.Start())
        return 1;
    for (int i = 0; i < e.PageCount(); ++i) {
        e.ShowPage(i);
        Sleep(300);
        char name[32];
        snprintf(name, sizeof name, "\\tab%d.bmp", i);
        SaveScreen(out + name);
    }
    Click(e.Button("About(&A)"));
    HWND about = e.process->WaitWindow("ZKRForm", "Zu! Kestova Vereduzir のバージョン情報", 10000);
    Sleep(300);
    SaveScreen(out + "\\about.bmp");
    if (about)
        CloseBox(about);
    Sleep(300);
    CloseBox(e.window);
    return e.process->WaitExit() == 0 ? 0 : 1;
}
