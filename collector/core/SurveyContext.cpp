#include "SurveyContext.h"

#include <shlobj.h>

#include <new>

#include "Messages.h"
#include "SurveyItems.h"
#include "TextUtil.h"

namespace zkr {

namespace {

// The entry lists, surveyed after the items when they hold entries.
struct SurveyList {
    EntryList SurveySettings::*entries;
    void (SurveyContext::*collect)();
};

const SurveyList kSurveyLists[] = {
    {&SurveySettings::directoryEntries, &SurveyContext::CollectDirectories},
    {&SurveySettings::fileEntries, &SurveyContext::CollectFiles},
    {&SurveySettings::includeEntries, &SurveyContext::CollectIncludes},
    {&SurveySettings::registryEntries, &SurveyContext::CollectRegistryKeys},
};

// The context whose step runs now, for the new handler.
SurveyContext* guardedContext = nullptr;

// Sets the guarded context and the new handler for as long as it lives,
// then puts back those before: steps nest (an include within the entries).
class GuardScope {
public:
    GuardScope(SurveyContext* context, std::new_handler handler)
        : outerContext(guardedContext), outerHandler(std::set_new_handler(handler))
    {
        guardedContext = context;
    }
    ~GuardScope()
    {
        guardedContext = outerContext;
        std::set_new_handler(outerHandler);
    }
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;

private:
    SurveyContext* outerContext;
    std::new_handler outerHandler;
};

}  // namespace

const char SurveyContext::kOutOfMemoryLine[] = "  メモリが足りないため、ここで打ち切りました\n\n";

SurveyContext::SurveyContext() : settings(new SurveySettings)
{
    WorkList.sorted = true;
    HoldCushion(kCushionBlocks);
}

void SurveyContext::HoldCushion(int blocks)
{
    // As far as memory allows: a block that does not fit must not make the
    // new handler give up those already taken.
    std::new_handler handler = std::set_new_handler(nullptr);
    for (int i = 0; i < blocks; ++i) {
        if (!memoryCushion[i])
            memoryCushion[i].reset(new (std::nothrow) char[kCushionBlockBytes]);
    }
    std::set_new_handler(handler);
}

bool SurveyContext::ReleaseCushion(int from)
{
    bool released = false;
    for (int i = from; i < kCushionBlocks; ++i) {
        released = released || memoryCushion[i];
        memoryCushion[i].reset();
    }
    return released;
}

SurveyContext::SurveyContext(HINSTANCE instance) : SurveyContext()
{
    GatherFacts();
    AcquireShellAllocator();

    std::string directory = CurrentDirectory();
    ShowApiFailure(!directory.empty(), "GetCurrentDirectory");
    // Without a current directory the file is looked for relative to it anyway.
    std::string settingsPath = directory.empty() ? "ZKR.ini" : SettingsPathIn(directory);
    if (!LoadSettings(settingsPath))
        return;

    FixOutputPath();
    if (!CreateSurveyWindow(instance))
        return;
    ready = true;
}

void SurveyContext::AcquireShellAllocator()
{
    if (FAILED(SHGetMalloc(&shellAllocator))) {
        shellAllocator = nullptr;
        ShowError(msg::kNoShellAllocator);
    }
}

bool SurveyContext::LoadSettings(const std::string& path)
{
    settings.reset(new SurveySettings);
    if (settings->Load(path.c_str()))
        return true;
    ShowError(Format(msg::kSettingsUnreadable, path.c_str()).c_str());
    return false;
}

void SurveyContext::GatherFacts()
{
    osVersion.dwOSVersionInfoSize = sizeof osVersion;
    NoteApiFailure(GetVersionExA(&osVersion), "GetVersionEx");
    NoteApiFailure(GetWindowsDirectoryA(windowsDir, sizeof windowsDir) != 0, "GetWindowsDirectory");
    NoteApiFailure(GetSystemDirectoryA(systemDir, sizeof systemDir) != 0, "GetSystemDirectory");
    DWORD size = sizeof computerName;
    NoteApiFailure(GetComputerNameA(computerName, &size), "GetComputerName");
    size = sizeof userName;
    NoteApiFailure(GetUserNameA(userName, &size), "GetUserName");
}

SurveyContext::~SurveyContext()
{
    ShowApiFailure(font.Close(), "DeleteObject");
    if (mainWindow)
        ShowApiFailure(DestroyWindow(mainWindow), "DestroyWindow");
    if (shellAllocator)
        shellAllocator->Release();
    report.AttachListBox(nullptr);
    // Then the settings with their lists, the scratch list; the report last.
    settings.reset();
    WorkList.Clear();
}

void SurveyContext::RunSurvey()
{
    AppendHeader();
    for (const SurveyItem& item : kSurveyItems) {
        if (item.collect && settings.get()->*item.flag)
            RunGuarded([this, &item] { (this->*item.collect)(); });
    }
    for (const SurveyList& list : kSurveyLists) {
        if ((settings.get()->*list.entries).count() > 0)
            RunGuarded([this, &list] { (this->*list.collect)(); });
    }
    report.FinishDisplay();
    EnterConfirmation();
}

void SurveyContext::OutOfMemory()
{
    std::set_new_handler(nullptr);
    // The cushion first, for the memory line and the steps after it; once
    // that is gone, the reserve, for the throw and the memory line.
    if (guardedContext && !guardedContext->ReleaseCushion(kReserveBlocks))
        guardedContext->ReleaseCushion(0);
    throw std::bad_alloc();
}

void SurveyContext::RunGuarded(const std::function<void()>& step)
{
    GuardScope scope(this, &SurveyContext::OutOfMemory);
    try {
        step();
        HoldCushion(kCushionBlocks);
    } catch (const std::bad_alloc&) {
        // The memory line and the taking back of the reserve fail plainly.
        std::set_new_handler(nullptr);
        WorkList.Clear();
        try {
            // The line that was being built is ended first: the memory line
            // stands on a line of its own.
            if (!report.pending().empty())
                report.Append("\n");
            report.Append(kOutOfMemoryLine);
        } catch (const std::bad_alloc&) {
            // Not even that fits: the report keeps what it has.
        }
        // The cushion's memory stays free for the next steps; taken back
        // after one that ends well.
        HoldCushion(kReserveBlocks);
    }
}

void SurveyContext::Answer()
{
    report.Refresh();
    PumpMessages();
    lastAnswer = GetTickCount();
}

void SurveyContext::KeepAnswering()
{
    if (GetTickCount() - lastAnswer >= kAnswerInterval)
        Answer();
}

DWORD SurveyContext::WaitAnswering(HANDLE object, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        DWORD waited = GetTickCount() - start;
        if (waited >= timeoutMs)
            return WaitForSingleObject(object, 0) == WAIT_OBJECT_0 ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
        DWORD result = MsgWaitForMultipleObjects(1, &object, FALSE, timeoutMs - waited, QS_ALLINPUT);
        if (result == WAIT_OBJECT_0 || result == WAIT_FAILED)
            return result;
        if (result == WAIT_TIMEOUT)
            continue;
        // A message came: answer it, then wait on.
        Answer();
    }
}

void SurveyContext::NoteApiFailure(BOOL result, const char* call)
{
    if (result)
        return;
    DWORD error = GetLastError();
    report.Append("  ").Append(call).Append(" Error Code =").AppendNumber(static_cast<long>(error)).Append("\n");
}

void SurveyContext::NoteErrorCode(LONG code, const char* call)
{
    if (code == 0)
        return;
    report.Append("  ").Append(call).Append(" Error Code =").AppendNumber(code).Append("\n");
}

std::string CurrentDirectory()
{
    DWORD size = GetCurrentDirectoryA(0, nullptr);
    if (size == 0)
        return std::string();
    std::string directory(size, '\0');
    DWORD got = GetCurrentDirectoryA(size, &directory[0]);
    if (got == 0 || got >= size)
        return std::string();
    directory.resize(got);
    return directory;
}

}  // namespace zkr
