#include "run/OutputFolder.h"

#include <cctype>

#include "core/Messages.h"
#include "core/Text.h"
#include "files/Folders.h"
#include "files/Journal.h"
#include "files/OutputNames.h"
#include "files/Paths.h"

namespace zkrsum {

using text::Format;

namespace {

const char kRecordMagic[] = "ZKRSum files 1";
// The most of a record read back: a line for each page of a large fleet.
const DWORD kRecordLimit = 256u * 1024 * 1024;
// The names of things not ZKRSum's own said one by one; the rest counted.
const size_t kNamedLimit = 10;

bool IsHex2(const std::string& name)
{
    return name.size() == 2 && std::isxdigit(static_cast<unsigned char>(name[0])) &&
           std::isxdigit(static_cast<unsigned char>(name[1]));
}

// Whether a file's name in a pages folder ("0A\\m-x.html") is a page's as
// ZKRSum names them: what a folder without a record is judged by.
bool LooksLikePage(const std::string& sub, const std::string& file)
{
    return IsHex2(sub) && file.size() > 7 && (file.compare(0, 2, "m-") == 0 || file.compare(0, 2, "p-") == 0) &&
           text::EndsWithText(text::NameKey(file), ".HTML");
}

}  // namespace

std::string RecordText(const PageRecordList& record)
{
    std::string text = std::string(kRecordMagic) + "\r\n";
    for (const std::string& name : record.pages)
        text += JoinPath(output::kPagesFolder, name) + "\r\n";
    for (const std::string& name : record.previous)
        text += JoinPath(output::kPreviousPagesFolder, name) + "\r\n";
    return text;
}

bool ReadRecord(const std::string& path, PageRecordList* record)
{
    std::string text;
    if (!ReadWholeFile(path, kRecordLimit, &text))
        return false;
    const std::string pages = std::string(output::kPagesFolder) + "\\",
                      previous = std::string(output::kPreviousPagesFolder) + "\\";
    size_t at = 0;
    bool first = true;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            return false;
        std::string line = text.substr(at, end - at);
        at = end + 2;
        if (first) {
            if (line != kRecordMagic)
                return false;
            first = false;
        } else if (line.compare(0, pages.size(), pages) == 0) {
            record->pages.push_back(line.substr(pages.size()));
        } else if (line.compare(0, previous.size(), previous) == 0) {
            record->previous.push_back(line.substr(previous.size()));
        } else {
            return false;
        }
    }
    return !first;
}

