// A run's hold on the tables' folder, taken before anything is read: one
// run at a time (ZKRSum.lock, held open without sharing, so that the
// system lets it go when the process ends however it ends); a commit that
// a killed run left half done finished (Journal.h); the temporary files
// of runs that stopped removed; and nothing of the folder that is a link
// or, in the pages' folders, not ZKRSum's own, which the run would move
// or remove.  ZKRSum's own pages are those its record (ZKRSum.files) lists.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Console.h"
#include "files/Handle.h"
#include "reading/Cache.h"

namespace zkrsum {

inline constexpr char kLockName[] = "ZKRSum.lock";
inline constexpr char kRecordName[] = "ZKRSum.files";

// The record of the pages a run put in pages/ and pages.prev/, names as
// "pages\\0A\\m-PC.html".
struct PageRecordList {
    std::vector<std::string> pages, previous;
};
// The record's text, and back; false for text that is no record.
std::string RecordText(const PageRecordList& record);
bool ReadRecord(const std::string& path, PageRecordList* record);

class OutputFolder {
public:
    OutputFolder() = default;
    ~OutputFolder();  // lets the folder go
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // outputs: the names of the files a run puts in the folder; pages:
    // whether this run writes pages/.  False, after its message, when the
    // run must stop before writing anything.
    bool Take(const std::string& folder, const std::vector<std::string>& outputs, bool pages, const Console& console);
    // The pages that stand in pages/ now, as the record (or, without one,
    // their names) tells: what pages.prev/ will hold.
    const std::vector<std::string>& pagesNow() const { return now; }
    // The pages of pages.prev/ ("0A\\m-PC.html") as the folder search
    // listed them.
    const std::unordered_map<std::string, cache::Stamp>& previousPages() const { return previousListed; }

private:
    bool CheckPages(const std::string& sub, const std::unordered_set<std::string>* own, const Console& console);

    std::string folder;
    std::unique_ptr<FileHandle> lock;
    std::vector<std::string> now;
    std::unordered_map<std::string, cache::Stamp> previousListed;
    std::vector<std::string> foreign;
};

}  // namespace zkrsum
