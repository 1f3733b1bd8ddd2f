/*
 * Describes a report's values in one constant table and answers from it what each value is called,
 * where it stands and what it shows. Compile-time checks hold the table to MachineReport, to the
 * order of the ids and to the store's slot counts, so an inconsistent row stops the build. At run
 * time a view takes its list of rows (columns, facts, compared or changed ones) and asks ShownOf,
 * ComparedOf or ChangedOf for each row's value. ChangedOf falls back on ComparedOf, and that on
 * ShownOf. The entry lists' parts are split by position, so the text functions depend on the order
 * in which kEntryLists names them.
 */
#include "report/ReportValues.h"

#include <algorithm>
#include <array>

#include "report/Versions.h"

namespace zkrsum {

namespace values {

namespace {

// Heading reads this by the section's number, so the rows must stand in the order of the Section
// enumeration; the assertion below compares only their number. A section without a heading here
// (OS, IE) gets its title from the row whose line opens it, see Title.
const struct {
    Section section;
    const char* heading;  // null: opened by a top-level line of its own
} kSections[] = {
    {Section::None, nullptr},
    {Section::OEM, "ＯＥＭ情報"},
    {Section::OS, nullptr},
    {Section::IE, nullptr},
    {Section::Drives, "ドライブ情報"},
    {Section::Printers, "プリンタ情報"},
    {Section::DialUp, "ダイアルアップネットワーク情報"},
    {Section::Winsock, "WinSock による情報取得"},
    {Section::Netbios, "Netbios によるＭａｃアドレスの列挙"},
    {Section::Programs, "アプリケーションの追加と削除情報"},
    {Section::Firmware, "本体とＢＩＯＳの情報"},
    {Section::Processor, "プロセッサの情報"},
    {Section::Modules, "メモリモジュールの情報"},
    {Section::Disks, "物理ディスクの情報"},
    {Section::Monitors, "モニタとビデオアダプタの情報"},
    {Section::NetAdapters, "ネットワークアダプタの情報"},
};
static_assert(sizeof kSections / sizeof kSections[0] == static_cast<size_t>(Section::Count), "a row per section");

// The value is built before collected is tested, so a caller's expression must be valid for a
// report without the section too. A collected value may be empty: that is a value of its own,
// apart from none.
Value When(bool collected, std::string value)
{
    return collected ? Value(std::move(value)) : std::nullopt;
}

// "Windows XP (5.1.2600)": a new build of the same Windows is a change too.
Value WindowsWithBuild(const MachineReport& r)
{
    // Without the three numbers there is no build to add: the kind alone stands, and that may be
    // none as well.
    if (!r.version)
        return r.osKind;
    std::string name = WindowsName(r.osKind, r.version);  // the numbers when no name is known
    // When no name is known the name is the numbers themselves, and adding them again would give
    // "5.1.2600 (5.1.2600)".
    if (name != *r.version) {
        // The 3 characters beyond the two texts are the blank and the two brackets.
        name.reserve(name.size() + r.version->size() + 3);
        name.append(" (").append(*r.version).append(")");
    }
    return name;
}

using F = Facts;
using S = Section;
using M = MachineReport;

// The sets of parts: a list's entries each as a short text, in the list's
// order or sorted (a set however the system numbers them), " / " between.
const char kSetSeparator[] = " / ";

// "model (serial)", or the model alone.
std::string ModelAndSerial(const std::vector<std::string>& parts, size_t model, size_t serial)
{
    // Both numbers are places in what EntryParts returns, where 0 is the entry's own name and its
    // labelled parts begin at 1. They are not checked here, so they must not exceed the list's
    // partCount.
    std::string text = parts[model];
    // A serial number without a model stands as "(serial)", with no blank before it; when both are
    // empty the text is empty.
    if (!parts[serial].empty())
        text.append(text.empty() ? "(" : " (").append(parts[serial]).append(")");
    return text;
}
// The slot, then those of the chosen parts that are not empty, with one blank between them. The
// module's type and speed (parts 2 and 3) are left out, so a report that differs only in them
// shows the same module. An entry of DIMM 0 with 8192MB, DDR4, 2400MHz, Samsung, a part number and
// a serial number gives "DIMM 0：8192MB Samsung", then the two numbers.
std::string ModuleText(const std::vector<std::string>& parts)
{
    std::string text = parts[0] + "：";  // its slot
    bool first = true;
    for (size_t part : {1, 4, 5, 6})  // size, maker, part number, serial number
        if (!parts[part].empty()) {
            // Counting from the first part written, not from the first part of the list, keeps a
            // missing size from leaving a blank right after the colon.
            text.append(first ? "" : " ").append(parts[part]);
            first = false;
        }
    return text;
}
// Part 0, the disk's number, is left out: the same disk under another number gives the same text.
// The size and the connection are left out as well, so moving a disk from SATA to USB does not
// alter its text.
std::string DiskText(const std::vector<std::string>& parts) { return ModelAndSerial(parts, 1, 3); }
// A monitor's maker stands at place 1, so its model and serial number are at 2 and 3, where a disk
// has its model at 1.
std::string MonitorText(const std::vector<std::string>& parts) { return ModelAndSerial(parts, 2, 3); }
std::string MonitorModel(const std::vector<std::string>& parts) { return parts[2]; }
// An adapter's own name is its model here, and the address, its first part, takes the serial
// number's place.
std::string AdapterText(const std::vector<std::string>& parts) { return ModelAndSerial(parts, 0, 1); }

// The list as a set of such texts: none without its section, 取得不能 when
// the system could not give it.
Value SetOf(const MachineReport& r, Id list, std::string (*text)(const std::vector<std::string>&), bool sorted)
{
    // The list must be one of kEntryLists: EntryListOf gives null for another id, and the pointer
    // is followed unchecked.
    const EntryList& of = *EntryListOf(list);
    // The count, not the list, tells whether the section was in the report, since an empty list
    // looks the same either way. A count with no entries goes on and ends as an empty text.
    if (!(r.*RowOf(of.count).optional))
        return std::nullopt;
    const std::vector<std::string>& entries = r.*RowOf(list).texts;
    // This must come before the entries are split: a lone 取得不能 would otherwise be treated as a
    // part's name, and a module would show as "取得不能：".
    if (Unavailable(entries))
        return Value(kUnavailable);
    std::vector<std::string> texts;
    for (const std::string& entry : entries)
        texts.push_back(text(EntryParts(of, entry)));
    // The finished texts are sorted, not the entries, because an entry begins with its number.
    // Disks 0 (WDC) and 1 (Samsung) thus give "Samsung ... / WDC ...", and the same text when the
    // system numbers them the other way round.
    if (sorted)
        std::sort(texts.begin(), texts.end());
    std::string set;
    for (const std::string& t : texts)
        set.append(set.empty() ? "" : kSetSeparator).append(t);
    return set;
}
// As changes.csv compares it: a part the system could not give, or a blank,
// is no change of the part.
Value Known(Value v)
{
    // Turning both into none lets the caller tell an unknown part from a known one. The whole text
    // is compared, so a set in which just one entry has an unavailable serial number still counts
    // as known.
    return v && !v->empty() && *v != kUnavailable ? v : std::nullopt;
}
// The modules keep the list's order because their texts name the slot; a module moved to another
// slot is therefore a different set. Disks and monitors are named without their number and are
// sorted instead.
Value ModuleSet(const MachineReport& r) { return SetOf(r, Id::Modules, ModuleText, false); }
Value DiskSet(const MachineReport& r) { return SetOf(r, Id::Disks, DiskText, true); }
Value MonitorSet(const MachineReport& r) { return SetOf(r, Id::Monitors, MonitorText, true); }
// These three are for the rows' changes only. The comparison of two machines uses the plain sets
// above, where 取得不能 stays visible as a value.
Value ModuleChange(const MachineReport& r) { return Known(ModuleSet(r)); }
Value DiskChange(const MachineReport& r) { return Known(DiskSet(r)); }
Value MonitorChange(const MachineReport& r) { return Known(MonitorSet(r)); }

}  // namespace

// The reports' lines of the machine's sections' examples begin with their
// headings.
#define ZKR_FIRMWARE "本体とＢＩＯＳの情報\r\n"
#define ZKR_PROCESSOR "プロセッサの情報\r\n"
#define ZKR_MODULES "メモリモジュールの情報\r\n"
#define ZKR_DISKS "物理ディスクの情報\r\n"
#define ZKR_MONITORS "モニタとビデオアダプタの情報\r\n"
#define ZKR_ADAPTERS "ネットワークアダプタの情報\r\n"

// Code finds a row by using its id as an index, so a new row goes at its id's place. The numbers
// given to Column, Fact and Change only order the rows of a view and may have gaps; 0 leaves a row
// out. The two pairs of an Example are report lines and the value they show, and must differ in
// both. A row with Field stands for one member of MachineReport, a row with Made is computed and
// has none. The heading macros work by joining adjacent string literals, and are undefined after
// the table.
constexpr Row kRows[static_cast<size_t>(Id::Count)] = {
    // What the reader knows of a report besides its lines.
    Row{Id::Source, "レポートファイル"}.Field(&M::source).NotCached().Kept().Column(270),
    Row{Id::Date, "調査日時"}.Field(&M::date).Kept().Column(20)
        .Example("2000/01/15(土) 09:05:03 調査結果", "2000/01/15 09:05:03", "2001/02/03(土) 10:20:30 調査結果",
                 "2001/02/03 10:20:30"),
    Row{Id::DateKey, "調査日時の数"}.Field(&M::dateKey).Kept(),
    Row{Id::Line, "行"}.Field(&M::line).Kept(),
    Row{Id::UnrealDate, "正しくない調査日時"}.Field(&M::unrealDate),
    Row{Id::Complete, "完全"}.Field(&M::complete).Kept(),
    Row{Id::Doubtful, "疑わしい"}.Field(&M::doubtful).Kept(),
    Row{Id::Misplaced, "空行の後に始まっていない"}.Field(&M::misplaced),
    Row{Id::ProgramsPassedOver, "読みとばしたプログラム"}.Field(&M::programsPassedOver),
    Row{Id::CutValues, "切った値"}.Field(&M::cutValues),
    Row{Id::CutValueCount, "切った値の数"}.Field(&M::cutValueCount),
    // The report's sections, in its order.
    Row{Id::Manufacturer, "メーカー"}.In(S::OEM).Line("  Manufacturer：").Field(&M::manufacturer).Kept()
        .Column(110).Fact(F::OEM, 1).Compared()
        .Example("ＯＥＭ情報\r\n  Manufacturer：取得不能", "取得不能", "ＯＥＭ情報\r\n  Manufacturer：FUJITSU", "FUJITSU"),
    Row{Id::Model, "モデル"}.In(S::OEM).Line("  Model：").Field(&M::model).Kept()
        .Column(120).Fact(F::OEM, 2).Compared()
        .Example("ＯＥＭ情報\r\n  Model：取得不能", "取得不能", "ＯＥＭ情報\r\n  Model：FMV-6450", "FMV-6450"),
    Row{Id::OsKind, "OSの種類"}.Line("ＯＳ：", S::OS).Field(&M::osKind).Kept()
        .Column(130).Fact(F::OS, 1).Compared()
        .Example("ＯＳ：Windows98", "Windows98", "ＯＳ：WindowsNT", "WindowsNT"),
    Row{Id::Windows, "Windows"}.In(S::OS)
        .Made([](const Shown& s) {
            // Either the kind or the numbers is enough to try for a name. With neither the value
            // is none, whatever WindowsName returns.
            return When(s.r.osKind || s.r.version, WindowsName(s.r.osKind, s.r.version));
        })
        .Column(140).Fact(F::OS, 2).FactWhenNotEmpty().Compared().Change(10, nullptr, WindowsWithBuild)
        .Example("ＯＳ：Windows98\r\n  MajorVersion：4\r\n  MinorVersion：10\r\n  BuildNumber：2222", "Windows 98",
                 "ＯＳ：Windows2000\r\n  MajorVersion：5\r\n  MinorVersion：0\r\n  BuildNumber：2195", "Windows 2000"),
    Row{Id::Version, "バージョン"}.In(S::OS).Parts().Field(&M::version).Kept()
        .Column(150).Fact(F::OS, 3).Compared()
        .Example("ＯＳ：WindowsNT\r\n  MajorVersion：4\r\n  MinorVersion：0\r\n  BuildNumber：1381", "4.0.1381",
                 "ＯＳ：Windows2000\r\n  MajorVersion：5\r\n  MinorVersion：0\r\n  BuildNumber：2195", "5.0.2195"),
    Row{Id::Service, "サービス情報"}.In(S::OS).Line("  CSDVersion：").Field(&M::service).Kept()
        .Shows([](const Shown& s) { return s.r.service ? Value(Trimmed(*s.r.service)) : std::nullopt; })
        .Column(160).Fact(F::OS, 4).Compared().Change(20, "サービスパック")
        .Example("ＯＳ：Windows98\r\n  CSDVersion： A ", "A", "ＯＳ：WindowsNT\r\n  CSDVersion：Service Pack 6a",
                 "Service Pack 6a"),
    Row{Id::IeRelease, "ＩＥバージョン"}.Line("ＩＥバージョン：", S::IE).Field(&M::ieRelease).Kept(),
    Row{Id::Ie, "IEバージョン"}.In(S::IE)
        .Made([](const Shown& s) {
            // The release line may say 不明 while the registry still has the version, so both go to
            // IeName: 不明 with 9.11.9600.18376 shows "11 (9.11.9600.18376)", while 5a with
            // 5.00.2314.1003 shows "5a".
            return When(s.r.ieRelease || s.r.ieVersion, IeName(s.r.ieRelease, s.r.ieVersion));
        })
        .Column(170).Fact(F::IE, 1, "IE").FactWhenNotEmpty().Compared().Change(30, "IE")
        .Example("ＩＥバージョン：5a\r\n  レジストリ Version：5.00.2314.1003", "5a",
                 "ＩＥバージョン：不明\r\n  レジストリ Version：9.11.9600.18376", "11 (9.11.9600.18376)"),
    Row{Id::IeVersion, "レジストリ Version"}.In(S::IE).Line("  レジストリ Version：").Cut("IEバージョン")
        .Field(&M::ieVersion).Kept().Fact(F::IE, 2)
        .Example("ＩＥバージョン：5a\r\n  レジストリ Version：5.00.2314.1003", "5.00.2314.1003",
                 "ＩＥバージョン：不明\r\n  レジストリ Version：9.11.9600.18376", "9.11.9600.18376"),
    Row{Id::ComputerName, "コンピュータ名"}.Line("コンピュータ名：").Field(&M::computerName).Kept()
        .Column(40).Fact(F::Identity, 2).Compared()
        .Example("コンピュータ名：PC-001", "PC-001", "コンピュータ名：経理-PC2", "経理-PC2"),
    Row{Id::UserName, "ユーザ名"}.Line("ユーザ名：").Field(&M::userName).Kept()
        .Column(100).Fact(F::Identity, 7).Compared().Change(70)
        .Example("ユーザ名：山田", "山田", "ユーザ名：root", "root"),
    Row{Id::Screen, "画面の解像度"}.Line("画面の解像度：").Field(&M::screen).Kept()
        .Column(180).Fact(F::MemoryAndScreen, 2).Compared().Change(60)
        .Example("画面の解像度：1024 X 768", "1024 X 768", "画面の解像度：1280 X 1024", "1280 X 1024"),
    Row{Id::Memory, "メモリー(MB)"}.Line("メモリー：").Unit("MB").Field(&M::memoryMB).Kept()
        .Column(190).Fact(F::MemoryAndScreen, 1).Compared().Change(40)
        .Example("メモリー：63MB", "63", "メモリー：24099MB", "24099"),
    Row{Id::HasDrives, "ドライブ情報がある"}.In(S::Drives).Heading().Field(&M::hasDrives).Kept(),
    // Each drive's figures: columns and items of their own (kDriveParts).
    Row{Id::Drives, "ドライブ"}.In(S::Drives).Listed().Field(&M::drives).Kept().Column(200).Compared().Change(50)
        .Example("ドライブ情報\r\n  Cドライブ：固定ディスク\r\n    ボリュームラベル：(なし) ファイルシステム：FAT32\r\n"
                 "    合計：2047MB 使用：1000MB 空き：1047MB",
                 "C:合計(MB)=2047 C:空き(MB)=1047",
                 "ドライブ情報\r\n  Cドライブ：固定ディスク\r\n    ボリュームラベル：(なし) ファイルシステム：NTFS\r\n"
                 "    合計：258019MB 使用：201891MB 空き：56128MB",
                 "C:合計(MB)=258019 C:空き(MB)=56128"),
    Row{Id::HasPrinters, "プリンタ情報がある"}.In(S::Printers).Heading().Field(&M::hasPrinters).Kept(),
    // The default printer's name ends in its mark.
    Row{Id::DefaultPrinter, "通常使うプリンタ"}.In(S::Printers).Listed().Mark("：通常使うプリンタ")
        .Field(&M::defaultPrinter).Kept().Column(210).Compared().Change(100)
        .Example("プリンタ情報\r\n  EPSON LP-1400\r\n  事務所のプリンタ：通常使うプリンタ", "事務所のプリンタ",
                 "プリンタ情報\r\n  Canon 2F：通常使うプリンタ\r\n  事務所のプリンタ", "Canon 2F"),
    Row{Id::PrinterCount, "プリンタ数"}.In(S::Printers).Listed().Field(&M::printerCount).Kept()
        .Shows([](const Shown& s) { return When(s.r.hasPrinters, std::to_string(s.r.printerCount)); })
        .Column(220).Compared().Change(110)
        .Example("プリンタ情報\r\n  EPSON LP-1400", "1", "プリンタ情報\r\n  EPSON LP-1400\r\n  Canon 2F", "2"),
    Row{Id::Printers, "プリンタ"}.In(S::Printers).Listed().Field(&M::printers, kEntryLimit).Kept()
        .Example("プリンタ情報\r\n  EPSON LP-1400", "EPSON LP-1400", "プリンタ情報\r\n  Canon 2F", "Canon 2F"),
    Row{Id::HasDialUp, "ダイアルアップ情報がある"}.In(S::DialUp).Heading().Field(&M::hasDialUp).Kept(),
    Row{Id::DialUps, "ダイアルアップ"}.In(S::DialUp).Listed().Field(&M::dialUps, kEntryLimit).Kept()
        .Example("ダイアルアップネットワーク情報\r\n  会社", "会社", "ダイアルアップネットワーク情報\r\n  自宅", "自宅"),
    Row{Id::HasWinsock, "WinSock 情報がある"}.In(S::Winsock).Heading().Field(&M::hasWinsock).Kept(),
    Row{Id::HostName, "ホスト名"}.In(S::Winsock).Line("  ホスト名：").Field(&M::hostName).Kept()
        .Column(230).Fact(F::Identity, 4).Compared()
        .Example("WinSock による情報取得\r\n  ホスト名：pc-001", "pc-001", "WinSock による情報取得\r\n  ホスト名：vm", "vm"),
    Row{Id::HostAddresses, "IPアドレス"}.In(S::Winsock).Joined("  ＩＰアドレス：").Field(&M::hostAddresses).Kept()
        .AsSet().Column(240).Fact(F::Identity, 5).Compared().Change(80)
        .Example("WinSock による情報取得\r\n  ＩＰアドレス：192.168.0.10", "192.168.0.10",
                 "WinSock による情報取得\r\n  ＩＰアドレス：192.0.2.2\r\n  ＩＰアドレス：192.168.0.10",
                 "192.0.2.2 192.168.0.10"),
    Row{Id::HasAdapters, "Netbios 情報がある"}.In(S::Netbios).Heading().Field(&M::hasAdapters).Kept(),
    Row{Id::Adapters, "アダプタアドレス"}.In(S::Netbios).Listed().Field(&M::adapters).Kept()
        .AsSet().Column(250).Fact(F::Identity, 6).Compared().Change(90)
        .Example("Netbios によるＭａｃアドレスの列挙\r\n  00-40-05-1A-2B-FF", "00-40-05-1A-2B-FF",
                 "Netbios によるＭａｃアドレスの列挙\r\n  Reset Failed\r\n  02-FC-00-00-00-01\r\n  Astat Failed",
                 "02-FC-00-00-00-01"),
    Row{Id::HasPrograms, "プログラム情報がある"}.In(S::Programs).Heading().Field(&M::hasPrograms).Kept(),
    // Kept by the store as the numbers of its name table.
    Row{Id::Programs, "プログラム名"}.In(S::Programs).Listed().Field(&M::programs, kProgramLimit).Kept()
        .Example("アプリケーションの追加と削除情報\r\n  一太郎 10", "一太郎 10",
                 "アプリケーションの追加と削除情報\r\n  Microsoft Office 2000", "Microsoft Office 2000"),
    Row{Id::ProgramCount, "プログラム数"}.In(S::Programs)
        .Made([](const Shown& s) { return When(s.r.hasPrograms, std::to_string(s.programs)); })
        .Column(260, "インストール済みプログラム数").Compared()
        .Example("アプリケーションの追加と削除情報\r\n  一太郎 10", "1",
                 "アプリケーションの追加と削除情報\r\n  Microsoft Office 2000\r\n  一太郎 10", "2"),
    // The machine's firmware (its system, BIOS, board and chassis) and parts.
    Row{Id::FirmwareSource, "取得元"}.In(S::Firmware).Line("  取得元：").Field(&M::firmwareSource).Kept()
        .Fact(F::Firmware, 1).Compared()
        .Example(ZKR_FIRMWARE "  取得元：レジストリ", "レジストリ", ZKR_FIRMWARE "  取得元：SMBIOS 3.2", "SMBIOS 3.2"),
    Row{Id::SystemMaker, "メーカ"}.In(S::Firmware).Line("  メーカ：").Field(&M::systemMaker).Kept()
        .Column(300).Fact(F::Firmware, 2).Compared()
        .Example(ZKR_FIRMWARE "  メーカ：LENOVO", "LENOVO", ZKR_FIRMWARE "  メーカ：Dell Inc.", "Dell Inc."),
    Row{Id::SystemProduct, "製品名"}.In(S::Firmware).Line("  製品名：").Field(&M::systemProduct).Kept()
        .Column(305).Fact(F::Firmware, 3).Compared()
        .Example(ZKR_FIRMWARE "  製品名：20HRCTO1WW", "20HRCTO1WW", ZKR_FIRMWARE "  製品名：OptiPlex 7050",
                 "OptiPlex 7050"),
    Row{Id::SystemVersion, "本体のバージョン"}.In(S::Firmware).Line("  バージョン：").Field(&M::systemVersion).Kept()
        .Fact(F::Firmware, 4, "バージョン").Compared()
        .Example(ZKR_FIRMWARE "  バージョン：ThinkPad X1 Carbon 5th", "ThinkPad X1 Carbon 5th",
                 ZKR_FIRMWARE "  バージョン：", ""),
    Row{Id::SystemSerial, "シリアル番号"}.In(S::Firmware).Line("  シリアル番号：").Field(&M::systemSerial).Kept()
        .Column(310).Fact(F::Firmware, 5).Compared()
        .Change(120, "本体のシリアル番号", [](const MachineReport& r) { return Known(r.systemSerial); })
        .Example(ZKR_FIRMWARE "  シリアル番号：PF0ABCDE", "PF0ABCDE", ZKR_FIRMWARE "  シリアル番号：5CG7301XYZ",
                 "5CG7301XYZ"),
    Row{Id::SystemUuid, "UUID"}.In(S::Firmware).Line("  UUID：").Field(&M::systemUuid).Kept()
        .Column(315).Fact(F::Firmware, 6).Compared()
        .Example(ZKR_FIRMWARE "  UUID：4C4C4544-0042-3510-8052-B4C04F4B4E32", "4C4C4544-0042-3510-8052-B4C04F4B4E32",
                 ZKR_FIRMWARE "  UUID：00000000-0000-0000-0000-000000000000", "00000000-0000-0000-0000-000000000000"),
    Row{Id::SystemSku, "SKU"}.In(S::Firmware).Line("  SKU：").Field(&M::systemSku).Kept()
        .Fact(F::Firmware, 7).Compared()
        .Example(ZKR_FIRMWARE "  SKU：LENOVO_MT_20HR", "LENOVO_MT_20HR", ZKR_FIRMWARE "  SKU：Default string",
                 "Default string"),
    Row{Id::SystemFamily, "ファミリ"}.In(S::Firmware).Line("  ファミリ：").Field(&M::systemFamily).Kept()
        .Fact(F::Firmware, 8).Compared()
        .Example(ZKR_FIRMWARE "  ファミリ：ThinkPad X1 Carbon 5th", "ThinkPad X1 Carbon 5th",
                 ZKR_FIRMWARE "  ファミリ：OptiPlex", "OptiPlex"),
    Row{Id::BiosVendor, "ＢＩＯＳのベンダー"}.In(S::Firmware).Line("  ＢＩＯＳのベンダー：").Field(&M::biosVendor)
        .Kept().Fact(F::Firmware, 9).Compared()
        .Example(ZKR_FIRMWARE "  ＢＩＯＳのベンダー：LENOVO", "LENOVO",
                 ZKR_FIRMWARE "  ＢＩＯＳのベンダー：American Megatrends Inc.", "American Megatrends Inc."),
    Row{Id::BiosVersion, "ＢＩＯＳのバージョン"}.In(S::Firmware).Line("  ＢＩＯＳのバージョン：").Field(&M::biosVersion)
        .Kept().Column(320).Fact(F::Firmware, 10).Compared()
        .Example(ZKR_FIRMWARE "  ＢＩＯＳのバージョン：N1MET52W (1.37 )", "N1MET52W (1.37 )",
                 ZKR_FIRMWARE "  ＢＩＯＳのバージョン：取得不能", "取得不能"),
    Row{Id::BiosDate, "ＢＩＯＳの日付"}.In(S::Firmware).Line("  ＢＩＯＳの日付：").Field(&M::biosDate).Kept()
        .Column(325).Fact(F::Firmware, 11).Compared()
        .Example(ZKR_FIRMWARE "  ＢＩＯＳの日付：2018/09/20", "2018/09/20", ZKR_FIRMWARE "  ＢＩＯＳの日付：13/45/2018",
                 "13/45/2018"),
    Row{Id::BoardMaker, "ボードのメーカ"}.In(S::Firmware).Line("  ボードのメーカ：").Field(&M::boardMaker).Kept()
        .Fact(F::Firmware, 12).Compared()
        .Example(ZKR_FIRMWARE "  ボードのメーカ：LENOVO", "LENOVO", ZKR_FIRMWARE "  ボードのメーカ：ASUSTeK COMPUTER INC.",
                 "ASUSTeK COMPUTER INC."),
    Row{Id::BoardProduct, "ボードの製品名"}.In(S::Firmware).Line("  ボードの製品名：").Field(&M::boardProduct).Kept()
        .Fact(F::Firmware, 13).Compared()
        .Example(ZKR_FIRMWARE "  ボードの製品名：20HRCTO1WW", "20HRCTO1WW", ZKR_FIRMWARE "  ボードの製品名：PRIME B450M-A",
                 "PRIME B450M-A"),
    Row{Id::BoardSerial, "ボードのシリアル番号"}.In(S::Firmware).Line("  ボードのシリアル番号：").Field(&M::boardSerial)
        .Kept().Fact(F::Firmware, 14).Compared()
        .Example(ZKR_FIRMWARE "  ボードのシリアル番号：L1HF7AB01CD", "L1HF7AB01CD",
                 ZKR_FIRMWARE "  ボードのシリアル番号：To be filled by O.E.M.", "To be filled by O.E.M."),
    Row{Id::Chassis, "筐体の種類"}.In(S::Firmware).Line("  筐体の種類：").Field(&M::chassis).Kept()
        .Fact(F::Firmware, 15).Compared()
        .Example(ZKR_FIRMWARE "  筐体の種類：ノート", "ノート", ZKR_FIRMWARE "  筐体の種類：デスクトップ", "デスクトップ"),
    Row{Id::AssetTag, "資産タグ"}.In(S::Firmware).Line("  資産タグ：").Field(&M::assetTag).Kept()
        .Fact(F::Firmware, 16).Compared()
        .Example(ZKR_FIRMWARE "  資産タグ：No Asset Information", "No Asset Information",
                 ZKR_FIRMWARE "  資産タグ：総務-0042", "総務-0042"),
    // The machine's hardware identity as the collector judges it: 「UUID 」 or
    // 「シリアル番号 」 and the value, else 「なし」 or 「取得不能」 (HardwareIdOf).
    // The section's last line, its last row.
    Row{Id::HardwareId, "識別子"}.In(S::Firmware).Line("  識別子：").Field(&M::hardwareId).Kept(),
    Row{Id::ProcessorName, "プロセッサ"}.In(S::Processor).Line("  名前：").Field(&M::processorName).Kept()
        .Column(330).Fact(F::Processor, 1, "名前").Compared()
        .Change(130, nullptr, [](const MachineReport& r) { return Known(r.processorName); })
        .Example(ZKR_PROCESSOR "  名前：Intel(R) Core(TM) i5-7300U CPU @ 2.60GHz",
                 "Intel(R) Core(TM) i5-7300U CPU @ 2.60GHz", ZKR_PROCESSOR "  名前：AMD Ryzen 5 3600 6-Core Processor",
                 "AMD Ryzen 5 3600 6-Core Processor"),
    Row{Id::ProcessorMaker, "プロセッサのメーカ"}.In(S::Processor).Line("  メーカ：").Field(&M::processorMaker).Kept()
        .Fact(F::Processor, 2, "メーカ").Compared()
        .Example(ZKR_PROCESSOR "  メーカ：GenuineIntel", "GenuineIntel", ZKR_PROCESSOR "  メーカ：AuthenticAMD",
                 "AuthenticAMD"),
    Row{Id::ProcessorClock, "クロック"}.In(S::Processor).Line("  クロック：").Field(&M::processorClock).Kept()
        .Fact(F::Processor, 3).Compared()
        .Example(ZKR_PROCESSOR "  クロック：2712MHz", "2712MHz", ZKR_PROCESSOR "  クロック：166MHz", "166MHz"),
    Row{Id::ProcessorPackages, "パッケージ数"}.In(S::Processor).Line("  パッケージ数：").Field(&M::processorPackages)
        .Kept().Fact(F::Processor, 4).Compared()
        .Example(ZKR_PROCESSOR "  パッケージ数：1", "1", ZKR_PROCESSOR "  パッケージ数：2", "2"),
    Row{Id::ProcessorCores, "コア数"}.In(S::Processor).Line("  コア数：").Field(&M::processorCores).Kept()
        .Column(335).Fact(F::Processor, 5).Compared()
        .Example(ZKR_PROCESSOR "  コア数：2", "2", ZKR_PROCESSOR "  コア数：6", "6"),
    Row{Id::ProcessorThreads, "論理プロセッサ数"}.In(S::Processor).Line("  論理プロセッサ数：")
        .Field(&M::processorThreads).Kept().Fact(F::Processor, 6).Compared()
        .Example(ZKR_PROCESSOR "  論理プロセッサ数：4", "4", ZKR_PROCESSOR "  論理プロセッサ数：12", "12"),
    Row{Id::ProcessorLongMode, "64ビット対応"}.In(S::Processor).Line("  64ビット対応：").Field(&M::processorLongMode)
        .Kept().Fact(F::Processor, 7).Compared()
        .Example(ZKR_PROCESSOR "  64ビット対応：なし", "なし", ZKR_PROCESSOR "  64ビット対応：あり", "あり"),
    // A list's entries: its table on the page, each named first (kEntryLists).
    Row{Id::Modules, "スロット"}.In(S::Modules).Listed().Field(&M::modules, kPartEntryLimit).Kept()
        .Example(ZKR_MODULES "  スロット：DIMM 0\r\n    容量：8192MB\r\n    種類：DDR4\r\n    速度：2400MHz\r\n"
                 "    メーカ：Samsung\r\n    部品番号：M471A1K43CB1-CRC\r\n    シリアル番号：12345678",
                 "DIMM 0",
                 ZKR_MODULES "  スロット：ChannelB-DIMM0\r\n    容量：4096MB\r\n    種類：DDR3\r\n    速度：1600MHz\r\n"
                 "    メーカ：Kingston\r\n    部品番号：99U5471-012.A00LF\r\n    シリアル番号：2A0B4C1D",
                 "ChannelB-DIMM0"),
    Row{Id::ModuleCount, "モジュールの数"}.In(S::Modules).Parts().Field(&M::moduleCount).Kept(),
    Row{Id::ModuleTotal, "モジュールの合計"}.In(S::Modules).Line("  モジュールの合計：").Field(&M::moduleTotal).Kept()
        .Column(340).Fact(F::Modules, 1).Compared()
        .Example(ZKR_MODULES "  モジュールの合計：16384MB", "16384MB", ZKR_MODULES "  モジュールの合計：取得不能",
                 "取得不能"),
    Row{Id::SystemMemory, "システムのメモリ"}.In(S::Modules).Line("  システムのメモリ：").Field(&M::systemMemory).Kept()
        .Fact(F::Modules, 2).Compared()
        .Example(ZKR_MODULES "  システムのメモリ：16264MB", "16264MB", ZKR_MODULES "  システムのメモリ：8072MB", "8072MB"),
    Row{Id::ModuleSet, "メモリモジュールの組"}.In(S::Modules)
        .Made([](const Shown& s) { return ModuleSet(s.r); })
        .Compared("メモリモジュール").Change(140, "メモリモジュール", ModuleChange)
        .Example(ZKR_MODULES "  スロット：DIMM 0\r\n    容量：8192MB\r\n    種類：DDR4\r\n    速度：2400MHz\r\n"
                 "    メーカ：Samsung\r\n    部品番号：M471A1K43CB1-CRC\r\n    シリアル番号：12345678",
                 "DIMM 0：8192MB Samsung M471A1K43CB1-CRC 12345678",
                 ZKR_MODULES "  スロット：DIMM 0\r\n    容量：8192MB\r\n    種類：DDR4\r\n    速度：2400MHz\r\n"
                 "    メーカ：Samsung\r\n    部品番号：M471A1K43CB1-CRC\r\n    シリアル番号：9ABCDEF0\r\n"
                 "  スロット：DIMM 1\r\n    容量：8192MB\r\n    種類：DDR4\r\n    速度：2400MHz\r\n"
                 "    メーカ：Samsung\r\n    部品番号：M471A1K43CB1-CRC\r\n    シリアル番号：12345678",
                 "DIMM 0：8192MB Samsung M471A1K43CB1-CRC 9ABCDEF0 / DIMM 1：8192MB Samsung M471A1K43CB1-CRC 12345678"),
    Row{Id::Disks, "ディスク"}.In(S::Disks).Listed().Field(&M::disks, kPartEntryLimit).Kept()
        .Example(ZKR_DISKS "  ディスク：0\r\n    モデル：Samsung SSD 860 EVO 500GB\r\n    容量：476940MB\r\n"
                 "    シリアル番号：S3Z1NB0K123456A\r\n    接続：SATA",
                 "0",
                 ZKR_DISKS "  ディスク：1\r\n    モデル：WDC WD10EZEX-08WN4A0\r\n    容量：953869MB\r\n"
                 "    シリアル番号：WD-WCC6Y0ABCDEF\r\n    接続：SATA",
                 "1"),
    Row{Id::DiskCount, "ディスクの数"}.In(S::Disks).Parts().Field(&M::diskCount).Kept(),
    Row{Id::DiskTotal, "ディスクの合計"}.In(S::Disks).Line("  ディスクの合計：").Field(&M::diskTotal).Kept()
        .Column(345).Fact(F::Disks, 1).Compared()
        .Example(ZKR_DISKS "  ディスクの合計：476940MB", "476940MB", ZKR_DISKS "  ディスクの合計：1430809MB", "1430809MB"),
    Row{Id::DiskSet, "ディスクの組"}.In(S::Disks)
        .Made([](const Shown& s) { return DiskSet(s.r); })
        .Compared("ディスク").Change(150, "ディスク", DiskChange)
        .Example(ZKR_DISKS "  ディスク：0\r\n    モデル：Samsung SSD 860 EVO 500GB\r\n    容量：476940MB\r\n"
                 "    シリアル番号：S3Z1NB0K123456A\r\n    接続：SATA",
                 "Samsung SSD 860 EVO 500GB (S3Z1NB0K123456A)",
                 ZKR_DISKS "  ディスク：0\r\n    モデル：WDC WD10EZEX-08WN4A0\r\n    容量：953869MB\r\n"
                 "    シリアル番号：WD-WCC6Y0ABCDEF\r\n    接続：SATA\r\n"
                 "  ディスク：1\r\n    モデル：Samsung SSD 860 EVO 500GB\r\n    容量：476940MB\r\n"
                 "    シリアル番号：S3Z1NB0K123456A\r\n    接続：USB",
                 "Samsung SSD 860 EVO 500GB (S3Z1NB0K123456A) / WDC WD10EZEX-08WN4A0 (WD-WCC6Y0ABCDEF)"),
    Row{Id::Monitors, "モニタ"}.In(S::Monitors).Listed().Field(&M::monitors, kPartEntryLimit).Kept().Table("モニタ")
        .Example(ZKR_MONITORS "  モニタ：1\r\n    メーカ：デル\r\n    モデル：DELL U2415\r\n"
                 "    シリアル番号：7MT0166B0ABC\r\n    サイズ：24.1インチ\r\n    製造年：2016",
                 "1",
                 ZKR_MONITORS "  モニタ：2\r\n    メーカ：イーヤマ\r\n    モデル：PL2492H\r\n"
                 "    シリアル番号：11049A0812345\r\n    サイズ：23.8インチ\r\n    製造年：2019",
                 "2"),
    Row{Id::MonitorCount, "モニタの数"}.In(S::Monitors).Parts().Field(&M::monitorCount).Kept(),
    Row{Id::VideoAdapters, "ビデオアダプタ"}.In(S::Monitors).Listed().Field(&M::videoAdapters, kPartEntryLimit).Kept()
        .Table("ビデオアダプタ")
        .Example(ZKR_MONITORS "  ビデオアダプタ：Intel(R) HD Graphics 620\r\n    ビデオメモリ：1024MB",
                 "Intel(R) HD Graphics 620", ZKR_MONITORS "  ビデオアダプタ：S3 Trio64V+\r\n    ビデオメモリ：2MB",
                 "S3 Trio64V+"),
    Row{Id::VideoAdapterCount, "ビデオアダプタの数"}.In(S::Monitors).Parts().Field(&M::videoAdapterCount).Kept(),
    Row{Id::MonitorModels, "モニタのモデル"}.In(S::Monitors)
        .Made([](const Shown& s) { return SetOf(s.r, Id::Monitors, MonitorModel, false); })
        .Column(350, "モニタ")
        .Example(ZKR_MONITORS "  モニタ：1\r\n    メーカ：デル\r\n    モデル：DELL U2415\r\n"
                 "    シリアル番号：7MT0166B0ABC\r\n    サイズ：24.1インチ\r\n    製造年：2016",
                 "DELL U2415",
                 ZKR_MONITORS "  モニタ：1\r\n    メーカ：デル\r\n    モデル：DELL U2415\r\n"
                 "    シリアル番号：7MT0166B0ABC\r\n    サイズ：24.1インチ\r\n    製造年：2016\r\n"
                 "  モニタ：2\r\n    メーカ：イーヤマ\r\n    モデル：PL2492H\r\n"
                 "    シリアル番号：11049A0812345\r\n    サイズ：23.8インチ\r\n    製造年：2019",
                 "DELL U2415 / PL2492H"),
    Row{Id::MonitorSet, "モニタの組"}.In(S::Monitors)
        .Made([](const Shown& s) { return MonitorSet(s.r); })
        .Compared("モニタ").Change(160, "モニタ", MonitorChange)
        .Example(ZKR_MONITORS "  モニタ：1\r\n    メーカ：デル\r\n    モデル：DELL U2415\r\n"
                 "    シリアル番号：7MT0166B0ABC\r\n    サイズ：24.1インチ\r\n    製造年：2016",
                 "DELL U2415 (7MT0166B0ABC)",
                 ZKR_MONITORS "  モニタ：1\r\n    メーカ：デル\r\n    モデル：DELL U2415\r\n"
                 "    シリアル番号：7MT0177C0XYZ\r\n    サイズ：24.1インチ\r\n    製造年：2017",
                 "DELL U2415 (7MT0177C0XYZ)"),
    Row{Id::NetAdapters, "アダプタ"}.In(S::NetAdapters).Listed().Field(&M::netAdapters, kPartEntryLimit).Kept()
        .Example(ZKR_ADAPTERS "  アダプタ：Intel(R) Ethernet Connection I219-LM\r\n"
                 "    アダプタアドレス：00-40-05-1A-2B-FF\r\n    ＩＰアドレス：192.168.0.10 255.255.255.0\r\n"
                 "    ゲートウエイ：192.168.0.1\r\n    ＤＨＣＰ：有効\r\n    ＤＨＣＰサーバ：192.168.0.1\r\n"
                 "    ＤＮＳサーバ：192.168.0.1",
                 "Intel(R) Ethernet Connection I219-LM",
                 ZKR_ADAPTERS "  アダプタ：Realtek PCIe GbE Family Controller\r\n"
                 "    アダプタアドレス：52-54-00-12-34-56\r\n    ＩＰアドレス：10.0.0.5 255.0.0.0\r\n"
                 "    ゲートウエイ：10.0.0.1\r\n    ＤＨＣＰ：無効\r\n    ＤＮＳサーバ：10.0.0.1\r\n"
                 "    ＤＮＳサーバ：10.0.0.2",
                 "Realtek PCIe GbE Family Controller"),
    Row{Id::NetAdapterCount, "アダプタの数"}.In(S::NetAdapters).Parts().Field(&M::netAdapterCount).Kept(),
    Row{Id::NetAdapterSet, "ネットワークアダプタ"}.In(S::NetAdapters)
        .Made([](const Shown& s) { return SetOf(s.r, Id::NetAdapters, AdapterText, false); })
        .Compared()
        .Example(ZKR_ADAPTERS "  アダプタ：Intel(R) Ethernet Connection I219-LM\r\n"
                 "    アダプタアドレス：00-40-05-1A-2B-FF",
                 "Intel(R) Ethernet Connection I219-LM (00-40-05-1A-2B-FF)",
                 ZKR_ADAPTERS "  アダプタ：取得不能", "取得不能"),
    // Who the machine is, made of the values above (Identify).
    Row{Id::Identity, "コンピュータ"}.Field(&M::identity).Kept().Column(10).Fact(F::Identity, 1)
        .Example("コンピュータ名：PC-A", "PC-A", "WinSock による情報取得\r\n  ホスト名：pc-b", "pc-b"),
    Row{Id::IdentitySource, "識別"}.Field(&M::identitySource).Kept()
        .Shows([](const Shown& s) { return Value(SourceName(s.r.identitySource)); })
        .Column(50).Fact(F::Identity, 3)
        .Example("コンピュータ名：WS-01", "コンピュータ名", "WinSock による情報取得\r\n  ホスト名：vm", "ホスト名"),
};

#undef ZKR_FIRMWARE
#undef ZKR_PROCESSOR
#undef ZKR_MODULES
#undef ZKR_DISKS
#undef ZKR_MONITORS
#undef ZKR_ADAPTERS

namespace {

// Indexing by id, as ListsOfTheirRows does, and the slot tables, which have one place per row, are
// right only while this holds. A row left out at the end would be a blank row in the array, and
// its id is compared here too.
constexpr bool InOrder()
{
    for (size_t i = 0; i < std::size(kRows); ++i)
        if (kRows[i].id != static_cast<Id>(i))
            return false;
    return true;
}
static_assert(InOrder(), "the rows stand in the order of their ids");

// Each field of MachineReport is one row's, and no two rows share one.
constexpr size_t FieldRows()
{
    // Made values have no store and are not counted; the result is set against the number of
    // MachineReport's fields below.
    size_t n = 0;
    for (const Row& r : kRows)
        n += r.store != Store::None;
    return n;
}
// Compares each pair of rows on one kind of member pointer. Rows of another kind have null there
// and are passed over, so two nulls do not count as the same field. The check is run once for each
// kind, since pointers to members of different types cannot be compared with one another.
template <typename P>
constexpr bool Distinct(P Row::*field)
{
    for (size_t i = 0; i < std::size(kRows); ++i)
        for (size_t j = i + 1; j < std::size(kRows); ++j)
            if (kRows[i].*field && kRows[i].*field == kRows[j].*field)
                return false;
    return true;
}
constexpr bool OneFieldEach()
{
    for (const Row& r : kRows) {
        // Each pointer that is set adds 1, so a row that names two fields gives 2 and fails
        // against the 0 or 1 on the other side of the next test.
        int fields = (r.text != nullptr) + (r.optional != nullptr) + (r.flag != nullptr) + (r.count != nullptr) +
                     (r.number != nullptr) + (r.key != nullptr) + (r.texts != nullptr) + (r.drives != nullptr) +
                     (r.cutValues != nullptr) + (r.source != nullptr);
        // The first test wants one pointer exactly when the row has a store. The second wants
        // Read::Made exactly when there is no store but a function that shows the value. A row
        // like Service, with both a field and such a function, has a store and so must not be a
        // made one.
        if (fields != (r.store != Store::None) || (r.read == Read::Made) != (r.store == Store::None && r.shown))
            return false;
    }
    return true;
}
// Equal numbers alone would let one field have two rows and another none. Together with the next
// assertion, by which a row has one field and no field has two rows, they prove that no field was
// forgotten.
static_assert(FieldRows() == FieldCount<MachineReport>(), "every field of MachineReport has its row");
static_assert(OneFieldEach() && Distinct(&Row::text) && Distinct(&Row::optional) && Distinct(&Row::flag) &&
                  Distinct(&Row::count) && Distinct(&Row::number) && Distinct(&Row::key) && Distinct(&Row::texts) &&
                  Distinct(&Row::drives) && Distinct(&Row::cutValues) && Distinct(&Row::source),
              "a row is of one field, a field of one row; a made value is of none");

// The store's slots of each kind, in the rows' order.
constexpr bool IsText(const Row& r) { return r.kept && (r.store == Store::Text || r.store == Store::Optional); }
// The drives count as a list and share its numbering with the lists of texts.
constexpr bool IsList(const Row& r) { return r.kept && (r.store == Store::Texts || r.store == Store::Drives); }
constexpr bool IsFlag(const Row& r) { return r.kept && r.store == Store::Flag; }
// Gives the rows of one kind the numbers 0, 1, 2 and so on in table order, and the others kNoSlot.
// For the texts, Source gets 0 and Date 1; DateKey, Line and UnrealDate get none, the last because
// it is not kept; Manufacturer gets 2. A row put in or taken out therefore moves the slots of the
// rows of its kind that follow.
constexpr Slots SlotsOf(bool (*of)(const Row&))
{
    Slots slots{};
    unsigned char next = 0;
    for (size_t i = 0; i < std::size(kRows); ++i)
        slots[i] = of(kRows[i]) ? next++ : kNoSlot;
    return slots;
}
// Takes the same test as SlotsOf, so the count is one more than the highest slot given, or 0 when
// no row passes.
constexpr size_t SlotCount(bool (*of)(const Row&))
{
    size_t n = 0;
    for (const Row& r : kRows)
        n += of(r);
    return n;
}
// The store keeps one number of each other kind.
constexpr bool OneNumberEach()
{
    // These kinds have no slot table, so a second kept row of one kind would have no place to go.
    // PrinterCount, ProgramsPassedOver and CutValueCount are numbers of the same type, but only
    // the first is marked as kept.
    for (Store kind : {Store::Count, Store::Number, Store::Key, Store::Source}) {
        int kept = 0;
        for (const Row& r : kRows)
            kept += r.kept && r.store == kind;
        if (kept > 1)
            return false;
    }
    return true;
}
// Every value a view shows has its example, two reports that differ in it;
// but the report's file, which the run names and no line carries.
constexpr bool Same(const char* a, const char* b)
{
    // Stops at the first difference or at the end of a; b needs no test of its own, since its end
    // differs from a character of a that is not the end. Written out because the check runs while
    // compiling.
    while (*a && *a == *b)
        ++a, ++b;
    // Equal here only when both texts ended together: "PC" against "PC2" compares the end with
    // "2".
    return *a == *b;
}
constexpr bool Exemplified(const Row& r)
{
    // The four pointers are tested first because Same reads through them. Different lines with the
    // same shown value fail as well: such an example would not prove that the value follows the
    // line.
    return r.before.lines && r.before.shown && r.after.lines && r.after.shown && !Same(r.before.lines, r.after.lines) &&
           !Same(r.before.shown, r.after.shown);
}
constexpr bool EveryViewExemplified()
{
    // Source is the row marked as not cached, which is how it escapes the need for an example.
    for (const Row& r : kRows)
        if (Viewed(r) && r.cached && !Exemplified(r))
            return false;
    return true;
}
static_assert(EveryViewExemplified(), "every row that a view shows has its example, of two values that differ");

// The three constants are written apart from the table, so a kept row added or removed needs its
// constant changed along with it.
static_assert(SlotCount(IsText) == kTextSlots && SlotCount(IsList) == kListSlots && SlotCount(IsFlag) == kFlagSlots,
              "the store's slots are those of the kept rows");
// The kept flags are complete, doubtful and the six that tell a section was there: eight, which
// fills the byte. One more kept flag stops the build until the store has room for it.
static_assert(kFlagSlots <= 8 && OneNumberEach(), "the store keeps its flags in a byte, one number of each kind");

// The rows a view shows, by the place each gives.
std::vector<const Row*> ByPlace(int Row::*place, F group = F::None)
{
    // The pointers lead into the constant table, so they stay valid for the whole run. F::None as
    // the group means no filter, not the rows that lack a group.
    std::vector<const Row*> rows;
    for (const Row& r : kRows)
        if (r.*place && (group == F::None || r.facts == group))
            rows.push_back(&r);
    // Stable, so that rows given the same number keep the table's order.
    std::stable_sort(rows.begin(), rows.end(), [place](const Row* a, const Row* b) { return a->*place < b->*place; });
    return rows;
}

}  // namespace

// Each kind is numbered from 0 by itself, so a slot means something only together with its kind:
// the first text, the first list and the first flag are all 0. Look for kNoSlot before using one
// as an index.
constexpr Slots kTextSlotOf = SlotsOf(IsText);
constexpr Slots kListSlotOf = SlotsOf(IsList);
constexpr Slots kFlagSlotOf = SlotsOf(IsFlag);

// The second label begins with the unit of the figure before it, as both stand in one line: in "
// 合計：2047MB 使用：1000MB 空き：1047MB" the used figure lies between them. The second text of each is its
// header, which a comparison puts after the letter, as in "C:空き(MB)".
const DrivePart kDriveParts[2] = {
    {"    合計：", "合計(MB)", &DriveSpace::totalMB},
    {"MB 空き：", "空き(MB)", &DriveSpace::freeMB},
};
const std::string_view kDriveLine = "ドライブ：";
// In the order in which Version joins them: 5, 0 and 2195 become "5.0.2195".
const std::string_view kVersionParts[3] = {"  MajorVersion：", "  MinorVersion：", "  BuildNumber："};

// The order of the labels is the order of the parts in a kept entry. EntryParts puts the entry's
// name at 0, so the first label here is part 1; ModuleText, DiskText and their like use these
// places as plain numbers and must be changed along with the labels. The last number is how many
// labels the list has: the check below catches one that is 0 or beyond the array, but not one that
// is merely too small.
constexpr EntryList kEntryLists[5] = {
    {Id::Modules, Id::ModuleCount, "  スロット：",
     {"    容量：", "    種類：", "    速度：", "    メーカ：", "    部品番号：", "    シリアル番号："}, 6},
    {Id::Disks, Id::DiskCount, "  ディスク：", {"    モデル：", "    容量：", "    シリアル番号：", "    接続："}, 4},
    {Id::Monitors, Id::MonitorCount, "  モニタ：",
     {"    メーカ：", "    モデル：", "    シリアル番号：", "    サイズ：", "    製造年："}, 5},
    {Id::VideoAdapters, Id::VideoAdapterCount, "  ビデオアダプタ：", {"    ビデオメモリ："}, 1},
    {Id::NetAdapters, Id::NetAdapterCount, "  アダプタ：",
     {"    アダプタアドレス：", "    ＩＰアドレス：", "    ゲートウエイ：", "    ＤＨＣＰ：", "    ＤＨＣＰサーバ：",
      "    ＤＮＳサーバ："},
     6},
};
const char kUnavailable[] = "取得不能";

bool Unavailable(const std::vector<std::string>& entries)
{
    // A list of several entries is not unavailable even if one of them has this name, and an empty
    // list is not either: that is a section that found nothing.
    return entries.size() == 1 && entries[0] == kUnavailable;
}

namespace {
// Each list is a kept list of its section, its count a kept number of the
// same section, and no part's label is an entry's.
constexpr bool ListsOfTheirRows()
{
    for (const EntryList& e : kEntryLists) {
        // Finding the rows by index rests on the InOrder assertion above.
        const Row &list = kRows[static_cast<size_t>(e.list)], &count = kRows[static_cast<size_t>(e.count)];
        // The count has to be an optional of the same section because SetOf takes its presence as
        // the sign that the section was in the report.
        if (list.store != Store::Texts || list.read != Read::Listed || !list.kept || count.store != Store::Optional ||
            !count.kept || count.section != list.section || e.partCount > e.parts.size() || e.partCount == 0)
            return false;
    }
    return true;
}
static_assert(ListsOfTheirRows(), "every entry list is a kept list with its count");
}  // namespace

// Null for an id that is no entry list, such as Printers, which is a list of plain names without
// parts.
const EntryList* EntryListOf(Id list)
{
    for (const EntryList& e : kEntryLists)
        if (e.list == list)
            return &e;
    return nullptr;
}

// Returns partCount + 1 texts however many the entry holds, the name first, so callers may use
// fixed places without asking for the size. Missing parts come out empty, and what follows the
// last expected part is dropped.
std::vector<std::string> EntryParts(const EntryList& list, const std::string& entry)
{
    std::vector<std::string> parts;
    parts.reserve(list.partCount + 1);
    for (size_t i = 0, at = 0; i <= list.partCount; ++i) {
        // The part before ended at the entry's end, so nothing is left for this one. With | as the
        // separator and two parts, "A|B" gives A and then B, which leaves at as 4 against a size
        // of 3, and the third text is empty. When at equals the size the entry ended in a
        // separator, and the code below gives an empty part as well.
        if (at > entry.size()) {
            parts.emplace_back();
            continue;
        }
        // Without another separator find returns npos, and the smaller of the two is the entry's
        // end.
        size_t end = std::min(entry.find(kPartSeparator, at), entry.size());
        parts.push_back(entry.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

const char* TableTitle(const Row& row)
{
    // A section with two lists needs a title for each: the monitors and the video adapters bring
    // their own, the others use the section's heading.
    return row.table ? row.table : Heading(row.section);
}

const char* Heading(Section section)
{
    // Null for None, OS and IE, so a caller that may meet one of these has to test the result, as
    // Title does.
    return kSections[static_cast<size_t>(section)].heading;
}

// Turns a line's label into a name to show: "  ホスト名：" becomes "ホスト名". The result is a view of the
// text given and lasts no longer than it.
std::string_view Named(std::string_view label)
{
    static const std::string_view kColon = "：";
    // For a label of blanks alone find_first_not_of returns npos; removing more than the size is
    // undefined, so the size bounds it and the label becomes empty.
    label.remove_prefix(std::min(label.find_first_not_of(' '), label.size()));
    // The size is tested first because the subtraction would wrap around for a label shorter than
    // the colon, which is more than one byte long.
    if (label.size() >= kColon.size() && label.substr(label.size() - kColon.size()) == kColon)
        label.remove_suffix(kColon.size());
    return label;
}

std::string Title(const Row& row)
{
    // A value outside the sections is its own title: its line's label, or its name when no line
    // carries it, as with Identity.
    if (row.section == Section::None)
        return std::string(Named(row.label.empty() ? std::string_view(row.name) : row.label));
    if (const char* heading = Heading(row.section))
        return heading;
    // For OS and IE, the label of the line that opens the section: the Windows row gets "ＯＳ" from
    // the line "ＯＳ：".
    for (const Row& r : kRows)
        if (r.opens == row.section)
            return std::string(Named(r.label));
    return std::string();
}

// The value as the views show it, found in a fixed order: the row's own function, else its
// optional, else its text. Flags, numbers, lists and drives have no text of their own here and
// give none unless the row has a function, as PrinterCount does. The drives' figures are taken
// from the report by whoever shows them, as Items does.
Value ShownOf(const Row& row, const Shown& s)
{
    // Comes before the field, so that a row with both, such as Service, shows its trimmed text and
    // not the one kept.
    if (row.shown)
        return row.shown(s);
    if (row.optional)
        return s.r.*row.optional;
    if (row.text) {
        // A text of a section is there when its section was collected.
        static const auto flags = [] {
            // Starts with null pointers; sections without a Heading row keep them.
            std::array<bool MachineReport::*, static_cast<size_t>(Section::Count)> of{};
            for (const Row& r : kRows)
                if (r.read == Read::Heading)
                    of[static_cast<size_t>(r.section)] = r.flag;
            return of;
        }();
        // A plain text cannot tell empty from absent, so the section's flag decides. HostName is
        // none without the WinSock section, and an empty text when the section was there but gave
        // no name. A text outside the sections, such as Date, has no flag and is given even when
        // empty.
        bool MachineReport::*collected = flags[static_cast<size_t>(row.section)];
        return collected ? When(s.r.*collected, s.r.*row.text) : Value(s.r.*row.text);
    }
    return std::nullopt;
}

Value ComparedOf(const Row& row, const Shown& s)
{
    Value v = ShownOf(row, s);
    // The same addresses listed in another order are no difference. This is done for comparing
    // only; ShownOf leaves the order of the report.
    if (v && row.asSet)
        *v = SortedAddresses(*v);
    return v;
}

Value ChangedOf(const Row& row, const MachineReport& r)
{
    // The row's own function replaces the comparison value altogether: Windows gains its build
    // number here, and parts that are not known become none.
    if (row.changed)
        return row.changed(r);
    // The report's own list gives the number of programs, so r must still hold its programs for
    // ProgramCount to be right.
    return ComparedOf(row, Shown{r, r.programs.size()});
}

const std::vector<const Row*>& Columns()
{
    // Built at the first call and kept. Identity, with place 10, comes first although its row is
    // near the table's end.
    static const std::vector<const Row*> rows = ByPlace(&Row::column);
    return rows;
}

const std::vector<const Row*>& FactsOf(Facts group)
{
    static const std::array<std::vector<const Row*>, static_cast<size_t>(F::Count)> groups = [] {
        std::array<std::vector<const Row*>, static_cast<size_t>(F::Count)> all;
        // Group 0 is left empty: ByPlace takes F::None as no filter and would return the facts of
        // all groups together.
        for (size_t g = 1; g < all.size(); ++g)
            all[g] = ByPlace(&Row::fact, static_cast<F>(g));
        return all;
    }();
    return groups[static_cast<size_t>(group)];
}

const std::vector<const Row*>& ComparedRows()
{
    // In the table's order, which is the order of a report's sections; compared rows have no place
    // numbers, so moving a row moves its item in the comparison.
    static const std::vector<const Row*> rows = [] {
        std::vector<const Row*> all;
        for (const Row& r : kRows)
            if (r.compared)
                all.push_back(&r);
        return all;
    }();
    return rows;
}

const std::vector<const Row*>& ChangedRows()
{
    // Ordered by the change numbers, not by the table: Memory (40) comes before Screen (60), whose
    // row stands earlier.
    static const std::vector<const Row*> rows = ByPlace(&Row::change);
    return rows;
}

const char* SourceName(IdentitySource source)
{
    // Three of the names are taken from the rows of the values themselves, so renaming such a row
    // renames the source too. A file name has no row to take it from, and None gives an empty
    // text.
    switch (source) {
    case IdentitySource::ComputerName:
        return RowOf(Id::ComputerName).name;
    case IdentitySource::HostName:
        return RowOf(Id::HostName).name;
    case IdentitySource::AdapterAddress:
        return RowOf(Id::Adapters).name;
    case IdentitySource::FileName:
        return "ファイル名";
    default:
        return "";
    }
}

std::vector<std::string> Addresses(const std::string& joined)
{
    std::vector<std::string> addresses;
    for (size_t at = 0; at < joined.size();) {
        size_t end = std::min(joined.find(' ', at), joined.size());
        // Nothing lies between two blanks in a row, or before a leading one, so no empty address
        // is made; an empty text gives an empty list.
        if (end > at)
            addresses.push_back(joined.substr(at, end - at));
        at = end + 1;
    }
    return addresses;
}

std::string SortedAddresses(const std::string& joined)
{
    if (joined.find(' ') == std::string::npos)
        return joined;  // one address, or none: sorted as it is
    std::vector<std::string> addresses = Addresses(joined);
    std::sort(addresses.begin(), addresses.end());
    // unique removes only neighbours that are equal, so it has to follow the sort.
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    std::string set;
    for (const std::string& a : addresses)
        set += (set.empty() ? "" : " ") + a;
    return set;
}

std::uint32_t LayoutHash()
{
    // FNV-1a over what the cache's record is made of: each row's field
    // kind, whether it is cached, its bound and its name.
    std::uint32_t hash = 2166136261u;
    // The product wraps at 32 bits, as unsigned arithmetic does. Each byte changes all that
    // follows, so the order of the rows counts as well as what they hold.
    auto mix = [&hash](const void* bytes, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            hash ^= static_cast<const unsigned char*>(bytes)[i];
            hash *= 16777619u;
        }
    };
    for (const Row& r : kRows) {
        // The store kind goes in as its number, so reordering the Store enumeration changes the
        // hash even when no row was touched.
        unsigned char kind[2] = {static_cast<unsigned char>(r.store), static_cast<unsigned char>(r.cached)};
        // Brought to 32 bits first, so that builds with a 32-bit and a 64-bit size_t mix the same
        // four bytes.
        std::uint32_t limit = static_cast<std::uint32_t>(r.limit);
        mix(kind, sizeof kind);
        mix(&limit, sizeof limit);
        // The end mark is mixed in too, so it divides a name from what follows it.
        mix(r.name, std::char_traits<char>::length(r.name) + 1);
        if (r.store == Store::CutValues) {  // a record of its own parts
            // Names the parts of CutValue in order. The rows cannot see inside that structure, so
            // this text has to be changed by hand when its members change, or the hash stays the
            // same.
            static const char kCutValue[] = "line what characters limit";
            mix(kCutValue, sizeof kCutValue);
        }
    }
    return hash;
}

}  // namespace values

}  // namespace zkrsum
