// The facts of the machine's own sections (the firmware's system, BIOS,
// board and chassis, the processor, the memory modules), gathered source by
// source and then written: each source fills only what the sources before
// it left unknown, so a value one lacks may come from the next.  Apart from
// SurveyContext so that tests give each source its bytes.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Smbios.h"
#include "Wmi.h"

namespace zkr {

class ReportBuffer;
class SurveyContext;

namespace machine {

// A value, or none when no source gave it (written 「取得不能」).
struct Field {
    bool known = false;
    std::string text;
    // Takes the text unless a source before gave one.
    void Offer(const std::string& value)
    {
        if (!known) {
            known = true;
            text = value;
        }
    }
};

// The firmware's section, its values in the order of the report's lines.
enum FirmwareValue {
    kMaker,
    kProduct,
    kVersion,
    kSerial,
    kUuid,
    kSku,
    kFamily,
    kBiosVendor,
    kBiosVersion,
    kBiosDate,
    kBoardMaker,
    kBoardProduct,
    kBoardSerial,
    kChassis,
    kAssetTag,
    kFirmwareValues
};

struct Firmware {
    std::string source;  // the first source that answered ("SMBIOS 3.2", "WMI", "レジストリ"); "" none
    Field values[kFirmwareValues];
    bool Complete() const;
};

// Each source: true when it answered (and then fills what is still unknown).
bool FirmwareFromSmbios(const smbios::Table& table, Firmware* firmware);
// The classes asked, and their answers in the same order.
std::vector<wmi::Request> FirmwareRequests();
bool FirmwareFromWmi(const std::vector<wmi::Answer>& answers, Firmware* firmware);
// key is HKLM\HARDWARE\DESCRIPTION\System, open.
bool FirmwareFromRegistry(HKEY key, Firmware* firmware);

// The BIOS's date as yyyy/mm/dd from the forms firmware, WMI and the
// registry write (mm/dd/yyyy, mm/dd/yy, CIM's yyyymmddHHMMSS.mmmmmm±UUU,
// yyyy-mm-dd, yyyy/mm/dd); else the text as it stands.
std::string BiosDate(const std::string& text);
// The chassis' kind of a type number (SMBIOS's, WMI's ChassisTypes).
std::string ChassisText(unsigned kind);
// 識別子's value: "UUID <uuid>" for a real UUID, else "シリアル番号
// <serial>" for a real serial number, else 「なし」; the placeholder rules
// are Smbios.h's.
std::string Identity(const Firmware& firmware);
// The whole section.
void AppendFirmware(const Firmware& firmware, ReportBuffer& report);

// What CPUID told, or nothing.
struct CpuidFacts {
    bool present = false;
    std::string vendor, brand;
    unsigned family = 0, model = 0, stepping = 0;
    bool x64 = false;
};

// The processor's section.
struct Processor {
    Field name, vendor, clockMHz, packages, cores, logical, x64;
};
// CPUID's facts: the name, the vendor, long mode (and, when the brand
// string is missing, the name made of the vendor and the signature).
void ProcessorFromCpuid(const CpuidFacts& facts, Processor* processor);
// The name CPUID's signature makes ("GenuineIntel Family 6 Model 158
// Stepping 10"), for a processor no earlier source named.
void ProcessorNameFromSignature(const CpuidFacts& facts, Processor* processor);
// key is HKLM\HARDWARE\DESCRIPTION\System\CentralProcessor\0, open.
void ProcessorFromRegistry(HKEY key, Processor* processor);
void ProcessorFromSmbios(const smbios::Table& table, Processor* processor);
// GetLogicalProcessorInformation's records, as the system gives them.
void ProcessorFromRelations(const void* records, size_t bytes, Processor* processor);
std::vector<wmi::Request> ProcessorRequests();
void ProcessorFromWmi(const std::vector<wmi::Answer>& answers, Processor* processor);
void AppendProcessor(const Processor& processor, ReportBuffer& report);

// The memory modules' section.
struct Module {
    Field slot, sizeMB, kind, speedMHz, maker, part, serial;
    std::uint64_t megabytes = 0;  // when sizeMB is known
};
struct Memory {
    bool answered = false;  // a source listed the modules
    std::vector<Module> modules;
    std::uint64_t systemBytes = 0;
};
// The installed modules of type 17 (empty slots left out); false when the
// table has no memory device.
bool ModulesFromSmbios(const smbios::Table& table, Memory* memory);
std::vector<wmi::Request> ModuleRequests();
bool ModulesFromWmi(const std::vector<wmi::Answer>& answers, Memory* memory);
void AppendModules(const Memory& memory, ReportBuffer& report);

// The system's SMBIOS tables (GetSystemFirmwareTable 'RSMB'); none where
// the system lacks the call.
smbios::Table ReadFirmwareTables();
// A WMI query that keeps the survey's window answering while it waits.
std::vector<wmi::Answer> AskWmi(SurveyContext& survey, const std::vector<wmi::Request>& requests);

}  // namespace machine

}  // namespace zkr
