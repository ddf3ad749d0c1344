// Both windows at the screen's DPI (the Wine prefix's LogPixels, given as NW_E2E_DPI): client
// sizes and control bounds are the stored layout's times the scale, texts have the stored
// character heights times DPI / 96 and are bold where the layout says so, every control has
// a name for screen readers, and a change of DPI (WM_DPICHANGED) rescales both windows.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Ink.h"
#include "tests/e2e/driver/BuildConfig.h"
#include "tests/e2e/driver/Clock.h"
#include "tests/e2e/driver/Errors.h"
#include "tests/e2e/driver/Handles.h"
#include "tests/e2e/driver/NestwatchWindows.h"
#include "tests/e2e/driver/ProgramUnderTest.h"
#include "tests/e2e/driver/Screenshot.h"
#include "tests/e2e/driver/StatusBar.h"
#include "tests/e2e/driver/UserInput.h"
#include "tests/e2e/driver/Watch.h"
#include "tests/e2e/driver/WindowQuery.h"
#include "tests/e2e/program/LayoutFile.h"

using namespace e2e;

namespace {

constexpr const char* kSuite = "dpi";
constexpr int kDesignTextHeight = 13;

int expectedDpi()
{
    const char* value = std::getenv("NW_E2E_DPI");
    return value ? std::atoi(value) : 96;
}

// The text height the layouts are scaled to: 13 pixels at 96 dpi, in proportion elsewhere.
int textHeightAt(int dpi)
{
    return MulDiv(kDesignTextHeight, dpi, 96);
}

int scaled(int value, int textHeight)
{
    return MulDiv(value, textHeight, kDesignTextHeight);
}

Bounds scaled(const Bounds& b, int textHeight)
{
    return {scaled(b.left, textHeight), scaled(b.top, textHeight), scaled(b.width, textHeight),
            scaled(b.height, textHeight)};
}

bool within1(int a, int b)
{
    return std::abs(a - b) <= 1;
}

// Within a pixel of rounding in every field; a label that sizes itself is as wide as its
// text in the face used, which is not checked here.
void expectNear(const char* name, const Bounds& seen, const Bounds& expected, bool checkWidth = true)
{
    EXPECT_TRUE(within1(seen.left, expected.left) && within1(seen.top, expected.top) &&
                (!checkWidth || within1(seen.width, expected.width)) && within1(seen.height, expected.height))
        << name << ": " << toString(seen) << ", expected " << toString(expected);
}

void expectClient(const char* name, HWND form, int width, int height, int textHeight)
{
    const Extent seen = clientSize(form);
    EXPECT_TRUE(within1(seen.width, scaled(width, textHeight)) && within1(seen.height, scaled(height, textHeight)))
        << name << " client " << toString(seen) << ", expected "
        << toString(Extent{scaled(width, textHeight), scaled(height, textHeight)});
}

std::string layoutPath(const char* form)
{
    return windowsPath(std::string(NW_E2E_SOURCE_DIR) + "/resources/" + form + ".layout");
}

RECT screenRect(HWND hwnd, int inset)
{
    const Bounds b = screenBounds(hwnd);
    return {b.left + inset, b.top + inset, b.left + b.width - inset, b.top + b.height - inset};
}

struct TextSeen {
    int charHeight = 0;
    bool bold = false;
    Ink ink;
    int boldMiss = -1, regularMiss = -1; // how near the best bold and regular drawings come
};

// The character height and weight a text is drawn in on the screen.
TextSeen readText(HWND control, const std::string& text, int inset, int expectedHeight)
{
    TextSeen t;
    t.ink = screenInk(screenRect(control, inset));
    const Match asBold = matchedCharHeight(t.ink, text, true, expectedHeight);
    const Match asRegular = matchedCharHeight(t.ink, text, false, expectedHeight);
    t.bold = asBold.miss >= 0 && (asRegular.miss < 0 || asBold.miss < asRegular.miss);
    t.boldMiss = asBold.miss;
    t.regularMiss = asRegular.miss;
    t.charHeight = t.bold ? asBold.charHeight : asRegular.charHeight;
    return t;
}

void expectText(const char* name, HWND control, const std::string& text, int inset, int storedHeight, bool bold,
                int dpi, TextSeen* seenOut = nullptr)
{
    const int expected = MulDiv(storedHeight, dpi, 96);
    const TextSeen seen = readText(control, text, inset, expected);
    EXPECT_TRUE(seen.charHeight > 0 && within1(seen.charHeight, expected))
        << name << " \"" << text << "\": drawn at a character height of " << seen.charHeight << ", expected "
        << expected << " (ink " << seen.ink.width << " x " << seen.ink.height << ", " << seen.ink.pixels << " px)";
    EXPECT_EQ(seen.bold, bold) << name << " \"" << text << "\" bold (ink " << seen.ink.width << " x "
                               << seen.ink.height << ", " << seen.ink.pixels << " px; nearest bold drawing "
                               << seen.boldMiss << ", regular " << seen.regularMiss << ")";
    if (bold) {
        // The same text drawn regular at that height inks clearly less.
        const Ink regular = drawnInk("Microsoft Sans Serif", seen.charHeight, false, text);
        EXPECT_GT(seen.ink.pixels * 100, regular.pixels * 115)
            << name << ": ink " << seen.ink.pixels << " px against " << regular.pixels << " px drawn regular";
    }
    if (seenOut)
        *seenOut = seen;
}

void shot(HWND window, const std::string& name)
{
    saveScreenshot(window, artifact(kSuite, name));
    std::printf("screenshot: %s\n", artifactShownPath(kSuite, name).c_str());
}

// Every control has a name for assistive technology: its window text (the status bar's
// simple text). Under Wine, oleacc answers nothing for another process's controls; the
// system's standard accessible objects take their names from these texts.
void expectNamed(HWND form)
{
    for (HWND child : childWindows(form)) {
        const std::string cls = className(child);
        const std::string name = _stricmp(cls.c_str(), "msctls_statusbar32") == 0 ? statusBarText(child)
                                                                                     : windowText(child);
        EXPECT_FALSE(name.empty()) << "a " << cls << " without a name at " << toString(boundsInParent(child));
    }
}

// Tells a window that its DPI is now `dpi` and suggests a rectangle, as the system does: the
// rectangle is handed in the program's own memory.
void sendDpiChanged(HWND window, int dpi, const RECT& suggested)
{
    UniqueHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processOf(window)));
    if (!process)
        throw DriverError(lastErrorText("OpenProcess"));
    RemoteMemory rect(process.get(), sizeof(RECT));
    if (!rect.get() || !WriteProcessMemory(process.get(), rect.get(), &suggested, sizeof suggested, nullptr))
        throw DriverError(lastErrorText("WriteProcessMemory"));
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(dpi, dpi),
                             reinterpret_cast<LPARAM>(rect.get()), SMTO_NORMAL, 10000, &result)) {
        rect.release();
        throw DriverError("WM_DPICHANGED was not answered");
    }
}

