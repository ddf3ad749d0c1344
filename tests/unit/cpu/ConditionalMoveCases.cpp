#include "tests/unit/cpu/ConditionalMoveCases.h"

namespace cputest {

namespace {

enum Register : unsigned { eax, ecx, edx, ebx, esp, ebp, esi, edi };

// The flags the conditions read: CF PF ZF SF OF.
constexpr std::uint32_t kConditionFlags[5] = {1u << 0, 1u << 2, 1u << 6, 1u << 7, 1u << 11};
// Every case starts with bit 1 and IF set (popfd in user mode leaves IF as it is) and TF, AC
// and ID clear (a single step, an alignment check, the CPUID test); the rest at random.
constexpr std::uint32_t kFixedFlags = 0x202;
constexpr std::uint32_t kFreeFlags = 0x8D5 | 0x400; // the arithmetic flags and DF
constexpr std::uint8_t kFlatSegments[4] = {0x26, 0x2E, 0x36, 0x3E};

struct Form {
    std::uint8_t prefixes[16];
    unsigned prefixCount = 0;
    bool address16 = false;
    std::uint8_t opcode[2] = {0x0F, 0x40};
    unsigned opcodeLength = 2;
    unsigned mod = 3, reg = 0, rm = 0;
    std::uint8_t sib = 0;
    Case::Shape shape = Case::move;

    void Prefix(std::uint8_t p)
    {
        prefixes[prefixCount++] = p;
        address16 = address16 || p == 0x67;
    }
    void Memory(unsigned m, unsigned r, std::uint8_t s = 0)
    {
        mod = m;
        rm = r;
        sib = s;
    }
};

void RandomOperands(Form& f, Random& random)
{
    f.opcode[1] = static_cast<std::uint8_t>(0x40 + random.Below(16));
    f.reg = random.Below(8);
}

std::uint32_t SignExtended8(std::uint32_t v)
{
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(v & 0xFF)));
}

// Where a case's memory operand goes: the data; the page that cannot be read; the data's last
// two bytes before that page (which a word operand reads and a doubleword one would not).
enum class Aim { data, unreadable, lastWord };

// The registers and displacement of a 32-bit form chosen so that the operand lies where aimed
// (where the form can reach the page: esp then holds the system's stack, so it cannot be what
// places the operand alone). A scaled register places it to within 8 bytes below the target.
void PlaceOperand32(const Form& f, const Memory& memory, Random& random, Aim aim, Case& c,
                    std::uint32_t& displacement, unsigned& displacementSize)
{
    bool hasBase = true, hasIndex = false;
    unsigned base = f.rm, index = 0, scale = 0;
    if (f.rm == esp) {
        scale = f.sib >> 6;
        index = (f.sib >> 3) & 7;
        base = f.sib & 7;
        hasIndex = index != esp;
        hasBase = !(base == ebp && f.mod == 0);
    } else if (f.rm == ebp && f.mod == 0) {
        hasBase = false;
    }
    displacementSize = f.mod == 1 ? 1 : (f.mod == 2 || !hasBase) ? 4 : 0;
    displacement = displacementSize == 1 ? SignExtended8(random.Next()) : displacementSize == 4 ? random.Next() : 0;

    // (exactly: a scaled register holds it only to within 8 bytes)
    const bool exact = (hasBase && base != esp) ? !(hasIndex && index == base) : hasIndex ? scale == 0 : true;
    const bool placeable = (hasBase && base != esp) || hasIndex || displacementSize == 4;
    if (!placeable || (aim == Aim::lastWord && !exact))
        aim = Aim::data;
    if (aim != Aim::data)
        c.gpr[esp] = memory.stack;
    const std::uint32_t target = aim == Aim::unreadable ? memory.noAccess + 8 + random.Below(4096 - 16)
                                 : aim == Aim::lastWord ? memory.noAccess - 2
                                                        : memory.data + 8 + random.Below(memory.dataSize - 16);
    if (hasBase && base != esp) {
        if (hasIndex && index == base)
            c.gpr[base] = (target - displacement) / (1 + (1u << scale));
        else
            c.gpr[base] = target - displacement - (hasIndex ? c.gpr[index] << scale : 0);
    } else if (hasIndex) {
        c.gpr[index] = (target - displacement - (hasBase ? c.gpr[esp] : 0)) >> scale;
    } else if (displacementSize == 4) {
        displacement = target - (hasBase ? c.gpr[esp] : 0);
    }
    // else [esp] or [esp + disp8]: esp lies inside the data, far enough from its ends
}

