// The key that seals the cache: made once and read by every later run,
// never written over, the same for runs that make it at the same moment,
// readable by its account alone; and where it is kept.
#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "files/Handle.h"
#include "key_folder.h"
#include "reading/CacheKey.h"
#include "temp_dir.h"

using namespace zkrsum;

namespace {

// These tests call LoadKey on folders inside a temporary directory and compare the state, key,
// path and error it returns with what is then on the disk. The first call for a folder makes the
// key file and later calls read it; a file of the wrong length is Broken, and one that cannot be
// opened or made is Unusable. FilesIn shows that nothing else is left in the folder, Race runs
// LoadKey on several threads at once, and AllowedBy reads back who may open the result.
bool SameKey(const SipHash::Key& a, const SipHash::Key& b) { return a.k0 == b.k0 && a.k1 == b.k1; }

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    FindHandle search(FindFirstFileA((folder + "\\*").c_str(), &found));
    // A folder that cannot be searched gives an empty list, which the callers' comparisons then
    // report.
    if (search.get() != INVALID_HANDLE_VALUE) {
        do {
            // strcmp gives 0 for equal texts, so a name passes only if it differs from both "."
            // and "..".
            if (std::strcmp(found.cFileName, ".") && std::strcmp(found.cFileName, ".."))
                names.push_back(found.cFileName);
        } while (FindNextFileA(search.get(), &found));
    }
    return names;
}

std::string SidText(PSID sid)
{
    char* text = nullptr;
    if (!ConvertSidToStringSidA(sid, &text))
        return "?";
    // The system allocated the text, so it is copied before LocalFree gives it back. A SID that
    // cannot be converted becomes "?", which equals no account's SID and so fails the comparisons.
    std::string s = text;
    LocalFree(text);
    return s;
}

std::string UserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return "";
    // The structure the system fills in points at a SID stored in this same buffer of 1024 bytes,
    // so the text has to be made while the vector still exists.
    std::vector<DWORD> user(256);
    DWORD size = 0;
    bool ok = GetTokenInformation(token, TokenUser, user.data(), user.size() * sizeof(DWORD), &size);
    CloseHandle(token);
    return ok ? SidText(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid) : "";
}

// The access each SID is allowed by the DACL of the file or folder, as
// the system gives it back; false when there is none.
bool AllowedBy(const std::string& path, std::vector<std::pair<std::string, DWORD>>* aces)
{
    std::vector<DWORD> descriptor(1024);
    DWORD need = 0;
    if (!GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(),
                          descriptor.size() * sizeof(DWORD), &need))
        return false;
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    // A null DACL lets everyone in, unlike an empty one, which lets nobody in. It must therefore
    // count as a failure and not as a list without entries.
    if (!GetSecurityDescriptorDacl(descriptor.data(), &present, &dacl, &defaulted) || !present || !dacl)
        return false;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        if (!GetAce(dacl, i, reinterpret_cast<void**>(&ace)))
            return false;
        // An entry that denies access also has a SID and a mask but means the opposite, so any
        // other type fails the test instead of being read as a permission.
        EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, ace->Header.AceType) << path;
        // The SID lies inside the entry and begins at SidStart. Entries are added to the caller's
        // list, which is not cleared here.
        aces->push_back({SidText(&ace->SidStart), ace->Mask});
    }
    return true;
}

}  // namespace

TEST(CacheKey, MadeOnceThenReadByEveryRun)
{
    TempDir dir;
    std::string folder = dir.File("ZKRSum");  // made with the key
    cache::KeyFile made = cache::LoadKey(folder);
    ASSERT_EQ(cache::KeyFile::State::Made, made.state) << made.error;
    EXPECT_EQ(folder + "\\cache.key", made.path);
    std::string bytes = ReadFileBytes(made.path);
    ASSERT_EQ(cache::kKeySize, bytes.size());
    // The key handed back by the run that made it must be the one on the disk, or that run would
    // seal with a key no later run could find.
    EXPECT_TRUE(SameKey(SipHash::KeyOf(reinterpret_cast<const unsigned char*>(bytes.data())), made.key));
    EXPECT_EQ(std::vector<std::string>{"cache.key"}, FilesIn(folder)) << "nothing else is left there";
    for (int run = 0; run < 3; ++run) {
        cache::KeyFile read = cache::LoadKey(folder);
        EXPECT_EQ(cache::KeyFile::State::Read, read.state);
        EXPECT_TRUE(SameKey(made.key, read.key));
    }
    EXPECT_EQ(bytes, ReadFileBytes(made.path));
    // Another account's folder gets a key of its own.
    cache::KeyFile other = cache::LoadKey(dir.File("other"));
    ASSERT_EQ(cache::KeyFile::State::Made, other.state);
    EXPECT_FALSE(SameKey(made.key, other.key));
}

