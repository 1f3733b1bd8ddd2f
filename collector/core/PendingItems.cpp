// Survey items whose collectors are still to come: each appends nothing yet.
#include "SurveyContext.h"

void SurveyContext::CollectPrinter() {}
void SurveyContext::CollectRas() {}
void SurveyContext::CollectTCPIPReg() {}
void SurveyContext::CollectWinsock() {}
void SurveyContext::CollectNetbios() {}
void SurveyContext::CollectWinipcfg() {}
void SurveyContext::CollectWorkgroup() {}
