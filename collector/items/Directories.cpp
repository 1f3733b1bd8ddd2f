// Directory listings and file details, and the pieces other items share:
// the entry variables, the directory lister, directory sizes and numbers
// with thousands separators.
#include "Items.h"
#include "SurveyContext.h"
#include "TextUtil.h"

std::string ExpandEntryVariables(const std::string& entry, const char* windowsDir, const char* systemDir)
{
    std::string path = entry;
    ReplaceAll(path, "%WindowsDir%", windowsDir);
    ReplaceAll(path, "%SystemDir%", systemDir);
    return path;
}
