// nwdriver: the end-to-end driver from the command line, for scripts. Finds a program's
// windows by caption, reads them, clicks, waits and takes screenshots.
#include "Clock.h"
#include "Errors.h"
#include "Screenshot.h"
#include "StatusBar.h"
#include "Text.h"
#include "UserInput.h"
#include "WindowQuery.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace e2e;

const char* const usage =
    "Usage: nwdriver [--pid N] COMMAND ...\n"
    "  dump [CAPTION]                  top-level windows with their child windows\n"
    "  texts CAPTION                   the texts of the window's controls, one per line\n"
    "  wait-window CAPTION SECONDS     until a visible window with this caption exists\n"
    "  wait-gone CAPTION SECONDS       until no visible window with this caption exists\n"
    "  wait-text CAPTION TEXT SECONDS  until a control of the window shows TEXT\n"
    "  click CAPTION BUTTON [--mouse]  press the button with this text (a picture button by its name)\n"
    "  close CAPTION                   close the window (system menu Close)\n"
    "  shot CAPTION FILE               save a screenshot of the window as a 24-bit BMP\n"
    "A caption is matched exactly. Exit codes: 0 done, 1 failed or timed out, 2 wrong usage.\n";

// Not derived from std::exception, so main can tell wrong usage (exit code 2) from a failure (exit
// code 1).
struct UsageError {
    std::string message;
};

// What a control shows: a status bar its simple text, anything else its window text.
std::string shownText(HWND control)
{
    // Class names are compared without regard to case, as the system itself treats them.
    if (equalsIgnoringCase(className(control), "msctls_statusbar32"))
        return statusBarText(control);
    return windowText(control);
}

std::string hex(LONG_PTR value)
{
    char buffer[32];
    // Pads to at least eight digits and lets longer values grow: 0x1a2b prints as 00001a2b.
    std::snprintf(buffer, sizeof buffer, "%08llx", static_cast<unsigned long long>(value));
    return buffer;
}

std::string states(HWND hwnd)
{
    return std::string(visible(hwnd) ? "visible" : "hidden") + (enabled(hwnd) ? " enabled" : " disabled");
}

// Prints one line for the window and one for each direct child, not deeper descendants. Texts are
// asked for by message, so NoAnswer can leave this function with only part of the children
// printed.
void dumpWindow(HWND hwnd)
{
    std::printf("window %s pid %lu class \"%s\" caption \"%s\" %s at %s client %s\n", hex(reinterpret_cast<LONG_PTR>(hwnd)).c_str(),
                processOf(hwnd), className(hwnd).c_str(), windowText(hwnd).c_str(), states(hwnd).c_str(),
                toString(screenBounds(hwnd)).c_str(), toString(clientSize(hwnd)).c_str());
    for (HWND child : childWindows(hwnd)) {
        std::string cls = className(child);
        std::printf("  %-20s text \"%s\"", cls.c_str(), windowText(child).c_str());
        if (equalsIgnoringCase(cls, "msctls_statusbar32"))
            std::printf(" simple %d text \"%s\"", statusBarIsSimple(child) ? 1 : 0, statusBarText(child).c_str());
        std::printf(" %s at %s style %s\n", states(child).c_str(), toString(boundsInParent(child)).c_str(),
                    hex(style(child)).c_str());
    }
}

// Carries out the commands, one method each. Every command finds its window anew by caption,
// limited to pid_ when that is set, and returns the process's exit code; a missing window or a
// refused action is thrown as an error instead.
class Driver {
public:
    explicit Driver(std::optional<DWORD> pid) : pid_(pid) {}

    HWND form(const std::string& caption) const { return findForm(caption, pid_); }

    // For commands that act at once and have no use for a missing window. The waiting commands
    // call form instead, because for them null is an ordinary answer.
    HWND requireForm(const std::string& caption) const
    {
        HWND hwnd = form(caption);
        if (!hwnd)
            throw DriverError("no window \"" + caption + "\"");
        return hwnd;
    }

    int dump(const std::vector<std::string>& args) const
    {
        if (!args.empty()) {
            dumpWindow(requireForm(args[0]));
            return 0;
        }
        for (HWND hwnd : topLevelWindows(pid_)) {
            // Caught per window, so a busy program costs its own entry and the listing goes on.
            // With a caption given there is nothing else to list, and NoAnswer goes up to main.
            try {
                // Leaves out hidden windows without children, which have nothing to show.
                if (visible(hwnd) || GetWindow(hwnd, GW_CHILD))
                    dumpWindow(hwnd);
            } catch (const NoAnswer& e) {
                // Uses only the handle and the process id, neither of which needs an answer from
                // the busy window.
                std::printf("window %s pid %lu: %s\n", hex(reinterpret_cast<LONG_PTR>(hwnd)).c_str(), processOf(hwnd), e.what());
            }
        }
        return 0;
    }

    int texts(const std::string& caption) const
    {
        for (HWND child : childWindows(requireForm(caption)))
            std::printf("%s\n", shownText(child).c_str());
        return 0;
    }