TEST(CacheKey, AKeyThatCannotBeReadIsNeverWrittenOver)
{
    // A key file must be exactly 16 bytes long, so 15 and 17 are both refused. Broken goes with an
    // error of 0 because the file could be read and only its length is wrong; opening a folder as
    // a file is refused by the system, whose error is passed on.
    TempDir dir;
    const struct {
        const char* what;
        std::string bytes;  // of the key file; "-": a folder of that name
        cache::KeyFile::State want;
        DWORD error;
    } kCases[] = {
        {"empty", "", cache::KeyFile::State::Broken, 0},
        {"a byte short", std::string(15, 'k'), cache::KeyFile::State::Broken, 0},
        {"a byte more", std::string(17, 'k'), cache::KeyFile::State::Broken, 0},
        {"a folder", "-", cache::KeyFile::State::Unusable, ERROR_ACCESS_DENIED},
    };
    int n = 0;
    for (const auto& c : kCases) {
        // Each case gets a folder of its own, k1 to k4, so that the count of one entry at the end
        // belongs to that case alone.
        std::string folder = dir.File(("k" + std::to_string(++n)).c_str());
        CreateDirectoryA(folder.c_str(), nullptr);
        std::string path = folder + "\\cache.key";
        if (c.bytes == "-")
            CreateDirectoryA(path.c_str(), nullptr);
        else
            WriteFileBytes(path, c.bytes);
        cache::KeyFile key = cache::LoadKey(folder);
        EXPECT_EQ(c.want, key.state) << c.what;
        EXPECT_EQ(c.error, key.error) << c.what;
        EXPECT_EQ(path, key.path) << c.what;
        if (c.bytes != "-") {
            EXPECT_EQ(c.bytes, ReadFileBytes(path)) << c.what << ": left as it was";
        }
        EXPECT_EQ(1u, FilesIn(folder).size()) << c.what;
    }
    // Held open by another program; a folder that cannot be made.
    std::string folder = dir.File("held");
    ASSERT_EQ(cache::KeyFile::State::Made, cache::LoadKey(folder).state);
    {
        // A share mode of 0 keeps every other open out until the block ends and the handle is
        // closed.
        FileHandle held(CreateFileA((folder + "\\cache.key").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                    nullptr));
        cache::KeyFile key = cache::LoadKey(folder);
        EXPECT_EQ(cache::KeyFile::State::Unusable, key.state);
        EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), key.error);
    }
    // LoadKey makes the last folder of the path but not the ones above it: "none" does not exist,
    // so the path is not found.
    cache::KeyFile key = cache::LoadKey(dir.File("none\\ZKRSum"));
    EXPECT_EQ(cache::KeyFile::State::Unusable, key.state);
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), key.error);
    key = cache::LoadKey("");
    EXPECT_EQ(cache::KeyFile::State::Unusable, key.state);
}

namespace {

// What one thread is given and what it brings back. The thread writes key through a pointer to
// this object, so the object must stay where it is until the thread has ended.
struct Racer {
    HANDLE start;
    std::string folder;
    cache::KeyFile key;
};

DWORD WINAPI Race(void* param)
{
    Racer* racer = static_cast<Racer*>(param);
    WaitForSingleObject(racer->start, INFINITE);
    racer->key = cache::LoadKey(racer->folder);
    return 0;
}

}  // namespace

TEST(CacheKey, RunsThatMakeItAtTheSameMomentShareOneKey)
{
    for (int round = 0; round < 5; ++round) {
        TempDir dir;
        // A manual-reset event stays set, so the single SetEvent below lets all eight threads go
        // together; an auto-reset one would release just one of them.
        HANDLE start = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        // All eight are made before the first thread starts, since a vector that grew later would
        // move the objects the threads point to.
        std::vector<Racer> racers(8, Racer{start, dir.File("ZKRSum"), {}});
        std::vector<HANDLE> threads;
        for (Racer& racer : racers)
            threads.push_back(CreateThread(nullptr, 0, Race, &racer, 0, nullptr));
        SetEvent(start);
        // Waits for all of the threads, so that no result is read and the event is not closed
        // while one still runs.
        WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
        for (HANDLE thread : threads)
            CloseHandle(thread);
        CloseHandle(start);
        std::string bytes = ReadFileBytes(dir.File("ZKRSum\\cache.key"));
        ASSERT_EQ(cache::kKeySize, bytes.size());
        SipHash::Key key = SipHash::KeyOf(reinterpret_cast<const unsigned char*>(bytes.data()));
        int made = 0;
        for (const Racer& racer : racers) {
            ASSERT_TRUE(racer.key.usable()) << racer.key.error;
            EXPECT_TRUE(SameKey(key, racer.key.key)) << "round " << round;
            made += racer.key.state == cache::KeyFile::State::Made;
        }
        // The bool adds 1 for each thread that made the key. Exactly one may report Made, and the
        // other seven must have read its file.
        EXPECT_EQ(1, made) << "round " << round;
        EXPECT_EQ(std::vector<std::string>{"cache.key"}, FilesIn(dir.File("ZKRSum")));
    }
}

