#include "reading/PageFolder.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "core/Text.h"
#include "files/Folders.h"
#include "files/OutputNames.h"
#include "files/Paths.h"

namespace zkrsum {

namespace cache {

namespace {

// A page's bytes are hashed a block at a time.
const size_t kReadBlock = 1024 * 1024;

// The files of a pages folder, one level of subfolders deep, by name there;
// the subfolders too, when asked for.
std::unordered_map<std::string, Stamp> ListPages(const std::string& folder, std::vector<std::string>* subfolders)
{
    std::unordered_map<std::string, Stamp> files;
    std::vector<std::string> subs;
    ListFolder(folder, [&](const FolderEntry& entry) {
        if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY)
            subs.push_back(entry.name);
    });
    for (const std::string& sub : subs)
        ListFolder(JoinPath(folder, sub), [&](const FolderEntry& entry) {
            if (!(entry.attributes & FILE_ATTRIBUTE_DIRECTORY))
                files[sub + "\\" + entry.name] = StampOf(entry);
        });
    if (subfolders)
        *subfolders = subs;
    return files;
}

}  // namespace

// Of the pages listed, whether their bytes still hash as recorded: read on
// a few threads behind the run, while it makes its pages (under Wine each
// file is some round trips to the system, which the making overlaps); a
// page asked for before a thread came to it is read by the asker.
class PageCheck {
public:
    // known: those known sound without a look at their bytes.
    PageCheck(const std::string& folder, std::vector<const PageRecord*> pages, const std::vector<char>& known)
        : folder(folder), pages(std::move(pages)), state(new LONG[this->pages.size()]()), sound(known)
    {
        for (size_t i = 0; i < known.size(); ++i)
            state[i] = known[i] ? kDone : kWaiting;
        for (DWORD i = 0; i < kThreads && i < this->pages.size(); ++i) {
            DWORD id = 0;
            if (HANDLE thread = CreateThread(nullptr, 0, Work, this, 0, &id))
                threads.push_back(thread);
        }
    }
    ~PageCheck()
    {
        stop = 1;
        if (!threads.empty())
            WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
        for (HANDLE thread : threads)
            CloseHandle(thread);
    }
    PageCheck(const PageCheck&) = delete;
    PageCheck& operator=(const PageCheck&) = delete;

    bool Sound(size_t i)
    {
        if (InterlockedCompareExchange(&state[i], kTaken, kWaiting) == kWaiting)
            Check(i);
        while (InterlockedCompareExchange(&state[i], kDone, kDone) != kDone)
            Sleep(0);
        return sound[i] != 0;
    }

private:
    static const DWORD kThreads = 4;
    enum : LONG { kWaiting = 0, kTaken = 1, kDone = 2 };

    static DWORD WINAPI Work(void* self)
    {
        PageCheck& me = *static_cast<PageCheck*>(self);
        for (LONG i; !me.stop && (i = InterlockedIncrement(&me.next) - 1) < static_cast<LONG>(me.pages.size());)
            if (InterlockedCompareExchange(&me.state[i], kTaken, kWaiting) == kWaiting)
                me.Check(i);
        return 0;
    }

    void Check(size_t i)
    {
        const PageRecord& page = *pages[i];
        DWORD error = 0;
        FileHandle file(OpenDiskFile(JoinPath(folder, page.name), &error));
        std::uint64_t hash = text::kHash64Start, done = 0;
        bool read = file.get() != INVALID_HANDLE_VALUE;
        std::string bytes;
        while (read && done < page.stamp.size) {
            bytes.resize(static_cast<size_t>(std::min<std::uint64_t>(kReadBlock, page.stamp.size - done)));
            DWORD got = 0;
            read = ReadFile(file.get(), &bytes[0], static_cast<DWORD>(bytes.size()), &got, nullptr) && got;
            hash = text::Hash64(bytes.data(), got, hash);
            done += got;
        }
        char extra = 0;
        DWORD more = 0;
        sound[i] = read && hash == page.hash && ReadFile(file.get(), &extra, 1, &more, nullptr) && more == 0;
        InterlockedExchange(&state[i], kDone);
    }

