// The network adapters with their addresses, gateways, DHCP and DNS.
#include <winsock2.h>
#include <iphlpapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "Devices.h"
#include "Items.h"
#include "SurveyContext.h"
#include "TextUtil.h"

namespace zkr {

namespace devices {

namespace {

// A fixed field of the record as text, within the field.
// The adapter's address bytes as "00-40-05-1A-2B-FF", as many as it has.
std::string HardwareAddress(const IP_ADAPTER_INFO& adapter)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    UINT length = adapter.AddressLength < MAX_ADAPTER_ADDRESS_LENGTH ? adapter.AddressLength : MAX_ADAPTER_ADDRESS_LENGTH;
    for (UINT i = 0; i < length; ++i) {
        if (i)
            text += '-';
        text += kDigits[adapter.Address[i] >> 4];
        text += kDigits[adapter.Address[i] & 0x0F];
    }
    return text;
}

}  // namespace

std::vector<std::string> AddressesOf(const IP_ADDR_STRING* list)
{
    std::vector<std::string> addresses;
    for (const IP_ADDR_STRING* entry = list; entry; entry = entry->Next) {
        std::string address = FixedText(entry->IpAddress.String);
        if (!address.empty())
            addresses.push_back(address);
    }
    return addresses;
}

std::string NetAdapterLines(const IP_ADAPTER_INFO& adapter, const std::vector<std::string>& dns, bool dnsKnown)
{
    std::string lines = "  アダプタ：" + OneLine(FixedText(adapter.Description)) + "\n";
    lines += "    アダプタアドレス：" + HardwareAddress(adapter) + "\n";
    for (const IP_ADDR_STRING* entry = &adapter.IpAddressList; entry; entry = entry->Next)
        lines += "    ＩＰアドレス：" + FixedText(entry->IpAddress.String) + " " + FixedText(entry->IpMask.String) + "\n";
    for (const IP_ADDR_STRING* entry = &adapter.GatewayList; entry; entry = entry->Next)
        lines += "    ゲートウエイ：" + FixedText(entry->IpAddress.String) + "\n";
    lines += std::string("    ＤＨＣＰ：") + (adapter.DhcpEnabled ? "有効" : "無効") + "\n";
    if (adapter.DhcpEnabled)
        lines += "    ＤＨＣＰサーバ：" + FixedText(adapter.DhcpServer.IpAddress.String) + "\n";
    if (!dnsKnown)
        lines += std::string("    ＤＮＳサーバ：") + kUnavailable + "\n";
    for (const std::string& server : dns)
        lines += "    ＤＮＳサーバ：" + server + "\n";
    return lines;
}

}  // namespace devices

namespace {

using GetAdaptersInfoFunction = DWORD(WINAPI*)(PIP_ADAPTER_INFO, PULONG);
using GetPerAdapterInfoFunction = DWORD(WINAPI*)(ULONG, PIP_PER_ADAPTER_INFO, PULONG);
using GetNetworkParamsFunction = DWORD(WINAPI*)(PFIXED_INFO, PULONG);


// A record the calls fill, aligned for their structures, of the size they
// ask for: the list may grow between the calls, so a few tries.
// The last call's result goes to *last, when given.
template <typename Call>
bool Fill(Call call, std::vector<unsigned long long>* buffer, DWORD* last = nullptr)
{
    ULONG size = static_cast<ULONG>(buffer->size() * sizeof(unsigned long long));
    DWORD result = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < 4; ++attempt) {
        result = call(buffer->empty() ? nullptr : buffer->data(), &size);
        if (result != ERROR_BUFFER_OVERFLOW || size == 0)
            break;
        buffer->assign((size + 7) / 8 + 1, 0);
        size = static_cast<ULONG>(buffer->size() * sizeof(unsigned long long));
    }
    if (last)
        *last = result;
    return result == ERROR_SUCCESS && !buffer->empty();
}

}  // namespace

void SurveyContext::CollectNetAdapters()
{
    report.Append("ネットワークアダプタの情報\n");
    SystemLibrary helper(systemDir, RunTimeFunction::AdaptersInfo);
    auto adaptersInfo = helper.Get<GetAdaptersInfoFunction>(RunTimeFunction::AdaptersInfo);
    std::vector<unsigned long long> adapters;
    if (!adaptersInfo) {
        report.Append("  アダプタ：").Append(kUnavailable).Append("\n\n");
        return;
    }
    // No adapter is an answer (ERROR_NO_DATA: the heading alone); a call
    // that fails otherwise is none.
    DWORD listed = ERROR_SUCCESS;
    Fill([&](void* b, ULONG* size) { return adaptersInfo(static_cast<PIP_ADAPTER_INFO>(b), size); }, &adapters,
         &listed);
    if (listed != ERROR_SUCCESS && listed != ERROR_NO_DATA) {
        report.Append("  アダプタ：").Append(kUnavailable).Append("\n\n");
        return;
    }

    // The DNS servers of the whole machine, for adapters that name none.
    std::vector<std::string> machineDns;
    bool machineDnsKnown = false;
    if (auto networkParams = helper.Get<GetNetworkParamsFunction>(RunTimeFunction::NetworkParams)) {
        std::vector<unsigned long long> fixed;
        if (Fill([&](void* b, ULONG* size) { return networkParams(static_cast<PFIXED_INFO>(b), size); }, &fixed)) {
            machineDns = devices::AddressesOf(&reinterpret_cast<const FIXED_INFO*>(fixed.data())->DnsServerList);
            machineDnsKnown = true;
        }
    }
    auto perAdapter = helper.Get<GetPerAdapterInfoFunction>(RunTimeFunction::PerAdapterInfo);
    const IP_ADAPTER_INFO* adapter = adapters.empty() ? nullptr : reinterpret_cast<const IP_ADAPTER_INFO*>(adapters.data());
    for (; adapter; adapter = adapter->Next) {
        std::vector<std::string> dns;
        bool ownAnswered = false;
        if (perAdapter) {
            std::vector<unsigned long long> own;
            if (Fill([&](void* b, ULONG* size) { return perAdapter(adapter->Index, static_cast<PIP_PER_ADAPTER_INFO>(b), size); },
                     &own)) {
                ownAnswered = true;
                dns = devices::AddressesOf(&reinterpret_cast<const IP_PER_ADAPTER_INFO*>(own.data())->DnsServerList);
            }
        }
        bool dnsKnown = ownAnswered || machineDnsKnown;
        report.Append(devices::NetAdapterLines(*adapter, dns.empty() ? machineDns : dns, dnsKnown));
    }
    report.Append("\n");
}

}  // namespace zkr
