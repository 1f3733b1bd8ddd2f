// ZKRSum's console texts, each written once here.  The formats are
// printf's; their arguments come in the order the names give.
#pragma once

namespace zkrsum {

namespace msg {

// The usage, a line each.
inline const char* const kUsage[] = {
    "使い方: ZKRSum.exe [/o 表を書くフォルダ] [/utf8] [/nopages] [/days 日数] [/full] [レポートのフォルダまたはファイル ...]",
    "        ZKRSum.exe /compare コンピュータA コンピュータB [/o フォルダ] [レポートのフォルダまたはファイル ...]",
    "  レポートのフォルダ（その中の .txt ファイル）とレポートのファイルを、いくつでも読みます。",
    "  入力を書かないときは、今のフォルダを読みます。",
    "  /o フォルダ  表を書くフォルダ（/o:フォルダ とも書けます）。書かないときは最初の入力のフォルダ。",
    "  /utf8        表を UTF-8（BOM 付き）で書きます。書かないときは Shift-JIS。",
    "  /nopages     コンピュータとプログラムごとのページ（pages）を書きません。前回の pages はそのまま残し、",
    "               summary.html からはリンクしません（コンピュータが多く、ページのファイルが多すぎるときに）。",
    "  /days 日数   最新のレポートよりこの日数以上前からレポートのないコンピュータを示します（30 日）。",
    "  /compare A B 二台のコンピュータ（machines.csv の「コンピュータ」の値）の最新のレポートを比べ、違いを示して",
    "               compare-A-B.html に書きます。表は書きません。A と B は /compare の後の、オプションでない",
    "               初めの二つの引数です（ほかのオプションは、その前後のどこにでも書けます）。",
    "  /full        前回の読み取り結果（表のフォルダの ZKRSum.cache）を使わず、すべてのレポートを読み直します。",
    "               書かないときは、前回から変わっていないファイルは開かず、伸びたファイルは増えた所だけを読みます。",
    "  /?           この説明を出します。",
    "  表: machines.csv（コンピュータごとに 1 行）、programs.csv（プログラムごとの台数）、",
    "      installed.csv（コンピュータとプログラムの組ごとに 1 行）、changes.csv（レポートの間の変更）、",
    "      summary.html（グラフと一覧のページ）、pages（コンピュータとプログラムごとのページ）。",
    "      前回の表は *.prev.csv、summary.prev.html と pages.prev に残します。",
    "  licenses.csv（製品,保有数[,照合]）が表のフォルダにあれば、license-check.csv（過不足）も書きます。",
    "  表は、利用者が読めない、管理者だけが書けるフォルダに /o で書いてください。",
    "  終了コード: 0 すべての入力を読んで表を書いた、1 表を書かなかった（/compare: 比べるコンピュータが見つからない）、",
    "      2 表は書いたが読めない入力か、書けないページ（パスが長すぎる）か、書けない読み取り結果があった。",
};

// The command line.
inline constexpr char kDaysMissing[] = "/days の後に、1 以上の日数を書いてください。";
inline constexpr char kOutputMissing[] = "/o の後に、表を書くフォルダを書いてください。";
inline constexpr char kUnknownOption[] = "知らないオプションです: %s";  // the option
inline constexpr char kNotFound[] = "見つかりません: %s";  // the path
inline constexpr char kOutputFolderNotFound[] = "表を書くフォルダが見つかりません: %s";
inline constexpr char kSameFile[] = "前の入力と同じファイルなので読みとばしました: %s";  // the path
inline constexpr char kCompareMissing[] = "/compare の後に、比べるコンピュータを二つ書いてください。";
inline constexpr char kSameFilesIn[] = "前の入力と同じファイル %u 個を読みとばしました: %s";  // count, folder

// Reading.
inline constexpr char kDeviceName[] = "ファイルではない（デバイスの）名前なので読みとばしました: %s";
inline constexpr char kUnreadable[] = "読めないので読みとばしました: %s (エラー %lu)";  // path, error code
inline constexpr char kNotAReport[] = "レポートではないので読みとばしました: %s";
inline constexpr char kReadAs[] = "%s のファイルとして読みました: %s%s";  // encoding, path, kUnmappedInFile or ""
inline constexpr char kUnmappedInFile[] = "（Shift-JIS にない文字 %lu 個は ? にしました）";
inline constexpr char kUnmappedIn[] = "Shift-JIS にない文字 %lu 個は ? にしました: %s";  // count, path
inline constexpr char kReportReadAs[] = "%s の %ld 行目からのレポートは %s で読みました";  // path, line, encoding
inline constexpr char kLineCut[] = "長すぎる行は先頭の %lu バイトだけを読みました: %s の %ld 行目";  // limit, path, line
inline constexpr char kDoubtful[] =
    "空行の後に始まっていないレポートです（前のレポートが切れているか、偽物です）: %s の %d 行目";  // path, line
inline constexpr char kCut[] = "途中で切れたレポートです: %s の %d 行目から";  // path, line
inline constexpr char kHeaderless[] = "見出しの途中で切れたレポート %d 件は使いませんでした: %s";  // count, path
inline constexpr char kUnrealDate[] =
    "調査日時が正しい日付ではありません（疑わしいレポートとします）: %s の %d 行目「%s」";  // path, line, date line
// A report dated more than a day after the run's date: by a clock that is
// wrong.  The first few each, then how many more.
inline constexpr char kDatedAhead[] =
    "調査日時が明日より後のレポートです（コンピュータの時計の誤りとみて、ほかのレポートより新しいとはしません）: "
    "%s の %d 行目「%s」";
    // path, line of the date, date
inline constexpr unsigned kDatedAheadNamed = 20;
inline constexpr char kMoreDatedAhead[] =
    "ほかにも調査日時が明日より後のレポートが %d 件ありました（ほかのレポートより新しいとはしません）。";  // count
// A report cut short before anything that tells its machine.
inline constexpr char kFragment[] =
    "何のコンピュータのものか分からない、途中で切れたレポートは使いませんでした: %s の %d 行目から";  // path, line
inline constexpr char kProgramsPassedOver[] =
    "プログラムが多すぎるので %lu 行を読みとばしました（最初の %u 個だけを使い、疑わしいレポートとします）: %s の %d 行目から";
    // lines passed over, programs kept, path, line of the report
inline constexpr char kValueCut[] =
    "長すぎる値（%lu 文字）を %u 文字に縮めました: %s の %d 行目「%s」";  // length, limit, path, line, what
inline constexpr char kListCut[] =
    "長すぎる一覧は %u 文字までにしました: %s の %d 行目から「%s」";  // limit, path, line, what
inline constexpr char kMoreValuesCut[] = "ほかにも長すぎる値 %lu 個を縮めました: %s の %d 行目からのレポート";  // count, path, line
// What stands at the end of a value cut short: its whole length in
// characters and a hash of the whole, so that two values that begin alike
// stay two.
inline constexpr char kCutValueMark[] = "…（全 %lu 文字 #%08lX%08lX）";  // length, hash high, hash low

// The run's closing lines.
inline constexpr char kCounts[] = "レポート %d 件（ファイル %d 個）から、コンピュータ %u 台の表を作ります。";
inline constexpr char kSuperseded[] = "同じコンピュータの古いレポート %d 件は履歴にだけ使いました。";
inline constexpr char kCopies[] = "同じコンピュータの、調査日時も中身も同じレポート %d 件は、1 件として数えました。";
inline constexpr char kCutAndDoubtful[] =
    "途中で切れたレポート %d 件と疑わしいレポート %d 件は、完全なレポートのないコンピュータにだけ使いました。";
inline constexpr char kFallbacks[] =
    "コンピュータ名のないレポートは、ホスト名で %d 件、アダプタアドレスで %d 件、ファイル名で %d 件を識別しました"
    "（ZKRSet で「コンピュータ名」を選ぶと確かです）。";
inline constexpr char kUnidentified[] = "何のコンピュータか分からないレポート %d 件は、それぞれ 1 行にしました。";
inline constexpr char kUnmapped[] = "Shift-JIS にない文字 %lu 個は ? にしました。";
inline constexpr char kQuietHeading[] =
    "最新のレポート（%s）より %d 日以上前からレポートのないコンピュータ %u 台:";  // date, days, count
inline constexpr char kQuietMachine[] = "  %s（最新の調査 %s、%ld 日前）";  // computer, date, days
inline constexpr char kSharedName[] = "同じ名前の別のコンピュータがあるようです: %s（アダプタアドレス %s）";
// A hardware identity of machines plainly different (SummaryTable::JoinByHardware): identity, names, day.
inline constexpr char kSharedHardware[] =
    "識別子「%s」は別々のコンピュータ（%s）が同じ日（%s）に名乗っているので、名前の変更を見分けるのに使いませんでした。";
// computer, date, earlier path and line, later path and line
inline constexpr char kSameTime[] =
    "%s の同じ調査日時（%s）に違うレポートがあります: %s の %d 行目と %s の %d 行目（後に読んだものを使いました）";
inline constexpr char kNoReports[] = "レポートがありません。";
inline constexpr char kNoReportsIn[] = "レポートがありません: %s";  // the folders
inline constexpr char kNoTables[] = "表は書きませんでした。";

// The cache of the last run's reading (ZKRSum.cache), each line with its path.
inline constexpr char kCacheCorrupt[] = "前回の読み取り結果が壊れているので使わず、すべてのファイルを読みます: %s";
inline constexpr char kCacheOtherVersion[] =
    "前回の読み取り結果は別の版の ZKRSum のものなので使わず、すべてのファイルを読みます: %s";
inline constexpr char kCacheOtherInputs[] =
    "前回の読み取り結果は別の入力のものなので使わず、すべてのファイルを読みます: %s";
// A cache another program holds open: this run neither reads nor replaces it.
inline constexpr char kCacheHeld[] =
    "前回の読み取り結果を別のプログラムが開いているので使わず、すべてのファイルを読みます: %s";
inline constexpr char kCacheNotReplaced[] =
    "前回の読み取り結果を別のプログラムが開いているので、今回の読み取り結果は書きませんでした: %s";
// The key the cache is sealed with (cache.key in the administrator's own
// folder, CacheKey.h), each line with the key's path: without it no cache
// is read or written.
inline constexpr char kCacheKeyBroken[] =
    "読み取り結果の鍵のファイルが鍵の大きさでないので、前回の読み取り結果を使わず、今回のも書かずにすべてのファイルを"
    "読みます（消せば次の実行で新しい鍵を作ります）: %s";
inline constexpr char kCacheKeyUnusable[] =
    "読み取り結果の鍵のファイルを読むことも作ることもできないので、前回の読み取り結果を使わず、今回のも書かずにすべての"
    "ファイルを読みます (エラー %lu): %s";  // error code, path
inline constexpr char kCacheUsed[] =
    "変わっていないファイル %u 個は前回の読み取り結果を使い、%u 個を読みました（うち伸びたファイル %u 個は前回の最後の"
    "レポートから）。";  // from the cache, read, of them read from their last report

// Reading, while it takes long: one line rewritten in place.
inline constexpr char kReading[] = "読んでいます: %s / %s ファイル（%s）";  // files read, files, bytes read
inline constexpr const char* kByteUnits[] = {"バイト", "KB", "MB", "GB", "TB"};

// Two machines side by side (/compare).
inline constexpr char kCompareNotFound[] = "比べるコンピュータが見つかりません: %s";  // the identifier
inline constexpr char kCompareNearMiss[] = "  似た名前のコンピュータ: %s";  // identifiers, joined by "、"
inline constexpr char kCompareNone[] = "比べませんでした。";
inline constexpr char kCompareHeading[] = "%s（%s）と %s（%s）の最新のレポートの違い:";  // A, its date, B, its date
inline constexpr char kCompareItem[] = "  %s: %s「%s」、%s「%s」";  // item, A, its value, B, its value
inline constexpr char kCompareSame[] = "  項目に違いはありません。";
inline constexpr char kCompareAbsent[] = "（なし）";  // an item the report lacks
inline constexpr char kCompareLacks[] = "%s にないプログラム %u 個（%s にはあります）:";  // lacking, count, having
inline constexpr char kCompareProgram[] = "  %s";
inline constexpr char kCompareLacksNone[] = "%s にないプログラムはありません（%s にあるものはすべてあります）。";
inline constexpr char kCompareNoPrograms[] = "%s のレポートにはプログラムの一覧がありません。";
inline constexpr char kCompareTitle[] = "%s と %s の比較";  // A, B: the page's title

// The tables' folder, taken by one run at a time (ZKRSum.lock) before
// anything is read; each line with the path it is about.
inline constexpr char kOutputBusy[] =
    "ほかの ZKRSum が %s に書いているところなので、何もせずに終わります。その実行が終わってから、もう一度実行してください。";
inline constexpr char kOutputLink[] =
    "%s はリンク（ジャンクションまたはシンボリックリンク）なので、たどりも消しもしません。何も書かずに終わります。";
inline constexpr char kOutputNotOurs[] =
    "%s は ZKRSum が書いたものではないので、動かしも消しもしません。ほかの場所へ移してから実行してください。"
    "何も書かずに終わります。";
inline constexpr char kOutputNotOursMore[] = "ほかにも ZKRSum が書いたものではないものが %u 個あります: %s";  // count, folder
inline constexpr char kJournalFinished[] =
    "前の実行が表とページを置き換える途中で止まっていたので、置き換えを終えました: %s";  // the journal
inline constexpr char kJournalUndone[] =
    "前の実行が表とページを置き換える途中で止まっていたので、置き換える前に戻しました: %s";
inline constexpr char kJournalFailed[] =
    "前の実行が途中で止まった置き換えを終えられないので、何も書かずに終わります: %s (エラー %lu)";  // path, error
inline constexpr char kJournalRefused[] =
    "%s は ZKRSum の書いた記録として読めないので、そのままにして、何も書かずに終わります。確かめてから消してください。";

// Writing.
inline constexpr char kCellCut[] = "長すぎる値を %u 文字で切りました: %s の %ld 行目「%s」";  // limit, table, row, column
inline constexpr char kCannotWrite[] = "書けませんでした: %s (エラー %lu)";  // path, error code
inline constexpr char kTablesKept[] = "表とページは書きませんでした（前の表とページはそのままです）。";
// A failed commit whose undoing could not move everything back: each file
// or folder left where the commit had moved it (its own path, where it is
// now, the error), the rest counted, then what the folder holds.
inline constexpr char kNotPutBack[] = "元に戻せませんでした: %s（いまは %s にあります） (エラー %lu)";
inline constexpr char kNotPutBackMore[] = "ほかにも元に戻せなかったものが %u 個あります。";  // count
inline constexpr char kTablesMixed[] =
    "表とページは書きませんでした。前の表とページの一部を元に戻せなかったので、フォルダには前のものと今回のものが"
    "混ざっています。戻せなかったものを開いているプログラムを閉じてから、もう一度実行してください（最初に残りを元に"
    "戻します）。";
// The new cache could not be written (a full disk, an error of the
// system): the tables are written, the last run's cache stays.
inline constexpr char kCacheNotWritten[] =
    "今回の読み取り結果を書けなかったので、前回の読み取り結果をそのまま残しました: %s (エラー %lu)";  // path, error
inline constexpr char kFewerMachines[] =
    "コンピュータが前回の表より少なくなりました: 前回 %ld 台、今回 %u 台（前回の表は *.prev.csv に残しました）。";
inline constexpr char kWrote[] = "書きました: %s";
// A page whose path would be longer than Windows takes (the output folder is too long for it).
inline constexpr char kPageTooLong[] =
    "ページを書けませんでした（表を書くフォルダが長く、パスが Windows の上限の 259 文字を超えます）: %s、%s";  // title, path
inline constexpr char kPagesUnwritten[] =
    "書けなかったページが %u 個あります（表とほかのページは書きました。そのページへのリンクは開けません）。"
    "/o で、もっと短いパスのフォルダを指定してください。";  // count
inline constexpr char kOutputAmongReports[] =
    "表をレポートのフォルダに書きました: %s。ここにレポートを書ける利用者は、みな表を読めます（置き換えることも"
    "できます）。/o で、管理者だけが書けるフォルダに書いてください。";  // the folder
inline constexpr char kSomeUnread[] =
    "見つからない、または読めない入力が %d 個ありました（ほかの入力から表を作りました）。";  // count
inline constexpr char kSomeUnreadCompared[] =
    "見つからない、または読めない入力が %d 個ありました（ほかの入力から比べました）。";  // count
inline constexpr char kPageTitle[] = "ZKRSum 集計";
inline constexpr char kOutOfMemory[] = "メモリーが足りなくなりました。表とページは書きませんでした（前の表とページはそのままです）。";
// After kOutOfMemory, when reading had begun: how far it got, and what to do.
inline constexpr char kOutOfMemoryReached[] =
    "レポート %d 件、コンピュータ %u 台まで読みました。レポートをいくつかのフォルダに分けて、フォルダごとに"
    "（/o で表も別のフォルダに）実行してください。";  // reports, machines

// Licences: licenses.csv, read from the tables' folder.
inline constexpr char kLicenceRowSkipped[] = "%s の %ld 行目は使いませんでした: %s";  // file, row, why (below)
inline constexpr char kLicenceOpenQuote[] = "\" で始まる欄が、ファイルの終わりまで閉じていません";
inline constexpr char kLicenceTooFewCells[] = "製品か保有数の欄がありません（欄が足りません）";
inline constexpr char kLicenceNotText[] = "文字として読めないバイトがあります";
inline constexpr char kLicenceTooLong[] = "製品または照合が長すぎます（%u 文字まで）";  // the limit
inline constexpr char kLicenceNoProduct[] = "製品が空です";
inline constexpr char kLicenceNotCount[] = "保有数「%s」が 0 以上の整数ではありません";  // the cell
inline constexpr char kLicenceBlankPattern[] = "照合が空白だけです";
inline constexpr char kLicenceTooManyRows[] = "%s の %ld 行目から後は使いませんでした（製品は %u 行まで）";  // file, row, limit
inline constexpr char kLicenceNoColumn[] =
    "%s の 1 行目に「%s」の列がないので、ライセンスを数えませんでした（1 行目は 製品,保有数,照合 の見出しです）";
    // file, column
inline constexpr char kLicenceTooBig[] = "%s が %lu MB より大きいので、ライセンスを数えませんでした";  // file, limit
inline constexpr char kLicenceUnreadable[] = "%s が読めないので、ライセンスを数えませんでした (エラー %lu)";
inline constexpr char kLicenceUtf16[] =
    "%s は UTF-16 なので、ライセンスを数えませんでした（Excel の「CSV（コンマ区切り）」で保存してください）";
inline constexpr char kLicencesShort[] = "保有数より多くのコンピュータにインストールされている製品が %u 個あります（%s）。";
    // count, license-check.csv

// Started by a double click (ConsoleStart.h), before the console closes.
inline constexpr char kPressAKey[] = "何かキーを押すと閉じます。";

}  // namespace msg

}  // namespace zkrsum
