#include "report/ReportValues.h"

#include <algorithm>
#include <array>

#include "report/Versions.h"

namespace zkrsum {

namespace values {

namespace {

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
};
static_assert(sizeof kSections / sizeof kSections[0] == static_cast<size_t>(Section::Count), "a row per section");

Value When(bool collected, std::string value)
{
    return collected ? Value(std::move(value)) : std::nullopt;
}

// "Windows XP (5.1.2600)": a new build of the same Windows is a change too.
Value WindowsWithBuild(const MachineReport& r)
{
    if (!r.version)
        return r.osKind;
    std::string name = WindowsName(r.osKind, r.version);  // the numbers when no name is known
    if (name != *r.version) {
        name.reserve(name.size() + r.version->size() + 3);
        name.append(" (").append(*r.version).append(")");
    }
    return name;
}

using F = Facts;
using S = Section;
using M = MachineReport;

}  // namespace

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
    // The machine's hardware identity as the collector judges it: 「UUID 」 or
    // 「シリアル番号 」 and the value, else 「なし」 or 「取得不能」 (HardwareIdOf).
    // The section's last line, its last row.
    Row{Id::HardwareId, "識別子"}.In(S::Firmware).Line("  識別子：").Field(&M::hardwareId).Kept(),
    // Who the machine is, made of the values above (Identify).
    Row{Id::Identity, "コンピュータ"}.Field(&M::identity).Kept().Column(10).Fact(F::Identity, 1)
        .Example("コンピュータ名：PC-A", "PC-A", "WinSock による情報取得\r\n  ホスト名：pc-b", "pc-b"),
    Row{Id::IdentitySource, "識別"}.Field(&M::identitySource).Kept()
        .Shows([](const Shown& s) { return Value(SourceName(s.r.identitySource)); })
        .Column(50).Fact(F::Identity, 3)
        .Example("コンピュータ名：WS-01", "コンピュータ名", "WinSock による情報取得\r\n  ホスト名：vm", "ホスト名"),
};

namespace {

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
    size_t n = 0;
    for (const Row& r : kRows)
        n += r.store != Store::None;
    return n;
}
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
        int fields = (r.text != nullptr) + (r.optional != nullptr) + (r.flag != nullptr) + (r.count != nullptr) +
                     (r.number != nullptr) + (r.key != nullptr) + (r.texts != nullptr) + (r.drives != nullptr) +
                     (r.cutValues != nullptr) + (r.source != nullptr);
        if (fields != (r.store != Store::None) || (r.read == Read::Made) != (r.store == Store::None && r.shown))
            return false;
    }
    return true;
}
static_assert(FieldRows() == FieldCount<MachineReport>(), "every field of MachineReport has its row");
static_assert(OneFieldEach() && Distinct(&Row::text) && Distinct(&Row::optional) && Distinct(&Row::flag) &&
                  Distinct(&Row::count) && Distinct(&Row::number) && Distinct(&Row::key) && Distinct(&Row::texts) &&
                  Distinct(&Row::drives) && Distinct(&Row::cutValues) && Distinct(&Row::source),
              "a row is of one field, a field of one row; a made value is of none");

// The store's slots of each kind, in the rows' order.
constexpr bool IsText(const Row& r) { return r.kept && (r.store == Store::Text || r.store == Store::Optional); }
constexpr bool IsList(const Row& r) { return r.kept && (r.store == Store::Texts || r.store == Store::Drives); }
constexpr bool IsFlag(const Row& r) { return r.kept && r.store == Store::Flag; }
constexpr Slots SlotsOf(bool (*of)(const Row&))
{
    Slots slots{};
    unsigned char next = 0;
    for (size_t i = 0; i < std::size(kRows); ++i)
        slots[i] = of(kRows[i]) ? next++ : kNoSlot;
    return slots;
}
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
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}
constexpr bool Exemplified(const Row& r)
{
    return r.before.lines && r.before.shown && r.after.lines && r.after.shown && !Same(r.before.lines, r.after.lines) &&
           !Same(r.before.shown, r.after.shown);
}
constexpr bool EveryViewExemplified()
{
    for (const Row& r : kRows)
        if (Viewed(r) && r.cached && !Exemplified(r))
            return false;
    return true;
}
static_assert(EveryViewExemplified(), "every row that a view shows has its example, of two values that differ");

static_assert(SlotCount(IsText) == kTextSlots && SlotCount(IsList) == kListSlots && SlotCount(IsFlag) == kFlagSlots,
              "the store's slots are those of the kept rows");
