// Reports in the collector's format, for the summary's tests.
#pragma once
#include <string>
#include <vector>

namespace fixture {

// The three header lines and the empty line, with the given date line.
inline std::string Header(const std::string& date = "2000/01/15(土) 09:05:03 調査結果")
{
    // The adjacent literals join into one before the date is added; of the two CRLF after the
    // date, the first ends its line and the second is the empty line that closes the header.
    return "This report is made by software \"Zu! Kestova Zuredezadu 1.00\"\r\n"
           "  in http://www.example.com/zkr/\r\n" +
           date + "\r\n\r\n";
}

// Ends each line, the last one too, with CR LF, so "" in the list becomes an empty line and whole
// reports can be joined with a plain +.
inline std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// A report of every section the tables read, as the collector writes it.
inline std::string FullReport(const std::string& computer = "PC-001", const std::string& date =
                                                                          "2000/01/15(土) 09:05:03 調査結果")
{
    // The tests cut and replace exact pieces of this text, such as "メモリー：63MB" or "  一太郎\r\n", so
    // a changed indent or wording must be changed there too. "Microsoft Office" stands twice to
    // show that a machine counts once for a program, and the AUTOEXEC.BAT lines imitate an OS and
    // a computer name that must not replace the real ones.
    return Header(date) + Lines({
        "ＯＥＭ情報", "  Manufacturer：取得不能", "  Model：取得不能", "",
        "ＯＳ：Windows98", "  MajorVersion：4", "  MinorVersion：10", "  BuildNumber：2222",
        "  CSDVersion： A ", "",
        "ウインドウズのディレクトリ：C:\\WINDOWS", "システムのディレクトリ：C:\\WINDOWS\\SYSTEM", "",
        "  RegOpenKeyEx Error Code =2",
        "ＩＥバージョン：5a", "  レジストリ Version：5.00.2314.1003", "  レジストリ Build：",
        "  レジストリ IVer：", "",
        "コンピュータ名：" + computer, "",
        "ユーザ名：山田", "",
        "画面の解像度：1024 X 768", "",
        "メモリー：63MB", "",
        "ドライブ情報",
        "  Aドライブ：リムーバブル",
        "  Cドライブ：固定ディスク",
        "    ボリュームラベル：(なし) ファイルシステム：FAT32",
        "    合計：2047MB 使用：1000MB 空き：1047MB",
        "  Dドライブ：ＣＤ－ＲＯＭ",
        "  Eドライブ：ネットワークドライブ",
        "GetVolumeInformation Error",
        "    ボリュームラベル：(なし) ファイルシステム：",
        "GetDiskFreeSpace Error",
        "    合計：0MB 使用：0MB 空き：0MB", "",
        "プリンタ情報", "  EPSON LP-1400", "  事務所のプリンタ：通常使うプリンタ", "",
        "ダイアルアップネットワーク情報", "  会社", "",
        "WinSock による情報取得", "  ホスト名：pc-001", "  ＩＰアドレス：192.168.0.10", "",
        "Netbios によるＭａｃアドレスの列挙", "  Reset Failed", "  00-40-05-1A-2B-FF", "  Astat Failed",
        "  00-00-4C-4F-4F-50", "",
        "ワークグループ：WORKGROUP", "",
        "C:\\* のディレクトリ一覧", "  Program Files サイズ：1,024 Bytes 更新日時：2000/01/01(土) 00:00:00", "",
        "アプリケーションの追加と削除情報", "RegEnumKeyEx Error Code = 234", "  RegOpenKeyEx Error Code =5",
        "  Microsoft Office", "  Microsoft Office", "  一太郎", "",
        "C:\\AUTOEXEC.BAT の内容", "  ＯＳ：Windows95", "  コンピュータ名：偽物", "",
    });
}

}  // namespace fixture
