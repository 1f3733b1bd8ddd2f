// The file names of the site's pages, made from a machine's identity or a
// program's name so that the same name gives the same file in every run
// (a bookmark keeps working) and no report's text is ever a file name as
// it stands.  An id keeps ASCII letters and digits and writes every other
// byte as "_" and two hex digits ("-" is "_2D"), so that no two names
// share one; marks that no escape writes ("_" and a letter from G to Z)
// tell what it stands for:
//   _L<hex>  which letters of a program's name are lower-case, one bit each:
//            Windows finds "Office.html" and "OFFICE.html" one file, and
//            two programs are two whatever their case;
//   _M _R _U a machine known by its adapter address, by its report's file
//            name, or by nothing (its file and line); a machine known by
//            its computer or host name has no mark, and its case is one;
//   _H<hex>  the end of a long id cut off: 32 hex digits of a 128-bit hash
//            (SipHash-2-4, text::SipHash128 under text::kNameKey) of the
//            whole id in its place, so that two names are two pages but by
//            a chance of 2^-128;
//   _E       a program without a name;
//   _D       after an id that would be a device's name (CON, COM1 …).
//
// The pages stand in folders of pages/ named by two hex digits of a hash of
// the id ("3F/m-PC_2D001.html"), the same for the id in every run: a folder
// of many thousand files is slow to add to (Windows on FAT, and Wine, look
// through the whole folder for every new name) and FAT holds only some
// 16,000 long names in one folder.  Hex digits and marks are upper-case, so
// that no two ids differ only in case.
//
// A page's whole path must fit Windows' limit (MAX_PATH): the output folder,
// the longest name the pages' folder takes, the hex folder and the file.
// An id is cut at kIdLimit characters, or sooner under an output folder so
// long that kIdLimit would not fit (a Naming of the folder's length): the
// same name gives the same file in every run with the same output folder.
// Under an output folder of up to kOrdinaryFolder characters no id is cut
// sooner.  A folder too long even for a hash mark leaves some long names'
// pages unwritten (Naming::Fits says which; Writing names each one).
#pragma once
#include <string>

#include "files/OutputNames.h"
#include "report/MachineReport.h"

namespace zkrsum {

namespace page {

// The most characters of an id.
const size_t kIdLimit = 100;

// The most characters of a path Windows' file functions of this program
// take (MAX_PATH less its terminator), and of a folder that CreateDirectory
// makes (248 with the terminator: room left for an 8.3 name).
const size_t kPathLimit = 259;
const size_t kFolderPathLimit = 247;
// The fewest characters an id is cut to: its hash mark alone.
const size_t kHashMarkLength = 2 + 32;
// The characters of a page's path besides its output folder and its id:
// "\" pages folder "\3F\m-" id ".html".
const size_t kPathBesidesId = 1 + output::kLongestPagesFolder + 4 + 2 + 5;
// The longest output folder under which no id is cut before kIdLimit.
const size_t kOrdinaryFolder = kPathLimit - kPathBesidesId - kIdLimit;

// How ids are cut under one output folder: made once a run, from the
// folder's full path, and given to every name of a page and every link.
class Naming {
public:
    // For an output folder of up to kOrdinaryFolder characters.
    Naming() = default;
    // For an output folder whose full path has this many characters.
    explicit Naming(size_t folderLength) : folderLength(folderLength) {}
    // The most characters of an id: kIdLimit, less for a long folder, never
    // less than a hash mark.
    size_t idLimit() const;
    // Whether a page's file (as MachineFile gives it) can be written there,
    // its folders made and an old set of pages removed.
    bool Fits(const std::string& file) const;

private:
    size_t folderLength = 0;
};
// The naming for pages under the output folder (relative to the current
// directory or not: its full path is what counts).
Naming NamingFor(const std::string& outputFolder);

std::string MachineId(const MachineReport& report, const Naming& naming);
std::string ProgramId(const std::string& name, const Naming& naming);
// "3F/m-<id>.html", "A0/p-<id>.html": the page's file in pages/, which is
// also the link to it from the overview after "pages/", from another page
// after "../".
std::string MachineFile(const MachineReport& report, const Naming& naming);
std::string ProgramFile(const std::string& name, const Naming& naming);
// The overview, from a page.
inline constexpr char kHomeFromPage[] = "../../summary.html";

}  // namespace page

}  // namespace zkrsum
