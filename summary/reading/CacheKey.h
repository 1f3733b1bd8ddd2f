// The key that seals ZKRSum.cache (SipHash-2-4 over all its bytes): 16
// random bytes in a file of the administrator's own profile, never in the
// tables' folder, so that whoever can write that folder (or the share it
// stands on) still cannot make a cache the next run believes.  Made on the
// first run, read by every later one.
//
// Where it is kept: the folder "ZKRSum" in the account's application-data
// folder: %APPDATA% (which Windows 2000 and later set at logon to the
// folder the shell names CSIDL_APPDATA; asking the shell itself would load
// shell32 and all it needs into a console program, 36 ms and 3.6 MB of
// addresses under Wine), else as the shell names it (SHGetFolderPathA,
// SHGetSpecialFolderPathA: NT 4.0 and 98 with a newer shell), else in
// %USERPROFILE% (NT 4.0), else (Windows 95 without profiles) in the
// Windows folder.  Not the program's own folder: it may stand on the
// share.  On NT the folder and the file are made readable by the running
// account alone.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "core/SipHash.h"

namespace zkrsum {

namespace cache {

inline constexpr char kKeyFileName[] = "cache.key";
inline constexpr char kKeyFolderName[] = "ZKRSum";
const size_t kKeySize = 16;
// For tests only: when this variable is set, its value is the folder the
// key is kept in (made when missing), so that each test has a key of its
// own and none is left over from another.
inline constexpr char kKeyFolderVariable[] = "ZKRSUM_KEY_FOLDER";

// The ways to the folder the key's folder is made in, tried in order: each
// gives the folder or "" where it does not answer.
enum class ProfileStep { AppDataVariable, ShellFolderPath, ShellSpecialFolderPath, UserProfileVariable, Windows };
std::string ProfileFolder(ProfileStep step);
const ProfileStep kProfileSteps[] = {ProfileStep::AppDataVariable, ProfileStep::ShellFolderPath,
                                     ProfileStep::ShellSpecialFolderPath, ProfileStep::UserProfileVariable,
                                     ProfileStep::Windows};
// The folder of the key file: the variable's value when it is set, else
// the first answer of the steps with "\ZKRSum"; "" when none answers.
std::string KeyFolder();

// The key of a run, as its file gave it.
struct KeyFile {
    enum class State {
        Read,      // the file was there
        Made,      // made now (or by another run at the same moment)
        Broken,    // the file is not of a key's size: left as it is
        Unusable,  // neither read nor made: error tells why
    };
    State state = State::Unusable;
    SipHash::Key key;
    std::string path;  // the key's file
    DWORD error = 0;
    bool usable() const { return state == State::Read || state == State::Made; }
};

// Reads the key in folder's key file, or makes the folder and the file
// when there is none.  A file of another size is never written over: it
// may be a later ZKRSum's, or not ours at all; the caller says so.
KeyFile LoadKey(const std::string& folder);
inline KeyFile LoadKey() { return LoadKey(KeyFolder()); }

// kKeySize bytes for a new key: the system's random numbers
// (CryptGenRandom, where advapi32 has it and systemRandom asks for it) and
// the state of the machine (counters, times, ids, memory), hashed together.
void MakeKeyBytes(unsigned char* bytes, bool systemRandom = true);

// The security of a new key folder or file on NT: a DACL that grants the
// running account (its token's user) every access and no one else any;
// a folder's is inherited by what is made in it.  On Windows 95, 98 and Me
// none: get() is null.  ok() is false, with error set, when the system has
// accounts but the DACL could not be made.
class OwnerOnly {
public:
    explicit OwnerOnly(bool folder);
    OwnerOnly(const OwnerOnly&) = delete;
    OwnerOnly& operator=(const OwnerOnly&) = delete;
    bool ok() const { return built || !accounts; }
    DWORD error() const { return failure; }
    SECURITY_ATTRIBUTES* get() { return built ? &attributes : nullptr; }

private:
    bool accounts = false;
    bool built = false;
    DWORD failure = 0;
    std::vector<DWORD> user;  // the token's user, a TOKEN_USER
    std::vector<DWORD> acl;
    SECURITY_DESCRIPTOR descriptor;
    SECURITY_ATTRIBUTES attributes;
};

}  // namespace cache

}  // namespace zkrsum
