// The runtime's hot conditional moves rewritten into jumps to the program's stubs, on copies of
// a site's code in memory of the test's own: found only where its bytes are there as many
// times as the runtime has them (a trap-made one's ud2 read as the cmov the table says it
// was), and each rewritten copy computes
// what the original does, registers and flags, for each outcome of the condition. The i686
// build's alone.
#include <gtest/gtest.h>

#if defined(__i386__)
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "platform/win32/ConditionalMoveTrapTable.h"
#include "platform/win32/HotConditionalMoves.h"
#include "platform/win32/Win32.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

using platform::win32::CodeRegion;
using platform::win32::HotSitesOutcome;
using platform::win32::ImageCode;
using platform::win32::RewriteHotConditionalMoves;
using platform::win32::TrapSite;
using platform::win32::TrapTableHeader;

namespace {

struct Regs {
    std::uint32_t eax, ecx, edx, ebx, esi, edi, eflags;
};

} // namespace

// Runs code (which returns with ret) with the registers of regs, and stores them and the
// flags it left back into regs.
extern "C" void HotSiteRun(Regs* regs, const void* code);
asm(".text\n"
    ".globl _HotSiteRun\n"
    "_HotSiteRun:\n"
    "    pushl %ebp\n"
    "    pushl %ebx\n"
    "    pushl %esi\n"
    "    pushl %edi\n"
    "    movl 20(%esp), %ebp\n"
    "    pushl 24(%esp)\n"
    "    movl 0(%ebp), %eax\n"
    "    movl 4(%ebp), %ecx\n"
    "    movl 8(%ebp), %edx\n"
    "    movl 12(%ebp), %ebx\n"
    "    movl 16(%ebp), %esi\n"
    "    movl 20(%ebp), %edi\n"
    "    call *(%esp)\n"
    "    movl %eax, 0(%ebp)\n"
    "    movl %ecx, 4(%ebp)\n"
    "    movl %edx, 8(%ebp)\n"
    "    movl %ebx, 12(%ebp)\n"
    "    movl %esi, 16(%ebp)\n"
    "    movl %edi, 20(%ebp)\n"
    "    pushfl\n"
    "    popl 24(%ebp)\n"
    "    addl $4, %esp\n"
    "    popl %edi\n"
    "    popl %esi\n"
    "    popl %ebx\n"
    "    popl %ebp\n"
    "    ret\n");

namespace {

// libgcc's read_encoded_value_with_base as the release exe holds it, its js made a branch to
// the next instruction, then a ret.
constexpr std::uint8_t kFdeValue[] = {0x89, 0xD9, 0x83, 0xE1, 0x70, 0x80, 0xF9, 0x10, 0x0F,
                                      0x44, 0xFE, 0x01, 0xFA, 0x84, 0xDB, 0x78, 0x00, 0xC3};
constexpr unsigned kCmovAt = 8;
constexpr unsigned kCopies = 2; // unwind-dw2-fde.o's and unwind-dw2.o's
constexpr unsigned kApart = sizeof kFdeValue;

// Copies of the site's code, one after the other, in memory that may run.
class ExecutableCopies {
public:
    explicit ExecutableCopies(unsigned copies, unsigned size = kApart)
        : size_(copies * size), base_(static_cast<std::uint8_t*>(::VirtualAlloc(
                                     nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE)))
    {
        if (!base_)
            throw std::runtime_error("VirtualAlloc");
        std::memset(base_, 0xCC, 4096);
        for (unsigned i = 0; i < copies; ++i)
            std::memcpy(base_ + i * size, kFdeValue, sizeof kFdeValue);
    }
    ~ExecutableCopies() { ::VirtualFree(base_, 0, MEM_RELEASE); }
    ExecutableCopies(const ExecutableCopies&) = delete;
    ExecutableCopies& operator=(const ExecutableCopies&) = delete;

    std::uint8_t* at(unsigned offset) const { return base_ + offset; }
    CodeRegion code() const { return {base_, size_}; }

private:
    std::uint32_t size_;
    std::uint8_t* base_;
};

// A trap-made image's table of the copies' sites: their addresses relative to an image at 0.
struct CopiesTable {
    TrapTableHeader header{{'N', 'W', 'T', 'R', 'A', 'P', 'S', '1'}, kCopies, 0};
    TrapSite sites[kCopies]{};
};

Regs Run(const void* code, std::uint32_t ebx)
{
    // edx + edi carries out and overflows where edi is taken from esi, not where it is kept.
    Regs regs{0x11111111, 0x22222222, 0xFFFFFFF0, ebx, 0x7FFFFFF8, 0x00000005, 0};
    HotSiteRun(&regs, code);
    return regs;
}

// Each outcome of the condition (the encoding's application, ebx & 0x70, pc-relative or not)
// and of the sign the js tests (bl).
constexpr std::uint32_t kEncodings[] = {0x10, 0x90, 0x1B, 0x00, 0x80, 0x30, 0x70, 0xF0, 0x9B};

void ExpectSameAsOriginal(const std::uint8_t* rewritten)
{
    const ExecutableCopies original(1);
    for (const std::uint32_t ebx : kEncodings) {
        SCOPED_TRACE(testing::Message() << "ebx " << std::hex << ebx);
        const Regs expected = Run(original.at(0), ebx);
        const bool moved = (ebx & 0x70) == 0x10;
        EXPECT_EQ(expected.edi, moved ? 0x7FFFFFF8u : 0x5u) << "the original itself";
        const Regs got = Run(rewritten, ebx);
        EXPECT_EQ(got.edi, expected.edi) << "the move " << (moved ? "not done" : "done where it should not be");
        EXPECT_EQ(got.edx, expected.edx);
        EXPECT_EQ(got.eflags, expected.eflags) << "the flags the js reads, and the rest";
        EXPECT_EQ(got.eax, expected.eax);
        EXPECT_EQ(got.ecx, expected.ecx);
        EXPECT_EQ(got.ebx, expected.ebx);
        EXPECT_EQ(got.esi, expected.esi);
    }
}

} // namespace

