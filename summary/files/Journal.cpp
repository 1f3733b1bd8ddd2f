#include "core/Timing.h"
#include "files/Journal.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

#include "core/Text.h"
#include "files/Folders.h"
#include "files/Handle.h"
#include "files/OutputNames.h"
#include "files/Paths.h"

namespace zkrsum {

namespace journal {

namespace {

const char kMagic[] = "ZKRSum journal 1\r\n";
const char kPhaseEnd = '-';
const char kDropFile = 'F';
const char kDropFolder = 'T';
const char kPlanEnd = '.';
const char kPhaseDone = '+';
const char kUndoing = 'U';
// The most a journal may hold: a step for each page of a large fleet.
const DWORD kJournalLimit = 256u * 1024 * 1024;

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Encode(const Plan& plan)
{
    std::string text = kMagic;
    for (const Phase& phase : plan.phases) {
        for (const Step& step : phase) {
            text += static_cast<char>(step.kind);
            text += '\t' + step.from;
            if (step.kind == Step::kMove)
                text += '\t' + step.to;
            text += "\r\n";
        }
        text += kPhaseEnd;
        text += "\r\n";
    }
    for (const std::string& file : plan.dropFiles)
        text += std::string(1, kDropFile) + '\t' + file + "\r\n";
    for (const std::string& folder : plan.dropFolders)
        text += std::string(1, kDropFolder) + '\t' + folder + "\r\n";
    text += kPlanEnd;
    text += "\r\n";
    return text;
}

// A journal's text as its plan and marks; false for text that is no plan
// of a journal (*complete false: it was cut before its plan's end).
bool Decode(const std::string& text, Plan* plan, std::string* marks, bool* complete)
{
    *complete = false;
    if (text.compare(0, sizeof kMagic - 1, kMagic) != 0)
        return false;
    size_t at = sizeof kMagic - 1;
    Phase phase;
    while (at < text.size()) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            return true;  // cut in a line: no step was taken
        std::string line = text.substr(at, end - at);
        at = end + 2;
        if (line.size() == 1 && line[0] == kPlanEnd) {
            *complete = true;
            *marks = text.substr(at);
            return phase.empty();
        }
        if (line.size() == 1 && line[0] == kPhaseEnd) {
            plan->phases.push_back(std::move(phase));
            phase.clear();
            continue;
        }
        if (line.size() < 3 || line[1] != '\t')
            return false;
        std::string rest = line.substr(2);
        size_t tab = rest.find('\t');
        switch (line[0]) {
        case Step::kMove:
            if (tab == std::string::npos)
                return false;
            phase.push_back({Step::kMove, rest.substr(0, tab), rest.substr(tab + 1)});
            break;
        case Step::kMakeFolder:
            phase.push_back({Step::kMakeFolder, rest, std::string()});
            break;
        case kDropFile:
            plan->dropFiles.push_back(rest);
            break;
        case kDropFolder:
            plan->dropFolders.push_back(rest);
            break;
        default:
            return false;
        }
    }
    return true;
}

// The first part of a relative name ("pages\3F\x.html": "pages").
std::string FirstPart(const std::string& relative)
{
    return relative.substr(0, relative.find('\\'));
}

// A temporary file or folder, the new pages' folder, or what stands in the
// pages' folders (a page that no page of the run is any more).
bool IsDroppable(const std::string& relative)
{
    std::string first = FirstPart(relative);
    if (IsTemporaryName(first) || text::NameKey(relative) == text::NameKey(output::kNewPagesFolder))
        return true;
    if (first == relative)
        return false;
    for (const char* folder : {output::kPagesFolder, output::kNewPagesFolder, output::kPreviousPagesFolder})
        if (text::NameKey(first) == text::NameKey(folder))
            return true;
    return false;
}

bool Valid(const Plan& plan, const std::vector<std::string>& outputs)
{
    for (const Phase& phase : plan.phases)
        for (const Step& step : phase)
            if (!IsOwnName(step.from, outputs) || (step.kind == Step::kMove && !IsOwnName(step.to, outputs)))
                return false;
    for (const auto* list : {&plan.dropFiles, &plan.dropFolders})
        for (const std::string& name : *list)
            if (!IsOwnName(name, outputs) || !IsDroppable(name))
                return false;
    return true;
}

// The journal's file, open for the marks.
class JournalFile {
public:
    explicit JournalFile(const std::string& path) : path(path) {}
    bool Create(const std::string& text)
    {
        handle.reset(new FileHandle(
            CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)));
        return handle->get() != INVALID_HANDLE_VALUE && Put(text) && FlushFileBuffers(handle->get());
    }
    bool Append()
    {
        handle.reset(new FileHandle(
            CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
        return handle->get() != INVALID_HANDLE_VALUE &&
               SetFilePointer(handle->get(), 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER;
    }
    // A mark, flushed: a phase ended, or the undoing began.
    bool Mark(char mark) { return Put(std::string(1, mark)) && FlushFileBuffers(handle->get()); }
    // Closes and removes the journal: nothing is left to finish.
    void Remove()
    {
        handle.reset();
        DeleteFileA(path.c_str());
    }

private:
    bool Put(const std::string& bytes)
    {
        DWORD wrote = 0;
        return WriteFile(handle->get(), bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) &&
               wrote == bytes.size();
    }

    std::string path;
    std::unique_ptr<FileHandle> handle;
};

bool Fail(const std::string& path, Failure* failed, DWORD error = 0)
{
    failed->path = path;
    failed->error = error ? error : GetLastError();
    return false;
}

// Takes a step of a journal found again: a move already taken (nothing at
// its source) is passed over.
bool Redo(const std::string& folder, const Step& step, Failure* failed)
{
    std::string from = JoinPath(folder, step.from);
    if (step.kind == Step::kMakeFolder)
        return CreateDirectoryA(from.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS ||
               Fail(from, failed);
    std::string to = JoinPath(folder, step.to);
    if (!Exists(from))
        return true;
    if (Exists(to))
        return Fail(to, failed, ERROR_ALREADY_EXISTS);
    return MoveFileA(from.c_str(), to.c_str()) || Fail(from, failed);
}

// Undoes a step: a folder made goes when it is empty.  A move not known
// to be taken (a journal found again) is told by what stands at its two
// names; one known taken whose first name is not free again (a later step
// could not be undone) cannot be undone either.  A move that cannot be
// undone is added to failed->stranded (the first also names the failure).
bool Undo(const std::string& folder, const Step& step, bool taken, Failure* failed)
{
    std::string from = JoinPath(folder, step.from);
    if (step.kind == Step::kMakeFolder) {
        RemoveDirectoryA(from.c_str());
        return true;
    }
    std::string to = JoinPath(folder, step.to);
    if (!Exists(to))
        return true;
    DWORD error = ERROR_ALREADY_EXISTS;
    if (Exists(from)) {
        if (!taken)
            return true;
    } else if (MoveFileA(to.c_str(), from.c_str())) {
        return true;
    } else {
        error = GetLastError();
    }
    if (failed->stranded.empty())
        Fail(to, failed, error);
    failed->stranded.push_back({from, to, error});
    return false;
}

// Undoes the steps of the plan up to (not including) phase `phase`, step
// `step`, last first; each is tried, whatever failed before it.  taken:
// they are known to have been taken.
bool UndoUpTo(const std::string& folder, const Plan& plan, size_t phase, size_t step, bool taken, Failure* failed)
{
    bool ok = true;
    for (size_t p = std::min(phase + 1, plan.phases.size()); p-- > 0;) {
        const Phase& steps = plan.phases[p];
        size_t end = p == phase ? step : steps.size();
        for (size_t s = end; s-- > 0;)
            ok = Undo(folder, steps[s], taken, failed) && ok;
    }
    return ok;
}

void Drop(const std::string& folder, const Plan& plan)
{
    for (const std::string& file : plan.dropFiles)
        DeleteFileA(JoinPath(folder, file).c_str());
    for (const std::string& sub : plan.dropFolders)
        RemoveTree(JoinPath(folder, sub));
}

// For the tests of a killed commit: the environment's ZKRSUM_TEST_KILL_AT
// (a number N) ends the process, as a kill would, once N steps are taken
// (0: once the journal is written); -1 when it is not set.
long KillAt()
{
    char value[16];
    DWORD n = GetEnvironmentVariableA("ZKRSUM_TEST_KILL_AT", value, sizeof value);
    if (n == 0 || n >= sizeof value)
        return -1;
    return std::strtol(value, nullptr, 10);
}

void KillIfAsked(long killAt, long taken)
{
    if (killAt == taken)
        TerminateProcess(GetCurrentProcess(), 9);
}

// For the tests of a commit that fails on the way: the environment's
// ZKRSUM_TEST_PAUSE_AT ("N;path") makes the file path once N steps are
// taken and waits until it is removed (two minutes at most), while the
// test holds files open.
struct Pause {
    long at = -1;
    std::string signal;
};

Pause PauseAt()
{
    Pause pause;
    char value[MAX_PATH + 16];
    DWORD n = GetEnvironmentVariableA("ZKRSUM_TEST_PAUSE_AT", value, sizeof value);
    if (n == 0 || n >= sizeof value)
        return pause;
    char* rest = nullptr;
    long at = std::strtol(value, &rest, 10);
    if (*rest == ';' && rest[1]) {
        pause.at = at;
        pause.signal = rest + 1;
    }
    return pause;
}

void PauseIfAsked(const Pause& pause, long taken)
{
    if (pause.at != taken)
        return;
    {
        // Closed at once: a file removed while open stands until it is closed.
        FileHandle signal(CreateFileA(pause.signal.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (signal.get() == INVALID_HANDLE_VALUE)
            return;
    }
    for (int i = 0; i < 6000 && GetFileAttributesA(pause.signal.c_str()) != INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(20);
}

}  // namespace

bool IsTemporaryName(const std::string& name)
{
    std::string key = text::NameKey(name);
    if (key.size() < 8 || key.size() > 11 || !text::EndsWithText(key, ".TMP") ||
        (key.compare(0, 3, "ZKS") != 0 && key.compare(0, 3, "ZKO") != 0))
        return false;
    for (size_t i = 3; i < key.size() - 4; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(key[i])))
            return false;
    return true;
}

bool IsOwnName(const std::string& relative, const std::vector<std::string>& outputs)
{
    if (relative.empty() || relative[0] == '\\' || relative.find(':') != std::string::npos ||
        relative.find('/') != std::string::npos)
        return false;
    for (size_t at = 0; at <= relative.size();) {
        size_t end = std::min(relative.find('\\', at), relative.size());
        std::string part = relative.substr(at, end - at);
        if (part.empty() || part == "." || part == "..")
            return false;
        at = end + 1;
    }
    std::string first = text::NameKey(FirstPart(relative));
    if (IsTemporaryName(first))
        return true;
    for (const char* folder : {output::kPagesFolder, output::kNewPagesFolder, output::kPreviousPagesFolder})
        if (first == text::NameKey(folder))
            return true;
    if (first != text::NameKey(relative))
        return false;  // below a folder that is not one of the pages'
    for (const std::string& output : outputs)
        if (first == text::NameKey(output))
            return true;
    // A comparison's page (compare-A-B.html).
    return first.compare(0, 8, "COMPARE-") == 0 && text::EndsWithText(first, ".HTML");
}

bool Take(const std::string& folder, const Plan& plan, Failure* failed)
{
    JournalFile journal(JoinPath(folder, kFileName));
    if (!journal.Create(Encode(plan))) {
        Fail(JoinPath(folder, kFileName), failed);
        journal.Remove();
        return false;
    }
    const long killAt = KillAt();
    const Pause pause = PauseAt();
    long stepsTaken = 0;
    KillIfAsked(killAt, stepsTaken);
    // Undoes the steps before phase p, step s: a run killed meanwhile, or
    // one that finds something it could not put back, is undone by the
    // next one.
    auto undo = [&](size_t p, size_t s) {
        Failure undoing;
        journal.Mark(kUndoing);
        if (UndoUpTo(folder, plan, p, s, true, &undoing))
            journal.Remove();
        else
            failed->stranded = std::move(undoing.stranded);
        return false;
    };
    for (size_t p = 0; p < plan.phases.size(); ++p) {
        const Phase& steps = plan.phases[p];
        for (size_t s = 0; s < steps.size(); ++s) {
            const Step& step = steps[s];
            std::string from = JoinPath(folder, step.from);
            bool taken = step.kind == Step::kMakeFolder
                             ? CreateDirectoryA(from.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS
                             : MoveFileA(from.c_str(), JoinPath(folder, step.to).c_str()) != 0;
            if (!taken) {
                Fail(from, failed);
                return undo(p, s);
            }
            KillIfAsked(killAt, ++stepsTaken);
            PauseIfAsked(pause, stepsTaken);
        }
        if (!journal.Mark(kPhaseDone)) {
            Fail(JoinPath(folder, kFileName), failed);
            return undo(p, steps.size());
        }
    }
    timing::Mark("commit-stepped");
    Drop(folder, plan);
    journal.Remove();
    return true;
}

Recovery Recover(const std::string& folder, const std::vector<std::string>& outputs, Failure* failed)
{
    std::string path = JoinPath(folder, kFileName);
    if (!Exists(path))
        return Recovery::None;
    failed->path = path;
    failed->error = 0;
    std::string text;
    if (!ReadWholeFile(path, kJournalLimit, &text))
        return Recovery::Refused;
    Plan plan;
    std::string marks;
    bool complete = false;
    if (!Decode(text, &plan, &marks, &complete) || (complete && !Valid(plan, outputs)))
        return Recovery::Refused;
    JournalFile journal(path);
    if (!complete) {
        // Cut while it was written: no step had been taken.
        journal.Remove();
        return Recovery::None;
    }
    size_t done = 0;
    for (char mark : marks) {
        if (mark == kUndoing) {
            if (!UndoUpTo(folder, plan, plan.phases.size(), 0, false, failed))
                return Recovery::Failed;
            journal.Remove();
            return Recovery::Undone;
        }
        if (mark != kPhaseDone)
            return Recovery::Refused;
        ++done;
    }
    if (done > plan.phases.size() || !journal.Append())
        return Recovery::Refused;
    for (size_t p = done; p < plan.phases.size(); ++p) {
        for (const Step& step : plan.phases[p])
            if (!Redo(folder, step, failed))
                return Recovery::Failed;
        journal.Mark(kPhaseDone);
    }
    timing::Mark("commit-stepped");
    Drop(folder, plan);
    journal.Remove();
    return Recovery::Finished;
}

}  // namespace journal

}  // namespace zkrsum
