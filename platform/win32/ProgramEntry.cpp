// The i686 exe's entry point (the linker's -e), before the C runtime's: the conditional moves
// a CPU may lack are performed on its behalf from here on, the runtime's start-up code (which
// runs one per character of the command line) included, inside the program's own exception
// frame. Nothing of the runtime has run yet: this may use no constructed object and no call
// of the C or C++ runtime.
#include "platform/win32/ConditionalMoveTraps.h"

extern "C" int WinMainCRTStartup() noexcept; // the runtime's entry for a windowed program: it never returns

extern "C" int NestwatchEntry()
{
    platform::win32::InstallConditionalMoveTraps();
    [[maybe_unused]] const platform::win32::OwnExceptionFrame frame;
    return WinMainCRTStartup();
}
