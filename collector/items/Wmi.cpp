#include "Wmi.h"

#include <objbase.h>
#include <oleauto.h>
#include <process.h>
#include <wbemcli.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

#include "Items.h"

namespace zkr {

namespace wmi {

namespace {

// WbemLocator and IWbemLocator, written here so that no import library of
// WMI's is linked.
const CLSID kWbemLocator = {0x4590f811, 0x1d3a, 0x11d0, {0x89, 0x1f, 0x00, 0xaa, 0x00, 0x4b, 0x2e, 0x24}};
const IID kIWbemLocator = {0xdc12a687, 0x737f, 0x11cf, {0x88, 0x4d, 0x00, 0xaa, 0x00, 0x4b, 0x2e, 0x24}};

using SysAllocStringFunction = BSTR(WINAPI*)(const OLECHAR*);
using SysFreeStringFunction = void(WINAPI*)(BSTR);
using VariantClearFunction = HRESULT(WINAPI*)(VARIANTARG*);
using CoSetProxyBlanketFunction = HRESULT(WINAPI*)(IUnknown*, DWORD, DWORD, OLECHAR*, DWORD, DWORD,
                                                   RPC_AUTH_IDENTITY_HANDLE, DWORD);

// A query's requests and answers, shared by the caller and the worker and
// deleted by whichever lets go last: a worker given up keeps it.
struct Job {
    LONG references = 2;
    std::vector<Request> requests;
    std::vector<Answer> answers;
};

void Release(Job* job)
{
    if (InterlockedDecrement(&job->references) == 0)
        delete job;
}

// 1 while a worker lives; a worker given up keeps it until it ends.
LONG workerRunning = 0;

// An interface pointer released when it goes out of scope.
template <typename Interface>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr()
    {
        if (pointer)
            pointer->Release();
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    Interface** out() { return &pointer; }
    Interface* operator->() const { return pointer; }
    Interface* get() const { return pointer; }

private:
    Interface* pointer = nullptr;
};

// oleaut32's string and variant functions, looked up in the library the
// worker loads and keeps until it ends.
class Automation {
public:
    Automation() : library(nullptr, RunTimeFunction::SysAllocString)
    {
        allocString = library.Get<SysAllocStringFunction>(RunTimeFunction::SysAllocString);
        freeString = library.Get<SysFreeStringFunction>(RunTimeFunction::SysFreeString);
        variantClear = library.Get<VariantClearFunction>(RunTimeFunction::VariantClear);
    }
    Automation(const Automation&) = delete;
    Automation& operator=(const Automation&) = delete;
    bool usable() const { return allocString && freeString && variantClear; }

