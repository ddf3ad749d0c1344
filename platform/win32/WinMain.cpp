// The process start on Windows: the platform sets itself up (window system, DDEML, the
// application object and its DDE manager), runs the program's entry routine, then the exit
// sequence. The exit code is 0 on every path.
#include <exception>
#include <string>

#include "platform/Application.h"
#include "platform/ApplicationObject.h"
#include "platform/DdeMgr.h"
#include "platform/ErrorText.h"
#include "platform/Program.h"
#include "platform/win32/DllSearch.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Ddeml.h"
#include "platform/win32/Win32WindowSystem.h"

namespace {

using platform::Application;

// Until the entry routine names it, the application is called after its program file.
std::string ProgramName()
{
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name(path, length < MAX_PATH ? length : 0);
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

// Shows a failure that no handler took, with the standard error display where there is an
// application object and as a plain error box before there is one.
void ShowFailure(const std::string& message)
{
    if (Application) {
        Application->ShowException(platform::Exception(message));
        return;
    }
    const std::string text =
        platform::ErrorDisplayText(message, [](unsigned char b) { return ::IsDBCSLeadByte(b) != FALSE; });
    ::MessageBoxA(nullptr, text.c_str(), ProgramName().c_str(), MB_OK | MB_ICONERROR);
}

// Runs fn; whatever escapes it is shown, and the program still ends with 0.
template <class Fn>
void ShowingFailures(Fn&& fn)
{
    try {
        fn();
    } catch (const platform::Exception& e) {
        ShowFailure(e.Message());
    } catch (const std::exception& e) {
        ShowFailure(e.what());
    } catch (...) {
        ShowFailure("An unknown failure occurred");
    }
}

void Run(HINSTANCE instance, int showCmd)
{
    platform::win32::Win32WindowSystem ws(instance);
    platform::win32::Win32Ddeml ddeml(ws.Failures());
    platform::ApplicationObject app(ws, showCmd);
    // Log-off or shut-down while the program runs: the same exit sequence (or the rest of the
    // one under way), then the process ends from inside the message handling.
    ws.SetOnEndSession([&app] {
        app.End();
        ::ExitProcess(0);
    });
    ShowingFailures([&] {
        Application->SetTitle(ProgramName());
        new platform::TDdeMgr(Application, ddeml); // owned by the application object
        EntryRoutine();
    });
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCmd)
{
    platform::win32::LimitDllSearch();
    ShowingFailures([&] { Run(instance, showCmd); });
    return 0;
}
