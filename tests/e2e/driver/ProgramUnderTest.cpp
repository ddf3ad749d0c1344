/*
 * Copies the exe and any companion files into a temporary folder, starts the copy there, and finds
 * its windows through its process id. The members' order carries the sequence: the folder exists
 * before the process starts and is removed after the process object is gone.
 */
#include "ProgramUnderTest.h"

#include "Errors.h"
#include "WindowQuery.h"

namespace e2e {
namespace {

std::string baseName(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Runs inside the initialiser of process_, so that all files are in place before the process
// starts.
StartOptions copiedProgram(const TempFolder& folder, const std::string& exe, std::vector<std::string> args,
                           const Placement& placement = {})
{
    std::string copy = joinPath(folder.path(), "nestwatch.exe");
    copyFile(exe, copy);
    for (const std::string& file : placement.besideExe)
        copyFile(file, joinPath(folder.path(), baseName(file)));
    const std::string& workingDir = placement.workingDir.empty() ? folder.path() : placement.workingDir;
    return StartOptions{copy, std::move(args), workingDir, false, {}};
}

} // namespace

ProgramUnderTest::ProgramUnderTest(const std::string& exe, std::vector<std::string> args)
    : folder_("nestwatch-e2e"), process_(copiedProgram(folder_, exe, std::move(args)))
{
}

ProgramUnderTest::ProgramUnderTest(const std::string& exe, const Placement& placement)
    : folder_("nestwatch-e2e"), process_(copiedProgram(folder_, exe, {}, placement))
{
}

HWND ProgramUnderTest::form(const std::string& caption) const
{
    return findForm(caption, pid());
}

std::vector<HWND> ProgramUnderTest::dialogBoxes() const
{
    // The qualifier is needed because the member function hides the free function of the same
    // name.
    return e2e::dialogBoxes(pid());
}

std::string describeDialogBoxes(const std::vector<HWND>& boxes)
{
    std::string out;
    for (HWND box : boxes) {
        out += "dialog box \"" + windowText(box) + "\":";
        for (HWND child : childWindows(box)) {
            std::string text = windowText(child);
            // Children without text are left out, so a box may read: dialog box "Error": [OK] [Not
            // found].
            if (!text.empty())
                out += " [" + text + "]";
        }
        out += "\n";
    }
    return out;
}

} // namespace e2e
