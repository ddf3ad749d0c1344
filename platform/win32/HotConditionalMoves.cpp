// Compiled for the 486 on the i686 build, as the handler is: it runs where the traps do.
#include "platform/win32/HotConditionalMoves.h"

#if defined(__i386__)

#include "platform/win32/ConditionalMoveTrapTable.h"
#include "platform/win32/ImageSections.h"
#include "platform/win32/Win32.h"

// The linker's: the constructor list it puts after the code of .text.
extern "C" void (*__CTOR_LIST__[])();

// Where each stub jumps back to: the place after its site's displaced instructions, written
// before the site's jump is.
extern "C" {
[[gnu::used]] std::uint32_t nestwatchFdeValueResume[2] = {};
}

// libgcc's read_encoded_value_with_base (unwind-pe.h), a static copy of it in unwind-dw2-fde.o
// and one in unwind-dw2.o, the same bytes: the pointer's base added by its encoding
// (pc-relative: the place it was read from, else 0),
//     mov %ebx,%ecx; and $0x70,%ecx; cmp $0x10,%cl; cmove %esi,%edi; add %edi,%edx; test %bl,%bl; js
// read for every frame description of the exe on the process's first throw (which sorts them)
// and for each one the unwinder's search looks at on every throw. The jump replaces the cmov
// and the add (5 bytes); the stub does both and jumps back to the test, whose flags the js
// reads (cmov sets none, the add sets them as before). Nothing jumps into the add: both
// functions (their jump tables, the branches of each encoding's read, the sleb128 read's
// jump back to the mov) were disassembled in the release exe, and every branch to them lands
// on the mov or before, or after the js; no branch of the exe lands on any displaced byte.
extern "C" const std::uint8_t nestwatchFdeValueStub0[];
extern "C" const std::uint8_t nestwatchFdeValueStub1[];
asm(".text\n"
    ".macro nestwatchFdeValueStub resume\n"
    "    jne 1f\n"
    "    movl %esi, %edi\n"
    "1:  addl %edi, %edx\n"
    "    jmp *\\resume\n"
    ".endm\n"
    "    .p2align 2\n"
    ".globl _nestwatchFdeValueStub0\n"
    "_nestwatchFdeValueStub0:\n"
    "    nestwatchFdeValueStub _nestwatchFdeValueResume\n"
    "    .p2align 2\n"
    ".globl _nestwatchFdeValueStub1\n"
    "_nestwatchFdeValueStub1:\n"
    "    nestwatchFdeValueStub _nestwatchFdeValueResume+4\n");

