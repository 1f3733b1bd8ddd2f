// The machines of many reports: the newest report of each computer name,
// with its installed programs held as numbers of one shared name table, so
// that memory grows with the machines and the names, not with the input.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "MachineReport.h"

class SummaryTable {
public:
    using Row = std::vector<std::string>;
    using RowSink = std::function<bool(const Row&)>;

    void Add(MachineReport&& report);

    // The rows of machines.csv and programs.csv, header first; stop at the
    // first row the sink refuses and return false.
    bool WriteMachines(const RowSink& row) const;
    bool WritePrograms(const RowSink& row) const;

    size_t machineCount() const { return machines.size(); }
    int superseded() const { return supersededCount; }
    int unnamed() const { return unnamedCount; }

private:
    struct Machine {
        MachineReport report;                   // without its program names
        std::vector<std::uint32_t> programIds;  // sorted, each once
    };

    std::uint32_t ProgramId(const std::string& name);
    // The machines in the order of their rows: by computer name, then those
    // without one in the order read.
    std::vector<const Machine*> RowOrder() const;
    std::vector<char> DriveLetters() const;
    Row MachineRow(const Machine& m, const std::vector<char>& letters) const;

    std::vector<Machine> machines;
    std::unordered_map<std::string, size_t> byName;  // computer name key → machine
    std::vector<std::string> programNames;
    std::unordered_map<std::string, std::uint32_t> programIds;
    int supersededCount = 0;
    int unnamedCount = 0;
};
