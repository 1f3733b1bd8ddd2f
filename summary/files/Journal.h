// The commit of a run's outputs as a journal: every step that puts the new
// tables, page, pages and cache in place is written down (and flushed)
// before the first of them is taken, so that a run killed at any step is
// finished by the next ZKRSum started on that folder, forward, or back when
// it was undoing a failed commit.  The folder then holds one run's outputs,
// old or new, never a mix.
//
// Every step is a rename (or a folder made), so that whether it was taken
// can be told from what stands at its two names, and it can be undone.  The
// steps come in phases; the steps of one phase never depend on one another,
// so a phase can be taken again from its start; a mark is added to the
// journal as each phase ends.  What is removed (the old files set aside) is
// removed only at the end, when everything is in place.
//
// The journal names its files relative to the output folder, and a journal
// found there is trusted no further: a name that leaves the folder, or is
// not one of ZKRSum's own, makes it refused.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace zkrsum {

namespace journal {

inline constexpr char kFileName[] = "ZKRSum.journal";

struct Step {
    enum Kind : char { kMove = 'R', kMakeFolder = 'M' };
    Kind kind = kMove;
    std::string from;  // relative to the output folder; a kMakeFolder step's folder
    std::string to;
};
using Phase = std::vector<Step>;

struct Plan {
    std::vector<Phase> phases;
    // Removed once every phase is done: the old outputs set aside, all ZKRSum's own.
    std::vector<std::string> dropFiles;
    std::vector<std::string> dropFolders;
};

// A file or folder that the undoing of a failed commit could not move back.
struct Stranded {
    std::string path;  // the full path where it belongs
    std::string now;   // the full path where it stands
    DWORD error = 0;
};

// What a failed step named.
struct Failure {
    std::string path;  // the full path of the file or folder
    DWORD error = 0;
    // What the undoing could not put back (Take): the folder then holds old
    // and new outputs mixed, and its journal stays, marked as undoing, for
    // the next run to finish.  Empty when every step taken was undone.
    std::vector<Stranded> stranded;
};

// Takes the plan in the folder: the journal first, then each phase; a step
// that fails has every step taken undone, in reverse (each one tried, and
// what stays where it was moved named in failed->stranded).  False with
// *failed.
bool Take(const std::string& folder, const Plan& plan, Failure* failed);

enum class Recovery {
    None,           // no journal, or one begun before any step was taken (dropped)
    Finished,       // a killed run's commit taken to its end
    Undone,         // a killed run's undoing taken to its end
    Failed,         // a step could not be taken: the journal stays, nothing more is done
    Refused,        // the journal is not one ZKRSum wrote: left as it is
};
// Finishes what a run left in the folder's journal.  *failed names the step
// that failed, or the journal refused.
// outputs: the names of the files a run puts in the folder (IsOwnName).
Recovery Recover(const std::string& folder, const std::vector<std::string>& outputs, Failure* failed);

// Whether a file name is one of ZKRSum's temporary files: ZKS*.tmp (a new
// file being written), ZKO*.tmp (an old one set aside), with one to four
// hex digits.
bool IsTemporaryName(const std::string& name);
// Whether a name relative to the output folder is one a journal may name:
// no step outside the folder; in it, one of the outputs, a comparison's
// page, a temporary file, the pages' folders and what stands in them.  Only temporary files and
// folders may be dropped.
bool IsOwnName(const std::string& relative, const std::vector<std::string>& outputs);

}  // namespace journal

}  // namespace zkrsum
