// The window keeps answering during long work: messages are dispatched, a
// quit asked for meanwhile is kept for the message loop after the run.
#include <gtest/gtest.h>

#include "SurveyContext.h"

using namespace zkr;

namespace {

// A window that counts the WM_USER messages it is sent.
struct Counter {
    Counter()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZKRTestCounter";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "ZKRTestCounter", "", 0, 0, 0, 10, 10, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    }
    ~Counter() { DestroyWindow(window); }
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
    {
        if (m == WM_USER)
            ++count;
        return DefWindowProcA(w, m, wp, lp);
    }
    HWND window;
    static int count;
};
int Counter::count = 0;

// Takes a waiting quit message off the queue; true when there was one.
bool TakeQuit()
{
    MSG msg;
    return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

}  // namespace

TEST(Answering, PumpingDispatchesEverythingAndKeepsAQuit)
{
    Counter counter;
    Counter::count = 0;
    PostQuitMessage(0);
    PostMessageA(counter.window, WM_USER, 0, 0);
    PumpMessages();
    PostMessageA(counter.window, WM_USER, 0, 0);
    PumpMessages();
    EXPECT_EQ(2, Counter::count);
    EXPECT_TRUE(TakeQuit()) << "the quit was used up";
    EXPECT_FALSE(TakeQuit());
}

TEST(Answering, WaitingEndsWhenTheObjectIsSignalledAndAnswersMeanwhile)
{
    SurveyContext survey;
    Counter counter;
    Counter::count = 0;
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    struct Later {
        static DWORD WINAPI Run(void* p)
        {
            auto* args = static_cast<std::pair<HANDLE, HWND>*>(p);
            Sleep(100);
            PostMessageA(args->second, WM_USER, 0, 0);
            Sleep(100);
            SetEvent(args->first);
            return 0;
        }
    };
    std::pair<HANDLE, HWND> args(event, counter.window);
    HANDLE thread = CreateThread(nullptr, 0, Later::Run, &args, 0, nullptr);
    DWORD start = GetTickCount();
    EXPECT_EQ(WAIT_OBJECT_0, survey.WaitAnswering(event, 10000));
    DWORD took = GetTickCount() - start;
    EXPECT_LT(took, 1000u) << "the end was not noticed at once";
    EXPECT_EQ(1, Counter::count);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);

    ResetEvent(event);
    start = GetTickCount();
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), survey.WaitAnswering(event, 300));
    EXPECT_GE(GetTickCount() - start, 290u);
    CloseHandle(event);
}
