// Message boxes for failures of the collector itself.  Each box has no owner
// window, the product title as caption and an OK button only.
#pragma once
#include <windows.h>

namespace zkr {

void ShowError(const char* text);
void ShowInfo(const char* text);
// When result is zero: an error box "<call> Error Code =<GetLastError()>".
void ShowApiFailure(BOOL result, const char* call);

}  // namespace zkr
