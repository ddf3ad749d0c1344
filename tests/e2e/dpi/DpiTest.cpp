// Both windows at the screen's DPI (the Wine prefix's LogPixels, given as NW_E2E_DPI): client
// sizes and control bounds are the stored layout's times the scale, texts have the stored
// character heights times DPI / 96 and are bold where the layout says so, every control has
// a name for screen readers, and a change of DPI (WM_DPICHANGED) rescales both windows.
// Texts are as wide as the layout's face draws them: the status label in each of its states
// within 5 % of the named face's width for its text, whole inside its bounds, and the About
// box's lines centred where the 96-dpi run found them, scaled (run.sh runs 96 dpi first).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Ink.h"
#include "tests/e2e/driver/BuildConfig.h"
#include "tests/e2e/driver/Clock.h"
#include "tests/e2e/driver/DdeProbe.h"
#include "tests/e2e/driver/Errors.h"
#include "tests/e2e/driver/Expected.h"
#include "tests/e2e/driver/Handles.h"
#include "tests/e2e/driver/NestwatchWindows.h"
#include "tests/e2e/driver/ProgramUnderTest.h"
#include "tests/e2e/driver/Screenshot.h"
#include "tests/e2e/driver/StandIn.h"
#include "tests/e2e/driver/StatusBar.h"
#include "tests/e2e/driver/TextMetrics.h"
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
    long weight = 0, regularWeight = 0; // ink per width, and the most of it drawn regular
};

