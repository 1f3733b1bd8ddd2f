#include "reading/CacheKey.h"

#include <ctime>
#include <vector>

#include "core/Text.h"
#include "files/Handle.h"
#include "files/Paths.h"

namespace zkrsum {

namespace cache {

namespace {

// A library loaded for a few look-ups and let go after them.
class Library {
public:
    explicit Library(const char* name) : module(LoadLibraryA(name)) {}
    ~Library()
    {
        if (module)
            FreeLibrary(module);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    // The function, or null where this system's library lacks it.
    template <typename Function>
    Function Find(const char* name) const
    {
        return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
    }

private:
    HMODULE module;
};

// Every function below is looked up where it is used: Windows 95 has none
// of the security calls, and the shell's folder calls came with later
// shells (SHGetFolderPathA with 2000, or shfolder.dll; SHGetSpecialFolderPathA
// with the shell of Internet Explorer 4).
using SHGetFolderPathFn = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPSTR);
using SHGetSpecialFolderPathFn = BOOL(WINAPI*)(HWND, LPSTR, int, BOOL);
using OpenProcessTokenFn = BOOL(WINAPI*)(HANDLE, DWORD, PHANDLE);
using GetTokenInformationFn = BOOL(WINAPI*)(HANDLE, TOKEN_INFORMATION_CLASS, LPVOID, DWORD, PDWORD);
using GetLengthSidFn = DWORD(WINAPI*)(PSID);
using InitializeAclFn = BOOL(WINAPI*)(PACL, DWORD, DWORD);
using AddAccessAllowedAceFn = BOOL(WINAPI*)(PACL, DWORD, DWORD, PSID);
using GetAceFn = BOOL(WINAPI*)(PACL, DWORD, LPVOID*);
using InitializeSecurityDescriptorFn = BOOL(WINAPI*)(PSECURITY_DESCRIPTOR, DWORD);
using SetSecurityDescriptorDaclFn = BOOL(WINAPI*)(PSECURITY_DESCRIPTOR, BOOL, PACL, BOOL);
using SetSecurityDescriptorControlFn = BOOL(WINAPI*)(PSECURITY_DESCRIPTOR, SECURITY_DESCRIPTOR_CONTROL,
                                                     SECURITY_DESCRIPTOR_CONTROL);
using CryptAcquireContextFn = BOOL(WINAPI*)(ULONG_PTR*, LPCSTR, LPCSTR, DWORD, DWORD);
using CryptGenRandomFn = BOOL(WINAPI*)(ULONG_PTR, DWORD, BYTE*);
using CryptReleaseContextFn = BOOL(WINAPI*)(ULONG_PTR, DWORD);

const int kAppDataFolder = 0x001A;  // CSIDL_APPDATA
const DWORD kRsaFull = 1;           // PROV_RSA_FULL
const DWORD kVerifyContext = 0xF0000000;  // CRYPT_VERIFYCONTEXT: no key container
const DWORD kNotAKey = ERROR_INVALID_DATA;

// An environment variable's value, "" when it is not set.
std::string Variable(const char* name)
{
    return Grown([name](char* buffer, DWORD size) { return GetEnvironmentVariableA(name, buffer, size); });
}

// The key file's bytes: 0, kNotAKey when it is no key's size, or the error.
DWORD ReadOnce(const std::string& path, unsigned char* bytes)
{
    FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        return GetLastError();
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return kNotAKey;
    DWORD high = 0;
    DWORD low = GetFileSize(file.get(), &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return GetLastError();
    if (high || low != kKeySize)
        return kNotAKey;
    DWORD got = 0;
    if (!ReadFile(file.get(), bytes, kKeySize, &got, nullptr))
        return GetLastError();
    return got == kKeySize ? 0 : kNotAKey;
}

// The same, waiting a little while the file is open elsewhere: just after
// a run moved its new key in, its handle is still open for the move.
DWORD ReadKey(const std::string& path, unsigned char* bytes)
{
    DWORD error = ReadOnce(path, bytes);
    for (int tries = 0; error == ERROR_SHARING_VIOLATION && tries < 10; ++tries) {
        Sleep(10);
        error = ReadOnce(path, bytes);
    }
    return error;
}

// Makes the folder (when missing) and a new key file in it, written whole
// under a name of its own and then moved to its name, so that no run ever
// reads half a key.  0; ERROR_ALREADY_EXISTS when another run's key got
// there first; else the error.
DWORD MakeKey(const std::string& folder, const std::string& path, unsigned char* bytes)
{
    OwnerOnly folderSecurity(true), fileSecurity(false);
    if (!folderSecurity.ok())
        return folderSecurity.error();
    if (!fileSecurity.ok())
        return fileSecurity.error();
    if (!CreateDirectoryA(folder.c_str(), folderSecurity.get()) && GetLastError() != ERROR_ALREADY_EXISTS)
        return GetLastError();
    std::string temporary =
        JoinPath(folder, text::Format("cache.%lu.%lu.new", GetCurrentProcessId(), GetCurrentThreadId()));
    DeleteFileA(temporary.c_str());  // left by a run of the same ids that stopped
    DWORD error = 0;
    {
        FileHandle file(CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, fileSecurity.get(), CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.get() == INVALID_HANDLE_VALUE)
            return GetLastError();
        MakeKeyBytes(bytes);
        DWORD wrote = 0;
        if (!WriteFile(file.get(), bytes, kKeySize, &wrote, nullptr) || !FlushFileBuffers(file.get()))
            error = GetLastError();
        else if (wrote != kKeySize)
            error = ERROR_WRITE_FAULT;
    }
    // The move fails when another run's key is there (Wine may say
    // ERROR_SHARING_VIOLATION then, while that run still has it open).
    if (!error && !MoveFileA(temporary.c_str(), path.c_str()))
        error = GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES ? ERROR_ALREADY_EXISTS : GetLastError();
    if (error)
        DeleteFileA(temporary.c_str());
    return error;
}

// The system's error of the call that failed; fallback when it set none.
DWORD LastErrorOr(DWORD fallback)
{
    DWORD error = GetLastError();
    return error ? error : fallback;
}

}  // namespace

std::string ProfileFolder(ProfileStep step)
{
    char path[MAX_PATH + 1] = "";
    switch (step) {
    case ProfileStep::ShellFolderPath:
        for (const char* library : {"shell32.dll", "shfolder.dll"}) {
            Library shell(library);
            auto get = shell.Find<SHGetFolderPathFn>("SHGetFolderPathA");
            if (get && get(nullptr, kAppDataFolder, nullptr, 0, path) == S_OK && path[0])
                return path;
        }
        return std::string();
    case ProfileStep::ShellSpecialFolderPath: {
        Library shell("shell32.dll");
        auto get = shell.Find<SHGetSpecialFolderPathFn>("SHGetSpecialFolderPathA");
        return get && get(nullptr, path, kAppDataFolder, FALSE) ? std::string(path) : std::string();
    }
    case ProfileStep::AppDataVariable:
        return Variable("APPDATA");
    case ProfileStep::UserProfileVariable:
        return Variable("USERPROFILE");
    case ProfileStep::Windows: {
        UINT n = GetWindowsDirectoryA(path, MAX_PATH);
        return n > 0 && n < MAX_PATH ? std::string(path, n) : std::string();
    }
    }
    return std::string();
}

std::string KeyFolder()
{
    std::string given = Variable(kKeyFolderVariable);
    if (!given.empty())
        return given;
    for (ProfileStep step : kProfileSteps) {
        std::string folder = ProfileFolder(step);
        if (!folder.empty())
            return JoinPath(folder, kKeyFolderName);
    }
    return std::string();
}

KeyFile LoadKey(const std::string& folder)
{
    KeyFile result;
    if (folder.empty()) {
        result.error = ERROR_PATH_NOT_FOUND;
        return result;
    }
    result.path = JoinPath(folder, kKeyFileName);
    unsigned char bytes[kKeySize];
    DWORD error = ReadKey(result.path, bytes);
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
        error = MakeKey(folder, result.path, bytes);
        if (!error)
            result.state = KeyFile::State::Made;
        else if (error == ERROR_ALREADY_EXISTS)
            error = ReadKey(result.path, bytes);
    }
    if (error == kNotAKey) {
        result.state = KeyFile::State::Broken;
    } else if (error) {
        result.error = error;
    } else {
        if (result.state != KeyFile::State::Made)
            result.state = KeyFile::State::Read;
        result.key = SipHash::KeyOf(bytes);
    }
    return result;
}

void MakeKeyBytes(unsigned char* bytes, bool systemRandom)
{
    std::string pool;
    auto put = [&](const void* data, size_t size) { pool.append(static_cast<const char*>(data), size); };
    if (systemRandom) {
        Library advapi("advapi32.dll");
        auto acquire = advapi.Find<CryptAcquireContextFn>("CryptAcquireContextA");
        auto generate = advapi.Find<CryptGenRandomFn>("CryptGenRandom");
        auto release = advapi.Find<CryptReleaseContextFn>("CryptReleaseContext");
        ULONG_PTR provider = 0;
        if (acquire && generate && release && acquire(&provider, nullptr, nullptr, kRsaFull, kVerifyContext)) {
            unsigned char random[32];
            if (generate(provider, sizeof random, random))
                put(random, sizeof random);
            release(provider, 0);
        }
    }
    // The machine's state: the counter read between yields of the processor
    // (its low bits vary with the scheduling), times, ids, the memory.
    for (int i = 0; i < 32; ++i) {
        LARGE_INTEGER counter;
        QueryPerformanceCounter(&counter);
        put(&counter, sizeof counter);
        if (i % 4 == 3)
            Sleep(0);
    }
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    put(&now, sizeof now);
    std::time_t seconds = std::time(nullptr);
    put(&seconds, sizeof seconds);
    const DWORD ids[] = {GetCurrentProcessId(), GetCurrentThreadId(), GetTickCount()};
    put(ids, sizeof ids);
    MEMORYSTATUS memory = {};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatus(&memory);
    put(&memory, sizeof memory);
    const void* places[] = {&pool, pool.data(), bytes};  // where the stack and the heap are this run
    put(places, sizeof places);
    // Two hashes of it all, under two fixed keys, make the 16 bytes.
    static const SipHash::Key kMix[2] = {{0x5A4B5253756D2D31ull, 0x6B65792D6D697831ull},
                                         {0x5A4B5253756D2D32ull, 0x6B65792D6D697832ull}};
    for (int half = 0; half < 2; ++half) {
        SipHash hash(kMix[half]);
        hash.Add(pool.data(), pool.size());
        std::uint64_t value = hash.Value();
        for (int i = 0; i < 8; ++i)
            bytes[8 * half + i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

OwnerOnly::OwnerOnly(bool folder)
{
    accounts = !(GetVersion() & 0x80000000);  // NT: the high bit is clear
    if (!accounts)
        return;
    Library advapi("advapi32.dll");
    auto openToken = advapi.Find<OpenProcessTokenFn>("OpenProcessToken");
    auto tokenInformation = advapi.Find<GetTokenInformationFn>("GetTokenInformation");
    auto lengthOfSid = advapi.Find<GetLengthSidFn>("GetLengthSid");
    auto initializeAcl = advapi.Find<InitializeAclFn>("InitializeAcl");
    auto allow = advapi.Find<AddAccessAllowedAceFn>("AddAccessAllowedAce");
    auto aceOf = advapi.Find<GetAceFn>("GetAce");
    auto initializeDescriptor = advapi.Find<InitializeSecurityDescriptorFn>("InitializeSecurityDescriptor");
    auto setDacl = advapi.Find<SetSecurityDescriptorDaclFn>("SetSecurityDescriptorDacl");
    // Windows 2000 on: without it a DACL of the folder above is merged in.
    auto setControl = advapi.Find<SetSecurityDescriptorControlFn>("SetSecurityDescriptorControl");
    if (!openToken || !tokenInformation || !lengthOfSid || !initializeAcl || !allow || !aceOf ||
        !initializeDescriptor || !setDacl) {
        failure = ERROR_PROC_NOT_FOUND;
        return;
    }
    HANDLE token = nullptr;
    if (!openToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        failure = LastErrorOr(ERROR_INVALID_DATA);
        return;
    }
    FileHandle owned(token);
    DWORD size = 0;
    tokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size < sizeof(TOKEN_USER) || size > 4096) {
        failure = ERROR_INVALID_DATA;
        return;
    }
    user.assign((size + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
    if (!tokenInformation(token, TokenUser, user.data(), size, &size)) {
        failure = LastErrorOr(ERROR_INVALID_DATA);
        return;
    }
    PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
    DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + lengthOfSid(sid);
    acl.assign((aclSize + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
    PACL list = reinterpret_cast<PACL>(acl.data());
    void* ace = nullptr;
    if (!initializeAcl(list, aclSize, ACL_REVISION) || !allow(list, ACL_REVISION, FILE_ALL_ACCESS, sid) ||
        !aceOf(list, 0, &ace) || !initializeDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !setDacl(&descriptor, TRUE, list, FALSE)) {
        failure = LastErrorOr(ERROR_INVALID_DATA);
        return;
    }
    if (folder)
        static_cast<ACE_HEADER*>(ace)->AceFlags |= OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    if (setControl)
        setControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
    attributes.nLength = sizeof attributes;
    attributes.lpSecurityDescriptor = &descriptor;
    attributes.bInheritHandle = FALSE;
    built = true;
}

}  // namespace cache

}  // namespace zkrsum
