#include "ProgramUnderTest.h"

#include "Errors.h"
#include "WindowQuery.h"

namespace e2e {
namespace {

StartOptions copiedProgram(const TempFolder& folder, const std::string& exe, std::vector<std::string> args)
{
    std::string copy = joinPath(folder.path(), "nestwatch.exe");
    copyFile(exe, copy);
    return StartOptions{copy, std::move(args), folder.path(), false};
}

} // namespace

ProgramUnderTest::ProgramUnderTest(const std::string& exe, std::vector<std::string> args)
    : folder_("nestwatch-e2e"), process_(copiedProgram(folder_, exe, std::move(args)))
{
}

HWND ProgramUnderTest::form(const std::string& caption) const
{
    return findForm(caption, pid());
}

std::vector<HWND> ProgramUnderTest::dialogBoxes() const
{
    return e2e::dialogBoxes(pid());
}

std::string describeDialogBoxes(const std::vector<HWND>& boxes)
{
    std::string out;
    for (HWND box : boxes) {
        out += "dialog box \"" + windowText(box) + "\":";
        for (HWND child : childWindows(box)) {
            std::string text = windowText(child);
            if (!text.empty())
                out += " [" + text + "]";
        }
        out += "\n";
    }
    return out;
}

} // namespace e2e