// The character height and weight a text is drawn in on the screen: its height from the
// height of its ink, its weight from its ink per pixel of width, which a bold text has clearly
// more of than any drawing of it regular at that height.
TextSeen readText(HWND control, const std::string& text, int inset, int expectedHeight)
{
    TextSeen t;
    t.ink = screenInk(screenRect(control, inset));
    t.charHeight = matchedCharHeight(t.ink, text, expectedHeight).charHeight;
    if (t.charHeight > 0) {
        t.weight = inkPerWidth(t.ink);
        t.regularWeight = regularInkPerWidth(text, t.charHeight);
        t.bold = t.weight * 100 > t.regularWeight * 115;
    }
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
                               << seen.ink.height << ", " << seen.ink.pixels << " px: " << seen.weight
                               << " per 1000 px of width; drawn regular at most " << seen.regularWeight << ")";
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

// The width the layout's own face, "MS Sans Serif", has for a bold text of the status label
// at a DPI, as its metrics in this prefix tell (a bitmap face's bold widths are its regular
// ones plus a pixel per glyph, though it is drawn regular); where it has no strike of the
// scaled size, its widths at the layout's size scaled by DPI / 96.
int namedBoldWidth(const std::string& text, int dpi)
{
    const int asked = MulDiv(19, dpi, 96);
    if (drawnInk("MS Sans Serif", asked, true, text).charHeight == asked)
        return textWidth("MS Sans Serif", asked, true, text);
    return MulDiv(textWidth("MS Sans Serif", 19, true, text), dpi, 96);
}

// The status label showing `text`: bold at its character height, whole inside its bounds,
// within 5 % of the named face's width; one screenshot of the window per state.
void expectStatusLabel(const MainWindowControls& m, const std::string& text, int dpi, const std::string& state)
{
    ASSERT_EQ(windowText(m.statusLabel), text);
    shot(m.form, "main-" + state + "-" + std::to_string(dpi) + "dpi.bmp");
    const Ink ink = screenInk(screenRect(m.statusLabel, 0));
    const Bounds bounds = boundsInParent(m.statusLabel);
    const int named = namedBoldWidth(text, dpi);
    EXPECT_LE(std::abs(ink.width - named) * 100, named * 5)
        << "\"" << text << "\" drawn " << ink.width << " px wide; the named face's width is " << named;
    EXPECT_TRUE(ink.width > 0 && ink.left >= 1 && ink.left + ink.width <= bounds.width - 1)
        << "\"" << text << "\" not whole in the label: ink from " << ink.left << ", " << ink.width << " wide, label "
        << bounds.width;
    expectText("lblStatus", m.statusLabel, text, 0, 19, true, dpi);
    std::printf("table-label: %d dpi | \"%s\" | drawn %d | named face %d | label %d\n", dpi, text.c_str(), ink.width,
                named, bounds.width);
}

// Twice the x of the middle of each About line's ink, in the box's client area, by its text.
std::map<std::string, int> aboutLineCentres(const AboutBoxControls& a)
{
    std::map<std::string, int> centres;
    for (HWND label : a.labels) {
        const Ink ink = screenInk(screenRect(label, 0));
        centres[windowText(label)] = 2 * (boundsInParent(label).left + ink.left) + ink.width;
    }
    return centres;
}

std::string centresFile()
{
    return artifact(kSuite, "about-centres-96dpi.txt");
}

// At 96 dpi the centres are kept for the runs at the other DPIs; there each line's centre is
// within 2 pixels times the scale of its centre at 96 dpi times the scale.
void expectAboutCentred(const AboutBoxControls& a, int dpi, int textHeight)
{
    const std::map<std::string, int> seen = aboutLineCentres(a);
    if (dpi == 96) {
        std::ofstream out(centresFile(), std::ios::trunc);
        for (const auto& [text, twice] : seen)
            out << twice << ' ' << text << '\n';
        for (const auto& [text, twice] : seen)
            std::printf("table-about: 96 dpi | \"%s\" | centre %.1f\n", text.c_str(), twice / 2.0);
        return;
    }
    std::ifstream in(centresFile());
    ASSERT_TRUE(in) << "no centres from a run at 96 dpi (" << centresFile() << "); run.sh runs 96 dpi first";
    std::map<std::string, int> at96;
    for (int twice; in >> twice;) {
        std::string text;
        std::getline(in >> std::ws, text);
        at96[text] = twice;
    }
    for (HWND label : a.labels) {
        const std::string text = windowText(label);
        ASSERT_TRUE(at96.count(text)) << "\"" << text << "\" was not seen at 96 dpi";
        const double expected = at96.at(text) / 2.0 * textHeight / kDesignTextHeight;
        const double centre = seen.at(text) / 2.0, tolerance = 2.0 * textHeight / kDesignTextHeight;
        EXPECT_LE(std::abs(centre - expected), tolerance)
            << "\"" << text << "\" centred at " << centre << ", expected " << expected << " +- " << tolerance;
        std::printf("table-about: %d dpi | \"%s\" | width %d | centre %.1f, off %.1f from the 96-dpi centre scaled\n",
                    dpi, text.c_str(), boundsInParent(label).width, centre, centre - expected);
    }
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

    // The game's stand-in, so that the label goes through its states: Start makes it active, the
    // stand-in gone, the next sit cycle loses it.
    ASSERT_FALSE(ddeServerAnswers("Vivarium", "Macro")) << "another server named Vivarium answers in this prefix";
    ASSERT_TRUE(windowsOfThisThread().empty()) << "the test's thread keeps a window, on which DDE broadcasts would wait";
    StandIn standIn(vivariumExe(), artifact(kSuite, "standin-" + std::to_string(dpi) + "dpi.log"));
    ProgramUnderTest program(nestwatchExe());
    Watch watch(program, epochMs());
    HWND aboutForm = nullptr;
    watch.until("the About box", kStartTimeout, [&] {
        aboutForm = program.aboutBox();
        return aboutForm && visible(aboutForm);
    });

    HWND mainForm = program.mainWindow();
    ASSERT_NE(mainForm, nullptr);
    watch.until("the main window", Ms(15000), [&] { return visible(mainForm); });
    const MainWindowControls m = locateMainWindow(mainForm);
    // The first probe's outcome before any text is read off the screen: a status bar whose
    // text changes meanwhile has the new text in its window and the old one on the screen.
    watch.watchMainWindow(m);
    watch.untilState("the first probe to reach the stand-in", Ms(20000), is(kReady));
    Sleep(300); // drawn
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
    expectAboutCentred(a, dpi, th);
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

    // The status label in each of its states.
    watch.watchMainWindow(m);
    watch.untilState("a probe to reach the stand-in", Ms(20000), is(kReady));
    Sleep(300);
    expectStatusLabel(m, kReady.label, dpi, "inactive");
    click(m.toggle);
    watch.untilState("Start to take effect", Ms(5000), is(kActive), between(kReady, kActive));
    Sleep(300);
    expectStatusLabel(m, kActive.label, dpi, "active");
    standIn.stop();
    watch.untilState("the first sit cycle to find the game gone", Ms(50000), is(kLost), between(kActive, kLost));
    Sleep(300);
    expectStatusLabel(m, kLost.label, dpi, "lost");

    closeBySystemMenu(mainForm);
    const auto exitCode = program.process().waitForExit(Ms(15000));
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_EQ(*exitCode, 0u);
}