// Checks one of the pages' folders: a link in it stops the run, and so does
// anything the run would move or remove that is not its own (own: the
// record's names of that folder; null: judged by the name).
bool OutputFolder::CheckPages(const std::string& sub, const std::unordered_set<std::string>* own,
                              const Console& console)
{
    std::string path = JoinPath(folder, sub);
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if (IsLink(attributes)) {
        console.err(Format(msg::kOutputLink, path.c_str()));
        return false;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;  // a file of that name stops the commit, naming it
    std::vector<std::string> subs;
    std::string link;  // the first link met
    ListFolder(path, [&](const FolderEntry& entry) {
        std::string inner = JoinPath(path, entry.name);
        if (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            link = link.empty() ? inner : link;
        else if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) && IsHex2(entry.name))
            subs.push_back(entry.name);
        else
            foreign.push_back(inner);
    });
    bool current = sub == output::kPagesFolder, previous = sub == output::kPreviousPagesFolder;
    // pages/ with a record is looked at one level deep only: it moves to
    // pages.prev/ whole, where the next run looks at every file.
    std::vector<std::string> insides;
    for (size_t i = 0; i < subs.size() && link.empty() && !(current && own); ++i)
        insides.push_back(JoinPath(path, subs[i]));
    std::vector<std::vector<FolderEntry>> lists = ListFolders(insides);
    for (size_t i = 0; i < insides.size(); ++i) {
        const std::string& name = subs[i];
        const std::string& inside = insides[i];
        for (const FolderEntry& entry : lists[i]) {
            std::string page = name + "\\" + entry.name;
            if (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                link = link.empty() ? JoinPath(inside, entry.name) : link;
                continue;
            }
            bool ours = !(entry.attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                        (own ? own->count(text::NameKey(page)) > 0 : LooksLikePage(name, entry.name));
            if (!ours)
                foreign.push_back(JoinPath(inside, entry.name));
            else if (current)
                now.push_back(page);
            else if (previous)
                previousListed[page] = cache::StampOf(entry);
        }
    }
    if (!link.empty()) {
        console.err(Format(msg::kOutputLink, link.c_str()));
        return false;
    }
    return true;
}

OutputFolder::~OutputFolder()
{
    if (lock && lock->get() != INVALID_HANDLE_VALUE) {
        lock.reset();
        DeleteFileA(JoinPath(folder, kLockName).c_str());
    }
}

bool OutputFolder::Take(const std::string& outputFolder, const std::vector<std::string>& outputs, bool pages,
                        const Console& console)
{
    folder = outputFolder;
    std::string lockPath = JoinPath(folder, kLockName);
    DWORD attributes = GetFileAttributesA(lockPath.c_str());
    if (IsLink(attributes)) {
        console.err(Format(msg::kOutputLink, lockPath.c_str()));
        return false;
    }
    // Windows NT removes the lock as it closes, whenever the process ends;
    // Windows 9x knows no such flag, and the lock is removed at the end
    // of the run there (one a killed run left is taken as it is).
    bool nt = GetVersion() < 0x80000000u;
    lock.reset(new FileHandle(CreateFileA(lockPath.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL | (nt ? FILE_FLAG_DELETE_ON_CLOSE : 0), nullptr)));
    if (lock->get() == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION)
            console.err(Format(msg::kOutputBusy, folder.c_str()));
        else
            console.err(Format(msg::kCannotWrite, lockPath.c_str(), error));
        return false;
    }
    // A link where one of ZKRSum's own names should be: nothing goes through it.
    std::vector<std::string> names = outputs;
    for (const char* name : {journal::kFileName, kRecordName, output::kPagesFolder, output::kNewPagesFolder,
                             output::kPreviousPagesFolder})
        names.push_back(name);
    for (const std::string& name : names) {
        std::string path = JoinPath(folder, name);
        if (IsLink(GetFileAttributesA(path.c_str()))) {
            console.err(Format(msg::kOutputLink, path.c_str()));
            return false;
        }
    }
    journal::Failure failure;
    switch (journal::Recover(folder, outputs, &failure)) {
    case journal::Recovery::None:
        break;
    case journal::Recovery::Finished:
        console.out(Format(msg::kJournalFinished, failure.path.c_str()));
        break;
    case journal::Recovery::Undone:
        console.out(Format(msg::kJournalUndone, failure.path.c_str()));
        break;
    case journal::Recovery::Failed:
        console.err(Format(msg::kJournalFailed, failure.path.c_str(), failure.error));
        return false;
    case journal::Recovery::Refused:
        console.err(Format(msg::kJournalRefused, failure.path.c_str()));
        return false;
    }
    // The temporary files of runs that stopped (killed, or ended by a
    // failure of the system).  No run can be writing them any more: a run
    // makes its own only in its tables' folder while it holds the lock,
    // taken above, so no age is waited for; and one another program holds
    // open (without sharing its deletion) is not deleted, but left for a
    // later run.  A ZKO*.tmp may be a folder (old pages set aside), removed
    // without following a link in it; a link of such a name stops the run;
    // no run makes a folder named ZKS*.tmp, and one stays.
    {
        std::vector<std::string> files, folders;
        WIN32_FIND_DATAA found;
        FindHandle search(FindFirstFileA(JoinPath(folder, "ZK*.tmp").c_str(), &found));
        if (search.get() != INVALID_HANDLE_VALUE) {
            do {
                if (!journal::IsTemporaryName(found.cFileName))
                    continue;
                std::string path = JoinPath(folder, found.cFileName);
                if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                    console.err(Format(msg::kOutputLink, path.c_str()));
                    return false;
                }
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    files.push_back(path);
                else if (text::NameKey(found.cFileName).compare(0, 3, "ZKO") == 0)
                    folders.push_back(path);
            } while (FindNextFileA(search.get(), &found));
        }
        for (const std::string& path : files)
            DeleteFileA(path.c_str());
        for (const std::string& path : folders)
            RemoveTree(path);
    }
    if (!pages)
        return true;
    PageRecordList record;
    bool recorded = ReadRecord(JoinPath(folder, kRecordName), &record);
    std::unordered_set<std::string> current, previous;
    for (const std::string& name : record.pages)
        current.insert(text::NameKey(name));
    for (const std::string& name : record.previous)
        previous.insert(text::NameKey(name));
    if (recorded)
        now = record.pages;
    if (!CheckPages(output::kPagesFolder, recorded ? &current : nullptr, console) ||
        !CheckPages(output::kPreviousPagesFolder, recorded ? &previous : nullptr, console) ||
        !CheckPages(output::kNewPagesFolder, nullptr, console))
        return false;
    if (!foreign.empty()) {
        for (size_t i = 0; i < foreign.size() && i < kNamedLimit; ++i)
            console.err(Format(msg::kOutputNotOurs, foreign[i].c_str()));
        if (foreign.size() > kNamedLimit)
            console.err(Format(msg::kOutputNotOursMore, static_cast<unsigned>(foreign.size() - kNamedLimit),
                               folder.c_str()));
        return false;
    }
    // A new set left by a run that stopped while it wrote it.
    std::string left = JoinPath(folder, output::kNewPagesFolder);
    if (GetFileAttributesA(left.c_str()) != INVALID_FILE_ATTRIBUTES)
        RemoveTree(left);
    return true;
}

}  // namespace zkrsum
