// Forms and controls as real windows: sizes, places, classes, styles, texts, fonts, pictures
// and the keyboard focus, read back from the system as assistive technology reads them.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Win32Fixture.h"
#include "platform/Exceptions.h"

using platform::Application;
using platform::TRect;

namespace {

using Win32Windows = Win32Fixture;

// The layout gives the client area, while a form's Width and Height are those of the whole window
// with frame and caption; both are checked against the system.
TEST_F(Win32Windows, FormsHaveTheirExactClientAreaAFixedFrameAndAreCreatedHidden)
{
    struct Case {
        const platform::TForm* form;
        int clientWidth, clientHeight;
        bool dialog;
    };
    // The last value separates the plain form from the dialog: only the first has a minimise box,
    // and only the second the modal frame.
    for (const Case& c : {Case{probe, 293, 145, false}, Case{box, 298, 179, true}}) {
        SCOPED_TRACE(c.form->Name());
        HWND h = Hwnd(c.form);
        ASSERT_NE(h, nullptr);
        RECT client{}, outer{};
        ::GetClientRect(h, &client);
        ::GetWindowRect(h, &outer);
        // A client rectangle starts at 0, 0, so its right and bottom are the width and the height.
        EXPECT_EQ(client.right, c.clientWidth);
        EXPECT_EQ(client.bottom, c.clientHeight);
        EXPECT_EQ(c.form->Width(), outer.right - outer.left);
        EXPECT_EQ(c.form->Height(), outer.bottom - outer.top);
        EXPECT_EQ(ClassOf(h), "NestwatchForm");
        EXPECT_EQ(Text(h), c.form->Caption());
        EXPECT_FALSE(::IsWindowVisible(h));
        EXPECT_EQ(::GetWindow(h, GW_OWNER), ws->ApplicationWindow());

        const LONG_PTR style = Style(h);
        EXPECT_TRUE(style & WS_CAPTION);
        EXPECT_TRUE(style & WS_SYSMENU);
        EXPECT_FALSE(style & WS_MAXIMIZEBOX);
        EXPECT_FALSE(style & WS_THICKFRAME);
        EXPECT_EQ((style & WS_MINIMIZEBOX) != 0, !c.dialog);
        EXPECT_EQ((ExStyle(h) & WS_EX_DLGMODALFRAME) != 0, c.dialog);
    }
    // Only the form that names an icon carries one.
    EXPECT_NE(::SendMessageA(Hwnd(probe), WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(::SendMessageA(Hwnd(probe), WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(::SendMessageA(Hwnd(box), WM_GETICON, ICON_BIG, 0), 0);
}

TEST_F(Win32Windows, ControlsAreChildWindowsOfTheStandardClassesAtTheLayoutsPixels)
{
    struct Case {
        const platform::TControl* control;
        const char* windowClass;
        TRect bounds;
        const char* text;
    };
    // Bounds are left, top, width and height in the parent's client area. A width of -1 marks a
    // control whose width is measured below instead of being fixed here.
    const Case cases[] = {
        {probe->Bevel1, "Static", {3, 3, 254, 30}, ""},
        {probe->lblStatus, "Static", {4, 4, 249, 24}, "Probe is Inactive"},
        {probe->pnlStatus, "msctls_statusbar32", {0, 126, 293, 19}, "Not Connected"},
        {probe->cmdAbout, "Button", {261, 3, 30, 30}, ""},
        {probe->cmdToggle, "Button", {109, 36, 75, 21}, "Start"},
        {probe->imgPicture, "Static", {8, 60, 64, 64}, ""},
        {probe->lblNote, "Static", {80, 64, 150, 13}, "A left label"},
        {box->Label1, "Static", {106, 18, -1, 16}, "Probe v 1.01"}, // sizes itself to its text
        {box->OKButton, "Button", {215, 148, 75, 25}, "OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->Name());
        HWND h = Hwnd(c.control);
        ASSERT_NE(h, nullptr);
        // Window class names are case-insensitive, so the spelling the system returns is not held
        // against the control.
        EXPECT_STRCASEEQ(ClassOf(h).c_str(), c.windowClass);
        EXPECT_EQ(::GetParent(h), Hwnd(c.control->ParentForm()));
        const RECT r = BoundsInParent(h);
        TRect expected = c.bounds;
        // The text is measured in the label's own font; a fresh device context holds the system
        // font, whose widths differ. The old font is selected again before the context is
        // released.
        if (expected.Width < 0) {
            HDC dc = ::GetDC(h);
            HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(h, WM_GETFONT, 0, 0)));
            SIZE extent{};
            ::GetTextExtentPoint32A(dc, c.text, static_cast<int>(strlen(c.text)), &extent);
            ::SelectObject(dc, old);
            ::ReleaseDC(h, dc);
            expected.Width = extent.cx;
        }
        // Corners become sizes: OKButton at 215, 148 to 290, 173 gives 75 x 25.
        EXPECT_EQ((TRect{r.left, r.top, r.right - r.left, r.bottom - r.top}), expected);
        EXPECT_EQ(Text(h), c.text);
        EXPECT_TRUE(Style(h) & WS_CHILD);
    }
    // A simple bar's one text is its part 0 (WM_GETTEXT above reads it too).
    char simple[64] = {};
    ::SendMessageA(Hwnd(probe->pnlStatus), SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(simple));
    EXPECT_STREQ(simple, "Not Connected");

    // The label, made after the bevel, lies above it.
    bool labelAboveBevel = false;
    // GW_HWNDPREV walks from the bevel towards the top of the stacking order, so meeting the label
    // on the way proves it lies above. The two overlap: the bevel starts at 3, 3 and the label
    // inside it at 4, 4.
    for (HWND h = Hwnd(probe->Bevel1); h; h = ::GetWindow(h, GW_HWNDPREV))
        labelAboveBevel = labelAboveBevel || h == Hwnd(probe->lblStatus);
    EXPECT_TRUE(labelAboveBevel);
}

// The type of a static or a button is a number within a mask, not a bit of its own. SS_LEFT and
// BS_PUSHBUTTON are 0, which a plain bit test could not find, so the type is masked out and
// compared.
TEST_F(Win32Windows, ControlStylesFollowTheirSettings)
{
    const LONG_PTR status = Style(Hwnd(probe->lblStatus));
    EXPECT_EQ(status & SS_TYPEMASK, SS_CENTER);
    EXPECT_TRUE(status & SS_NOPREFIX);
    EXPECT_TRUE(status & SS_CENTERIMAGE); // one line, never wrapped
    EXPECT_EQ(Style(Hwnd(probe->lblNote)) & SS_TYPEMASK, SS_LEFT);

    HWND bar = Hwnd(probe->pnlStatus);
    EXPECT_FALSE(Style(bar) & SBARS_SIZEGRIP);
    EXPECT_TRUE(::SendMessageA(bar, SB_ISSIMPLE, 0, 0));

    const LONG_PTR toggle = Style(Hwnd(probe->cmdToggle));
    EXPECT_EQ(toggle & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_TRUE(toggle & WS_TABSTOP);
    // The button keeps its tab stop while disabled, so enabling it is enough to let Tab reach it.
    EXPECT_TRUE(toggle & WS_DISABLED);
    const LONG_PTR about = Style(Hwnd(probe->cmdAbout));
    EXPECT_EQ(about & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_FALSE(about & WS_TABSTOP);
    EXPECT_EQ(Style(Hwnd(box->OKButton)) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
}

TEST_F(Win32Windows, FontsHaveTheLayoutsCharacterHeightsAndNothingIsScaledAt96Dpi)
{
    // The pixel heights below hold at 96 dpi only, so on any other screen the test stops here.
    ASSERT_EQ(::GetDeviceCaps(platform::win32::OpenScreenDc().Get(), LOGPIXELSY), 96);
    // A character height of 11 needs a line of 13 pixels, which is also the height of lblNote in
    // the layout.
    EXPECT_EQ(ws->TextHeight("MS Sans Serif", 11), 13);

    struct Case {
        const platform::TControl* control;
        LONG height;
        LONG weight;
    };
    // Heights are negative because LOGFONT gives character heights that way. The labels lblStatus
    // and Label1 differ from the -11 of the other two controls, which shows that a control can
    // have a font of its own.
    for (const Case& c : {Case{probe->lblStatus, -19, FW_BOLD}, Case{probe->pnlStatus, -11, FW_NORMAL},
                          Case{probe->cmdToggle, -11, FW_NORMAL}, Case{box->Label1, -13, FW_NORMAL}}) {
        SCOPED_TRACE(c.control->Name());
        auto font = reinterpret_cast<HFONT>(::SendMessageA(Hwnd(c.control), WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        LOGFONTA lf{};
        ASSERT_TRUE(::GetObjectA(font, sizeof lf, &lf));
        EXPECT_EQ(lf.lfHeight, c.height);
        EXPECT_EQ(lf.lfWeight, c.weight);
        // Where the named face gives the asked size and weight it is the one used.
        if (c.weight == FW_NORMAL) {
            EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
        }
    }
    // Controls in the form font share the form's one font.
    EXPECT_EQ(::SendMessageA(Hwnd(probe->cmdToggle), WM_GETFONT, 0, 0),
              ::SendMessageA(Hwnd(probe->cmdAbout), WM_GETFONT, 0, 0));
}

// The forms stay hidden throughout, so each change has to reach a window that exists but has not
// been shown.
TEST_F(Win32Windows, ChangesOfThePlatformObjectsReachTheirWindows)
{
    probe->lblStatus->SetCaption("Probe is Active");
    EXPECT_EQ(Text(Hwnd(probe->lblStatus)), "Probe is Active");

    probe->pnlStatus->SetSimpleText("Connected to Creatures");
    char simple[64] = {};
    ::SendMessageA(Hwnd(probe->pnlStatus), SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(simple));
    // The bar is read both through its part 0 and through its window text, since a client may ask
    // for either.
    EXPECT_STREQ(simple, "Connected to Creatures");
    EXPECT_EQ(Text(Hwnd(probe->pnlStatus)), "Connected to Creatures");

    probe->cmdToggle->SetEnabled(true);
    EXPECT_TRUE(::IsWindowEnabled(Hwnd(probe->cmdToggle)));
    probe->cmdToggle->SetCaption("Stop");
    EXPECT_EQ(Text(Hwnd(probe->cmdToggle)), "Stop");
    probe->cmdToggle->SetBounds({100, 40, 80, 22});
    const RECT r = BoundsInParent(Hwnd(probe->cmdToggle));
    EXPECT_EQ((TRect{r.left, r.top, r.right - r.left, r.bottom - r.top}), (TRect{100, 40, 80, 22}));
    probe->lblNote->SetVisible(false);
    // The style bit is read because IsWindowVisible also asks for visible parents, and would be
    // false here for any control of the hidden form.
    EXPECT_FALSE(Style(Hwnd(probe->lblNote)) & WS_VISIBLE);

    // A hidden form moves too.
    probe->SetTop(-9);
    // Set after the top, so the check of -9 below also shows that moving one edge leaves the other
    // alone.
    probe->SetLeft(362);
    RECT outer{};
    ::GetWindowRect(Hwnd(probe), &outer);
    EXPECT_EQ(outer.left, 362);
    EXPECT_EQ(outer.top, -9);
    probe->SetCaption("Probe 2");
    EXPECT_EQ(Text(Hwnd(probe)), "Probe 2");
    probe->SetEnabled(false);
    EXPECT_FALSE(::IsWindowEnabled(Hwnd(probe)));
}

// Renders a control as its window draws itself, into a 32-bit bitmap of its size.
std::vector<uint32_t> Render(HWND hwnd, int& width, int& height)
{
    RECT r{};
    ::GetClientRect(hwnd, &r);
    width = r.right;
    height = r.bottom;
    BITMAPINFO info{};
    // The negative height makes the rows run from the top down, and 32-bit rows need no padding,
    // so pixel x, y is at y * width + x.
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP dib = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The control is asked to paint into this context with WM_PRINTCLIENT, so its form need not be
    // on the screen. The old bitmap goes back before the deletion, as a selected bitmap must not
    // be deleted.
    HGDIOBJ old = ::SelectObject(dc, dib);
    ::SendMessageA(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    ::GdiFlush();
    // GDI may batch its drawing, so the bits are read only after the flush.
    const auto* p = static_cast<const uint32_t*>(bits);
    // The pixels are copied out here because deleting the bitmap frees the memory behind them.
    std::vector<uint32_t> pixels(p, p + width * height);
    ::SelectObject(dc, old);
    ::DeleteObject(dib);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

// The pixels of a bitmap resource, 0x00RRGGBB, top row first.
std::vector<uint32_t> Resource(const char* name, int& width, int& height)
{
    // Zero sizes load the picture at its own size, and the DIB section keeps its own colours
    // instead of converting them to those of the display.
    auto bmp = static_cast<HBITMAP>(
        ::LoadImageA(::GetModuleHandleA(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    BITMAP bm{};
    ::GetObjectA(bmp, sizeof bm, &bm);
    width = bm.bmWidth;
    height = bm.bmHeight;
    BITMAPINFO info{};
    // GetDIBits converts to this layout, so the result has the same form as Render's whatever the
    // depth of the resource.
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
    HDC screen = ::GetDC(nullptr);
    ::GetDIBits(screen, bmp, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(bmp);
    // The top byte carries no colour; it is cleared so that comparisons see red, green and blue
    // alone.
    for (auto& px : pixels)
        px &= 0xFFFFFFu;
    return pixels;
}

uint32_t Rgb(COLORREF c)
{
    // A COLORREF keeps red in its low byte and a bitmap pixel keeps it in the third, so pure red
    // 0x0000FF becomes 0xFF0000.
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

TEST_F(Win32Windows, PicturesShowTheButtonFaceWhereTheirBottomLeftColourIs)
{
    const uint32_t face = Rgb(::GetSysColor(COLOR_BTNFACE));
    struct Case {
        const platform::TControl* control;
        const char* picture;
        int scale;   // the image is stretched to twice its size
        // For the button that is (30 - 15) / 2 = 7, rounded down, and (30 - 24) / 2 = 3.
        int x0, y0;  // where the picture starts in the control
    };
    // The glyph (15 x 24) is centred on the 30 x 30 button.
    for (const Case& c : {Case{probe->cmdAbout, "ABOUTGLYPH", 1, 7, 3}, Case{probe->imgPicture, "PROGRAMICON", 2, 0, 0}}) {
        SCOPED_TRACE(c.picture);
        int w = 0, h = 0, pw = 0, ph = 0;
        const std::vector<uint32_t> shown = Render(Hwnd(c.control), w, h);
        const std::vector<uint32_t> source = Resource(c.picture, pw, ph);
        // The first pixel of the last row: for the 15 x 24 glyph, index 23 * 15 = 345.
        const uint32_t transparent = source[static_cast<size_t>((ph - 1) * pw)];
        int seenTransparent = 0, wrong = 0;
        for (int y = 0; y < ph * c.scale; ++y) {
            for (int x = 0; x < pw * c.scale; ++x) {
                // Whole-number division maps each block of shown pixels to one source pixel: at
                // scale 2, x = 4 and x = 5 both read column 2.
                const uint32_t src = source[static_cast<size_t>((y / c.scale) * pw + x / c.scale)];
                // The row step is the control's width, not the picture's: in a button 30 wide the
                // glyph's first pixel is at 3 * 30 + 7 = 97.
                const uint32_t got = shown[static_cast<size_t>((c.y0 + y) * w + c.x0 + x)] & 0xFFFFFFu;
                seenTransparent += src == transparent;
                // Mismatches are counted so that a wrong picture gives one failure and not one for
                // each pixel.
                wrong += got != (src == transparent ? face : src);
            }
        }
        // Without this, a picture that nowhere has its transparent colour would pass with the
        // replacement untested.
        EXPECT_GT(seenTransparent, 0);
        EXPECT_EQ(wrong, 0);
        // This covers the whole control, the margin around the glyph included. It needs a button
        // face that differs from the transparent colour.
        for (uint32_t px : shown)
            ASSERT_NE(px & 0xFFFFFFu, transparent);
    }
}

TEST_F(Win32Windows, TheFocusStartsAtTheFirstEnabledTabStopAndTabReachesOnlyEnabledTabStops)
{
    box->Show();
    Settle();
    EXPECT_EQ(::GetFocus(), Hwnd(box->OKButton));
    // Hidden before the other form is shown, so that the active form and the focus checked next
    // can only be the probe's.
    box->Hide();

    probe->Show();
    Settle();
    EXPECT_EQ(ws->ActiveForm(), probe);
    EXPECT_EQ(::GetFocus(), Hwnd(probe)); // no control: Start is disabled, About no tab stop
    // With no control to go to, Tab leaves the focus on the form itself.
    PressKey(VK_TAB);
    EXPECT_EQ(::GetFocus(), Hwnd(probe));

    probe->cmdToggle->SetEnabled(true);
    PressKey(VK_TAB);
    EXPECT_EQ(::GetFocus(), Hwnd(probe->cmdToggle));
    // The only enabled tab stop follows itself, so Tab comes back to it.
    PressKey(VK_TAB);
    EXPECT_EQ(::GetFocus(), Hwnd(probe->cmdToggle));
    // The focused push button is the one Enter presses.
    PressKey(VK_RETURN);
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_EQ(probe->lastClicked, probe->cmdToggle);

    // The focus is checked with no run of the loop between, so disabling must move it at once.
    // PressKey below also needs a window with the focus to post to.
    probe->cmdToggle->SetEnabled(false);
    EXPECT_EQ(::GetFocus(), Hwnd(probe));
    PressKey(VK_RETURN);
    EXPECT_EQ(probe->clicks, 1);
}

TEST_F(Win32Windows, AFormShowsInItsWindowState)
{
    using platform::TWindowState;
    struct Case {
        TWindowState state;
        bool zoomed, iconic;
    };
    // The order matters: the normal showing has to undo the maximised one, and the minimised one
    // comes last so that the showing after the loop has to restore from it.
    for (const Case& c : {Case{TWindowState::wsMaximized, true, false}, Case{TWindowState::wsNormal, false, false},
                          Case{TWindowState::wsMinimized, false, true}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // The state is set while the form is hidden and is looked at only once it has been shown.
        probe->SetWindowState(c.state);
        probe->Show();
        Settle();
        HWND h = Hwnd(probe);
        EXPECT_TRUE(::IsWindowVisible(h));
        // The system's BOOL is true for any value but 0, so it is made a bool before the
        // comparison.
        EXPECT_EQ(::IsZoomed(h) != FALSE, c.zoomed);
        EXPECT_EQ(::IsIconic(h) != FALSE, c.iconic);
        // The main form is the program's task-bar button.
        EXPECT_TRUE(ExStyle(h) & WS_EX_APPWINDOW);
        probe->Hide();
        EXPECT_FALSE(::IsWindowVisible(h));
    }
    // Shown normally again, it has its own size again.
    probe->SetWindowState(TWindowState::wsNormal);
    probe->Show();
    Settle();
    RECT client{};
    ::GetClientRect(Hwnd(probe), &client);
    EXPECT_EQ(client.right, 293);
    EXPECT_EQ(client.bottom, 145);
}

// The first button is no tab stop and still takes a click; the second is disabled, so the count
// has to stay at 1.
TEST_F(Win32Windows, AClickOnAButtonReachesItsHandler)
{
    probe->Show();
    Settle();
    ::SendMessageA(Hwnd(probe->cmdAbout), BM_CLICK, 0, 0);
    Settle();
    EXPECT_EQ(probe->clicks, 1);
    EXPECT_EQ(probe->lastClicked, probe->cmdAbout);
    ::SendMessageA(Hwnd(probe->cmdToggle), BM_CLICK, 0, 0); // disabled: no click
    Settle();
    EXPECT_EQ(probe->clicks, 1);
}

TEST_F(Win32Windows, LayoutsAreResourcesNamedAfterTheirForm)
{
    // The leading line break requires the section header to begin a line after the first one of
    // the layout text.
    EXPECT_NE(ws->LoadLayout("frmProbe").find("\n[frmProbe: TfrmProbe]\n"), std::string::npos);
    // Caught by hand because the message, which has to name the missing form, is checked as well
    // as the type.
    try {
        ws->LoadLayout("frmMissing");
        FAIL() << "no layout expected";
    } catch (const platform::ELayoutError& e) {
        EXPECT_EQ(e.Message(), "The layout of frmMissing cannot be read");
    }
}

} // namespace
