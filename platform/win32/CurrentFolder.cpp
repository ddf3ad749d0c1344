/*
 * Makes the program's folder current on construction and the previous one again on destruction.
 * The same steps run through the wide calls first, and through the ANSI ones if a wide call is not
 * implemented. through_ records which set succeeded, and so which buffer holds the folder to
 * restore; if neither did, the destructor does nothing. The current folder belongs to the process,
 * so other threads see the change as well.
 */
#include "platform/win32/CurrentFolder.h"

#include <cwchar>

#include "platform/win32/WideFolderCalls.h"

namespace platform::win32 {
namespace {

struct WideCalls {
    using Char = wchar_t;
    static DWORD ProgramFileName(Char* name, DWORD size) { return wide::ProgramFileName(name, size); }
    static DWORD CurrentFolder(DWORD size, Char* folder) { return wide::CurrentFolder(size, folder); }
    static bool MakeCurrent(const Char* folder) { return wide::MakeCurrentFolder(folder); }
    static Char* LastBackslash(Char* path) { return std::wcsrchr(path, L'\\'); }
};

struct AnsiCalls {
    using Char = char;
    static DWORD ProgramFileName(Char* name, DWORD size) { return ::GetModuleFileNameA(nullptr, name, size); }
    static DWORD CurrentFolder(DWORD size, Char* folder) { return ::GetCurrentDirectoryA(size, folder); }
    static bool MakeCurrent(const Char* folder) { return ::SetCurrentDirectoryA(folder) != FALSE; }
    // In a double-byte code page the second byte of a character may be a backslash's.
    static Char* LastBackslash(Char* path)
    {
        Char* last = nullptr;
        for (Char* c = path; *c; ++c) {
            // In code page 932 the bytes 0x95 0x5C are one character; skipping the second keeps it
            // from passing for a backslash. The test of c[1] stops a lead byte at the very end
            // from carrying the loop past the terminator.
            if (::IsDBCSLeadByte(static_cast<BYTE>(*c)) && c[1])
                ++c;
            else if (*c == '\\')
                last = c;
        }
        return last;
    }
};

enum class Outcome { Changed, NotChanged, NotImplemented };

// A failed call: a stub of 95, 98 or ME, or a real failure.
Outcome Failed()
{
    // Has to come straight after the failed call, before another one overwrites the last error.
    return ::GetLastError() == ERROR_CALL_NOT_IMPLEMENTED ? Outcome::NotImplemented : Outcome::NotChanged;
}

template <class Calls>
Outcome MakeProgramFolderCurrent(typename Calls::Char (&previous)[MAX_PATH])
{
    typename Calls::Char folder[MAX_PATH] = {};
    const DWORD length = Calls::ProgramFileName(folder, MAX_PATH);
    if (length == 0)
        return Failed();
    if (length >= MAX_PATH)
        return Outcome::NotChanged; // cut short
    typename Calls::Char* const slash = Calls::LastBackslash(folder);
    if (!slash)
        return Outcome::NotChanged;
    // "C:\Apps\run.exe" becomes "C:\Apps\". At worst this overwrites the terminator, so it stays
    // inside the buffer.
    slash[1] = 0; // the backslash kept: "C:\" is the root, "C:" the drive's current folder
    // Saved before the change, so that no folder is made current without a way back. With too
    // small a buffer the call returns the size it needs, hence the test against MAX_PATH.
    const DWORD current = Calls::CurrentFolder(MAX_PATH, previous);
    if (current == 0)
        return Failed();
    if (current >= MAX_PATH)
        return Outcome::NotChanged; // it could not be restored
    return Calls::MakeCurrent(folder) ? Outcome::Changed : Failed();
}

} // namespace

ProgramFolderAsCurrent::ProgramFolderAsCurrent()
{
    const Outcome wide = MakeProgramFolderCurrent<WideCalls>(widePrevious_);
    // A real failure of the wide calls is final; just a stub leads on to the ANSI ones.
    if (wide == Outcome::Changed)
        through_ = Through::WideCalls;
    else if (wide == Outcome::NotImplemented && MakeProgramFolderCurrent<AnsiCalls>(ansiPrevious_) == Outcome::Changed)
        through_ = Through::AnsiCalls;
}

ProgramFolderAsCurrent::~ProgramFolderAsCurrent()
{
    if (through_ == Through::WideCalls)
        WideCalls::MakeCurrent(widePrevious_);
    else if (through_ == Through::AnsiCalls)
        AnsiCalls::MakeCurrent(ansiPrevious_);
}

} // namespace platform::win32
