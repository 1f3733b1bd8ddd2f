// The report header and the place of the report file.
#include <shlobj.h>

#include "Messages.h"
#include "Product.h"
#include "SurveyContext.h"
#include "TextUtil.h"

namespace zkr {

const char* const WeekdayNames[7] = {"日", "月", "火", "水", "木", "金", "土"};

std::string FormatSurveyDate(const SYSTEMTIME& t)
{
    const char* day = t.wDayOfWeek < 7 ? WeekdayNames[t.wDayOfWeek] : "?";
    return Format("%d/%02d/%02d(%s) %02d:%02d:%02d 調査結果", t.wYear, t.wMonth, t.wDay, day,
                  t.wHour, t.wMinute, t.wSecond);
}

void SurveyContext::AppendHeader()
{
    report.Append("This report is made by software \"").Append(ZKR_PRODUCT_TITLE).Append(" ")
        .Append(ZKR_PRODUCT_VERSION).Append("\"\n");
    report.Append("  in ").Append(ZKR_HOME_PAGE).Append("\n");
    SYSTEMTIME now;
    GetLocalTime(&now);
    report.Append(FormatSurveyDate(now)).Append("\n\n");
}

std::string FormOutputPath(int saveType, const std::string& saveFileName, const std::string& desktop,
                           const char* computerName, const char* userName)
{
    std::string path;
    if (saveType != 0) {
        path = saveFileName;
    } else {
        path = desktop;
        bool driveRoot = path.size() == 3 && path[1] == ':' && path[2] == '\\';
        if (!driveRoot)
            path += "\\";
        path += saveFileName;
    }
    ReplaceAll(path, "%ComputerName%", computerName);
    ReplaceAll(path, "%UserName%", userName);
    return path;
}

namespace {

// The desktop folder's path; empty (after an error box) when it has none.
std::string DesktopFolder(IMalloc* allocator)
{
    ShellItemList items(allocator);
    if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, items.out())) || !items.get()) {
        ShowError(msg::kNoDesktopFolder);
        return std::string();
    }
    char path[MAX_PATH] = {};
    BOOL ok = SHGetPathFromIDListA(items.get(), path);
    ShowApiFailure(ok, "SHGetPathFromIDList");
    return ok ? std::string(path) : std::string();
}

}  // namespace

void SurveyContext::FixOutputPath()
{
    std::string desktop;
    if (settings->saveType == 0) {
        desktop = DesktopFolder(shellAllocator);
        // Without a desktop the report goes to the current directory, so the
        // path shown is still a real place.
        if (desktop.empty())
            desktop = CurrentDirectory();
    }
    outputPath = FormOutputPath(settings->saveType, settings->saveFileName, desktop, computerName,
                                userName);
}

}  // namespace zkr
