#include "files/Handle.h"

#include "core/Text.h"

namespace zkrsum {

bool IsDeviceName(const std::string& path)
{
    size_t slash = path.find_last_of("\\/:");
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    name = name.substr(0, name.find('.'));
    // Windows ignores blanks before the extension: "COM1 .txt" is COM1 too.
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    name = text::NameKey(name);
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    for (const char* device : kDevices)
        if (name == device)
            return true;
    return name.size() == 4 && (name.compare(0, 3, "COM") == 0 || name.compare(0, 3, "LPT") == 0) &&
           name[3] >= '1' && name[3] <= '9';
}

HANDLE OpenDiskFile(const std::string& path, DWORD* error)
{
    *error = 0;
    if (IsDeviceName(path)) {
        *error = kNotADiskFile;
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        return h;
    }
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        *error = kNotADiskFile;
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

bool SeekTo(HANDLE file, std::uint64_t offset)
{
    LONG high = static_cast<LONG>(offset >> 32);
    return SetFilePointer(file, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN) !=
               INVALID_SET_FILE_POINTER ||
           GetLastError() == NO_ERROR;
}

bool WriteWhole(HANDLE handle, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        DWORD size = static_cast<DWORD>(bytes.size() - done);
        if (!WriteFile(handle, bytes.data() + done, size, &wrote, nullptr) || wrote == 0)
            return false;
        done += wrote;
    }
    return true;
}

bool IsLink(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool ReadWholeFile(const std::string& path, DWORD limit, std::string* bytes)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        return false;
    DWORD error = 0;
    FileHandle file(OpenDiskFile(path, &error));
    if (file.get() == INVALID_HANDLE_VALUE)
        return false;
    DWORD high = 0, size = GetFileSize(file.get(), &high);
    if ((size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || high || size > limit)
        return false;
    bytes->assign(size, '\0');
    DWORD got = 0;
    return !size || (ReadFile(file.get(), &(*bytes)[0], size, &got, nullptr) && got == size);
}

bool HeldOpen(const std::string& path)
{
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.get() == INVALID_HANDLE_VALUE &&
           (GetLastError() == ERROR_SHARING_VIOLATION || GetLastError() == ERROR_LOCK_VIOLATION);
}

}  // namespace zkrsum
