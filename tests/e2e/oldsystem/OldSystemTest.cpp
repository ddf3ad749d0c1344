// The program's windows and DLL search as on a system without the calls that only newer
// systems have (OldSystem.h): each look-up of a call the system lacks finds nothing (a call
// through it would end the process), and the windows still get the bounds the layout and the
// system's DPI give and fonts of the layout's character heights at that DPI. Run at 96 and
// 120 dpi, in prefixes of that LogPixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "OldSystem.h"
#include "platform/win32/Win32.h" // before the system headers the driver includes
#include "platform/Application.h"
#include "platform/DdeMgr.h"
#include "platform/win32/DllSearch.h"
#include "platform/win32/Handles.h"
#include "platform/win32/NewerCalls.h"
#include "platform/win32/Win32Ddeml.h"
#include "platform/win32/Win32Window.h"
#include "platform/win32/Win32WindowSystem.h"
#include "tests/e2e/driver/Paths.h"
#include "tests/e2e/driver/WindowQuery.h"
#include "tests/e2e/program/LayoutFile.h"
#include "ui/About.h"
#include "ui/MainWindow.h"

using platform::Application;

namespace {

// Every call the program looks up at run time: the newer ones, and EnumThreadWindows.
constexpr const char* kLookedUpCalls[] = {"GetDpiForWindow",
                                          "GetThreadDpiAwarenessContext",
                                          "GetAwarenessFromDpiAwarenessContext",
                                          "GetSystemMetricsForDpi",
                                          "SetDefaultDllDirectories",
                                          "SetDllDirectoryA",
                                          "NeedCurrentDirectoryForExePathA",
                                          "EnumThreadWindows"};

int systemDpi()
{
    return ::GetDeviceCaps(platform::win32::OpenScreenDc().Get(), LOGPIXELSY);
}

int scaled(int value, int textHeight)
{
    return ::MulDiv(value, textHeight, 13);
}

bool within1(int seen, int expected)
{
    return std::abs(seen - expected) <= 1;
}

HWND hwndOf(const platform::TControl* control)
{
    return platform::win32::HandleOf(control->Native());
}

HWND hwndOf(const platform::TForm* form)
{
    return platform::win32::HandleOf(form->Native());
}

// The character height (internal leading not included) of the font a control draws with.
int charHeightOf(HWND control)
{
    const auto font = reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0));
    const platform::win32::ScreenDc screen = platform::win32::OpenScreenDc();
    const platform::win32::Selection selected =
        platform::win32::Select(screen.Get(), font ? font : ::GetStockObject(SYSTEM_FONT));
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(screen.Get(), &metrics);
    return metrics.tmHeight - metrics.tmInternalLeading;
}

std::string layoutPath(const char* form)
{
    return e2e::windowsPath(std::string(NW_E2E_SOURCE_DIR) + "/resources/" + form + ".layout");
}

// A call through a pointer that found nothing ends this program at once, as a failure, instead
// of waiting in the system's crash dialog.
LONG WINAPI EndAtOnce(EXCEPTION_POINTERS* e)
{
    std::fprintf(stderr, "crashed: exception %08lx at %p\n", e->ExceptionRecord->ExceptionCode,
                 e->ExceptionRecord->ExceptionAddress);
    std::fflush(stderr);
    ::ExitProcess(3);
}
const LPTOP_LEVEL_EXCEPTION_FILTER kSystemFilter = ::SetUnhandledExceptionFilter(EndAtOnce);

// The program's two windows on the real backend, created as start-up creates them.
class OldSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        ws = std::make_unique<platform::win32::Win32WindowSystem>(::GetModuleHandleA(nullptr));
        Application = new platform::TApplication(*ws, SW_SHOWNORMAL);
        new platform::TDdeMgr(Application, ddeml);
        Application->SetTitle("Nestwatch");
        Application->CreateForm(frmNestwatch);
        Application->CreateForm(frmAbout);
    }
    void TearDown() override
    {
        delete Application;
        Application = nullptr;
        ws.reset();
    }

    platform::win32::DeferredFailure ddeFailures; // the handlers the callback runs are guarded
    platform::win32::Win32Ddeml ddeml{ddeFailures};
    std::unique_ptr<platform::win32::Win32WindowSystem> ws;
};

