/*
 * Builds a window system, an application and two forms for each test and tears them down after it.
 * The helpers drive the real message loop on the test's own thread: RunUntil runs it under a
 * deadline, Settle waits for a posted marker through RunUntil, and PressKey posts a key and then
 * settles.
 */
#include "Win32Fixture.h"

using platform::Application;

void Win32Fixture::SetUp()
{
    ws = std::make_unique<platform::win32::Win32WindowSystem>(::GetModuleHandleA(nullptr));
    Application = new platform::TApplication(*ws, SW_SHOWNORMAL);
    Application->SetTitle(kTitle);
    Application->CreateForm(probe);
    Application->CreateForm(box);
}

void Win32Fixture::TearDown()
{
    // The application was given a reference to the window system, so it goes first.
    delete Application;
    Application = nullptr;
    ws.reset();
    // A loop that ended through done() leaves the quit message of Terminate behind.
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

bool Win32Fixture::RunUntil(const std::function<bool()>& done, unsigned deadlineMs)
{
    bool expired = false;
    struct Deadline {
        platform::WindowSystem& ws;
        platform::TimerId id;
        ~Deadline() { ws.StopTimer(id); } // also when the loop raises a failure
    } deadline{*ws, ws->StartTimer(deadlineMs, [&] { expired = true; })};
    // The deadline is tested first, so done() is not asked again once it has passed.
    ws->RunLoop([&] { return expired || done(); });
    return !expired;
}

void Win32Fixture::Settle()
{
    // Posted work runs in the order of its posting, so when this marker runs, work posted earlier
    // has run.
    bool reached = false;
    ws->Post([&] { reached = true; });
    ASSERT_TRUE(RunUntil([&] { return reached; }));
}

void Win32Fixture::PressKey(WPARAM key)
{
    HWND focus = ::GetFocus();
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_NE(focus, nullptr);
    ::PostMessageA(focus, WM_KEYDOWN, key, 1);
    ::PostMessageA(focus, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    Settle();
}

std::string Win32Fixture::Text(HWND hwnd)
{
    char text[256] = {};
    ::SendMessageA(hwnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    return text;
}

std::string Win32Fixture::ClassOf(HWND hwnd)
{
    char name[64] = {};
    ::GetClassNameA(hwnd, name, sizeof name);
    return name;
}

RECT Win32Fixture::BoundsInParent(HWND child)
{
    // The rectangle is mapped as two points, its top left and bottom right corners.
    RECT r{};
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}