void Encode(const Form& f, const Memory& memory, Random& random, Aim aim, Case& c)
{
    c.shape = f.shape;
    for (auto& r : c.gpr)
        r = random.Next();
    c.gpr[esp] = memory.data + memory.dataSize / 2 + random.Below(memory.dataSize / 2 - 256);
    c.eflags = kFixedFlags | (random.Next() & kFreeFlags);
    unsigned n = 0;
    for (unsigned i = 0; i < f.prefixCount; ++i)
        c.code[n++] = f.prefixes[i];
    c.opcodeAt = n;
    for (unsigned i = 0; i < f.opcodeLength; ++i)
        c.code[n++] = f.opcode[i];
    c.code[n++] = static_cast<std::uint8_t>(f.mod << 6 | f.reg << 3 | f.rm);
    std::uint32_t displacement = 0;
    unsigned displacementSize = 0;
    if (f.mod != 3) {
        if (f.address16) {
            displacementSize = f.mod == 1 ? 1 : (f.mod == 2 || f.rm == 6) ? 2 : 0;
            displacement = random.Next();
            c.gpr[esp] = memory.stack; // the operand lies in the first 64 KiB, where nothing is
        } else {
            PlaceOperand32(f, memory, random, aim, c, displacement, displacementSize);
            if (f.rm == esp)
                c.code[n++] = f.sib;
        }
    }
    for (unsigned i = 0; i < displacementSize && n < sizeof c.code; ++i)
        c.code[n++] = static_cast<std::uint8_t>(displacement >> (8 * i));
    c.length = n;
    if (f.shape == Case::locked)
        c.gpr[esp] = memory.stack; // it faults
}

// The sections of the table, each a count of cases and how to make its i-th.
constexpr unsigned kConditions = 2 * 16 * 32;    // operand size, condition, flags
constexpr unsigned kForms32PerMod = 7 + 256;     // rm but 100, then rm 100 with each SIB byte
constexpr unsigned kForms32 = 2 * 3 * kForms32PerMod;
constexpr unsigned kForms16 = 2 * 4 * 8;         // operand size, mod, rm
constexpr unsigned kOverrides = 4 * 4;
constexpr unsigned kUnreadable = 2 * 2 * 6;
constexpr unsigned kLimits = 12;

void Conditions(unsigned i, Form& f, Random& random, unsigned& flags)
{
    if (i >= 16 * 32)
        f.Prefix(0x66);
    f.opcode[1] = static_cast<std::uint8_t>(0x40 + (i / 32) % 16);
    f.reg = random.Below(8);
    f.rm = (f.reg + 1 + random.Below(7)) % 8;
    flags = i % 32;
}

void Forms32(unsigned i, Form& f, Random& random)
{
    if (i >= kForms32 / 2)
        f.Prefix(0x66);
    i %= kForms32 / 2;
    RandomOperands(f, random);
    const unsigned mod = i / kForms32PerMod, k = i % kForms32PerMod;
    if (k < 7)
        f.Memory(mod, k < esp ? k : k + 1);
    else
        f.Memory(mod, esp, static_cast<std::uint8_t>(k - 7));
}

void Forms16(unsigned i, Form& f, Random& random)
{
    if (i >= kForms16 / 2)
        f.Prefix(0x66);
    i %= kForms16 / 2;
    f.Prefix(0x67);
    RandomOperands(f, random);
    f.Memory(i / 8, i % 8);
}

void Overrides(unsigned i, Form& f, Random& random)
{
    f.Prefix(kFlatSegments[i / 4]);
    RandomOperands(f, random);
    static constexpr struct { unsigned mod, rm; std::uint8_t sib; } kForms[4] = {
        {0, eax, 0}, {1, ebp, 0}, {1, esp, 0x24}, {0, ebp, 0}, // [eax] [ebp+d8] [esp+d8] [d32]
    };
    f.Memory(kForms[i % 4].mod, kForms[i % 4].rm, kForms[i % 4].sib);
}

// Each form in both sizes, twice: beyond the data; a word at its end (a doubleword there
// again beyond).
void Unreadable(unsigned i, Form& f, Random& random, Aim& aim)
{
    if (i % 2)
        f.Prefix(0x66);
    aim = (i / 2) % 2 && i % 2 ? Aim::lastWord : Aim::unreadable;
    i /= 4;
    RandomOperands(f, random);
    static constexpr struct { unsigned mod, rm; std::uint8_t sib; } kForms[6] = {
        {0, eax, 0}, {2, ebp, 0}, {0, ebp, 0}, {1, esp, 0x8C}, {0, esp, 0xFD}, {1, esp, 0x23},
    }; // [eax] [ebp+d32] [d32] [esp+ecx*4+d8] [edi*8+d32] [ebx+d8]
    f.Memory(kForms[i].mod, kForms[i].rm, kForms[i].sib);
}