TEST_F(OldSystem, EveryNewerCallIsLookedUpAndOnlyWhatTheSystemHasIsFound)
{
    const platform::win32::NewerCalls& calls = platform::win32::Newer();
    const auto& asked = oldsystem::AskedFor();
    for (const char* name : kLookedUpCalls)
        EXPECT_NE(std::find(asked.begin(), asked.end(), name), asked.end()) << name << " was not looked up";
    for (const std::string& name : asked)
        EXPECT_NE(std::find(std::begin(kLookedUpCalls), std::end(kLookedUpCalls), name), std::end(kLookedUpCalls))
            << name << " is looked up but not one of the newer calls";
    EXPECT_EQ(calls.GetDpiForWindow, nullptr);
    EXPECT_EQ(calls.GetThreadDpiAwarenessContext, nullptr);
    EXPECT_EQ(calls.GetAwarenessFromDpiAwarenessContext, nullptr);
    EXPECT_EQ(calls.GetSystemMetricsForDpi, nullptr);
    const oldsystem::System& system = oldsystem::Current();
    EXPECT_EQ(calls.SetDefaultDllDirectories != nullptr, system.windows8Calls);
    EXPECT_EQ(calls.SetDllDirectoryA != nullptr, system.setDllDirectory);
    EXPECT_EQ(calls.NeedCurrentDirectoryForExePathA != nullptr, system.windows8Calls);
    EXPECT_NE(calls.EnumThreadWindows, nullptr);
}

// What the program reads of the system is what that system tells: Wine reports the version
// the run's prefix names.
TEST(OldSystemVersion, WineReportsTheSystemsVersion)
{
    const oldsystem::System& system = oldsystem::Current();
    if (system.major == 0)
        return; // Wine's own version: the look-up alone is that system's
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    ASSERT_TRUE(::GetVersionExA(&version));
    std::printf("%s: Windows %lu.%lu, build %lu, %s\n", system.name.c_str(), version.dwMajorVersion,
                version.dwMinorVersion, version.dwBuildNumber & 0xFFFF,
                version.dwPlatformId == VER_PLATFORM_WIN32_NT ? "NT" : "9x");
    EXPECT_EQ(version.dwMajorVersion, system.major);
    EXPECT_EQ(version.dwMinorVersion, system.minor);
    EXPECT_EQ(version.dwPlatformId, system.nt ? DWORD{VER_PLATFORM_WIN32_NT} : DWORD{VER_PLATFORM_WIN32_WINDOWS});
}

TEST_F(OldSystem, WindowsGetTheLayoutsBoundsAtTheSystemDpi)
{
    const int dpi = systemDpi();
    if (const char* asked = std::getenv("NW_E2E_DPI")) {
        ASSERT_EQ(dpi, std::atoi(asked)) << "the prefix is not at the DPI the test was started for";
    }
    const int textHeight = ::MulDiv(13, dpi, 96);
    std::printf("%s at %d dpi: text height %d\n", oldsystem::Name().c_str(), dpi, textHeight);

    struct Form {
        const platform::TForm* form;
        const char* layout;
        int clientWidth, clientHeight;
    };
    for (const Form& f : {Form{frmNestwatch, "frmNestwatch", 293, 77}, Form{frmAbout, "frmAbout", 298, 179}}) {
        SCOPED_TRACE(f.layout);
        RECT client{};
        ::GetClientRect(hwndOf(f.form), &client);
        EXPECT_TRUE(within1(client.right, scaled(f.clientWidth, textHeight)) &&
                    within1(client.bottom, scaled(f.clientHeight, textHeight)))
            << "client " << client.right << " x " << client.bottom;
        std::printf("  %s client %ld x %ld\n", f.layout, client.right, client.bottom);

        const auto stored = e2e::readLayout(layoutPath(f.layout));
        for (HWND child : e2e::childWindows(hwndOf(f.form))) {
            const platform::TControl* component = nullptr;
            for (int i = 0; i < f.form->ComponentCount(); ++i)
                if (const auto* c = dynamic_cast<const platform::TControl*>(f.form->Component(i));
                    c && c->Native() && hwndOf(c) == child)
                    component = c;
            ASSERT_NE(component, nullptr) << "a child window of no control";
            ASSERT_TRUE(stored.count(component->Name())) << component->Name() << " is not in the layout";
            const e2e::Bounds b = stored.at(component->Name()).bounds;
            const e2e::Bounds seen = e2e::boundsInParent(child);
            // A label that sizes itself is as wide as its text in the face used.
            const bool sizesItself = component->Name().rfind("Label", 0) == 0;
            EXPECT_TRUE(within1(seen.left, scaled(b.left, textHeight)) && within1(seen.top, scaled(b.top, textHeight)) &&
                        (sizesItself || within1(seen.width, scaled(b.width, textHeight))) &&
                        within1(seen.height, scaled(b.height, textHeight)))
                << component->Name() << ": " << e2e::toString(seen) << " against the layout's " << e2e::toString(b);
        }
    }
    // The icons at the sizes the system's metrics give.
    const auto big = reinterpret_cast<HICON>(::SendMessageA(hwndOf(frmNestwatch), WM_GETICON, ICON_BIG, 0));
    ASSERT_NE(big, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(big, &info));
    const platform::win32::UniqueBitmap mask(info.hbmMask), color(info.hbmColor);
    BITMAP bits{};
    ::GetObjectA(mask.Get(), sizeof bits, &bits);
    EXPECT_EQ(bits.bmWidth, ::GetSystemMetrics(SM_CXICON));
}