namespace platform::win32 {

namespace {

constexpr std::uint8_t kJump = 0xE9; // jmp rel32
constexpr std::uint8_t kNop = 0x90;
constexpr std::uint8_t kUd2[2] = {0x0F, 0x0B}; // what scripts/trap-cmov puts over a cmov
constexpr unsigned kJumpSize = 5;
constexpr unsigned kLongestPattern = 16;
constexpr unsigned kMostCopies = 2;

struct HotSite {
    std::uint8_t bytes[kLongestPattern];
    std::uint8_t length;
    std::uint8_t cmovAt;    // where in bytes the cmov begins
    std::uint8_t displaced; // the cmov and the whole instructions after it the jump replaces
    std::uint8_t copies;    // how many times the runtime has it: found so often, or left alone
    const std::uint8_t* stubs[kMostCopies]; // one per copy, in address order
    std::uint32_t* resumes[kMostCopies];
};

constexpr HotSite kHotSites[] = {
    {{0x89, 0xD9, 0x83, 0xE1, 0x70, 0x80, 0xF9, 0x10, 0x0F, 0x44, 0xFE, 0x01, 0xFA, 0x84, 0xDB, 0x78},
     16,
     8,
     5,
     2,
     {nestwatchFdeValueStub0, nestwatchFdeValueStub1},
     {&nestwatchFdeValueResume[0], &nestwatchFdeValueResume[1]}},
};

constexpr bool WellFormed(const HotSite& site)
{
    return site.length <= kLongestPattern && site.displaced >= 5 && site.cmovAt + site.displaced <= site.length &&
           site.copies >= 1 && site.copies <= kMostCopies;
}
static_assert(WellFormed(kHotSites[0]), "a site's jump within its pattern, its copies each with a stub");

// The byte the code had at p: in a trap-made image, a trap's ud2 read as the cmov it replaced.
std::uint8_t Original(const std::uint8_t* p, TrapTableHeader* table, std::uint32_t imageBase)
{
    const std::uint8_t raw = *p;
    if (!table || (raw != kUd2[0] && raw != kUd2[1]))
        return raw;
    const std::uint32_t rva = reinterpret_cast<std::uint32_t>(p) - imageBase;
    const unsigned at = raw == kUd2[0] ? 0 : 1;
    const TrapSite* site = FindTrapSite(*table, rva - at);
    return site && !site->rewritten ? site->original[at] : raw;
}

bool Matches(const std::uint8_t* p, const HotSite& site, TrapTableHeader* table, std::uint32_t imageBase)
{
    for (unsigned i = 0; i < site.length; ++i)
        if (Original(p + i, table, imageBase) != site.bytes[i])
            return false;
    return true;
}

// The site's places in code, in address order, as many as it has copies; none where it has
// other than that many (more set where it has some, but not that many).
unsigned FindCopies(CodeRegion code, const HotSite& site, TrapTableHeader* table, std::uint32_t imageBase,
                    std::uint8_t* (&found)[kMostCopies], bool& more)
{
    more = false;
    unsigned count = 0;
    if (code.size < site.length)
        return 0;
    const std::uint8_t first = site.bytes[0];
    for (std::uint32_t i = 0; i <= code.size - site.length; ++i) {
        std::uint8_t* const p = code.begin + i;
        if (*p != first && !(table && (*p == kUd2[0] || *p == kUd2[1])))
            continue;
        if (!Matches(p, site, table, imageBase))
            continue;
        if (count == site.copies) {
            more = true;
            return 0;
        }
        found[count++] = p;
    }
    if (count != site.copies) {
        more = count > 0;
        return 0;
    }
    return count;
}

bool Write(std::uint8_t* at, const std::uint8_t* bytes, unsigned size)
{
    DWORD previous = 0;
    if (!::VirtualProtect(at, size, PAGE_EXECUTE_READWRITE, &previous))
        return false;
    for (unsigned i = 0; i < size; ++i)
        reinterpret_cast<volatile std::uint8_t*>(at)[i] = bytes[i];
    DWORD ignored = 0;
    ::VirtualProtect(at, size, previous, &ignored);
    ::FlushInstructionCache(::GetCurrentProcess(), at, size);
    return true;
}

} // namespace

CodeRegion ImageCode(const void* imageBase)
{
    const ImageSection text = FindImageSection(imageBase, ".text\0\0");
    if (!text.begin)
        return {};
    std::uint8_t* end = text.begin + text.size;
    auto* const constructors = reinterpret_cast<std::uint8_t*>(__CTOR_LIST__);
    if (constructors > text.begin && constructors < end)
        end = constructors;
    return {text.begin, static_cast<std::uint32_t>(end - text.begin)};
}

HotSitesOutcome RewriteHotConditionalMoves(CodeRegion code, TrapTableHeader* table, std::uint32_t imageBase)
{
    HotSitesOutcome outcome;
    for (const HotSite& site : kHotSites) {
        std::uint8_t* found[kMostCopies] = {};
        bool more = false;
        const unsigned count = FindCopies(code, site, table, imageBase, found, more);
        if (count == 0) {
            ++(more ? outcome.ambiguous : outcome.notFound);
            continue;
        }
        for (unsigned copy = 0; copy < count; ++copy) {
            std::uint8_t* const at = found[copy] + site.cmovAt;
            *static_cast<volatile std::uint32_t*>(site.resumes[copy]) =
                reinterpret_cast<std::uint32_t>(at + site.displaced);
            std::uint8_t jump[kLongestPattern];
            const std::uint32_t relative =
                reinterpret_cast<std::uint32_t>(site.stubs[copy]) - reinterpret_cast<std::uint32_t>(at + kJumpSize);
            jump[0] = kJump;
            for (unsigned k = 0; k < 4; ++k)
                jump[1 + k] = static_cast<std::uint8_t>(relative >> (8 * k));
            for (unsigned k = kJumpSize; k < site.displaced; ++k)
                jump[k] = kNop;
            if (!Write(at, jump, site.displaced)) {
                ++outcome.refused;
                continue;
            }
            // A trap-made image's site holds the jump now: the handler no longer reads it as a cmov.
            if (table)
                if (TrapSite* trap = FindTrapSite(*table, reinterpret_cast<std::uint32_t>(at) - imageBase))
                    trap->rewritten = 1;
            ++outcome.rewritten;
        }
    }
    return outcome;
}

} // namespace platform::win32

#endif
