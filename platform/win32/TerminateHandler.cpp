// What std::terminate does in the program: the process ends at once with exit code 3, the code
// the C runtime's abort() gives, with no message and no exit sequence. No exception is meant
// to get that far (the platform shows every failure that reaches it in the standard error
// display), and a windowed program has no standard error stream to name one in.
//
// The C++ runtime's default handler is __gnu_cxx::__verbose_terminate_handler, which names the
// exception's type through the demangler and prints it with the C runtime's formatted output:
// together the largest piece of the runtime in the exe. Defined here, in an object of the
// program itself (the linker meets it before the runtime's libraries), it is this one, and
// the runtime's own is never linked; std::set_terminate(nullptr) restores it too.
#include <exception>

#include "platform/win32/Win32.h"

namespace {

constexpr UINT kTerminateExitCode = 3;

} // namespace

void __gnu_cxx::__verbose_terminate_handler()
{
    ::TerminateProcess(::GetCurrentProcess(), kTerminateExitCode);
    ::ExitProcess(kTerminateExitCode); // not reached: the call above does not return
}
