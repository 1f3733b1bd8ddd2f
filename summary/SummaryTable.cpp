#include "SummaryTable.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "Text.h"
#include "Versions.h"

namespace zkrsum {

namespace {

const char* SourceName(IdentitySource source)
{
    switch (source) {
    case IdentitySource::ComputerName:
        return "コンピュータ名";
    case IdentitySource::HostName:
        return "ホスト名";
    case IdentitySource::AdapterAddress:
        return "アダプタアドレス";
    case IdentitySource::FileName:
        return "ファイル名";
    default:
        return "";
    }
}

}  // namespace

// A host is named after its computer: one name space for both.
std::string IdentityKey(const MachineReport& r)
{
    switch (r.identitySource) {
    case IdentitySource::ComputerName:
    case IdentitySource::HostName:
        return "N" + text::NameKey(r.identity);
    case IdentitySource::AdapterAddress:
        return "A" + r.identity;
    default:
        return "F" + text::NameKey(r.identity);
    }
}

namespace {

// Of two reports of one machine, whether a replaces b: a sound report
// beats a cut or doubtful one; then the newer, and of two of the same
// time the one read later.
bool Replaces(const MachineReport& a, const MachineReport& b)
{
    if (a.sound() != b.sound())
        return a.sound();
    return a.dateKey >= b.dateKey;
}

}  // namespace

void Identify(MachineReport& report)
{
    report.identitySource = IdentitySource::None;
    report.identity.clear();
    if (report.computerName && !report.computerName->empty()) {
        report.identitySource = IdentitySource::ComputerName;
        report.identity = *report.computerName;
    } else if (!report.hostName.empty()) {
        report.identitySource = IdentitySource::HostName;
        report.identity = report.hostName;
    } else if (!report.adapters.empty()) {
        report.identitySource = IdentitySource::AdapterAddress;
        report.identity = report.adapters.substr(0, report.adapters.find(' '));
    }
}

void IdentifyByFile(MachineReport& report, const std::string& path)
{
    size_t slash = path.find_last_of("\\/:");
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.size() > 4 && text::HasTxtExtension(name))
        name.resize(name.size() - 4);
    if (name.empty())
        return;
    report.identitySource = IdentitySource::FileName;
    report.identity = name;
}

SummaryTable::SummaryTable(bool keepHistory) : keepHistory(keepHistory)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    SetToday(now.wYear, now.wMonth, now.wDay);
}

void SummaryTable::SetToday(unsigned year, unsigned month, unsigned day)
{
    today = history::DayNumber(((std::uint64_t(year) * 100 + month) * 100 + day) * 1000000);
}

std::uint32_t SummaryTable::ProgramId(const std::string& name)
{
    auto found = programIds.find(name);
    if (found != programIds.end())
        return found->second;
    std::uint32_t id = static_cast<std::uint32_t>(programNames.size());
    programNames.push_back(name);
    programIds.emplace(name, id);
    return id;
}

void SummaryTable::Add(MachineReport&& report)
{
    Machine machine;
    for (const std::string& name : report.programs)
        machine.programIds.push_back(ProgramId(name));
    std::sort(machine.programIds.begin(), machine.programIds.end());
    machine.programIds.erase(std::unique(machine.programIds.begin(), machine.programIds.end()),
                             machine.programIds.end());
    machine.programIds.shrink_to_fit();
    report.programs = std::vector<std::string>();
    machine.report = std::move(report);
    if (machine.report.identitySource == IdentitySource::None)
        Identify(machine.report);

    if (machine.report.identitySource == IdentitySource::None) {
        ++unidentifiedCount;
        machines.push_back(std::move(machine));
        return;
    }
    std::string key = IdentityKey(machine.report);
    history::Added added = history::Added::New;
    if (keepHistory && machine.report.sound())
        added = history.Add(key, history::FromReport(machine.report, machine.programIds));
    copyCount += added == history::Added::Same;
    auto found = byIdentity.find(key);
    if (found == byIdentity.end()) {
        byIdentity.emplace(std::move(key), machines.size());
        machines.push_back(std::move(machine));
        return;
    }
    // One row per machine: its best report.  The other, when sound, is in
    // the history only; a copy is counted as one, a report replaced at its
    // own time is named by the history, a cut one by the reader.
    Machine& kept = machines[found->second];
    bool replaces = Replaces(machine.report, kept.report);
    const MachineReport& other = replaces ? kept.report : machine.report;
    supersededCount += added == history::Added::New && (other.sound() || !keepHistory);
    if (replaces)
        kept = std::move(machine);
}

