/*
 * Keeps 128 flags as a plain value that is cheap to copy and compare. The shifts join the four
 * words into two 64-bit halves and carry bits between them, while the bitwise operations go word
 * by word. Or and And copy this set and run the assigning form on the copy, so neither operand
 * changes. A bit number outside 0-127 is tolerated throughout: it tests as clear, and setting or
 * clearing it does nothing.
 */
#pragma once
// A value set of 128 flags in four 32-bit words: bit n is bit (n mod 32) of word n / 32, word 0 lowest.
// Shifts are logical over the whole 128-bit value.

#include <cstdint>

namespace corvane {

struct FlagSet128 {
    uint32_t words[4] = {0, 0, 0, 0};

    static FlagSet128 fromHalves(uint64_t low, uint64_t high)
    {
        FlagSet128 s;
        s.words[0] = static_cast<uint32_t>(low);
        s.words[1] = static_cast<uint32_t>(low >> 32);
        s.words[2] = static_cast<uint32_t>(high);
        s.words[3] = static_cast<uint32_t>(high >> 32);
        return s;
    }
    // A number outside 0-127 gives the empty set, since the single flag is shifted out at either
    // end.
    static FlagSet128 bit(int n) { return FlagSet128::fromHalves(1, 0).ShiftLeft(n); }
    uint64_t low() const { return uint64_t(words[0]) | (uint64_t(words[1]) << 32); }
    uint64_t high() const { return uint64_t(words[2]) | (uint64_t(words[3]) << 32); }

    FlagSet128 ShiftLeft(int n) const
    {
        if (n <= -128 || n >= 128) // also keeps -INT_MIN out of reach
            return {};
        if (n < 0)
            return ShiftRight(-n);
        // Zero must leave here: the last line would shift a 64-bit half by 64, which C++ leaves
        // undefined.
        if (n == 0)
            return *this;
        // From 64 up, the low half alone supplies the new high half. Bit 3 shifted by 70 becomes
        // bit 9 of the high half, which is bit 73.
        if (n >= 64)
            return fromHalves(0, low() << (n - 64));
        return fromHalves(low() << n, (high() << n) | (low() >> (64 - n)));
    }
    FlagSet128 ShiftRight(int n) const
    {
        if (n <= -128 || n >= 128)
            return {};
        if (n < 0)
            return ShiftLeft(-n);
        if (n == 0)
            return *this;
        if (n >= 64)
            return fromHalves(high() >> (n - 64), 0);
        return fromHalves((low() >> n) | (high() << (64 - n)), high() >> n);
    }
    FlagSet128 Or(const FlagSet128& o) const
    {
        FlagSet128 r = *this;
        r.OrAssign(o);
        return r;
    }
    void OrAssign(const FlagSet128& o)
    {
        for (int i = 0; i < 4; ++i)
            words[i] |= o.words[i];
    }
    FlagSet128 And(const FlagSet128& o) const
    {
        FlagSet128 r = *this;
        r.AndAssign(o);
        return r;
    }
    void AndAssign(const FlagSet128& o)
    {
        for (int i = 0; i < 4; ++i)
            words[i] &= o.words[i];
    }
    void XorAssign(const FlagSet128& o)
    {
        for (int i = 0; i < 4; ++i)
            words[i] ^= o.words[i];
    }
    bool TestBit(int n) const
    {
        if (n < 0 || n > 127)
            return false;
        // Flag 37, for example, is bit 5 of word 1.
        return (words[n / 32] >> (n % 32)) & 1u;
    }
    void SetBit(int n)
    {
        if (n >= 0 && n < 128)
            words[n / 32] |= 1u << (n % 32);
    }
    void ClearBit(int n)
    {
        if (n >= 0 && n < 128)
            words[n / 32] &= ~(1u << (n % 32));
    }
    bool IsEmpty() const { return (words[0] | words[1] | words[2] | words[3]) == 0; }
    friend bool operator==(const FlagSet128&, const FlagSet128&) = default;
};

} // namespace corvane
