// The real message loop: posted work, timers, nested modal loops, the end of the loop, the
// standard error display from a failing tick, a failure inside a window procedure, and the
// minimised start.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "RefusedFonts.h"
#include "Win32Fixture.h"
#include "platform/Exceptions.h"
#include "platform/Timer.h"

using platform::Application;

namespace {

using Win32Loop = Win32Fixture;

TEST_F(Win32Loop, PostedWorkRunsInOrderAfterWhatIsAlreadyQueued)
{
    std::vector<int> order;
    ws->Post([&] {
        order.push_back(1);
        ws->Post([&] { order.push_back(4); });
    });
    ws->Post([&] { order.push_back(2); });
    ws->Post([&] { order.push_back(3); });
    ASSERT_TRUE(RunUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));

    // A failure cannot pass through the system's dispatch; the loop raises it after.
    ws->Post([] { throw platform::EInvalidOperation("posted failure"); });
    ws->Post([&] { order.push_back(5); });
    EXPECT_THROW(RunUntil([] { return false; }), platform::EInvalidOperation);
    ASSERT_TRUE(RunUntil([&] { return order.size() == 5; }));
}

TEST_F(Win32Loop, ATimerTicksThroughTheLoopAndNotAfterItStops)
{
    platform::TTimer timer(probe);
    int ticks = 0;
    timer.SetInterval(30);
    timer.SetOnTimer([&](platform::TObject*) {
        if (++ticks == 3)
            timer.SetEnabled(false);
    });
    ASSERT_TRUE(timer.Counting());
    const platform::TimerId first = timer.Handle();
    ASSERT_TRUE(RunUntil([&] { return ticks == 3; }));

    // A tick already queued for a stopped timer is dropped; a new timer has a new id.
    ::PostMessageA(ws->ApplicationWindow(), WM_TIMER, first, 0);
    Settle();
    EXPECT_EQ(ticks, 3);
    timer.SetEnabled(true);
    EXPECT_NE(timer.Handle(), first);
    ASSERT_TRUE(RunUntil([&] { return ticks == 4; }));
}

TEST_F(Win32Loop, TheLoopEndsOnTheQuitMessageAndTerminateEndsEveryLoop)
{
    ws->PostQuit();
    EXPECT_TRUE(ws->RunLoop([] { return false; }));

    // Terminate inside a modal showing: the nested loop ends with result 2, then Run.
    int result = -1;
    platform::TTimer timer(probe);
    timer.SetInterval(50);
    timer.SetOnTimer([&](platform::TObject*) {
        timer.SetEnabled(false);
        result = box->ShowModal();
    });
    platform::TTimer ender(probe);
    ender.SetInterval(400);
    ender.SetOnTimer([&](platform::TObject*) {
        ender.SetEnabled(false);
        Application->Terminate();
    });
    platform::TTimer watchdog(probe);
    watchdog.SetInterval(10000);
    watchdog.SetOnTimer([&](platform::TObject*) { ws->PostQuit(); });
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(result, platform::mrCancel);
    EXPECT_TRUE(::IsWindowVisible(Hwnd(probe)));
    EXPECT_FALSE(::IsWindowVisible(Hwnd(box)));
}

// The box's modal showing as the cases below make it: posted, then `whileUp` runs once, from a
// tick of the loop, when the box is shown and the active form. Under Wine the activation of a
// window just shown arrives from the X server a little later (seen with the slower emulated
// 32-bit Wine): it is waited for. A box not active within 8 s fails the case and is ended with
// `otherwise`: its own loop, inside RunUntil's, would wait for it for ever. The showing's
// result, or -1 if it had not ended by RunUntil's deadline.
int ShowBoxModal(Win32Fixture& f, const std::function<void()>& whileUp, int otherwise)
{
    constexpr int kLookMs = 50;
    int result = -1, looks = 0;
    bool looked = false;
    f.ws->Post([&] { result = f.box->ShowModal(); });
    platform::TTimer look(f.probe);
    look.SetInterval(kLookMs);
    look.SetOnTimer([&](platform::TObject*) {
        if (looked)
            return;
        if (++looks * kLookMs > 8000) {
            looked = true;
            ADD_FAILURE() << "the box never became the active form";
            f.box->SetModalResult(otherwise);
            return;
        }
        if (!::IsWindowVisible(Win32Fixture::Hwnd(f.box)) || f.ws->ActiveForm() != f.box)
            return;
        looked = true;
        whileUp();
    });
    f.RunUntil([&] { return result != -1; });
    return result;
}

