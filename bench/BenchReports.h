// The reports the benchmarks of ZKRSum generate: as the collector writes
// them, of realistic size, different for each machine and run.
#pragma once
#include <cstdio>
#include <string>

namespace bench {

// Kept coprime to the steps 7 and 13 in the listing of installed software: a machine's 60 picks
// are then distinct, and 400 machines in a row start at different programs. At most 1000, or the
// %03d names grow longer.
inline constexpr int kProgramPool = 400;

// One report as the collector writes it with every item on: about 20 KB.
// A history report leaves out the long listings (about 4 KB) and changes
// with its run: a program more each run, memory added at the fifth, a
// tenth of the machines moved to another address at the third.  Run r
// is dated in month r + 1, unless day is given: then on that day of the
// first month, as a survey of the day after the others.
inline std::string MakeReport(int machine, int run, bool history = false, int day = 0)
{
    char line[512];
    std::string r;
    auto add = [&r](const char* text) { r += text; r += "\r\n"; };
    add("This report is made by software \"Zu! Kestova Zuredezadu 1.00\"");
    add("  in http://www.example.com/zkr/");
    std::snprintf(line, sizeof line, "2001/%02d/%02d(月) 09:%02d:%02d 調査結果", day ? 1 : 1 + run,
                  day ? day : 1 + machine % 28, machine % 60, run);
    add(line);
    add("");
    for (const char* text : {"ＯＥＭ情報", "  Manufacturer：FUJITSU", "  Model：FMV-6450", "", "ＯＳ：Windows98",
                             "  MajorVersion：4", "  MinorVersion：10", "  BuildNumber：2222", "  CSDVersion： A ",
                             "", "ウインドウズのディレクトリ：C:\\WINDOWS", "システムのディレクトリ：C:\\WINDOWS\\SYSTEM",
                             "", "ＩＥバージョン：5a", "  レジストリ Version：5.00.2314.1003", "  レジストリ Build：",
                             "  レジストリ IVer：", ""})
        add(text);
    std::snprintf(line, sizeof line, "コンピュータ名：PC-%05d", machine);
    add(line);
    add("");
    std::snprintf(line, sizeof line, "ユーザ名：user%05d", machine);
    add(line);
    for (const char* text : {"", "画面の解像度：1024 X 768", "", history && run >= 5 ? "メモリー：256MB" : "メモリー：128MB", "", "ドライブ情報",
                             "  Aドライブ：リムーバブル", "  Cドライブ：固定ディスク",
                             "    ボリュームラベル：(なし) ファイルシステム：FAT32",
                             "    合計：4094MB 使用：2047MB 空き：2047MB", "  Dドライブ：固定ディスク",
                             "    ボリュームラベル：DATA ファイルシステム：FAT32",
                             "    合計：8189MB 使用：1000MB 空き：7189MB", "  Eドライブ：ＣＤ－ＲＯＭ", "",
                             "プリンタ情報", "  EPSON LP-1400：通常使うプリンタ", "  Canon LBP-730", "",
                             "ダイアルアップネットワーク情報", "  会社", "", "ＴＣＰ／ＩＰのレジストリ情報",
                             "  HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\NetTrans\\0000 の一部",
                             "    IPAddress=0.0.0.0", "    IPMask=0.0.0.0", "    DefaultGateway=",
                             "  HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\VxD\\MSTCP の文字列全部",
                             "    EnableDNS：1", "    HostName：pc", "    Domain：example.co.jp", "",
                             "WinSock による情報取得", "  ホスト名：pc"})
        add(text);
    std::snprintf(line, sizeof line, "  ＩＰアドレス：10.%d.%d.%d", machine / 65536 + (history && run >= 3 && machine % 10 == 0),
                  machine / 256 % 256, machine % 256);
    add(line);
    add("");
    add("Netbios によるＭａｃアドレスの列挙");
    std::snprintf(line, sizeof line, "  00-40-05-%02X-%02X-%02X", machine / 65536, machine / 256 % 256, machine % 256);
    add(line);
    add("");
    add("Ｗｉｎｉｐｃｆｇの実行結果");
    for (int i = 0; i < (history ? 0 : 80); ++i) {
        std::snprintf(line, sizeof line, "  Windows IP Configuration line %d . . . . . . . . : value %d", i, i);
        add(line);
    }
    add("");
    add("ワークグループ：WORKGROUP");
    add("");
    add("C:\\* のディレクトリ一覧");
    for (int i = 0; i < (history ? 0 : 20); ++i) {
        std::snprintf(line, sizeof line, "  FOLDER%02d サイズ：%d,%03d,%03d Bytes 更新日時：2000/01/%02d(土) 12:00:00", i,
                      i, machine % 1000, i * 7, 1 + i);
        add(line);
    }
    add("");
    add("C:\\WINDOWS\\Start Menu\\Programs\\* のディレクトリ・ファイル一覧");
    for (int i = 0; i < (history ? 0 : 120); ++i) {
        std::snprintf(line, sizeof line, "  アプリケーション %02d.lnk 更新日時：2000/02/%02d(火) 10:00:00", i, 1 + i % 28);
        add(line);
    }
    add("");
    add("アプリケーションの追加と削除情報");
    // 60 programs of a shared pool and two of this machine's own.
    for (int i = 0; i < 60; ++i) {
        std::snprintf(line, sizeof line, "  共通ソフトウェア %03d バージョン %d.%d", (machine * 7 + i * 13) % kProgramPool,
                      i % 5, i % 3);
        add(line);
    }
    for (int i = 0; i < 2; ++i) {
        std::snprintf(line, sizeof line, "  Custom Tool %05d-%d", machine, i);
        add(line);
    }
    for (int i = 0; history && i < run; ++i) {
        std::snprintf(line, sizeof line, "  Update %02d", i);
        add(line);
    }
    add("");
    add("C:\\AUTOEXEC.BAT の内容");
    for (int i = 0; i < (history ? 0 : 30); ++i) {
        std::snprintf(line, sizeof line, "  SET PATH%02d=C:\\WINDOWS;C:\\WINDOWS\\COMMAND;C:\\TOOLS\\BIN%02d", i, i);
        add(line);
    }
    add("");
    return r;
}

}  // namespace bench