TEST(HotConditionalMoves, RewrittenSitesComputeWhatTheCmovDid)
{
    const ExecutableCopies copies(kCopies);
    const HotSitesOutcome outcome = RewriteHotConditionalMoves(copies.code(), nullptr, 0);
    ASSERT_EQ(outcome.rewritten, kCopies);
    for (unsigned copy = 0; copy < kCopies; ++copy) {
        SCOPED_TRACE(testing::Message() << "copy " << copy);
        const std::uint8_t* const at = copies.at(copy * kApart);
        ASSERT_EQ(at[kCmovAt], 0xE9) << "no jump over the cmov";
        EXPECT_EQ(std::memcmp(at, kFdeValue, kCmovAt), 0) << "the bytes before the cmov changed";
        EXPECT_EQ(std::memcmp(at + kCmovAt + 5, kFdeValue + kCmovAt + 5, sizeof kFdeValue - kCmovAt - 5), 0)
            << "the bytes after the cmov and the add changed";
        ExpectSameAsOriginal(at);
    }
}

// The sites as scripts/trap-cmov leaves them: ud2 over the cmov's first two bytes, which the
// table holds.
TEST(HotConditionalMoves, TrapMadeSitesAreMatchedByTheTableAndMarkedRewritten)
{
    const ExecutableCopies copies(kCopies);
    CopiesTable table;
    for (unsigned copy = 0; copy < kCopies; ++copy) {
        std::uint8_t* const site = copies.at(copy * kApart + kCmovAt);
        site[0] = 0x0F;
        site[1] = 0x0B;
        table.sites[copy].rva = reinterpret_cast<std::uint32_t>(site);
        table.sites[copy].original[0] = kFdeValue[kCmovAt];
        table.sites[copy].original[1] = kFdeValue[kCmovAt + 1];
    }

    EXPECT_EQ(RewriteHotConditionalMoves(copies.code(), nullptr, 0).notFound, 1u) << "a trap matched without its table";
    ASSERT_EQ(RewriteHotConditionalMoves(copies.code(), &table.header, 0).rewritten, kCopies);
    for (unsigned copy = 0; copy < kCopies; ++copy) {
        SCOPED_TRACE(testing::Message() << "copy " << copy);
        EXPECT_EQ(table.sites[copy].rewritten, 1) << "the table's entry still says the site traps";
        ASSERT_EQ(copies.at(copy * kApart + kCmovAt)[0], 0xE9);
        ExpectSameAsOriginal(copies.at(copy * kApart)); // a ud2 left would end the test here
    }
}

// Found as often as the runtime has it, or left alone: fewer or more copies are not the
// runtime's, nor is one with a byte changed; no byte is changed then.
TEST(HotConditionalMoves, OnlyAsManyCopiesAsTheRuntimeHasAreRewritten)
{
    struct Case {
        const char* what;
        unsigned copies;
        int changedByte; // -1: none
        unsigned rewritten, notFound, ambiguous;
    };
    const Case cases[] = {
        {"the runtime's two", 2, -1, 2, 0, 0},
        {"one", 1, -1, 0, 0, 1},
        {"three", 3, -1, 0, 0, 1},
        {"two, a byte before the first's cmov other", 2, 2, 0, 0, 1},
        {"two, the second's last byte other", 2, kApart + 15, 0, 0, 1},
        {"none", 0, -1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExecutableCopies copies(c.copies);
        if (c.changedByte >= 0)
            copies.at(static_cast<unsigned>(c.changedByte))[0] ^= 0x01;
        CodeRegion code = copies.code();
        if (code.size == 0)
            code = {copies.at(0), 64};
        std::uint8_t before[128];
        std::memcpy(before, copies.at(0), sizeof before);
        const HotSitesOutcome outcome = RewriteHotConditionalMoves(code, nullptr, 0);
        EXPECT_EQ(outcome.rewritten, c.rewritten);
        EXPECT_EQ(outcome.notFound, c.notFound);
        EXPECT_EQ(outcome.ambiguous, c.ambiguous);
        if (c.rewritten == 0) {
            EXPECT_EQ(std::memcmp(before, copies.at(0), sizeof before), 0) << "a site rewritten that was not to be";
        }
    }
}

// This program links the same runtime as the exe: its code, as ImageCode finds it, holds the
// site as many times as the table says. Rewritten in a copy, which nothing runs.
TEST(HotConditionalMoves, TheRuntimeAsLinkedHoldsTheSitesTheTableExpects)
{
    const CodeRegion code = ImageCode(&__ImageBase);
    const auto* const own = reinterpret_cast<const std::uint8_t*>(&HotSiteRun);
    ASSERT_TRUE(code.begin <= own && own < code.begin + code.size) << "the program's own code outside its .text";
    void* const copy = ::VirtualAlloc(nullptr, code.size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    ASSERT_NE(copy, nullptr);
    std::memcpy(copy, code.begin, code.size);
    const HotSitesOutcome outcome = RewriteHotConditionalMoves({static_cast<std::uint8_t*>(copy), code.size}, nullptr, 0);
    ::VirtualFree(copy, 0, MEM_RELEASE);
    EXPECT_EQ(outcome.rewritten, kCopies) << "libgcc's unwinder no longer has the bytes the table knows";
    EXPECT_EQ(outcome.notFound + outcome.ambiguous + outcome.refused, 0u);
}

#endif