std::vector<const SummaryTable::Machine*> SummaryTable::RowOrder() const
{
    std::vector<std::pair<std::string, const Machine*>> identified;
    std::vector<const Machine*> order;
    for (const Machine& m : machines) {
        if (m.report.identitySource != IdentitySource::None)
            identified.emplace_back(text::SortKey(m.report.identity), &m);
        else
            order.push_back(&m);
    }
    std::stable_sort(identified.begin(), identified.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Machine*> rows;
    for (const auto& n : identified)
        rows.push_back(n.second);
    rows.insert(rows.end(), order.begin(), order.end());
    return rows;
}

std::vector<char> SummaryTable::DriveLetters() const
{
    bool seen[26] = {};
    for (const Machine& m : machines)
        for (const DriveSpace& d : m.report.drives)
            if (d.letter >= 'A' && d.letter <= 'Z')
                seen[d.letter - 'A'] = true;
    std::vector<char> letters;
    for (int i = 0; i < 26; ++i)
        if (seen[i])
            letters.push_back(static_cast<char>('A' + i));
    return letters;
}

long SummaryTable::DaysAgo(std::uint64_t dateKey) const
{
    return today - history::DayNumber(dateKey);
}

std::string SummaryTable::DaysSince(const MachineReport& r) const
{
    if (r.dateKey == 0)
        return std::string();
    return std::to_string(DaysAgo(r.dateKey));
}

SummaryTable::Row SummaryTable::MachineRow(const Machine& m, const std::vector<char>& letters) const
{
    const MachineReport& r = m.report;
    auto text = [](const std::optional<std::string>& value) { return value ? *value : std::string(); };
    history::Figures figures;
    if (r.identitySource != IdentitySource::None)
        figures = history.FiguresOf(IdentityKey(r));
    Row row = {r.identity,
               r.date,
               DaysSince(r),
               text(r.computerName),
               SourceName(r.identitySource),
               r.sound() ? "○" : "×",  // ○ (0x81 0x9B) is text to a spreadsheet; 〇 is the numeral zero
               std::to_string(figures.reports),
               figures.hasPair ? std::to_string(figures.newestChanges) : std::string(),
               figures.sharedAdapters,
               text(r.userName),
               text(r.manufacturer),
               text(r.model),
               text(r.osKind),
               WindowsName(r.osKind, r.version),
               text(r.version),
               r.service ? Trimmed(*r.service) : std::string(),
               IeName(r.ieRelease, r.ieVersion),
               text(r.screen),
               text(r.memoryMB)};
    for (char letter : letters) {
        auto drive = std::find_if(r.drives.begin(), r.drives.end(),
                                  [letter](const DriveSpace& d) { return d.letter == letter; });
        row.push_back(drive != r.drives.end() ? drive->totalMB : std::string());
        row.push_back(drive != r.drives.end() ? drive->freeMB : std::string());
    }
    row.push_back(r.hasPrinters ? r.defaultPrinter : std::string());
    row.push_back(r.hasPrinters ? std::to_string(r.printerCount) : std::string());
    row.push_back(r.hostName);
    row.push_back(r.hostAddresses);
    row.push_back(r.hasAdapters ? r.adapters : std::string());
    row.push_back(r.hasPrograms ? std::to_string(m.programIds.size()) : std::string());
    row.push_back(r.source);
    return row;
}

bool SummaryTable::Find(const std::string& identifier, MachineReport* found) const
{
    MachineReport named;
    named.identity = identifier;
    for (IdentitySource source :
         {IdentitySource::ComputerName, IdentitySource::AdapterAddress, IdentitySource::FileName}) {
        named.identitySource = source;
        auto at = byIdentity.find(IdentityKey(named));
        if (at == byIdentity.end())
            continue;
        const Machine& m = machines[at->second];
        *found = m.report;
        std::vector<std::pair<std::string, std::uint32_t>> order;
        for (std::uint32_t id : m.programIds)
            order.emplace_back(text::SortKey(programNames[id]), id);
        std::sort(order.begin(), order.end());
        for (const auto& entry : order)
            found->programs.push_back(programNames[entry.second]);
        return true;
    }
    return false;
}

std::vector<std::string> SummaryTable::Identifiers() const
{
    std::vector<std::string> identifiers;
    for (const Machine* m : RowOrder())
        if (m->report.identitySource != IdentitySource::None)
            identifiers.push_back(m->report.identity);
    return identifiers;
}

bool SummaryTable::WriteMachines(const RowSink& row) const
{
    std::vector<char> letters = DriveLetters();
    // コンピュータ: the machine's identity, as installed.csv and changes.csv name it.
    Row header = {"コンピュータ", "調査日時", "最終調査からの日数", "コンピュータ名", "識別", "完全", "調査回数",
                  "前回からの変更", "名前の重複の疑い", "ユーザ名", "メーカー",
                  "モデル", "OSの種類", "Windows", "バージョン", "サービス情報", "IEバージョン", "画面の解像度",
                  "メモリー(MB)"};
    for (char letter : letters) {
        header.push_back(std::string(1, letter) + ":合計(MB)");
        header.push_back(std::string(1, letter) + ":空き(MB)");
    }
    for (const char* name : {"通常使うプリンタ", "プリンタ数", "ホスト名", "IPアドレス", "アダプタアドレス",
                             "インストール済みプログラム数", "レポートファイル"})
        header.push_back(name);
    if (!row(header))
        return false;
    for (const Machine* m : RowOrder())
        if (!row(MachineRow(*m, letters)))
            return false;
    return true;
}

std::vector<unsigned> SummaryTable::Holders() const
{
    std::vector<unsigned> holders(programNames.size(), 0);
    for (const Machine& m : machines)
        for (std::uint32_t id : m.programIds)
            ++holders[id];
    return holders;
}

bool SummaryTable::WritePrograms(const RowSink& row) const
{
    std::vector<unsigned> holders = Holders();
    std::vector<std::pair<std::string, std::uint32_t>> order;
    for (std::uint32_t id = 0; id < holders.size(); ++id)
        if (holders[id])
            order.emplace_back(text::SortKey(programNames[id]), id);
    std::sort(order.begin(), order.end());

    if (!row({"プログラム名", "コンピュータ数"}))
        return false;
    for (const auto& entry : order)
        if (!row({programNames[entry.second], std::to_string(holders[entry.second])}))
            return false;
    return true;
}

std::vector<std::uint32_t> SummaryTable::ProgramRanks() const
{
    std::vector<std::pair<std::string, std::uint32_t>> order;
    for (std::uint32_t id = 0; id < programNames.size(); ++id)
        order.emplace_back(text::SortKey(programNames[id]), id);
    std::sort(order.begin(), order.end());
    std::vector<std::uint32_t> rank(programNames.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        rank[order[i].second] = i;
    return rank;
}

bool SummaryTable::WriteInstalled(const RowSink& row) const
{
    // Each machine's programs in the order of the program table.
    std::vector<std::uint32_t> rank = ProgramRanks();

    if (!row({"コンピュータ", "プログラム名", "調査日時"}))
        return false;
    std::vector<std::uint32_t> ids;
    Row out(3);  // reused: its strings keep their room from row to row
    for (const Machine* m : RowOrder()) {
        ids = m->programIds;
        std::sort(ids.begin(), ids.end(), [&rank](std::uint32_t a, std::uint32_t b) { return rank[a] < rank[b]; });
        out[0] = m->report.identity;
        out[2] = m->report.date;
        for (std::uint32_t id : ids) {
            out[1] = programNames[id];
            if (!row(out))
                return false;
        }
    }
    return true;
}

void SummaryTable::CheckLicences(const std::vector<licences::Product>& products)
{
    licences::Counter counter(products, programNames);
    for (const Machine& m : machines)
        counter.AddMachine(m.programIds);
    licenceLines = counter.check();
    hasLicences = true;
}

bool SummaryTable::WriteChanges(const RowSink& row) const
{
    return history.WriteChanges(row, [this](std::uint32_t id) -> const std::string& { return programNames[id]; });
}

}  // namespace zkrsum
