// The host name and address as Winsock 1.1 gives them, and every LAN
// adapter's hardware address as NetBIOS gives it.
#include <windows.h>
#include <winsock.h>
#include <nb30.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Items.h"
#include "SurveyContext.h"
#include "TextUtil.h"

namespace zkr {

namespace {

const WORD kWinsockVersion = 0x0101;

// The address line's text for the entry gethostbyname returned (or null)
// and the error it left.
std::string HostAddressText(const hostent* entry, int error)
{
    if (entry && entry->h_addr_list && entry->h_addr_list[0] && entry->h_length == sizeof(in_addr)) {
        in_addr address;
        std::memcpy(&address, entry->h_addr_list[0], sizeof address);
        const char* dotted = inet_ntoa(address);
        return dotted ? dotted : "取得不能";
    }
    if (entry)
        return "取得不能";
    if (error == WSANO_DATA)
        return "なしまたはDHCPサーバ";
    return Format("取得不能 Error Code =%d", error);
}

// Issues one NetBIOS command on a control block cleared beforehand.
UCHAR IssueNetbios(UCHAR command, UCHAR lana, void* buffer, WORD length, const char* callName = nullptr)
{
    NCB ncb;
    std::memset(&ncb, 0, sizeof ncb);
    ncb.ncb_command = command;
    ncb.ncb_lana_num = lana;
    ncb.ncb_buffer = static_cast<PUCHAR>(buffer);
    ncb.ncb_length = length;
    if (callName)
        std::memcpy(ncb.ncb_callname, callName, std::strlen(callName));
    return Netbios(&ncb);
}

}  // namespace

std::string FormatAdapterAddress(const unsigned char address[6])
{
    char text[18];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", address[0], address[1], address[2],
                  address[3], address[4], address[5]);
    return text;
}

void SurveyContext::CollectWinsock()
{
    report.Append("WinSock による情報取得\n");
    WSADATA data;
    std::memset(&data, 0, sizeof data);
    int started = WSAStartup(kWinsockVersion, &data);
    NoteErrorCode(started, "WSAStartup");
    if (started != 0 || data.wVersion != kWinsockVersion) {
        // Only a successful start is to be matched by a cleanup.
        if (started == 0)
            WSACleanup();
        report.Append("  WinSock Version is lower\n");
        return;
    }

    char hostName[kShortTextSize] = {};
    int named = gethostname(hostName, sizeof hostName);
    NoteErrorCode(named, "gethostname");
    if (named != 0)
        hostName[0] = '\0';
    hostName[sizeof hostName - 1] = '\0';
    report.Append("  ホスト名：").AppendValue(hostName).Append("\n");

    const hostent* entry = gethostbyname(hostName);
    int error = entry ? 0 : WSAGetLastError();
    report.Append("  ＩＰアドレス：").AppendValue(HostAddressText(entry, error)).Append("\n");
    WSACleanup();
    report.Append("\n");
}

void SurveyContext::CollectNetbios()
{
    report.Append("Netbios によるＭａｃアドレスの列挙\n");
    LANA_ENUM adapters;
    std::memset(&adapters, 0, sizeof adapters);
    static_assert(sizeof adapters == 256, "a count and 255 adapter numbers");
    if (IssueNetbios(NCBENUM, 0, &adapters, sizeof adapters) != 0) {
        report.Append("  Enum Failed\n");
        adapters.length = 0;
    }
    for (UCHAR i = 0; i < adapters.length && i < sizeof adapters.lana; ++i) {
        UCHAR lana = adapters.lana[i];
        if (IssueNetbios(NCBRESET, lana, nullptr, 0) != 0)
            report.Append("  Reset Failed\n");
        // Room for the adapter status and its name table; only the first six
        // bytes, the adapter address, are shown.
        unsigned char status[600];
        std::memset(status, 0, sizeof status);
        if (IssueNetbios(NCBASTAT, lana, status, sizeof status, "*") != 0) {
            report.Append("  Astat Failed\n");
            continue;
        }
        report.Append("  ").Append(FormatAdapterAddress(status)).Append("\n");
    }
    report.Append("\n");
}

}  // namespace zkr
