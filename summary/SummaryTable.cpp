#include "SummaryTable.h"

#include <algorithm>
#include <utility>

#include "Text.h"

namespace {

std::string Joined(const std::vector<std::string>& parts)
{
    std::string joined;
    for (const std::string& part : parts)
        joined += (joined.empty() ? "" : " ") + part;
    return joined;
}

}  // namespace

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

    if (!machine.report.computerName || machine.report.computerName->empty()) {
        ++unnamedCount;
        machines.push_back(std::move(machine));
        return;
    }
    std::string key = text::NameKey(*machine.report.computerName);
    auto found = byName.find(key);
    if (found == byName.end()) {
        byName.emplace(key, machines.size());
        machines.push_back(std::move(machine));
        return;
    }
    // One row per computer: the newest report; of two of the same time,
    // the one read later.
    ++supersededCount;
    Machine& kept = machines[found->second];
    if (machine.report.dateKey >= kept.report.dateKey)
        kept = std::move(machine);
}

std::vector<const SummaryTable::Machine*> SummaryTable::RowOrder() const
{
    std::vector<std::pair<std::string, const Machine*>> named;
    std::vector<const Machine*> order;
    for (const Machine& m : machines) {
        if (m.report.computerName && !m.report.computerName->empty())
            named.emplace_back(text::SortKey(*m.report.computerName), &m);
        else
            order.push_back(&m);
    }
    std::stable_sort(named.begin(), named.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Machine*> rows;
    for (const auto& n : named)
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

SummaryTable::Row SummaryTable::MachineRow(const Machine& m, const std::vector<char>& letters) const
{
    const MachineReport& r = m.report;
    auto text = [](const std::optional<std::string>& value) { return value ? *value : std::string(); };
    Row row = {r.date, text(r.computerName), text(r.userName), text(r.osKind), text(r.version),
               text(r.service), text(r.ieRelease), text(r.screen), text(r.memoryMB)};
    for (char letter : letters) {
        auto drive = std::find_if(r.drives.begin(), r.drives.end(),
                                  [letter](const DriveSpace& d) { return d.letter == letter; });
        row.push_back(drive != r.drives.end() ? drive->totalMB : std::string());
        row.push_back(drive != r.drives.end() ? drive->freeMB : std::string());
    }
    row.push_back(r.hasPrinters ? r.defaultPrinter : std::string());
    row.push_back(r.hasPrinters ? std::to_string(r.printerCount) : std::string());
    row.push_back(text(r.hostAddress));
    row.push_back(r.hasAdapters ? r.adapters : std::string());
    row.push_back(r.hasPrograms ? std::to_string(m.programIds.size()) : std::string());
    row.push_back(r.source);
    return row;
}

bool SummaryTable::WriteMachines(const RowSink& row) const
{
    std::vector<char> letters = DriveLetters();
    Row header = {"調査日時", "コンピュータ名", "ユーザ名", "OSの種類", "バージョン", "サービス情報",
                  "IEバージョン", "画面の解像度", "メモリー(MB)"};
    for (char letter : letters) {
        header.push_back(std::string(1, letter) + ":合計(MB)");
        header.push_back(std::string(1, letter) + ":空き(MB)");
    }
    for (const char* name : {"通常使うプリンタ", "プリンタ数", "IPアドレス", "アダプタアドレス",
                             "インストール済みプログラム数", "レポートファイル"})
        header.push_back(name);
    if (!row(header))
        return false;
    for (const Machine* m : RowOrder())
        if (!row(MachineRow(*m, letters)))
            return false;
    return true;
}

bool SummaryTable::WritePrograms(const RowSink& row) const
{
    // For each program, the machines that have it, in the machines' row order.
    std::vector<std::vector<const Machine*>> holders(programNames.size());
    for (const Machine* m : RowOrder())
        for (std::uint32_t id : m->programIds)
            holders[id].push_back(m);
    std::vector<std::pair<std::string, std::uint32_t>> order;
    for (std::uint32_t id = 0; id < holders.size(); ++id)
        if (!holders[id].empty())
            order.emplace_back(text::SortKey(programNames[id]), id);
    std::sort(order.begin(), order.end());

    if (!row({"プログラム名", "コンピュータ数", "コンピュータ名"}))
        return false;
    for (const auto& entry : order) {
        std::uint32_t id = entry.second;
        std::vector<std::string> names;
        for (const Machine* m : holders[id])
            if (m->report.computerName && !m->report.computerName->empty())
                names.push_back(*m->report.computerName);
        if (!row({programNames[id], std::to_string(holders[id].size()), Joined(names)}))
            return false;
    }
    return true;
}
