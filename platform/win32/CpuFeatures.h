#pragma once
// What the CPU the program runs on can do, where the program needs to know.

namespace platform::win32 {

// Whether the CPU has the conditional moves (cmov, a P6 addition): false on a Pentium, a
// Pentium MMX, a K5/K6, a 6x86 and every 486. The program's only cpuid.
bool CpuHasConditionalMoves();

} // namespace platform::win32
