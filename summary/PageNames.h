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
//   _H<hex>  the end of a long id cut off, a hash of the whole in its place;
//   _E       a program without a name;
//   _D       after an id that would be a device's name (CON, COM1 …).
//
// The pages stand in folders of pages/ named by two hex digits of a hash of
// the id ("3F/m-PC_2D001.html"), the same for the id in every run: a folder
// of many thousand files is slow to add to (Windows on FAT, and Wine, look
// through the whole folder for every new name) and FAT holds only some
// 16,000 long names in one folder.
#pragma once
#include <string>

#include "MachineReport.h"

namespace zkrsum {

namespace page {

// The most characters of an id.
const size_t kIdLimit = 100;

// The folder of the pages beside summary.html, and its names while a run
// writes it and once the next run replaced it.
inline constexpr char kPagesFolder[] = "pages";
inline constexpr char kNewPagesFolder[] = "pages.new";
inline constexpr char kPreviousPagesFolder[] = "pages.prev";

std::string MachineId(const MachineReport& report);
std::string ProgramId(const std::string& name);
// "3F/m-<id>.html", "A0/p-<id>.html": the page's file in pages/, which is
// also the link to it from the overview after "pages/", from another page
// after "../".
std::string MachineFile(const MachineReport& report);
std::string ProgramFile(const std::string& name);
// The overview, from a page.
inline constexpr char kHomeFromPage[] = "../../summary.html";

}  // namespace page

}  // namespace zkrsum