void Limits(unsigned i, Form& f, Random& random)
{
    RandomOperands(f, random);
    static constexpr std::uint8_t kSeven[7] = {0x66, 0x3E, 0x66, 0x26, 0x2E, 0x36, 0x3E};
    switch (i) {
    case 0: // 15 bytes, the longest there is: 7 prefixes, 0F 4x, ModRM, SIB, disp32
    case 1: // 16: #GP on the CPU
        for (unsigned p = 0; p < 7; ++p)
            f.Prefix(kSeven[p]);
        if (i == 1) {
            f.Prefix(0x3E);
            f.shape = Case::other;
        }
        f.Memory(2, esp, 0x9E); // [esi+ebx*4+d32]
        break;
    case 2: f.Prefix(0xF0); f.shape = Case::locked; break;
    case 3: f.Prefix(0x66); f.Prefix(0xF0); f.Memory(0, ebx); f.shape = Case::locked; break;
    case 4: f.Prefix(0xF0); f.Prefix(0x3E); f.Memory(1, ebp); f.shape = Case::locked; break;
    case 5: f.Prefix(0xF3); f.shape = Case::other; break;
    case 6: f.Prefix(0xF2); f.Memory(0, esi); f.shape = Case::other; break;
    case 7: f.opcode[1] = 0x50; f.shape = Case::other; break; // 0F 50
    case 8: f.opcode[1] = 0x3F; f.shape = Case::other; break;
    case 9: f.opcode[1] = 0x0B; f.shape = Case::other; break; // ud2
    case 10: f.opcode[0] = 0x8B; f.opcodeLength = 1; f.shape = Case::other; break; // mov
    default: f.opcode[0] = 0x40; f.opcodeLength = 1; f.shape = Case::other; break; // inc eax, ...
    }
}

} // namespace

unsigned TableCaseCount()
{
    return kConditions + kForms32 + kForms16 + kOverrides + kUnreadable + kLimits;
}

void MakeTableCase(unsigned i, const Memory& memory, Random& random, Case& c)
{
    Form f;
    Aim aim = Aim::data;
    unsigned flags = 0;
    bool setFlags = false;
    if (i < kConditions) {
        Conditions(i, f, random, flags);
        setFlags = true;
    } else if ((i -= kConditions) < kForms32) {
        Forms32(i, f, random);
    } else if ((i -= kForms32) < kForms16) {
        Forms16(i, f, random);
    } else if ((i -= kForms16) < kOverrides) {
        Overrides(i, f, random);
    } else if ((i -= kOverrides) < kUnreadable) {
        Unreadable(i, f, random, aim);
    } else {
        Limits(i - kUnreadable, f, random);
    }
    Encode(f, memory, random, aim, c);
    if (setFlags) {
        c.eflags = kFixedFlags | (c.eflags & 0x410); // AF and DF at random
        for (unsigned b = 0; b < 5; ++b)
            if (flags & (1u << b))
                c.eflags |= kConditionFlags[b];
    }
}

void MakeRandomCase(const Memory& memory, Random& random, Case& c)
{
    // The 16-bit address forms fault (nothing lies in the first 64 KiB): seldom.
    static constexpr std::uint8_t kPrefixes[16] = {0x66, 0x66, 0x66, 0x66, 0x66, 0x26, 0x2E, 0x36,
                                                   0x3E, 0x26, 0x2E, 0x36, 0x3E, 0x3E, 0x3E, 0x67};
    Form f;
    for (unsigned n = random.Below(4); n > 0; --n)
        f.Prefix(kPrefixes[random.Below(16)]);
    RandomOperands(f, random);
    const std::uint8_t modrm = static_cast<std::uint8_t>(random.Next());
    f.Memory(modrm >> 6, modrm & 7, static_cast<std::uint8_t>(random.Next()));
    Encode(f, memory, random, random.Below(32) == 0 ? Aim::unreadable : Aim::data, c);
}

void Describe(const Case& c, char* text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    static constexpr const char* kNames[8] = {"eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi"};
    unsigned n = 0;
    const auto put = [&](const char* s) {
        while (*s && n + 1 < kDescribeSize)
            text[n++] = *s++;
    };
    const auto hex = [&](std::uint32_t v, unsigned digits) {
        for (unsigned d = digits; d-- > 0 && n + 1 < kDescribeSize;)
            text[n++] = kHex[(v >> (4 * d)) & 0xF];
    };
    for (unsigned i = 0; i < c.length; ++i) {
        hex(c.code[i], 2);
        put(" ");
    }
    put("|");
    for (unsigned r = 0; r < 8; ++r) {
        put(" ");
        put(kNames[r]);
        put("=");
        hex(c.gpr[r], 8);
    }
    put(" eflags=");
    hex(c.eflags, 8);
    text[n] = 0;
}

} // namespace cputest