    int waitWindow(const std::string& caption, Ms timeout, bool present) const
    {
        bool done = waitUntil(
            [&] {
                HWND hwnd = form(caption);
                // findForm prefers a visible window, so a hidden result means that no visible one
                // has this caption. A hidden form therefore counts as gone: with present false the
                // wait ends, with present true it goes on.
                return (hwnd && visible(hwnd)) == present;
            },
            timeout);
        if (!done)
            std::fprintf(stderr, "nwdriver: window \"%s\" %s\n", caption.c_str(), present ? "did not appear" : "did not go");
        return done ? 0 : 1;
    }

    int waitText(const std::string& caption, const std::string& text, Ms timeout) const
    {
        bool done = waitUntil(
            [&] {
                // Looked up on every round, so the window may appear, or be closed and made again,
                // during the wait. Until it exists the text counts as not yet shown.
                HWND hwnd = form(caption);
                if (!hwnd)
                    return false;
                for (HWND child : childWindows(hwnd))
                    if (shownText(child) == text)
                        return true;
                return false;
            },
            timeout);
        if (!done)
            std::fprintf(stderr, "nwdriver: \"%s\" did not show \"%s\"\n", caption.c_str(), text.c_str());
        return done ? 0 : 1;
    }

    int clickButton(const std::string& caption, const std::string& text, ClickBy how) const
    {
        // Looks at direct children only, so a button inside a nested panel is not found.
        HWND button = findChild(requireForm(caption), "Button", text);
        if (!button)
            throw DriverError("no button \"" + text + "\" in \"" + caption + "\"");
        click(button, how);
        return 0;
    }

    int close(const std::string& caption) const
    {
        // The close request is only posted, so the window may still be there when the command
        // ends; a script that needs it gone follows with wait-gone.
        closeBySystemMenu(requireForm(caption));
        return 0;
    }

    int shot(const std::string& caption, const std::string& file) const
    {
        HWND hwnd = requireForm(caption);
        if (!visible(hwnd))
            throw DriverError("window \"" + caption + "\" is not visible");
        saveScreenshot(hwnd, file);
        return 0;
    }

private:
    std::optional<DWORD> pid_;
};

Ms seconds(const std::string& text)
{
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // end must have reached the end of the string, so "2s" is refused. Empty text needs its own
    // test, because there end also points at a terminating zero.
    if (text.empty() || *end || value < 0)
        throw UsageError{"not a number of seconds: " + text};
    // Fractions of a second are kept down to the millisecond and the rest is cut off: "1.5" gives
    // 1500, "0.0005" gives 0.
    return Ms(static_cast<long long>(value * 1000));
}

int run(std::vector<std::string> args)
{
    std::optional<DWORD> pid;
    // Recognised only in front of the command and with a value after it. A lone "--pid" falls
    // through and is reported as an unknown command.
    if (args.size() >= 2 && args[0] == "--pid") {
        pid = static_cast<DWORD>(std::strtoul(args[1].c_str(), nullptr, 10));
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty())
        throw UsageError{"no command"};
    const std::string command = args[0];
    args.erase(args.begin());
    // Must run before args is indexed, as it is the only check that the arguments exist. In the
    // returns below, the comma operator guarantees that order.
    auto need = [&](std::size_t count) {
        if (args.size() != count)
            throw UsageError{command + " takes " + std::to_string(count) + " argument(s)"};
    };
    Driver driver(pid);

    if (command == "dump") {
        if (args.size() > 1)
            throw UsageError{"dump takes at most a caption"};
        return driver.dump(args);
    }
    if (command == "texts")
        return need(1), driver.texts(args[0]);
    if (command == "wait-window")
        return need(2), driver.waitWindow(args[0], seconds(args[1]), true);
    if (command == "wait-gone")
        return need(2), driver.waitWindow(args[0], seconds(args[1]), false);
    if (command == "wait-text")
        return need(3), driver.waitText(args[0], args[1], seconds(args[2]));
    if (command == "click") {
        // The flag counts only as the third argument and is then removed, so need(2) sees just
        // caption and button. Any other third word stays and is refused as a wrong count.
        bool mouse = args.size() == 3 && args[2] == "--mouse";
        if (mouse)
            args.pop_back();
        need(2);
        // Success means that the press was delivered, not that the program has handled it;
        // wait-text or wait-window can confirm the effect.
        return driver.clickButton(args[0], args[1], mouse ? ClickBy::Mouse : ClickBy::Message);
    }
    if (command == "close")
        return need(1), driver.close(args[0]);
    if (command == "shot")
        return need(2), driver.shot(args[0], args[1]);
    throw UsageError{"unknown command: " + command};
}

} // namespace

int main(int argc, char** argv)
{
    try {
        // Skips argv[0], the program's name, so the command or --pid comes first.
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::fprintf(stderr, "nwdriver: %s\n\n%s", e.message.c_str(), usage);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nwdriver: %s\n", e.what());
        return 1;
    }
}
