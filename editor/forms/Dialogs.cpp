/*
 * Shows modal message boxes and runs the system's open-file dialog. The three box functions differ
 * only in the icon they pass to one helper, and CheckApiResult uses the plain box to report a
 * failed system call before it ends the program. Execute fills an OPENFILENAMEA from the dialog's
 * fields, and on success writes the chosen path and filter back into them.
 */
#include "Dialogs.h"

#include <commdlg.h>

#include <vector>

#include "../Messages.h"
#include "Application.h"
#include "Sjis.h"

namespace zkrset {

namespace {

void Box(const std::string& text, UINT icon)
{
    MessageBoxA(Application.ActiveWindow(), text.c_str(), Application.Title.c_str(), MB_OK | icon);
}

// "text|pattern|…" to the dialog's list of zero-terminated strings.  A
// vertical bar inside a double-byte character is no separator.
std::string FilterList(const std::string& filter)
{
    std::string list;
    for (size_t at = 0; at < filter.size(); at += CharBytes(filter, at)) {
        bool bar = CharBytes(filter, at) == 1 && filter[at] == '|';
        list += bar ? std::string(1, '\0') : filter.substr(at, CharBytes(filter, at));
    }
    // The first zero ends the last string and the second ends the list: "All|*.*" becomes All, 0,
    // *.*, 0, 0.
    list.append(2, '\0');
    return list;
}

DWORD Flags(unsigned options)
{
    const struct { unsigned option; DWORD flag; } map[] = {
        {ofReadOnly, OFN_READONLY},         {ofHideReadOnly, OFN_HIDEREADONLY},
        {ofNoValidate, OFN_NOVALIDATE},     {ofShareAware, OFN_SHAREAWARE},
        {ofNoTestFileCreate, OFN_NOTESTFILECREATE},
        {ofNoDereferenceLinks, OFN_NODEREFERENCELINKS},
    };
    DWORD flags = OFN_EXPLORER;
    for (const auto& m : map)
        if (options & m.option)
            flags |= m.flag;
    return flags;
}

}  // namespace

DWORD OpenFileNameSize(DWORD version)
{
    // GetVersion has the major version in the lowest byte, the minor in the next, and the top bit
    // set on Windows 9x. So Me, 4.90 with that bit, takes the full size, while 98 (4.10) and NT
    // 4.0 take the old one.
    unsigned major = LOBYTE(LOWORD(version));
    unsigned minor = HIBYTE(LOWORD(version));
    bool windows9x = (version & 0x80000000u) != 0;
    bool newer = windows9x ? (major > 4 || (major == 4 && minor >= 90)) : major >= 5;
    return newer ? sizeof(OPENFILENAMEA) : OPENFILENAME_SIZE_VERSION_400A;
}

void ShowErrorBox(const std::string& text) { Box(text, MB_ICONERROR); }
void ShowInfoBox(const std::string& text) { Box(text, MB_ICONINFORMATION); }
void ShowMessage(const std::string& text) { Box(text, 0); }

void CheckApiResult(DWORD result, const char* call)
{
    if (result)
        return;
    // Read first, because building or showing the message could change the last error.
    DWORD error = GetLastError();
    ShowMessage(Format(msg::kCallFailed, call, static_cast<unsigned long>(error)));
    Application.Terminate();
}

bool TOpenDialog::Execute(HWND owner)
{
    std::string filters = FilterList(Filter);
    // Room for any path the dialog returns; a longer start name is cut at a
    // character boundary.
    std::vector<char> file(32768, '\0');
    size_t n = CutLength(FileName, file.size() - 1);
    FileName.copy(file.data(), n);

    OPENFILENAMEA ofn = {};
    ofn.lStructSize = OpenFileNameSize(GetVersion());
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filters.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(FilterIndex);
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = InitialDir.empty() ? nullptr : InitialDir.c_str();
    ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
    ofn.Flags = Flags(Options);
    if (GetOpenFileNameA(&ofn)) {
        FileName = file.data();
        FilterIndex = static_cast<int>(ofn.nFilterIndex);
        return true;
    }
    // The call returns zero both for a cancel and for a failure. Only a failure leaves an extended
    // error, so a cancel returns false with FileName untouched.
    if (DWORD error = CommDlgExtendedError())
        throw Exception(Format(msg::kCallFailed, "GetOpenFileName", static_cast<unsigned long>(error)));
    return false;
}

}  // namespace zkrset