TEST(CacheKey, OnlyItsAccountMayOpenIt)
{
    // The high bit of GetVersion is set on Windows 95, 98 and Me, where files have no access lists
    // to check.
    ASSERT_FALSE(GetVersion() & 0x80000000) << "a system of accounts (NT)";
    TempDir dir;
    std::string folder = dir.File("ZKRSum");
    ASSERT_TRUE(cache::LoadKey(folder).usable());
    std::string plain = dir.Write("plain.txt", "x");
    // The two fixed SIDs are well known: S-1-5-18 is the system's own account and S-1-1-0 is
    // Everyone.
    const std::string user = UserSid(), system = "S-1-5-18", everyone = "S-1-1-0";
    ASSERT_FALSE(user.empty());
    // Wine keeps no DACL as it was given: it reads one back from the Unix
    // file's mode (the owner and SYSTEM always, Everyone when others may
    // read), having made the mode from the DACL given.  So the key's DACL
    // comes back with SYSTEM beside the user, and a file made without one
    // grants Everyone: what the check would see if the key's were lost.
    std::vector<std::pair<std::string, DWORD>> aces;
    ASSERT_TRUE(AllowedBy(plain, &aces));
    EXPECT_TRUE(std::count_if(aces.begin(), aces.end(), [&](const auto& a) { return a.first == everyone; }))
        << "a plain file: the check sees another account where there is one";
    for (const std::string& path : {folder, folder + "\\cache.key"}) {
        // AllowedBy appends, so entries from the plain file or the previous path have to go first.
        aces.clear();
        ASSERT_TRUE(AllowedBy(path, &aces)) << path;
        bool userAll = false;
        for (const auto& ace : aces) {
            EXPECT_TRUE(ace.first == user || ace.first == system) << path << ": " << ace.first << " allowed";
            // All the bits of full access must stand in one entry of the user's; rights spread
            // over several entries would not count.
            userAll = userAll || (ace.first == user && (ace.second & FILE_ALL_ACCESS) == FILE_ALL_ACCESS);
        }
        EXPECT_TRUE(userAll) << path << ": its account may do everything";
    }
}

TEST(CacheKey, KeptInTheVariablesFolderOrTheProfiles)
{
    {
        KeyFolderSet set("C:\\somewhere\\keys");
        EXPECT_EQ("C:\\somewhere\\keys", cache::KeyFolder());
    }
    KeyFolderSet unset("");
    // Each way to the profile answers here (this Wine has them all), and
    // the first three name the account's application-data folder.
    std::vector<std::string> answers;
    // The answers are kept in the order of the steps, which the index comparisons below rely on.
    for (cache::ProfileStep step : cache::kProfileSteps) {
        std::string folder = cache::ProfileFolder(step);
        DWORD attributes = GetFileAttributesA(folder.c_str());
        EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) << folder;
        answers.push_back(folder);
    }
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(answers[0], answers[2]);
    EXPECT_NE(std::string::npos, answers[0].find(answers[3] + "\\")) << "within the profile";
    EXPECT_EQ(answers[0] + "\\ZKRSum", cache::KeyFolder());
}

TEST(CacheKey, NewKeysDifferWithOrWithoutTheSystemsRandomNumbers)
{
    // One set serves both rounds, so all 16 keys must differ, also between the two sources. Eight
    // keys made in quick succession would repeat if the clock alone told them apart.
    std::set<std::string> keys;
    for (bool system : {true, false}) {
        for (int i = 0; i < 8; ++i) {
            unsigned char bytes[cache::kKeySize] = {};
            cache::MakeKeyBytes(bytes, system);
            // The length is given because a key may hold zero bytes, at which a plain C string
            // would end.
            std::string key(reinterpret_cast<char*>(bytes), sizeof bytes);
            EXPECT_NE(std::string(sizeof bytes, '\0'), key);
            EXPECT_TRUE(keys.insert(key).second) << (system ? "with" : "without") << " the system's, key " << i;
        }
    }
}
