/*
 * Ties each key of ZKR.ini to its settings flag and to the SurveyContext operation that collects
 * its section, in one constant table. Callers reach the rows through kSurveyItems, whose begin and
 * end let RunSurvey walk them in a range for. Two compile-time checks keep the table and
 * SurveyFlags in step.
 */
#include "SurveyItems.h"

#include <iterator>

#include "SurveyContext.h"

namespace zkr {

namespace {

using C = SurveyContext;
using S = SurveySettings;

// DriveN has a null collector, so RunSurvey passes over it even when its flag is on.
constexpr SurveyItem kRows[] = {
    {"OEMInfo", "OS", &S::OEMInfo, &C::CollectOEMInfo},
    {"OSVer", "OS", &S::OSVer, &C::CollectOSVer},
    {"OSDir", "OS", &S::OSDir, &C::CollectOSDir},
    {"IEVer", "OS", &S::IEVer, &C::CollectIEVer},
    {"ComputerName", "ID", &S::ComputerName, &C::CollectComputerName},
    {"UserName", "ID", &S::UserName, &C::CollectUserName},
    {"Screen", "Hardware", &S::Screen, &C::CollectScreen},
    {"Memory", "Hardware", &S::Memory, &C::CollectMemory},
    {"Drive", "Hardware", &S::Drive, &C::CollectDrive},
    {"DriveN", "Hardware", &S::DriveN, nullptr},
    {"Printer", "Hardware", &S::Printer, &C::CollectPrinter},
    {"Ras", "Hardware", &S::Ras, &C::CollectRas},
    {"TCPIPReg", "Network", &S::TCPIPReg, &C::CollectTCPIPReg},
    {"Winsock", "Network", &S::Winsock, &C::CollectWinsock},
    {"Netbios", "Network", &S::Netbios, &C::CollectNetbios},
    {"Winipcfg", "Network", &S::Winipcfg, &C::CollectWinipcfg},
    {"Workgroup", "Network", &S::Workgroup, &C::CollectWorkgroup},
    {"RootDir", "Software", &S::RootDir, &C::CollectRootDir},
    {"ProgramFiles", "Software", &S::ProgramFiles, &C::CollectProgramFiles},
    {"StartMenu", "Software", &S::StartMenu, &C::CollectStartMenu},
    {"Application", "Software", &S::Application, &C::CollectApplication},
    {"Firmware", "Machine", &S::Firmware, &C::CollectFirmware},
    {"Processor", "Machine", &S::Processor, &C::CollectProcessor},
    {"MemoryModules", "Machine", &S::MemoryModules, &C::CollectMemoryModules},
    {"Disks", "Machine", &S::Disks, &C::CollectDisks},
    {"Monitors", "Machine", &S::Monitors, &C::CollectMonitors},
    {"NetAdapters", "Machine", &S::NetAdapters, &C::CollectNetAdapters},
};

// Compares each pair of rows once, with j starting after i so that no row meets itself; constexpr,
// as the static_assert below needs its result.
constexpr bool EachRowHasAFlagOfItsOwn()
{
    for (size_t i = 0; i < std::size(kRows); ++i)
        for (size_t j = i + 1; j < std::size(kRows); ++j)
            if (kRows[i].flag == kRows[j].flag)
                return false;
    return true;
}
// SurveyFlags holds only the items' flags: as many flags as rows, no two
// rows on one flag, so that every flag is read from its key and none is
// left without one.
static_assert(sizeof(SurveyFlags) == std::size(kRows) * sizeof(bool),
              "one row of the item table for every flag of SurveyFlags");
// The size check alone would let through a table that names one flag twice and leaves another out,
// since the count still fits.
static_assert(EachRowHasAFlagOfItsOwn(), "no two rows of the item table on one flag");

}  // namespace

const SurveyItem* SurveyItemRows::begin() const { return std::begin(kRows); }
const SurveyItem* SurveyItemRows::end() const { return std::end(kRows); }

// The extern declaration in the header gives this const object external linkage; without it the
// name would be local to this file.
const SurveyItemRows kSurveyItems{};

}  // namespace zkr
