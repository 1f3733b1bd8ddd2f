#include "Messages.h"

#include "Product.h"
#include "TextUtil.h"

namespace zkr {

void ShowError(const char* text)
{
    MessageBoxA(nullptr, text, ZKR_PRODUCT_TITLE, MB_OK | MB_ICONERROR);
}

void ShowInfo(const char* text)
{
    MessageBoxA(nullptr, text, ZKR_PRODUCT_TITLE, MB_OK | MB_ICONINFORMATION);
}

void ShowApiFailure(BOOL result, const char* call)
{
    if (result)
        return;
    DWORD error = GetLastError();
    ShowError(Format(msg::kCallFailed, call, static_cast<int>(error)).c_str());
}

}  // namespace zkr
