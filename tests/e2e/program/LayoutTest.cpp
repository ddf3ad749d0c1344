// The windows as they stand on the screen at 96 dpi: client sizes, the place and size of
// every control, the kinds of control a screen reader finds, and where the windows sit.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "LayoutFile.h"
#include "tests/e2e/driver/BuildConfig.h"
#include "tests/e2e/driver/NestwatchWindows.h"
#include "tests/e2e/driver/ProgramUnderTest.h"
#include "tests/e2e/driver/StatusBar.h"
#include "tests/e2e/driver/TextMetrics.h"
#include "tests/e2e/driver/UserInput.h"
#include "tests/e2e/driver/Watch.h"
#include "tests/e2e/driver/WindowQuery.h"

using namespace e2e;

namespace {

struct Placed {
    const char* name;
    HWND hwnd;
    Bounds expected;
};

void expectPlaced(const std::vector<Placed>& table)
{
    for (const auto& p : table) {
        ASSERT_NE(p.hwnd, nullptr) << p.name;
        EXPECT_EQ(toString(boundsInParent(p.hwnd)), toString(p.expected)) << p.name;
    }
}

LONG_PTR buttonType(HWND hwnd)
{
    return style(hwnd) & BS_TYPEMASK;
}

HWND labelWithText(const AboutBoxControls& about, const std::string& text)
{
    for (HWND label : about.labels)
        if (windowText(label) == text)
            return label;
    return nullptr;
}

std::string aboutLayout()
{
    return windowsPath(std::string(NW_E2E_SOURCE_DIR) + "/resources/frmAbout.layout");
}

// Centred on the screen, halves truncated toward zero.
int centred(int screen, int window)
{
    return (screen - window) / 2;
}

} // namespace

TEST(Windows, StandWhereTheirLayoutsPutThem)
{
    ASSERT_EQ(screenDpi(), 96) << "the layouts are in pixels at 96 dpi";
    ProgramUnderTest program(nestwatchExe());
    Watch watch(program, epochMs());
    const Extent screen = screenSize();

    HWND about = nullptr;
    watch.until("the About box", kStartTimeout, [&] {
        about = program.aboutBox();
        return about && visible(about);
    });
    const AboutBoxControls a = locateAboutBox(about);
    EXPECT_EQ(toString(clientSize(about)), toString(Extent{298, 179}));
    ASSERT_EQ(a.labels.size(), 6u);
    // Label1 names the program; the other lines are ours, as the stored layout holds them. The
    // labels are told apart by their texts, and each is as wide as its text in its font
    // (MS Sans Serif, 13 px for Label1, 11 px for the rest) with its left edge kept.
    const auto stored = readLayout(aboutLayout());
    std::vector<Placed> table{{"ProgramIcon", a.picture, {32, 8, 32, 32}},
                              {"OKButton", a.okButton, {215, 148, 75, 25}}};
    for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"}) {
        ASSERT_TRUE(stored.count(name)) << name;
        const StoredControl& label = stored.at(name);
        // The stored lines are centred on x = 149.
        const int twiceMiddle = 2 * label.bounds.left + label.bounds.width;
        EXPECT_TRUE(twiceMiddle >= 297 && twiceMiddle <= 304) << name << " is not centred: " << toString(label.bounds);
        Bounds expected = label.bounds;
        expected.width = textWidth("MS Sans Serif", name == std::string("Label1") ? 13 : 11, false, label.caption);
        table.push_back({name, labelWithText(a, label.caption), expected});
    }
    EXPECT_EQ(toString(stored.at("Label1").bounds), toString(Bounds{106, 18, 92, 16}));
    EXPECT_EQ(stored.at("Label1").caption, "Nestwatch v 1.01");
    expectPlaced(table);
    EXPECT_EQ(style(a.picture) & SS_TYPEMASK, SS_OWNERDRAW) << "the picture";
    EXPECT_EQ(buttonType(a.okButton), BS_DEFPUSHBUTTON) << "OK is the default button";
    const Bounds aboutAt = screenBounds(about);
    EXPECT_EQ(aboutAt.left, std::max(0, centred(screen.width, aboutAt.width)));
    EXPECT_EQ(aboutAt.top, std::max(0, centred(screen.height, aboutAt.height)));
    EXPECT_EQ(style(about) & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0) << "a fixed dialog frame";

    HWND main = program.mainWindow();
    ASSERT_NE(main, nullptr);
    watch.until("the main window", Ms(15000), [&] { return visible(main); });
    const MainWindowControls m = locateMainWindow(main);
    EXPECT_EQ(toString(clientSize(main)), toString(Extent{293, 77}));
    expectPlaced({
        {"Bevel1", m.bevel, {3, 3, 254, 30}},
        {"lblStatus", m.statusLabel, {4, 4, 249, 24}},
        {"pnlStatus", m.statusBar, {0, 58, 293, 19}},
        {"cmdAbout", m.aboutButton, {261, 3, 30, 30}},
        {"cmdToggle", m.toggle, {109, 36, 75, 21}},
    });
    EXPECT_EQ(style(m.statusLabel) & SS_TYPEMASK, SS_CENTER) << "the status label is centred";
    EXPECT_TRUE(statusBarIsSimple(m.statusBar));
    EXPECT_EQ(style(m.statusBar) & SBARS_SIZEGRIP, 0) << "no size grip";
    EXPECT_EQ(buttonType(m.aboutButton), BS_OWNERDRAW) << "the About button is a picture button";
    EXPECT_EQ(style(m.aboutButton) & WS_TABSTOP, 0) << "the About button is no tab stop";
    EXPECT_NE(style(m.toggle) & WS_TABSTOP, 0) << "Tab reaches the Start/Stop button";
    const Bounds mainAt = screenBounds(main);
    EXPECT_EQ(mainAt.left, centred(screen.width, mainAt.width));
    EXPECT_EQ(mainAt.top, centred(screen.height, mainAt.height));
    EXPECT_EQ(style(main) & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0) << "not resizable, no maximise button";
    EXPECT_NE(style(main) & WS_MINIMIZEBOX, 0);

    closeBySystemMenu(main);
    const auto exitCode = program.process().waitForExit(Ms(15000));
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_EQ(*exitCode, 0u);
}
