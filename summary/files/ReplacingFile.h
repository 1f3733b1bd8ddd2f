// Tables, pages and the cache written under temporary names beside the
// files they replace, and put in place all together or not at all through
// the folder's journal.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "files/Journal.h"

namespace zkrsum {

// A file written under a temporary name in its folder and moved into place
// by Commit; dropped when not committed.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file in folder, for the final name path.
    bool Open(const std::string& folder, const std::string& path);
    // The same for a folder of files (the site's pages): made empty under
    // the name temporary (a folder left there by a run that stopped goes
    // first), filled by the caller, and moved into place as a whole.
    bool OpenFolder(const std::string& temporary, const std::string& path);
    // A folder's own steps, taken first at the commit (pages moved between
    // the new folder and the kept one), and the files and folders dropped
    // at the end (names relative to the tables' folder).  previousTaken:
    // the steps move the kept one away themselves (made into the new one).
    void SetSteps(std::vector<journal::Phase> phases, std::vector<std::string> files, std::vector<std::string> folders,
                  bool previousTaken = false);
    // The temporary folder to fill.
    const std::string& folder() const { return temporary; }
    // On commit, the file it replaces is kept under this name (one
    // generation: an older file of that name goes).
    void KeepPreviousAs(const std::string& path) { previous = path; }
    // Whether its bytes are on the disk before it replaces the old file
    // (so that a crash leaves one or the other whole): unless a file torn
    // by a crash is known for what it is anyway, as the sealed cache is.
    void FlushBeforeCommit(bool flush) { flushed = flush; }
    bool Write(const std::string& bytes);
    // Writes what is buffered, closes and replaces the final file.
    bool Commit();
    const std::string& path() const { return target; }
    // The system's error code of the failed step.
    DWORD error() const { return lastError; }

private:
    friend bool CommitTogether(const std::string& folder, const std::vector<ReplacingFile*>& files,
                               journal::Failure* failed);
    bool Flush();
    bool Finish();
    bool Fail();
    void Drop();

    HANDLE handle = INVALID_HANDLE_VALUE;
    bool isFolder = false;
    std::string temporary;
    std::string target;
    std::string previous;
    std::string buffer;
    DWORD lastError = 0;
    std::vector<journal::Phase> before;
    std::vector<std::string> dropFiles, dropFolders;
    bool previousTaken = false;
    bool flushed = true;
};

// Puts all files in place or none, through the folder's journal: the old
// files are first moved aside, or to the names they are to be kept under,
// then the new ones moved in; on any failure everything is moved back, and
// a run killed on the way is finished by the next one (Journal.h).  Only
// plain moves, which Windows 95 has too.  Every name is in the folder; one
// that is a link, read-only, of the other kind, or held open by another
// program is not replaced (nothing is).  *failed names what failed.
bool CommitTogether(const std::string& folder, const std::vector<ReplacingFile*>& files, journal::Failure* failed);

// A name "<prefix><hex>.tmp" free in the folder and not among taken, or empty.
std::string FreeTemporaryName(const std::string& folder, const char* prefix, const std::vector<std::string>& taken);

}  // namespace zkrsum
