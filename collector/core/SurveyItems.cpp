#include "SurveyItems.h"

#include "SurveyContext.h"

namespace zkr {

using C = SurveyContext;
using S = SurveySettings;

const SurveyItem kSurveyItems[kSurveyItemCount] = {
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
};

}  // namespace zkr
