// The network adapters with their addresses, gateways, DHCP and DNS.
#include "Items.h"
#include "SurveyContext.h"

namespace zkr {

void SurveyContext::CollectNetAdapters()
{
    report.Append("ネットワークアダプタの情報\n");
    report.Append("  アダプタ：").Append(kUnavailable).Append("\n\n");
}

}  // namespace zkr
