/*
 * Wraps an instruction in generated 32-bit code and calls it as a plain function. Load writes that
 * code once, with the slots' absolute addresses inside it, and records where the instruction ends;
 * Run copies a state into the slots, calls the code and copies the result out. Load must therefore
 * come before Run, which may then be repeated with other states.
 */
#include "tests/unit/cpu/RegisterHarness.h"

namespace cputest {

namespace {

constexpr unsigned kEsp = 4;

// The harness's data at the buffer's start, its code after it.
struct Slots {
    CpuState in;
    CpuState out;
    std::uint32_t savedEsp;
};
constexpr unsigned kCodeAt = 128;
static_assert(sizeof(Slots) <= kCodeAt, "the slots fit before the code");

class Emitter {
public:
    explicit Emitter(std::uint8_t* at) : at_(at) {}
    void Byte(std::uint8_t b) { *at_++ = b; }
    void Word(const void* address)
    {
        const auto w = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
        for (unsigned i = 0; i < 4; ++i)
            Byte(static_cast<std::uint8_t>(w >> (8 * i)));
    }
    // mov r32, [address] / mov [address], r32
    void Load(unsigned r, const void* address) { Byte(0x8B), Byte(static_cast<std::uint8_t>(r << 3 | 5)), Word(address); }
    // The second byte is the ModRM for a bare 32-bit address: r = 4 gives 0x25, esp.
    void Store(unsigned r, const void* address) { Byte(0x89), Byte(static_cast<std::uint8_t>(r << 3 | 5)), Word(address); }
    std::uint8_t* At() const { return at_; }

private:
    std::uint8_t* at_;
};

} // namespace

std::uint8_t* RegisterHarness::Load(const std::uint8_t* code, unsigned length)
{
    auto& slots = *reinterpret_cast<Slots*>(buffer_);
    Emitter e(buffer_ + kCodeAt);
    e.Byte(0x60); // pushad
    e.Byte(0x9C); // pushfd
    // Taken after both pushes, so the closing popfd and popad find the caller's flags and
    // registers.
    e.Store(kEsp, &slots.savedEsp);
    e.Byte(0xFF), e.Byte(0x35), e.Word(&slots.in.eflags); // push dword [in.eflags]
    e.Byte(0x9D);                                         // popfd
    // mov changes no flags, so the EFLAGS popped above survive these loads.
    for (unsigned r = 0; r < 8; ++r)
        if (r != kEsp)
            e.Load(r, &slots.in.gpr[r]);
    e.Load(kEsp, &slots.in.gpr[kEsp]); // no stack from here to the instruction's end
    std::uint8_t* instruction = e.At();
    for (unsigned i = 0; i < length; ++i)
        e.Byte(code[i]);
    end_ = e.At();
    // Again only mov, so the instruction's flags last until pushfd, which needs the saved esp back
    // first.
    for (unsigned r = 0; r < 8; ++r)
        e.Store(r, &slots.out.gpr[r]);
    e.Load(kEsp, &slots.savedEsp);
    e.Byte(0x9C);                                         // pushfd
    e.Byte(0x8F), e.Byte(0x05), e.Word(&slots.out.eflags); // pop dword [out.eflags]
    e.Byte(0x9D); // popfd
    e.Byte(0x61); // popad
    e.Byte(0xC3); // ret
    return instruction;
}

void RegisterHarness::Run(const CpuState& in, CpuState& out)
{
    auto& slots = *reinterpret_cast<Slots*>(buffer_);
    slots.in = in;
    reinterpret_cast<void (*)()>(buffer_ + kCodeAt)();
    out = slots.out;
}

} // namespace cputest