    std::string folder;
    std::vector<const PageRecord*> pages;
    std::unique_ptr<LONG[]> state;
    std::vector<char> sound;
    std::vector<HANDLE> threads;
    volatile LONG next = 0;
    volatile LONG stop = 0;
};

namespace {

std::string SubfolderOf(const std::string& name)
{
    return name.substr(0, name.find('\\'));
}

}  // namespace

PageFolder::PageFolder(const std::string& output, const PageList& kept,
                       const std::unordered_map<std::string, Stamp>& inPrevious)
    : output(output)
{
    if (kept.empty())
        return;
    listed = inPrevious;
    std::vector<const PageRecord*>& candidates = records;
    std::vector<char> unchanged;
    for (const PageRecord& page : kept) {
        auto found = listed.find(page.name);
        if (found != listed.end() && page.stamp.time && found->second.size == page.stamp.size &&
            found->second.time == page.stamp.time) {
            candidates.push_back(&page);
            // Its size and time may have been kept by whoever changed it;
            // its change time, where the system tells it, cannot be: a page
            // unchanged since it was listed so need not be read.
            unchanged.push_back(page.stamp.change && found->second.change == page.stamp.change);
        }
    }
    for (size_t i = 0; i < candidates.size(); ++i)
        same[candidates[i]->name] = i;
    // Otherwise its bytes tell.
    check.reset(new PageCheck(JoinPath(output, output::kPreviousPagesFolder), candidates, unchanged));
}

bool PageFolder::Unmade(const std::string& name, std::uint64_t digest)
{
    auto found = same.find(name);
    if (!digest || found == same.end() || records[found->second]->digest != digest || !check->Sound(found->second))
        return false;
    made.push_back(*records[found->second]);
    kept.push_back(true);
    return true;
}

bool PageFolder::Keep(const std::string& name, std::uint64_t size, std::uint64_t hash, std::uint64_t digest)
{
    made.push_back({name, {size, 0}, hash, digest});
    auto found = same.find(name);
    bool keep = found != same.end() && records[found->second]->stamp.size == size &&
                records[found->second]->hash == hash && check->Sound(found->second);
    kept.push_back(keep);
    return keep;
}

PageFolder::~PageFolder() = default;

PageList PageFolder::Finish(ReplacingFile* folder)
{
    check.reset();
    using journal::Step;
    // Pages of one kind tend to change together (the machines' pages when
    // the fleet's newest survey moves on), and each kind has subfolders of
    // its own ("3F"): each subfolder is joined on its own, the cheaper way.
    // One that is mostly kept pages takes in its few written pages (its
    // replaced ones moved aside first); the others give up their few kept
    // pages to the written ones.  Then the whole is either pages.new/, into
    // which the subfolders of the first sort move, or pages.prev/ (when
    // that is cheaper, as on a day when little changed), into which the
    // subfolders of the second sort move and which then becomes pages.new/.
    struct Sub {
        std::vector<std::string> kept, written, replaced, stale;
        bool hasNew = false, hasPrevious = false;
        bool mostlyKept() const { return !kept.empty() && written.size() + replaced.size() + 1 + hasNew < kept.size(); }
    };
    std::map<std::string, Sub> subs;
    std::unordered_set<std::string> names;
    for (size_t i = 0; i < made.size(); ++i) {
        const std::string& name = made[i].name;
        names.insert(name);
        Sub& sub = subs[SubfolderOf(name)];
        (kept[i] ? sub.kept : sub.written).push_back(name);
        if (!kept[i] && listed.count(name))
            sub.replaced.push_back(name);
    }
    for (const auto& file : listed) {
        Sub& sub = subs[SubfolderOf(file.first)];
        sub.hasPrevious = true;
        if (!names.count(file.first))
            sub.stale.push_back(file.first);
    }
    for (auto& entry : subs)
        entry.second.hasNew = GetFileAttributesA(JoinPath(output, JoinPath(output::kNewPagesFolder, entry.first)).c_str()) !=
                              INVALID_FILE_ATTRIBUTES;
    // The renames each way, but those of the pages that go either way.
    size_t intoNew = 0, intoPrevious = 2;
    for (const auto& entry : subs) {
        const Sub& s = entry.second;
        if (s.mostlyKept())
            intoNew += 1 + s.hasNew;
        else
            intoPrevious += s.hasPrevious + (s.hasNew || !s.kept.empty());
    }
    bool intoPreviousFolder = intoPrevious < intoNew;

    std::vector<journal::Phase> phases(7);
    std::vector<std::string> dropFiles, dropFolders;
    // What goes, into one folder: the pages replaced (each under its
    // subfolder's name and its own, "3F-m-PC.html"), the subfolders and
    // folders left over; each named to be dropped, so that emptied folders
    // go without a look inside.
    std::string aside;
    auto asideFolder = [&] {
        if (aside.empty()) {
            aside = FreeTemporaryName(output, "ZKO", {});
            phases[0].push_back({Step::kMakeFolder, aside, std::string()});
        }
        return aside;
    };
    auto asidePage = [&](const std::string& name) {
        std::string flat = name;
        std::replace(flat.begin(), flat.end(), '\\', '-');
        std::string where = JoinPath(asideFolder(), flat);
        dropFiles.push_back(where);
        return where;
    };
    for (const auto& entry : subs) {
        const std::string& sub = entry.first;
        const Sub& s = entry.second;
        std::string inNew = JoinPath(output::kNewPagesFolder, sub), inPrevious = JoinPath(output::kPreviousPagesFolder, sub);
        if (!s.mostlyKept()) {
            if (!s.kept.empty() && !s.hasNew)
                phases[0].push_back({Step::kMakeFolder, inNew, std::string()});
            for (const std::string& name : s.kept)
                phases[1].push_back({Step::kMove, JoinPath(output::kPreviousPagesFolder, name),
                                     JoinPath(output::kNewPagesFolder, name)});
            if (intoPreviousFolder) {
                // What stays of it in pages.prev/ goes; the written subfolder takes its place.
                if (s.hasPrevious) {
                    std::string left = JoinPath(asideFolder(), "P" + sub);
                    phases[3].push_back({Step::kMove, inPrevious, left});
                    dropFolders.push_back(left);
                }
                if (s.hasNew || !s.kept.empty())
                    phases[4].push_back({Step::kMove, inNew, inPrevious});
            }
            continue;
        }
        for (const std::string& name : s.replaced)
            phases[1].push_back({Step::kMove, JoinPath(output::kPreviousPagesFolder, name), asidePage(name)});
        for (const std::string& name : s.written)
            phases[2].push_back({Step::kMove, JoinPath(output::kNewPagesFolder, name),
                                 JoinPath(output::kPreviousPagesFolder, name)});
        if (intoPreviousFolder && s.hasNew) {
            dropFolders.push_back(JoinPath(asideFolder(), inNew));  // emptied, in pages.new/ set aside below
        } else if (!intoPreviousFolder) {
            if (s.hasNew) {
                std::string emptied = JoinPath(asideFolder(), "N" + sub);
                phases[3].push_back({Step::kMove, inNew, emptied});
                dropFolders.push_back(emptied);
            }
            phases[4].push_back({Step::kMove, inPrevious, inNew});
        }
        for (const std::string& name : s.stale)
            dropFiles.push_back(JoinPath(output::kPagesFolder, name));
    }
    if (intoPreviousFolder) {
        std::string left = JoinPath(asideFolder(), output::kNewPagesFolder);
        phases[5].push_back({Step::kMove, output::kNewPagesFolder, left});
        phases[6].push_back({Step::kMove, output::kPreviousPagesFolder, output::kNewPagesFolder});
        dropFolders.push_back(left);
    }
    if (!aside.empty())
        dropFolders.push_back(aside);  // the last, once what is in it went
    phases.erase(std::remove_if(phases.begin(), phases.end(), [](const journal::Phase& p) { return p.empty(); }),
                 phases.end());
    // Each page's stamp as it will list in pages/: moves keep it.
    std::unordered_map<std::string, Stamp> now = ListPages(JoinPath(output, output::kNewPagesFolder), nullptr);
    for (size_t i = 0; i < made.size(); ++i) {
        PageRecord& page = made[i];
        const auto& where = kept[i] ? listed : now;
        auto found = where.find(page.name);
        if (found != where.end() && found->second.size == page.stamp.size)
            page.stamp = found->second;  // else no time: never kept
    }
    folder->SetSteps(std::move(phases), std::move(dropFiles), std::move(dropFolders), intoPreviousFolder);
    return std::move(made);
}

}  // namespace cache

}  // namespace zkrsum
