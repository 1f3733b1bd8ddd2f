// What one report tells about its machine: the fields the tables show,
// each empty when the report does not hold the section it comes from.
// Each field is a row of the values' table (ReportValues.cpp), which
// tells how it is read, kept and shown: the build fails for a field
// without its row.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zkrsum {

struct DriveSpace {
    char letter = 0;
    std::string totalMB;  // digits as the report writes them
    std::string freeMB;
};

// What made a machine's identity, in the order they are tried.
enum class IdentitySource { None, ComputerName, HostName, AdapterAddress, FileName };

struct MachineReport {
    std::string source;           // the file the report was read from
    std::string date;             // "2000/01/15 09:05:03", empty when unreadable
    std::uint64_t dateKey = 0;    // the same date as one comparable number
    bool complete = true;         // false for a report cut short
    // The report may be forged or broken (for any of the reasons below): a
    // sound report of its machine replaces it.
    bool doubtful = false;
    // The header did not follow an empty line or the start of the file: the
    // report before it was cut there, or text inside a report forged it.
    bool misplaced = false;
    std::string unrealDate;       // the date line's beginning, when it holds no real date
    unsigned long programsPassedOver = 0;  // program lines beyond what one report keeps
    int line = 0;                 // the line of the file its header stands on

    // Values too long to keep whole, for the console: the first few, and
    // how many there were.
    struct CutValue {
        int line;
        std::string what;
        unsigned long characters;  // of the whole value
        unsigned long limit = 0;   // the characters kept: 0, a table's cell's (kCellLimit)
    };
    std::vector<CutValue> cutValues;
    unsigned long cutValueCount = 0;

    std::optional<std::string> manufacturer;
    std::optional<std::string> model;
    std::optional<std::string> computerName;
    std::optional<std::string> userName;
    std::optional<std::string> osKind;
    std::optional<std::string> version;  // major.minor.build
    std::optional<std::string> service;
    std::optional<std::string> ieRelease;
    std::optional<std::string> ieVersion;  // the registry's Version text
    std::optional<std::string> screen;
    std::optional<std::string> memoryMB;

    bool hasDrives = false;
    std::vector<DriveSpace> drives;  // only drives with space figures

    bool hasPrinters = false;
    std::string defaultPrinter;
    unsigned long printerCount = 0;
    std::vector<std::string> printers;  // as listed, the default's mark taken off; the first few only

    bool hasDialUp = false;
    std::vector<std::string> dialUps;  // the phone book's entries as listed; the first few only

    bool hasWinsock = false;
    std::string hostName;
    std::string hostAddresses;  // the addresses listed, joined with a blank

    bool hasAdapters = false;
    std::string adapters;  // addresses joined with a blank

    bool hasPrograms = false;
    std::vector<std::string> programs;  // display names as listed, duplicates included

    // The machine's firmware and parts (docs/MACHINE-SECTIONS.md): each
    // text none when its section is not in the report.
    std::optional<std::string> firmwareSource, systemMaker, systemProduct, systemVersion, systemSerial, systemUuid,
        systemSku, systemFamily, biosVendor, biosVersion, biosDate, boardMaker, boardProduct, boardSerial, chassis,
        assetTag;
    // The firmware section's 識別子: what joins the machine's reports across
    // a change of its name when it names a UUID or a serial number.
    std::optional<std::string> hardwareId;
    std::optional<std::string> processorName, processorMaker, processorClock, processorPackages, processorCores,
        processorThreads, processorLongMode;
    // Each list's first entries (values::kEntryLists), and how many its
    // section listed.
    std::vector<std::string> modules;
    std::optional<std::string> moduleCount, moduleTotal, systemMemory;
    std::vector<std::string> disks;
    std::optional<std::string> diskCount, diskTotal;
    std::vector<std::string> monitors;
    std::optional<std::string> monitorCount;
    std::vector<std::string> videoAdapters;
    std::optional<std::string> videoAdapterCount;
    std::vector<std::string> netAdapters;
    std::optional<std::string> netAdapterCount;

    // Who the machine is: its computer name, else what stands for it.
    IdentitySource identitySource = IdentitySource::None;
    std::string identity;

    // A report of one of the two, once complete and not doubtful, is one
    // that no cut or doubtful report may replace.
    bool sound() const { return complete && !doubtful; }
};

}  // namespace zkrsum
