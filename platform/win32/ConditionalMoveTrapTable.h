#pragma once
// The table of a trap-made exe (scripts/trap-cmov): a section of its own, kTrapSectionName,
// that lists every conditional move made a fault (ud2 over its first two bytes) with the bytes
// it had there, and counts the traps the program has taken, in all and at each site. The
// program finds it in its own image; a test reads its counts from the running process. A
// release exe has no such section.
#include <cstdint>

namespace platform::win32 {

inline constexpr char kTrapSectionName[8] = {'.', 'n', 'w', 't', 'r', 'a', 'p', 's'};
inline constexpr char kTrapTableMagic[8] = {'N', 'W', 'T', 'R', 'A', 'P', 'S', '1'};

// Little-endian, as the section holds it.
struct TrapTableHeader {
    char magic[8];
    std::uint32_t siteCount;
    std::uint32_t trapsTaken; // the program's count, over all sites
};

struct TrapSite {
    std::uint32_t rva;         // the instruction's place in the image
    std::uint8_t original[2];  // its bytes that the trap replaced
    std::uint8_t rewritten;    // 0; 1 once the program rewrote the site so that it no longer traps (HotConditionalMoves.h)
    std::uint8_t unused;
    std::uint32_t taken;       // the program's count at this site
};

static_assert(sizeof(TrapTableHeader) == 16 && sizeof(TrapSite) == 12, "the layout scripts/trap-cmov writes");

// The table in the image at imageBase, or null where it has none (or a malformed one).
// Reads only the image's headers: safe before the runtime has started.
TrapTableHeader* FindTrapTable(const void* imageBase);

// The site at rva in a table that FindTrapTable gave, or null.
TrapSite* FindTrapSite(TrapTableHeader& table, std::uint32_t rva);

} // namespace platform::win32
