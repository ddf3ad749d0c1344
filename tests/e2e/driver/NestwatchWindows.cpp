/*
 * Sorts a form's child windows into named slots by window class and owner-draw style, then reads
 * those slots into a snapshot that can be compared. Both locate functions walk the children once,
 * and a second candidate for a single slot throws, so a changed layout fails at lookup instead of
 * giving a wrong reading later. The handles from locateMainWindow go to readMainState, whose
 * result toString turns into one line of text.
 */
#include "NestwatchWindows.h"

#include "Errors.h"
#include "StatusBar.h"
#include "Text.h"
#include "WindowQuery.h"

namespace e2e {
namespace {

bool isClass(HWND hwnd, const char* name)
{
    return equalsIgnoringCase(className(hwnd), name);
}

// Picture buttons, pictures and bevels draw themselves; their window text is only a name
// for screen readers.
bool ownerDrawn(HWND hwnd)
{
    // The type bits hold one number, not separate flags, so they are masked out and compared
    // whole: BS_OWNERDRAW is 0x0B and shares bits with other button types.
    if (isClass(hwnd, "Button"))
        return (style(hwnd) & BS_TYPEMASK) == BS_OWNERDRAW;
    return isClass(hwnd, "Static") && (style(hwnd) & SS_TYPEMASK) == SS_OWNERDRAW;
}

// Takes the slot by reference and fills it only while it is null, so the order of the children
// never decides which of two candidates wins.
void requireOne(HWND& slot, HWND candidate, const char* what)
{
    if (slot)
        throw DriverError(std::string("more than one ") + what);
    slot = candidate;
}

} // namespace

MainWindowControls locateMainWindow(HWND form)
{
    if (!form)
        throw DriverError("no main window");
    MainWindowControls c;
    c.form = form;
    // Collects what no branch claims: owner-drawn statics and unknown classes. The bevel is known
    // only by being the single one left; with two, it stays null and the count goes into the
    // error.
    std::vector<HWND> others;
    for (HWND child : childWindows(form)) {
        if (isClass(child, "msctls_statusbar32"))
            requireOne(c.statusBar, child, "status bar");
        else if (isClass(child, "Button"))
            requireOne(ownerDrawn(child) ? c.aboutButton : c.toggle, child, "button of that kind");
        else if (isClass(child, "Static") && !ownerDrawn(child))
            requireOne(c.statusLabel, child, "static control with text");
        else
            others.push_back(child);
    }
    if (others.size() == 1)
        c.bevel = others.front();
    if (!c.statusBar || !c.aboutButton || !c.toggle || !c.statusLabel || others.size() != 1)
        throw DriverError("the main window lacks a control: status bar " + std::to_string(c.statusBar != nullptr) +
                          ", picture button " + std::to_string(c.aboutButton != nullptr) + ", text button " +
                          std::to_string(c.toggle != nullptr) + ", label " + std::to_string(c.statusLabel != nullptr) +
                          ", other children " + std::to_string(others.size()) + " (the bevel is one)");
    return c;
}

AboutBoxControls locateAboutBox(HWND form)
{
    if (!form)
        throw DriverError("no About box");
    AboutBoxControls c;
    c.form = form;
    for (HWND child : childWindows(form)) {
        if (isClass(child, "Button"))
            requireOne(c.okButton, child, "button in the About box");
        else if (isClass(child, "Static") && ownerDrawn(child))
            requireOne(c.picture, child, "picture");
        else if (isClass(child, "Static"))
            c.labels.push_back(child);
        else
            throw DriverError("an unexpected control of class " + className(child) + " in the About box");
    }
    if (!c.okButton || !c.picture)
        throw DriverError("the About box lacks its button or its picture");
    return c;
}

MainState readMainState(const MainWindowControls& c, StatusBarReader& statusBar)
{
    // The label and the push button leave their texts to the system: those are read without
    // a message to the program. The status bar's texts live in the bar itself.
    MainState s;
    s.visible = visible(c.form);
    s.enabled = enabled(c.form);
    s.label = storedText(c.statusLabel);
    // The text comes from the reader passed in, not from the handle in c, so the caller must pair
    // a reader with this same window.
    s.statusLine = statusBar.text();
    s.toggle = storedText(c.toggle);
    s.toggleEnabled = enabled(c.toggle);
    return s;
}

std::string toString(const MainState& s)
{
    return std::string(s.visible ? "visible" : "hidden") + (s.enabled ? "" : " disabled") + ", label \"" + s.label +
           "\", status line \"" + s.statusLine + "\", button \"" + s.toggle + "\" " +
           (s.toggleEnabled ? "enabled" : "disabled");
}

} // namespace e2e
