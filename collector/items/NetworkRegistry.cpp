// The TCP/IP settings and the workgroup, read from the registry layout of
// Windows 95 and 98.  Windows NT keeps them elsewhere: there both items
// write their refusal without touching the registry.
#include <string>

#include "Items.h"
#include "RegKey.h"
#include "SurveyContext.h"

namespace zkr {

namespace {

const char kClassKey[] = "System\\CurrentControlSet\\Services\\Class";
const char kMstcpKey[] = "System\\CurrentControlSet\\Services\\VxD\\MSTCP";
const char kTcpipValues[][16] = {"IPAddress", "IPMask", "DefaultGateway"};

// Names and data are read into 260-byte buffers: what does not fit there
// (259 bytes of text and the terminator) is not read.
const size_t kRegTextSize = MAX_PATH;

// A value as a text of at most 259 bytes; empty when missing or too long.
std::string ReadRegText(const RegKey& key, const char* name)
{
    std::string data;
    if (key.QueryValue(name, data) != ERROR_SUCCESS || data.size() > kRegTextSize)
        return std::string();
    data = data.substr(0, data.find('\0'));
    return data.size() < kRegTextSize ? data : std::string();
}

}  // namespace

void SurveyContext::CollectTCPIPReg()
{
    report.Append("ＴＣＰ／ＩＰのレジストリ情報\n");
    if (IsNTPlatform(osVersion)) {
        report.Append(kNTRefusal);
        return;
    }
    RegKey instances;
    if (instances.Open(HKEY_LOCAL_MACHINE, "Enum\\Network\\MSTCP") != ERROR_SUCCESS) {
        report.Append("  HKEY_LOCAL_MACHINE\\Enum\\Network\\MSTCP Open Error\n\n");
        return;
    }
    // The class keys are opened below the Class key itself, so that a Driver
    // text of any length names its own key and is never cut into another's.
    RegKey classes;
    classes.Open(HKEY_LOCAL_MACHINE, kClassKey);

    std::string name;
    for (DWORD index = 0;; ++index) {
        LONG got = instances.EnumKey(index, name);
        if (got == ERROR_NO_MORE_ITEMS)
            break;
        RegKey instance;
        if (got != ERROR_SUCCESS || name.size() >= kRegTextSize ||
            instance.OpenIn(instances, name.c_str()) != ERROR_SUCCESS)
            continue;
        std::string description = ReadRegText(instance, "DeviceDesc");
        if (description.empty() || lstrcmpiA(description.c_str(), "TCP/IP") != 0)
            continue;
        std::string driver = ReadRegText(instance, "Driver");

        RegKey classKey;
        if (classes.isOpen() && !driver.empty())
            classKey.OpenIn(classes, driver.c_str());
        report.Append("  HKEY_LOCAL_MACHINE\\").Append(kClassKey).Append("\\").AppendValue(driver).Append(" の一部\n");
        for (const char* value : kTcpipValues) {
            std::string text = classKey.isOpen() ? ReadRegText(classKey, value) : std::string();
            report.Append("    ").Append(value).Append("=").AppendValue(text).Append("\n");
        }
    }
    instances.Close();
    classes.Close();

    RegKey mstcp;
    mstcp.Open(HKEY_LOCAL_MACHINE, kMstcpKey);
    report.Append("  HKEY_LOCAL_MACHINE\\").Append(kMstcpKey).Append(" の文字列全部\n");
    if (mstcp.isOpen()) {
        RegKey::Value value;
        for (DWORD index = 0;; ++index) {
            LONG got = mstcp.EnumValue(index, value);
            if (got == ERROR_NO_MORE_ITEMS)
                break;
            if (got != ERROR_SUCCESS || value.type != REG_SZ || value.name.size() >= kRegTextSize ||
                value.data.size() > kRegTextSize)
                continue;
            std::string text = value.data.substr(0, value.data.find('\0'));
            if (text.size() >= kRegTextSize)
                continue;
            report.Append("    ").AppendValue(value.name).Append("：").AppendValue(text).Append("\n");
        }
    }
    report.Append("\n");
}

void SurveyContext::CollectWorkgroup()
{
    report.Append("ワークグループ：");
    if (IsNTPlatform(osVersion)) {
        report.Append(kNTRefusal);
        return;
    }
    RegKey vnetsup;
    if (vnetsup.Open(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\VxD\\VNETSUP") != ERROR_SUCCESS) {
        report.Append("レジストリオープンエラー\n\n");
        return;
    }
    report.AppendValue(ReadRegText(vnetsup, "Workgroup")).Append("\n\n");
}

}  // namespace zkr
