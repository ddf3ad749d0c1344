/*
 * Decodes one cmovcc instruction by hand and carries it out on a saved register set.
 * PerformConditionalMove walks the bytes once through a Bytes cursor: prefixes, the two opcode
 * bytes, ModRM, then whatever SIB byte and displacement the address decoders take from that same
 * cursor. The source is fetched next, then the condition is tested and the target written. Each
 * refusal comes before the first write to regs, so a failed call leaves them as they were. The
 * cursor's final count is the instruction's length, by which eip advances.
 */
#include "platform/cpu/ConditionalMove.h"

namespace platform::cpu {

namespace {

constexpr unsigned kLongestInstruction = 15; // longer is #GP on the CPU

// EFLAGS bits the conditions test.
constexpr std::uint32_t kCarry = 1u << 0;
constexpr std::uint32_t kParity = 1u << 2;
constexpr std::uint32_t kZero = 1u << 6;
constexpr std::uint32_t kSign = 1u << 7;
constexpr std::uint32_t kOverflow = 1u << 11;

// The values are both the encoding's register numbers and the indices into Registers::gpr, so the
// decoders can compare a raw rm or base field with esp or ebp.
enum Register : unsigned { eax, ecx, edx, ebx, esp, ebp, esi, edi };

// Whether condition cc (the opcode's low nibble) holds: the even ones test, the odd ones
// their negation.
bool ConditionHolds(unsigned cc, std::uint32_t flags)
{
    const bool carry = flags & kCarry, zero = flags & kZero, sign = flags & kSign;
    const bool overflow = flags & kOverflow, parity = flags & kParity;
    bool holds = false;
    // Dropping the low bit gives the pair: 4 (zero) and 5 (not zero) both land in case 2, and the
    // low bit then inverts the result for 5.
    switch (cc >> 1) {
    case 0: holds = overflow; break;
    case 1: holds = carry; break;
    case 2: holds = zero; break;
    case 3: holds = carry || zero; break;
    case 4: holds = sign; break;
    case 5: holds = parity; break;
    case 6: holds = sign != overflow; break;
    default: holds = zero || sign != overflow; break;
    }
    return (cc & 1) ? !holds : holds;
}

// The instruction's bytes, read forward; past the end (or the longest instruction) it fails.
class Bytes {
public:
    // Clamping makes an instruction longer than the limit look like one that is cut off, so Next
    // needs a single check for both.
    Bytes(const std::uint8_t* code, unsigned available)
        : code_(code), available_(available < kLongestInstruction ? available : kLongestInstruction) {}

    bool Next(std::uint8_t& byte)
    {
        if (used_ >= available_)
            return false;
        byte = code_[used_++];
        return true;
    }
    // A little-endian displacement of size bytes, sign-extended.
    bool Displacement(unsigned size, std::uint32_t& value)
    {
        // A size of 0 reads nothing and yields 0, so forms without a displacement need no special
        // path.
        value = 0;
        for (unsigned i = 0; i < size; ++i) {
            std::uint8_t byte;
            if (!Next(byte))
                return false;
            value |= std::uint32_t{byte} << (8 * i);
        }
        // A byte F0 becomes FFFFFFF0, which acts as -16 in the wrapping addition that follows.
        // Four bytes already fill the value.
        if (size == 1)
            value = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(value)));
        else if (size == 2)
            value = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(value)));
        return true;
    }
    unsigned Used() const { return used_; }

private:
    const std::uint8_t* code_;
    unsigned available_;
    unsigned used_ = 0;
};

struct Address {
    std::uint32_t offset;
    Segment defaultSegment;
};

// The 32-bit forms: [base + index * scale + displacement], a SIB byte after rm 100.
bool DecodeAddress32(Bytes& bytes, const Registers& regs, unsigned mod, unsigned rm, Address& address)
{
    std::uint32_t offset = 0;
    bool stackBased = false;
    unsigned base = rm;
    bool hasBase = true;
    if (rm == esp) {
        std::uint8_t sib;
        if (!bytes.Next(sib))
            return false;
        // SIB 88 splits into scale 2, index 1 and base 0, giving eax + ecx * 4.
        const unsigned scale = sib >> 6, index = (sib >> 3) & 7;
        base = sib & 7;
        if (index != esp) // 100: no index
            offset += regs.gpr[index] << scale;
        if (base == ebp && mod == 0)
            hasBase = false; // a disp32 in its place
    } else if (rm == ebp && mod == 0) {
        hasBase = false; // disp32 alone
    }
    if (hasBase) {
        offset += regs.gpr[base];
        // Only the base decides the default segment; ebp used as an index leaves it at ds.
        stackBased = base == esp || base == ebp;
    }
    std::uint32_t displacement = 0;
    // hasBase is false only under mod 0, where it turns "no displacement" into four bytes.
    const unsigned size = mod == 1 ? 1 : (mod == 2 || !hasBase) ? 4 : 0;
    if (!bytes.Displacement(size, displacement))
        return false;
    address = {offset + displacement, stackBased ? Segment::ss : Segment::ds};
    return true;
}