    SysAllocStringFunction allocString = nullptr;
    SysFreeStringFunction freeString = nullptr;
    VariantClearFunction variantClear = nullptr;

private:
    SystemLibrary library;
};

// A BSTR freed when it goes out of scope.
class Bstr {
public:
    Bstr(const Automation& automation, const std::wstring& text)
        : automation(automation), text(automation.allocString(text.c_str()))
    {
    }
    ~Bstr()
    {
        if (text)
            automation.freeString(text);
    }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR get() const { return text; }

private:
    const Automation& automation;
    BSTR text;
};

// A VARIANT cleared when it goes out of scope.
class Variant {
public:
    explicit Variant(const Automation& automation) : automation(automation)
    {
        ZeroMemory(&value, sizeof value);  // VT_EMPTY, as VariantInit (oleaut32's) leaves it
    }
    ~Variant() { automation.variantClear(&value); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    VARIANT value;

private:
    const Automation& automation;
};

std::wstring Wide(const std::string& text)
{
    int size = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(size > 0 ? size : 0, L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], size);
    return wide;
}

std::string Narrow(const wchar_t* text, int length)
{
    int size = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string narrow(size > 0 ? size : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, text, length, &narrow[0], size, nullptr, nullptr);
    return narrow;
}

std::string BstrText(BSTR text)
{
    // A BSTR's length stands before its characters.
    if (!text)
        return std::string();
    return Narrow(text, static_cast<int>(reinterpret_cast<const UINT*>(text)[-1] / sizeof(wchar_t)));
}

// One element of a type (VT_I4 and the like) at the address, as text; false
// for a type not read.
bool ElementText(VARTYPE type, const void* at, std::string* text)
{
    char number[32];
    switch (type) {
    case VT_BSTR: *text = BstrText(*static_cast<const BSTR*>(at)); return true;
    case VT_I1: std::snprintf(number, sizeof number, "%d", *static_cast<const signed char*>(at)); break;
    case VT_UI1: std::snprintf(number, sizeof number, "%u", *static_cast<const unsigned char*>(at)); break;
    case VT_I2: std::snprintf(number, sizeof number, "%d", *static_cast<const SHORT*>(at)); break;
    case VT_UI2: std::snprintf(number, sizeof number, "%u", *static_cast<const USHORT*>(at)); break;
    case VT_I4:
    case VT_INT: std::snprintf(number, sizeof number, "%ld", static_cast<long>(*static_cast<const LONG*>(at))); break;
    case VT_UI4:
    case VT_UINT:
        std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(*static_cast<const ULONG*>(at)));
        break;
    case VT_I8: std::snprintf(number, sizeof number, "%" PRId64, *static_cast<const std::int64_t*>(at)); break;
    case VT_UI8: std::snprintf(number, sizeof number, "%" PRIu64, *static_cast<const std::uint64_t*>(at)); break;
    case VT_BOOL: std::snprintf(number, sizeof number, "%s", *static_cast<const VARIANT_BOOL*>(at) ? "1" : "0"); break;
    default: return false;
    }
    *text = number;
    return true;
}

Property PropertyOf(const VARIANT& value)
{
    Property property;
    VARTYPE type = value.vt & VT_TYPEMASK;
    if (value.vt & VT_ARRAY) {
        // A one-dimensional array, read through the record itself.
        const SAFEARRAY* array = value.parray;
        if (!array || array->cDims != 1 || !array->pvData)
            return property;
        std::string joined;
        for (ULONG i = 0; i < array->rgsabound[0].cElements; ++i) {
            std::string element;
            if (!ElementText(type, static_cast<const char*>(array->pvData) + i * array->cbElements, &element))
                return property;
            joined += (i ? "," : "") + element;
        }
        property.present = true;
        property.text = joined;
        return property;
    }
    if (value.vt == VT_BSTR) {
        property.present = true;
        property.text = BstrText(value.bstrVal);
    } else if (!(value.vt & VT_BYREF)) {
        property.present = ElementText(value.vt, &value.bVal, &property.text);
    }
    return property;
}

void Ask(const Automation& automation, IWbemServices* services, CoSetProxyBlanketFunction blanket,
         const Request& request, Answer* answer)
{
    std::string query = "SELECT * FROM " + request.className;
    Bstr language(automation, L"WQL"), text(automation, Wide(query));
    if (!language.get() || !text.get())
        return;
    ComPtr<IEnumWbemClassObject> objects;
    if (FAILED(services->ExecQuery(language.get(), text.get(), WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY,
                                   nullptr, objects.out())) ||
        !objects.get())
        return;
    if (blanket)
        blanket(objects.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    std::vector<std::wstring> names;
    for (const std::string& name : request.properties)
        names.push_back(Wide(name));
    answer->answered = true;
    for (;;) {
        ComPtr<IWbemClassObject> object;
        ULONG returned = 0;
        if (objects->Next(static_cast<LONG>(WBEM_INFINITE), 1, object.out(), &returned) != WBEM_S_NO_ERROR ||
            returned != 1 || !object.get())
            break;
        Object properties;
        for (const std::wstring& name : names) {
            Variant value(automation);
            properties.push_back(SUCCEEDED(object->Get(name.c_str(), 0, &value.value, nullptr, nullptr))
                                     ? PropertyOf(value.value)
                                     : Property());
        }
        answer->objects.push_back(std::move(properties));
    }
}

void Run(Job* job)
{
    Automation automation;
    if (!automation.usable())
        return;
    // ole32 is imported: loaded already.
    auto blanket = LookUpLoaded<CoSetProxyBlanketFunction>(RunTimeFunction::CoSetProxyBlanket);
    if (FAILED(CoInitialize(nullptr)))
        return;
    {
        ComPtr<IWbemLocator> locator;
        ComPtr<IWbemServices> services;
        Bstr where(automation, L"ROOT\\CIMV2");
        if (SUCCEEDED(CoCreateInstance(kWbemLocator, nullptr, CLSCTX_INPROC_SERVER, kIWbemLocator,
                                       reinterpret_cast<void**>(locator.out()))) &&
            locator.get() && where.get() &&
            SUCCEEDED(locator->ConnectServer(where.get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                             services.out())) &&
            services.get()) {
            if (blanket)
                blanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                        RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
            for (size_t i = 0; i < job->requests.size(); ++i)
                Ask(automation, services.get(), blanket, job->requests[i], &job->answers[i]);
        }
    }
    CoUninitialize();
}

unsigned __stdcall Work(void* parameter)
{
    Job* job = static_cast<Job*>(parameter);
    try {
        Run(job);
    } catch (...) {
        // Out of memory: what was answered stays.
    }
    Release(job);
    InterlockedExchange(&workerRunning, 0);
    return 0;
}

}  // namespace

std::vector<Answer> Query(const std::vector<Request>& requests, DWORD timeoutMs, const Waiter& wait)
{
    std::vector<Answer> none(requests.size());
    if (requests.empty() || InterlockedExchange(&workerRunning, 1) != 0)
        return none;  // a worker given up still runs: WMI does not answer
    Job* job = new (std::nothrow) Job;
    if (!job) {
        InterlockedExchange(&workerRunning, 0);
        return none;
    }
    job->requests = requests;
    job->answers.resize(requests.size());
    unsigned id = 0;
    HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 256 * 1024, Work, job, 0, &id));
    if (!thread) {
        delete job;
        InterlockedExchange(&workerRunning, 0);
        return none;
    }
    DWORD waited = wait ? wait(thread, timeoutMs) : WaitForSingleObject(thread, timeoutMs);
    CloseHandle(thread);
    std::vector<Answer> answers = waited == WAIT_OBJECT_0 ? std::move(job->answers) : std::move(none);
    Release(job);
    return answers;
}

bool FirstText(const Answer& answer, size_t property, std::string* text)
{
    for (const Object& object : answer.objects)
        if (property < object.size() && object[property].present) {
            *text = object[property].text;
            return true;
        }
    text->clear();
    return false;
}

}  // namespace wmi

}  // namespace zkr