static_assert(kFlagSlots <= 8 && OneNumberEach(), "the store keeps its flags in a byte, one number of each kind");

// The rows a view shows, by the place each gives.
std::vector<const Row*> ByPlace(int Row::*place, F group = F::None)
{
    std::vector<const Row*> rows;
    for (const Row& r : kRows)
        if (r.*place && (group == F::None || r.facts == group))
            rows.push_back(&r);
    std::stable_sort(rows.begin(), rows.end(), [place](const Row* a, const Row* b) { return a->*place < b->*place; });
    return rows;
}

}  // namespace

constexpr Slots kTextSlotOf = SlotsOf(IsText);
constexpr Slots kListSlotOf = SlotsOf(IsList);
constexpr Slots kFlagSlotOf = SlotsOf(IsFlag);

const DrivePart kDriveParts[2] = {
    {"    合計：", "合計(MB)", &DriveSpace::totalMB},
    {"MB 空き：", "空き(MB)", &DriveSpace::freeMB},
};
const std::string_view kDriveLine = "ドライブ：";
const std::string_view kVersionParts[3] = {"  MajorVersion：", "  MinorVersion：", "  BuildNumber："};

const char* Heading(Section section)
{
    return kSections[static_cast<size_t>(section)].heading;
}

std::string_view Named(std::string_view label)
{
    static const std::string_view kColon = "：";
    label.remove_prefix(std::min(label.find_first_not_of(' '), label.size()));
    if (label.size() >= kColon.size() && label.substr(label.size() - kColon.size()) == kColon)
        label.remove_suffix(kColon.size());
    return label;
}

std::string Title(const Row& row)
{
    if (row.section == Section::None)
        return std::string(Named(row.label.empty() ? std::string_view(row.name) : row.label));
    if (const char* heading = Heading(row.section))
        return heading;
    for (const Row& r : kRows)
        if (r.opens == row.section)
            return std::string(Named(r.label));
    return std::string();
}

Value ShownOf(const Row& row, const Shown& s)
{
    if (row.shown)
        return row.shown(s);
    if (row.optional)
        return s.r.*row.optional;
    if (row.text) {
        // A text of a section is there when its section was collected.
        static const auto flags = [] {
            std::array<bool MachineReport::*, static_cast<size_t>(Section::Count)> of{};
            for (const Row& r : kRows)
                if (r.read == Read::Heading)
                    of[static_cast<size_t>(r.section)] = r.flag;
            return of;
        }();
        bool MachineReport::*collected = flags[static_cast<size_t>(row.section)];
        return collected ? When(s.r.*collected, s.r.*row.text) : Value(s.r.*row.text);
    }
    return std::nullopt;
}

Value ComparedOf(const Row& row, const Shown& s)
{
    Value v = ShownOf(row, s);
    if (v && row.asSet)
        *v = SortedAddresses(*v);
    return v;
}

Value ChangedOf(const Row& row, const MachineReport& r)
{
    if (row.changed)
        return row.changed(r);
    return ComparedOf(row, Shown{r, r.programs.size()});
}

const std::vector<const Row*>& Columns()
{
    static const std::vector<const Row*> rows = ByPlace(&Row::column);
    return rows;
}

const std::vector<const Row*>& FactsOf(Facts group)
{
    static const std::array<std::vector<const Row*>, 6> groups = [] {
        std::array<std::vector<const Row*>, 6> all;
        for (F g : {F::Identity, F::OEM, F::OS, F::IE, F::MemoryAndScreen})
            all[static_cast<size_t>(g)] = ByPlace(&Row::fact, g);
        return all;
    }();
    return groups[static_cast<size_t>(group)];
}

const std::vector<const Row*>& ComparedRows()
{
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
    static const std::vector<const Row*> rows = ByPlace(&Row::change);
    return rows;
}

const char* SourceName(IdentitySource source)
{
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
    auto mix = [&hash](const void* bytes, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            hash ^= static_cast<const unsigned char*>(bytes)[i];
            hash *= 16777619u;
        }
    };
    for (const Row& r : kRows) {
        unsigned char kind[2] = {static_cast<unsigned char>(r.store), static_cast<unsigned char>(r.cached)};
        std::uint32_t limit = static_cast<std::uint32_t>(r.limit);
        mix(kind, sizeof kind);
        mix(&limit, sizeof limit);
        mix(r.name, std::char_traits<char>::length(r.name) + 1);
    }
    return hash;
}

}  // namespace values

}  // namespace zkrsum
