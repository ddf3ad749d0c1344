#pragma once
// The runtime's conditional moves that run too often to be traps: where the traps are active
// (ConditionalMoveTraps.h), each such site of the exe's own code is rewritten at installation
// into a jump to a stub of the program's, which does the same with a branch, so that it never
// traps. A site is known by its exact bytes around the cmov, and by how many copies of it the
// runtime has: one found other than that many times is left as it is and still trapped
// (performed, only slower).
#include <cstdint>

namespace platform::win32 {

#if defined(__i386__)
struct TrapTableHeader;

struct CodeRegion {
    std::uint8_t* begin = nullptr;
    std::uint32_t size = 0;
};

// The image's code: its .text up to the constructor list the linker puts after the code.
// Reads only the image's headers: safe before the runtime has started.
CodeRegion ImageCode(const void* imageBase);

// What a rewriting did: the copies rewritten, and the sites of the table not found, or found
// but not as many times as the runtime has them (both then left alone).
struct HotSitesOutcome {
    unsigned rewritten = 0;
    unsigned notFound = 0;
    unsigned ambiguous = 0;
    unsigned refused = 0; // copies found, but the system would not let their page be written
};

// Rewrites the hot sites found in code. table: a trap-made image's (its sites hold ud2 where
// the cmov was; the table's bytes are matched in their place, and a rewritten site's entry is
// marked so), whose addresses are relative to imageBase; or null. Each stub jumps back to the
// last copy rewritten with it, so a process rewrites its image once (a test copies of its own).
HotSitesOutcome RewriteHotConditionalMoves(CodeRegion code, TrapTableHeader* table, std::uint32_t imageBase);
#endif

} // namespace platform::win32