TEST_F(Win32Loop, AModalShowingDisablesTheOtherFormsAndEndsByOkEnterOrClose)
{
    struct Case {
        const char* how;
        std::function<void()> end;
        int result;
    };
    const Case cases[] = {
        {"Enter", [this] { PressKey(VK_RETURN); }, platform::mrOk},
        {"OK clicked", [this] { ::PostMessageA(Hwnd(box->OKButton), BM_CLICK, 0, 0); }, platform::mrOk},
        {"close button", [this] { ::PostMessageA(Hwnd(box), WM_SYSCOMMAND, SC_CLOSE, 0); }, platform::mrCancel},
    };
    probe->Show();
    Settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Wine gives its unmanaged windows the X focus with the time of the message that
        // activates them, and the X server ignores a focus request older than its last focus
        // change. The last showing's end moved the focus (the box unmapped) while its message
        // was handled; a showing posted at once can be older than that, and the box then never
        // gets the focus, and a late focus-out of its last showing takes its activation (seen
        // on the emulated 32-bit Wine 8 in half the runs of this case alone). Showings a user
        // opens come from newer input. The focus change is the X server's, which no window
        // message tells of: a pause, with the loop running, in place of an event to wait for.
        RunUntil([] { return false; }, 300);
        bool checked = false;
        const int result = ShowBoxModal(
            *this,
            [&] {
                EXPECT_FALSE(::IsWindowEnabled(Hwnd(probe)));
                EXPECT_EQ(::GetFocus(), Hwnd(box->OKButton));
                PressKey(VK_ESCAPE); // no cancel button: nothing happens
                EXPECT_TRUE(::IsWindowVisible(Hwnd(box)));
                EXPECT_EQ(box->ModalResult(), platform::mrNone);
                c.end();
                checked = true;
            },
            c.result);
        ASSERT_NE(result, -1) << "the showing did not end";
        EXPECT_TRUE(checked);
        EXPECT_EQ(result, c.result);
        EXPECT_FALSE(::IsWindowVisible(Hwnd(box)));
        EXPECT_TRUE(::IsWindowEnabled(Hwnd(probe)));
        EXPECT_EQ(ws->ActiveForm(), probe);
    }
}

// How often the program lost the activation to another program (or to none): the system
// tells each of its top-level windows with WM_ACTIVATEAPP FALSE.
int deactivations = 0;

LRESULT CALLBACK NoteDeactivation(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == WM_ACTIVATEAPP && !sent->wParam)
        ++deactivations;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// The system hands the activation of a window that goes to the next one that can take it;