TEST_F(OldSystem, FontsHaveTheLayoutsCharacterHeightsAtTheSystemDpi)
{
    const int dpi = systemDpi();
    struct Case {
        const platform::TControl* control;
        int storedHeight;
    };
    for (const Case& c : {Case{frmNestwatch->lblStatus, 19}, Case{frmNestwatch->pnlStatus, 11},
                          Case{frmNestwatch->cmdToggle, 11}, Case{frmAbout->Label1, 13},
                          Case{frmAbout->Label4, 11}, Case{frmAbout->OKButton, 11}}) {
        const int seen = charHeightOf(hwndOf(c.control));
        EXPECT_TRUE(within1(seen, ::MulDiv(c.storedHeight, dpi, 96)))
            << c.control->Name() << ": character height " << seen << ", expected "
            << ::MulDiv(c.storedHeight, dpi, 96);
        std::printf("  %s: character height %d\n", c.control->Name().c_str(), seen);
    }
}

// A copy of the probe DLL in a folder of its own, which is the current folder while it lives.
class CurrentFolderWithDll {
public:
    CurrentFolderWithDll()
    {
        probe_ = e2e::joinPath(e2e::programFolder(), "nw_search_probe.dll");
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "nw-dll-search-" + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(folder_.c_str(), nullptr);
        ::GetCurrentDirectoryA(MAX_PATH, previous_);
        ::SetCurrentDirectoryA(folder_.c_str());
    }
    ~CurrentFolderWithDll()
    {
        ::SetCurrentDirectoryA(previous_);
        for (const std::string& name : copies_)
            ::DeleteFileA((folder_ + "\\" + name).c_str());
        ::RemoveDirectoryA(folder_.c_str());
    }
    CurrentFolderWithDll(const CurrentFolderWithDll&) = delete;
    CurrentFolderWithDll& operator=(const CurrentFolderWithDll&) = delete;

    // True when a copy under this name, found only in the current folder, is loaded.
    bool Loads(const std::string& name)
    {
        if (!::CopyFileA(probe_.c_str(), (folder_ + "\\" + name).c_str(), FALSE))
            throw std::runtime_error("cannot copy " + probe_);
        copies_.push_back(name);
        const HMODULE module = ::LoadLibraryA(name.c_str());
        if (module)
            ::FreeLibrary(module);
        return module != nullptr;
    }

private:
    std::string probe_, folder_;
    char previous_[MAX_PATH] = {};
    std::vector<std::string> copies_;
};

TEST(OldSystemDllSearch, TheCurrentFolderLeavesTheSearchAsFarAsTheSystemAllows)
{
    CurrentFolderWithDll folder;
    ASSERT_TRUE(folder.Loads("nwprobe-before.dll")) << "every system searches the current folder at first";
    platform::win32::LimitDllSearch();
    const oldsystem::System& system = oldsystem::Current();
    const auto& set = oldsystem::DllDirectoriesSet();
    if (system.windows8Calls) {
        // The system folder alone.
        EXPECT_FALSE(folder.Loads("nwprobe-after.dll"));
        EXPECT_TRUE(set.empty());
    } else if (system.setDllDirectory) {
        // An empty folder takes the current one out of the search (Windows XP SP1 and later).
        ASSERT_EQ(set.size(), 1u);
        EXPECT_EQ(set[0], "");
    } else {
        // 95 to 2000 have no call for it: their own search order stands.
        EXPECT_TRUE(set.empty());
        EXPECT_TRUE(folder.Loads("nwprobe-after.dll"));
    }
}

} // namespace
