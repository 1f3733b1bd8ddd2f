/* A program that must fail the import check: a kernel32 function of Vista,
   a user32 function of 98 and 2000, a DLL without a baseline list, a
   message newer than comctl32 4.71, and a subsystem version of 5.0 (set by
   its link options). */
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#include <windows.h>
#include <commctrl.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command, int show)
{
    (void)instance; (void)previous; (void)command; (void)show;
    DWORD size = GetFileVersionInfoSizeA("probe.exe", NULL);
    HWND root = GetAncestor(GetDesktopWindow(), GA_ROOT);
    return (int)(GetTickCount64() + size + (root != NULL) + TVM_GETITEMSTATE);
}