// The rectangle the system would suggest for a form at a new text height: where it is, its
// frame as it is, its client area scaled.
RECT suggestedFor(HWND form, int width, int height, int textHeight)
{
    const Bounds outer = screenBounds(form);
    const Extent client = clientSize(form);
    const int frameW = outer.width - client.width, frameH = outer.height - client.height;
    return {outer.left, outer.top, outer.left + scaled(width, textHeight) + frameW,
            outer.top + scaled(height, textHeight) + frameH};
}

struct MainExpected {
    const char* name;
    HWND hwnd;
    Bounds stored;
};

std::vector<MainExpected> mainTable(const MainWindowControls& m, const std::map<std::string, StoredControl>& s)
{
    return {{"Bevel1", m.bevel, s.at("Bevel1").bounds},
            {"lblStatus", m.statusLabel, s.at("lblStatus").bounds},
            {"pnlStatus", m.statusBar, s.at("pnlStatus").bounds},
            {"cmdAbout", m.aboutButton, s.at("cmdAbout").bounds},
            {"cmdToggle", m.toggle, s.at("cmdToggle").bounds}};
}

void expectMainAt(const MainWindowControls& m, const std::map<std::string, StoredControl>& stored, int textHeight)
{
    expectClient("Nestwatch", m.form, 293, 77, textHeight);
    for (const auto& c : mainTable(m, stored)) {
        Bounds expected = scaled(c.stored, textHeight);
        if (c.hwnd == m.statusBar) { // along the bottom edge, across the whole width
            const Extent client = clientSize(m.form);
            expected = {0, client.height - expected.height, client.width, expected.height};
        }
        expectNear(c.name, boundsInParent(c.hwnd), expected);
    }
}

void expectAboutAt(const AboutBoxControls& a, const std::map<std::string, StoredControl>& stored, int textHeight)
{
    expectClient("About Nestwatch", a.form, 298, 179, textHeight);
    expectNear("ProgramIcon", boundsInParent(a.picture), scaled(stored.at("ProgramIcon").bounds, textHeight));
    expectNear("OKButton", boundsInParent(a.okButton), scaled(stored.at("OKButton").bounds, textHeight));
    for (HWND label : a.labels) {
        const std::string text = windowText(label);
        for (const auto& [name, control] : stored)
            if (control.caption == text && name.rfind("Label", 0) == 0)
                expectNear(name.c_str(), boundsInParent(label), scaled(control.bounds, textHeight), false);
    }
}

} // namespace

