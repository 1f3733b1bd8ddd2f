// The pages' folder of a run and its join with the pages kept from the
// run before the last, by the records the cache keeps of them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "files/ReplacingFile.h"
#include "reading/Cache.h"

namespace zkrsum {

namespace cache {

// The pages' folder of a run (pages.new/), written beside the pages the
// run before the last wrote (pages.prev/): a page whose file there still
// lists as it was written, and whose bytes still hash as they did, is kept
// instead of written again.  Nothing of pages.prev/ is touched before the
// commit: the steps that bring the kept and the written pages together
// are the pages folder's own steps of the commit, taken subfolder by
// subfolder the cheaper way (its few written pages moved in among the
// kept ones and the subfolder moved into pages.new/ whole, or its few kept
// ones moved into pages.new/).
class PageCheck;

class PageFolder {
public:
    // output: the tables' folder; kept: what the cache says was written
    // into the folder now at pages.prev/, and listed what stands there.
    PageFolder(const std::string& output, const PageList& kept, const std::unordered_map<std::string, Stamp>& listed);
    ~PageFolder();
    PageFolder(const PageFolder&) = delete;
    PageFolder& operator=(const PageFolder&) = delete;
    // Whether a page of this run (its name in the folder, "0a\x.html")
    // can stay as it is in pages.prev/: before it is made, by the digest of
    // what it shows (Unmade), else once it is made, by its bytes.  Each
    // page of the run is told here once (Unmade, then Keep when that was
    // false), and one not kept is written into pages.new/.
    bool Unmade(const std::string& name, std::uint64_t digest);
    bool Keep(const std::string& name, std::uint64_t size, std::uint64_t hash, std::uint64_t digest = 0);
    // Gives the pages' folder its steps of the commit, and the pages of the
    // run with their stamps as they will list in pages/.
    PageList Finish(ReplacingFile* folder);

private:
    std::string output;
    std::unordered_map<std::string, Stamp> listed;  // in pages.prev/ at the start
    // Of those, the ones that list as they were written, by their place in
    // records, whose bytes check tells.
    std::unordered_map<std::string, size_t> same;
    std::vector<const PageRecord*> records;
    std::unique_ptr<PageCheck> check;
    PageList made;
    std::vector<bool> kept;  // of made, those kept in pages.prev/
};

}  // namespace cache

}  // namespace zkrsum