// The 16-bit forms (after 67): bx or bp, plus si or di, plus a displacement, in 64 KiB.
bool DecodeAddress16(Bytes& bytes, const Registers& regs, unsigned mod, unsigned rm, Address& address)
{
    // The upper halves of the registers take no part in a 16-bit address.
    const auto word = [&regs](Register r) { return regs.gpr[r] & 0xFFFFu; };
    std::uint32_t offset = 0;
    bool stackBased = false;
    switch (rm) {
    case 0: offset = word(ebx) + word(esi); break;
    case 1: offset = word(ebx) + word(edi); break;
    case 2: offset = word(ebp) + word(esi); stackBased = true; break;
    case 3: offset = word(ebp) + word(edi); stackBased = true; break;
    case 4: offset = word(esi); break;
    case 5: offset = word(edi); break;
    case 6:
        if (mod != 0) {
            offset = word(ebp);
            stackBased = true;
        }
        break; // mod 00: disp16 alone
    default: offset = word(ebx); break;
    }
    std::uint32_t displacement = 0;
    const unsigned size = mod == 1 ? 1 : (mod == 2 || (mod == 0 && rm == 6)) ? 2 : 0;
    if (!bytes.Displacement(size, displacement))
        return false;
    // The mask comes after the sum so that it wraps within 64 KiB: FFFF + 0002 gives 0001. It also
    // trims the sign extension of a negative displacement.
    address = {(offset + displacement) & 0xFFFFu, stackBased ? Segment::ss : Segment::ds};
    return true;
}

} // namespace

Outcome PerformConditionalMove(Registers& regs, const std::uint8_t* code, unsigned available, DataReader& data)
{
    constexpr Outcome refused{Outcome::notConditionalMove, 0};
    Bytes bytes(code, available);
    bool operand16 = false, address16 = false, overridden = false;
    Segment segment = Segment::ds;
    std::uint8_t byte;
    // Prefixes may come in any order and may repeat, the last segment override winning. The
    // cursor's limit ends the loop even if all the bytes are prefixes.
    for (;;) {
        if (!bytes.Next(byte))
            return refused;
        if (byte == 0x66) {
            operand16 = true;
        } else if (byte == 0x67) {
            address16 = true;
        } else if (byte == 0x26 || byte == 0x2E || byte == 0x36 || byte == 0x3E) {
            // Bits 3 and 4 hold the segment number: 36 shifted right by 3 is 6, and its low two
            // bits are 2, ss.
            segment = static_cast<Segment>((byte >> 3) & 3); // es cs ss ds
            overridden = true;
        } else if (byte == 0x64 || byte == 0x65) {
            segment = byte == 0x64 ? Segment::fs : Segment::gs;
            overridden = true;
        } else {
            break; // lock (#UD with these) and the repeat prefixes (reserved here) end it too
        }
    }
    if (byte != 0x0F)
        return refused;
    std::uint8_t opcode, modrm;
    if (!bytes.Next(opcode) || (opcode & 0xF0) != 0x40 || !bytes.Next(modrm))
        return refused;
    // In 0F 44 C1, C1 splits into mod 3, reg 0 and rm 1: ecx moves to eax if zero is set.
    const unsigned mod = modrm >> 6, reg = (modrm >> 3) & 7, rm = modrm & 7;

    std::uint32_t source = 0;
    if (mod == 3) {
        source = regs.gpr[rm];
    } else {
        Address address;
        const bool decoded = address16 ? DecodeAddress16(bytes, regs, mod, rm, address)
                                       : DecodeAddress32(bytes, regs, mod, rm, address);
        if (!decoded)
            return refused;
        // The CPU reads the operand whatever the condition.
        if (!data.Read(overridden ? segment : address.defaultSegment, address.offset, operand16 ? 2 : 4, source))
            return {Outcome::unreadable, address.offset};
    }
    if (ConditionHolds(opcode & 0x0F, regs.eflags)) {
        std::uint32_t& target = regs.gpr[reg];
        // A 16-bit move keeps the target's upper half: 12345678 with source ABCD becomes 1234ABCD.
        target = operand16 ? (target & 0xFFFF0000u) | (source & 0xFFFFu) : source;
    }
    // Advances even when the condition failed; otherwise execution would resume on the same
    // instruction and fault again.
    regs.eip += bytes.Used();
    return {Outcome::performed, 0};
}

} // namespace platform::cpu