TEST(Dpi, BothWindowsAtTheScreensDpi)
{
    const int dpi = expectedDpi();
    ASSERT_EQ(screenDpi(), dpi) << "the prefix's LogPixels";
    const int th = textHeightAt(dpi);
    const auto mainStored = readLayout(layoutPath("frmNestwatch"));
    const auto aboutStored = readLayout(layoutPath("frmAbout"));
    const std::string suffix = std::to_string(dpi) + "dpi.bmp";

    ProgramUnderTest program(nestwatchExe());
    Watch watch(program, epochMs());
    HWND aboutForm = nullptr;
    watch.until("the About box", Ms(30000), [&] {
        aboutForm = program.aboutBox();
        return aboutForm && visible(aboutForm);
    });

    HWND mainForm = program.mainWindow();
    ASSERT_NE(mainForm, nullptr);
    watch.until("the main window", Ms(15000), [&] { return visible(mainForm); });
    Sleep(300); // drawn
    const MainWindowControls m = locateMainWindow(mainForm);
    shot(mainForm, "main-" + suffix);
    expectMainAt(m, mainStored, th);
    TextSeen status;
    expectText("lblStatus", m.statusLabel, windowText(m.statusLabel), 0, 19, true, dpi, &status);
    expectText("pnlStatus", m.statusBar, statusBarText(m.statusBar), 3, 11, false, dpi);
    EXPECT_EQ(windowText(m.aboutButton), "About Nestwatch") << "the picture button's accessible name";
    expectNamed(mainForm);

    // The About box as its button shows it: it stays until closed, however long reading its
    // texts takes (the first showing closes itself after 2.5 s). Closed again, it leaves the
    // main window's texts to be read from the screen.
    click(m.aboutButton);
    watch.until("the About box from its button", Ms(10000), [&] { return visible(aboutForm); });
    Sleep(300);
    const AboutBoxControls a = locateAboutBox(aboutForm);
    shot(aboutForm, "about-" + suffix);
    expectAboutAt(a, aboutStored, th);
    ASSERT_EQ(a.labels.size(), 6u);
    for (HWND label : a.labels) {
        const std::string text = windowText(label);
        const bool versionLine = text == aboutStored.at("Label1").caption;
        expectText("About label", label, text, 0, versionLine ? 13 : 11, false, dpi);
    }
    expectText("OKButton", a.okButton, "OK", std::max(6, scaled(25, th) / 4), 11, false, dpi);
    expectNamed(aboutForm);
    click(a.okButton);
    watch.until("OK to close the About box", Ms(10000), [&] { return !visible(aboutForm) && enabled(mainForm); });

    const Extent mainClient = clientSize(mainForm), aboutClient = clientSize(aboutForm);
    std::printf("table: %d dpi | main client %d x %d | About client %d x %d | status label character height %d, %s "
                "(ink %ld px) | About button \"%s\"\n",
                dpi, mainClient.width, mainClient.height, aboutClient.width, aboutClient.height, status.charHeight,
                status.bold ? "bold" : "regular", status.ink.pixels, windowText(m.aboutButton).c_str());

    // A change of DPI: both windows take the suggested rectangle and scale to the new DPI;
    // back at the first one, everything is where it was (scaling starts from the layout).
    const int otherDpi = dpi == 96 ? 144 : 96;
    const int otherTh = textHeightAt(otherDpi);
    const Bounds mainBefore = screenBounds(mainForm), aboutBefore = screenBounds(aboutForm);
    const RECT mainRect = suggestedFor(mainForm, 293, 77, otherTh);
    const RECT aboutRect = suggestedFor(aboutForm, 298, 179, otherTh);
    sendDpiChanged(mainForm, otherDpi, mainRect);
    sendDpiChanged(aboutForm, otherDpi, aboutRect);
    EXPECT_EQ(toString(screenBounds(mainForm)), toString(Bounds{mainRect.left, mainRect.top,
                                                                mainRect.right - mainRect.left,
                                                                mainRect.bottom - mainRect.top}));
    EXPECT_EQ(toString(screenBounds(aboutForm)), toString(Bounds{aboutRect.left, aboutRect.top,
                                                                 aboutRect.right - aboutRect.left,
                                                                 aboutRect.bottom - aboutRect.top}));
    expectMainAt(m, mainStored, otherTh);
    expectAboutAt(a, aboutStored, otherTh);
    Sleep(300);
    shot(mainForm, "main-" + suffix.substr(0, suffix.size() - 4) + "-then-" + std::to_string(otherDpi) + "dpi.bmp");
    expectText("lblStatus after the change", m.statusLabel, windowText(m.statusLabel), 0, 19, true, otherDpi);

    std::map<HWND, Bounds> mainControls;
    sendDpiChanged(mainForm, dpi, suggestedFor(mainForm, 293, 77, th));
    sendDpiChanged(aboutForm, dpi, suggestedFor(aboutForm, 298, 179, th));
    EXPECT_EQ(toString(screenBounds(mainForm)), toString(mainBefore));
    EXPECT_EQ(toString(screenBounds(aboutForm)), toString(aboutBefore));
    expectMainAt(m, mainStored, th);
    expectAboutAt(a, aboutStored, th);

    closeBySystemMenu(mainForm);
    const auto exitCode = program.process().waitForExit(Ms(15000));
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_EQ(*exitCode, 0u);
}
