// What the editor says to its user, each text written once here: the boxes'
// texts, the titles and filters of the dialogs it opens, the captions it sets
// as the form changes.  The captions of a form's controls stand in its layout
// table, one row per control.  The formats are printf's (Format in
// forms/Sjis.h); their arguments come in the order the comments give.  A
// header of texts only, so that the form layer may say its few too.
#pragma once

namespace zkrset {

namespace msg {

// An entry or a report name that cannot be used (the boxes of OK).
inline constexpr char kEndsInBackslash[] = "最後が\"\\\"になっています";
inline constexpr char kUnusableCharacter[] = "使えない文字\"%s\"を使っています";  // the character
inline constexpr char kUnusableCharacters[] = "使えない文字を使っています";
inline constexpr char kBadPath[] = "不正なパス名です";
inline constexpr char kNotARegistryKey[] = "レジストリーのキーではありません";
inline constexpr char kNoFileName[] = "ファイル名が入っていません";
inline constexpr char kAlreadyAdded[] = "既に追加されています。";

// ZKR.ini.
inline constexpr char kSettingsNotOpened[] = "%s を開けません";  // the path
inline constexpr char kSettingsUnreadable[] = "%s を読む時にエラーが発生しました";  // the path
inline constexpr char kSettingsNotWritten[] =
    "%s を書く時にエラーが発生しました\n%s Error Code =%lu";  // the path, the call, its error
inline constexpr char kNotAnInteger[] = "'%s' は有効な整数値ではありません";  // the text

// The system's dialogs.
inline constexpr char kChooseFolder[] = "フォルダの指定";
inline constexpr char kChooseFile[] = "ファイルの指定";
inline constexpr char kChooseIncludedFile[] = "埋込ファイルの指定";
inline constexpr char kChooseReportFile[] = "取得情報の保存ファイルの指定";
inline constexpr char kAnyFileFilter[] = "全てのファイル|*.*";
inline constexpr char kSettingsFileFilter[] = "設定ファイル(*.ini)|*.ini|全てのファイル|*.*";
inline constexpr char kTextFileFilter[] = "テキストファイル(*.txt)|*.txt|全てのファイル|*.*";
inline constexpr char kFileDialogFailed[] = "ファイル選択ダイアログでエラーが発生しました";

// The report name's label, by the kind of place; the hint of the variables'
// boxes, which two forms share.
inline constexpr char kDesktopFileName[] = "デスクトップ上のファイル名";
inline constexpr char kFullPath[] = "フルパス";
inline constexpr char kVariableHint[] = "ファイル名に当該変数を埋め込むことが出来ます";

// Failures of the system and of the program itself.
inline constexpr char kCallFailed[] = "%s Error Code =%lu";  // the call, its error
inline constexpr char kUnexpectedException[] = "予期しない例外が発生しました";

}  // namespace msg

}  // namespace zkrset