// the form behind is one only once it is enabled again. Otherwise the activation leaves the
// program, and a later SetForegroundWindow may not bring it back.
TEST_F(Win32Loop, TheEndOfAModalShowingHandsTheActivationStraightBack)
{
    probe->Show();
    ASSERT_TRUE(RunUntil([&] { return ws->ActiveForm() == probe; }));
    HHOOK hook = ::SetWindowsHookExA(WH_CALLWNDPROC, NoteDeactivation, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    int whileUp = -1;
    const int result = ShowBoxModal(
        *this,
        [&] {
            whileUp = deactivations;
            box->OKButton->UserClick();
        },
        platform::mrCancel);
    const bool ended = result != -1;
    RunUntil([] { return false; }, 300); // what the end brings, come what may
    ::UnhookWindowsHookEx(hook);
    ASSERT_TRUE(ended);
    EXPECT_EQ(result, platform::mrOk);
    ASSERT_GE(whileUp, 0) << "the box never became active";
    EXPECT_EQ(deactivations, whileUp);
    EXPECT_EQ(ws->ActiveForm(), probe);
    EXPECT_EQ(::GetForegroundWindow(), Hwnd(probe));
}

// Enumeration callbacks are of the system's calling convention, which a lambda (cdecl on
// i686) is not.
BOOL CALLBACK NoteMessageBox(HWND h, LPARAM out)
{
    char name[16] = {};
    ::GetClassNameA(h, name, sizeof name);
    if (std::string(name) == "#32770" && ::IsWindowVisible(h)) {
        *reinterpret_cast<HWND*>(out) = h;
        return FALSE;
    }
    return TRUE;
}

// The visible message box of the calling thread, if any.
HWND FindMessageBox(DWORD thread)
{
    HWND found = nullptr;
    ::EnumThreadWindows(thread, NoteMessageBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

struct BoxSeen {
    int boxes = 0;
    std::string text, caption;
    bool errorIcon = false;
    HWND owner = nullptr;
    bool formEnabled = true;
};

// Reads an error box as a screen reader would, from another thread, and presses its OK.
BoxSeen ReadBox(HWND box, HWND form)
{
    BoxSeen seen;
    char text[256] = {};
    ::GetWindowTextA(box, text, sizeof text);
    seen.caption = text;
    seen.owner = ::GetWindow(box, GW_OWNER);
    seen.formEnabled = ::IsWindowEnabled(form) != FALSE;
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (Win32Fixture::ClassOf(child) != "Static")
            continue;
        if ((::GetWindowLongPtrA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            auto icon = reinterpret_cast<HICON>(::SendMessageA(child, STM_GETICON, 0, 0));
            seen.errorIcon = icon && icon == ::LoadIconA(nullptr, IDI_HAND);
        } else {
            ::GetWindowTextA(child, text, sizeof text);
            if (text[0])
                seen.text = text;
        }
    }
    return seen;
}

TEST_F(Win32Loop, AFailingTickShowsOneErrorBoxAndTheTimerKeepsTicking)
{
    probe->Show();
    Settle();
    const DWORD ui = ::GetCurrentThreadId();
    HWND form = Hwnd(probe);
    std::atomic<bool> stop{false}, dismissed{false};
    BoxSeen seen;
    std::thread reader([&] {
        HWND last = nullptr;
        const ULONGLONG end = ::GetTickCount64() + 20000;
        while (!stop && ::GetTickCount64() < end) {
            if (HWND box = FindMessageBox(ui); box && box != last) {
                last = box;
                const int boxes = seen.boxes + 1;
                ::Sleep(300); // ticks go on behind the open box
                seen = ReadBox(box, form);
                seen.boxes = boxes;
                ::PostMessageA(box, WM_COMMAND, IDOK, 0);
                dismissed = true;
            }
            ::Sleep(20);
        }
    });

    platform::TTimer timer(probe);
    int ticks = 0, whileOpen = 0, afterwards = 0;
    timer.SetInterval(50);
    timer.SetOnTimer([&](platform::TObject*) {
        ++ticks;
        if (dismissed)
            ++afterwards;
        else if (FindMessageBox(ui))
            ++whileOpen;
        if (ticks == 1)
            throw platform::Exception("Probe tick failed");
    });
    const bool ended = RunUntil([&] { return afterwards >= 3; }, 20000);
    stop = true;
    reader.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(seen.boxes, 1);
    EXPECT_EQ(seen.text, "Probe tick failed.");
    EXPECT_EQ(seen.caption, kTitle);
    EXPECT_TRUE(seen.errorIcon);
    EXPECT_EQ(seen.owner, ws->ApplicationWindow());
    EXPECT_FALSE(seen.formEnabled);
    EXPECT_GT(whileOpen, 0);
    EXPECT_TRUE(::IsWindowEnabled(form));
    EXPECT_EQ(ws->ActiveForm(), probe);
}

// What a loop raises when it next runs; empty when nothing.
std::string Raised(Win32Fixture& f)
{
    try {
        f.RunUntil([] { return true; });
    } catch (const platform::Exception& e) {
        return e.Message();
    }
    return {};
}

// Fonts the system refuses while it has called the program: the label's procedure makes the
// fonts of a new caption (the label paints its text itself), the form's those of a new DPI.
// Neither failure may unwind through the system's frames: both reach the loop, which raises
// it once the dispatch is behind it, and the windows and the loop go on.
TEST_F(Win32Loop, AFontRefusedInsideAWindowProcedureIsRaisedByTheLoopWhichRunsOn)
{
    probe->Show();
    Settle();
    const platform::TLabel& label = *probe->lblStatus;
    // The system's way, the label would make no font of its own; Wine has no bitmap strike of
    // its bold face at 19 pixels.
    ASSERT_FALSE(ws->FontFaces()
                     .Drawing(label.Font(), platform::win32::DesignOf(*probe, label), "Probe is Active")
                     .systemWay);
    RECT suggested{};
    ::GetWindowRect(Hwnd(probe), &suggested);
    struct Case {
        const char* where;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"the label's procedure", [&] { probe->lblStatus->SetCaption("Probe is Active"); }},
        {"the form's procedure",
         [&] {
             ::SendMessageA(Hwnd(probe), WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const int refusedBefore = refusedfonts::Refused();
        {
            refusedfonts::Refusing refusing;
            EXPECT_NO_THROW(c.call());
        }
        EXPECT_GT(refusedfonts::Refused(), refusedBefore);
        EXPECT_EQ(Raised(*this), "The font \"MS Sans Serif\" cannot be made");
        EXPECT_EQ(Raised(*this), "");
        Settle();
        EXPECT_TRUE(::IsWindowVisible(Hwnd(probe)));
    }
    probe->lblStatus->SetCaption("Probe Lost Connection");
    EXPECT_EQ(Text(Hwnd(probe->lblStatus)), "Probe Lost Connection");
}

BOOL CALLBACK NoteVisibleApplicationWindow(HWND h, LPARAM out)
{
    if (Win32Fixture::ClassOf(h) == "NestwatchApplication" && ::IsWindowVisible(h))
        reinterpret_cast<std::vector<HWND>*>(out)->push_back(h);
    return TRUE;
}

// The program's top-level windows of the class of the application window that show.
std::vector<HWND> VisibleApplicationWindows()
{
    std::vector<HWND> found;
    ::EnumThreadWindows(::GetCurrentThreadId(), NoteVisibleApplicationWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST_F(Win32Loop, AMinimisedStartShowsOnlyATaskBarEntryUntilTheUserRestoresIt)
{
    EXPECT_EQ(Text(ws->ApplicationWindow()), kTitle);
    EXPECT_TRUE(VisibleApplicationWindows().empty());
    int restores = 0;
    ws->MinimizeApplication([&] {
        ++restores;
        probe->Show();
    });
    Settle();
    const std::vector<HWND> entries = VisibleApplicationWindows();
    ASSERT_EQ(entries.size(), 1u);
    HWND entry = entries.front();
    EXPECT_TRUE(::IsIconic(entry));
    EXPECT_EQ(Text(entry), kTitle);
    EXPECT_NE(::SendMessageA(entry, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_FALSE(::IsWindowVisible(Hwnd(probe)));

    ::PostMessageA(entry, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(RunUntil([&] { return restores > 0; }));
    Settle();
    EXPECT_EQ(restores, 1);
    EXPECT_FALSE(::IsWindow(entry));
    EXPECT_TRUE(VisibleApplicationWindows().empty());
    EXPECT_TRUE(::IsWindowVisible(Hwnd(probe)));
    EXPECT_FALSE(::IsIconic(Hwnd(probe)));
}

} // namespace
