// What the collector says to its user, each text written once here, and the
// message boxes that say it.  The report's own lines are the survey's output
// and stand with the items that write them.
#pragma once
#include <windows.h>

namespace zkr {

namespace msg {

// Boxes.  The formats are printf's; their arguments come in the order the
// comments give.
inline constexpr char kSettingsUnreadable[] = "%s を読む時にエラーが発生しました";  // the ZKR.ini path
inline constexpr char kReportNotOpened[] = "書き込みファイルオープンエラー";
inline constexpr char kReportNotWritten[] = "%s に書く時にエラーが発生しました Error Code =%d";  // path, error
inline constexpr char kCallFailed[] = "%s Error Code =%d";  // the call, its error
inline constexpr char kNoShellAllocator[] = "SHGetMalloc Error";
inline constexpr char kNoDesktopFolder[] = "SHGetSpecialFolderLocation Error";

// The window's prompt while the survey runs and when it asks, and its status
// line then.
inline constexpr char kPleaseWait[] = "しばらくお待ちください";
inline constexpr char kWriteToTheFileBelow[] = "以上の情報を下記のファイルに出力していいですか";
inline constexpr char kDoubleClickShowsAll[] = "項目のダブルクリックで全体表示されます";
// The last item of a list box that could not take every line.
inline constexpr char kOnlyTheseLinesShown[] =
    "……画面にはここまでの行だけを表示します（ファイルにはすべての行を書き込みます）";

}  // namespace msg

// Each box has no owner window, the product title as caption and an OK
// button only.
void ShowError(const char* text);
void ShowInfo(const char* text);
// When result is zero: an error box msg::kCallFailed with GetLastError().
void ShowApiFailure(BOOL result, const char* call);

}  // namespace zkr
