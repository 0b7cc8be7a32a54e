// Eight-lane forms of the 128-bit plans (fixpt_fast.h): each lane's value is held in two int64
// words, a signed high word and an unsigned low word, so that sums with carries, shifts by the
// plan's constant counts, comparisons and selections all run on whole vectors. Used where an
// intermediate needs more than 62 bits (a 32-bit product's 72-bit accumulator) and the factors
// of products fit one word. Every lane gives the results of quantize() on Wide.
//
// Selections are written as `a < b ? x : y` with each comparison feeding one selection (a second
// use that is a minimum or maximum of a and b is folded into that instruction): the 512-bit unit
// then keeps the comparison in a mask register and the selection becomes one masked instruction.
// A comparison shared by two selections the compiler takes lane by lane, since these helpers are
// not compiled for that unit themselves.
#pragma once

#include <fixpt_fast_lanes.h>

#include <cstdint>
#include <type_traits>

namespace DSPFixpt::fast {

// Eight 128-bit values: value = hi * 2^64 + lo.
struct W8 {
    V8 hi;
    U8 lo;
};

// v in every lane of an unsigned word: made as a signed one, which the compiler turns into one
// broadcast (the unsigned one it builds lane by lane).
[[gnu::always_inline]] inline U8 splatLow(uint64_t v) { return (U8)(V8{} + static_cast<int64_t>(v)); }

[[gnu::always_inline]] inline W8 splatWide(Wide v)
{
    return {V8{} + static_cast<int64_t>(v >> 64), splatLow(static_cast<uint64_t>(v))};
}

// Sign extension of int64 lanes.
[[gnu::always_inline]] inline W8 widen8(V8 x) { return {x >> 63, (U8)x}; }

[[gnu::always_inline]] inline W8 operator+(W8 a, W8 b)
{
    const U8 lo = a.lo + b.lo;
    const V8 hi = a.hi + b.hi;
    return {lo < a.lo ? hi + 1 : hi, lo};  // the carry where the low words wrapped
}

[[gnu::always_inline]] inline W8 operator-(W8 a, W8 b)
{
    const V8 hi = a.hi - b.hi;
    return {a.lo < b.lo ? hi - 1 : hi, a.lo - b.lo};
}

// Shifts by a count n (0..127) that every lane shares.
[[gnu::always_inline]] inline W8 shiftLeft(W8 x, int n)
{
    if (n == 0) return x;
    if (n < 64) return {(V8)(((U8)x.hi << n) | (x.lo >> (64 - n))), x.lo << n};
    // The low word becomes zero: written as shifts by 64 in all, not as a constant, so that the
    // compiler does not copy the code that follows into this case (it would move the comparisons
    // there into masks shared between the copies, which it takes lane by lane).
    return {(V8)(x.lo << (n - 64)), ((x.lo >> 1) >> (n - 64)) >> (127 - n)};
}

[[gnu::always_inline]] inline W8 shiftRightArithmetic(W8 x, int n)
{
    if (n == 0) return x;
    if (n < 64) return {x.hi >> n, (x.lo >> n) | ((U8)x.hi << (64 - n))};
    return {x.hi >> 63, (U8)(x.hi >> (n - 64))};
}

// The lesser and the greater of two 128-bit values: the high words decide, the low words
// (unsigned) where they tie.
[[gnu::always_inline]] inline W8 minimum(W8 a, W8 b)
{
    const U8 lowMin = a.lo < b.lo ? a.lo : b.lo;
    const U8 tie = a.hi == b.hi ? lowMin : b.lo;
    return {a.hi < b.hi ? a.hi : b.hi, a.hi < b.hi ? a.lo : tie};
}

[[gnu::always_inline]] inline W8 maximum(W8 a, W8 b)
{
    const U8 lowMax = a.lo > b.lo ? a.lo : b.lo;
    const U8 tie = a.hi == b.hi ? lowMax : b.lo;
    return {a.hi > b.hi ? a.hi : b.hi, a.hi > b.hi ? a.lo : tie};
}

// x wrapped into the target type of q: the bits above its word length replaced by copies of its
// sign bit (signed) or zeros. Word lengths of 65 bits or more change the high words only.
[[gnu::always_inline]] inline W8 wrapped(W8 x, const WideQuantizer &q)
{
    const int n = q.wrapShift;
    if (n < 64) {
        const U8 up = (U8)x.hi << n;
        return {q.isSigned ? (V8)up >> n : (V8)(up >> n), x.lo};
    }
    const U8 up = x.lo << (n - 64);
    const V8 lo = q.isSigned ? (V8)up >> (n - 64) : (V8)(up >> (n - 64));
    // The high word: lo's sign, or zero (not as a constant arm, see shiftLeft).
    return {(lo >> 63) & (V8{} - static_cast<int64_t>(q.isSigned)), (U8)lo};
}

// How quantize8 checks the range of a Checked or General plan: saturating on whole high words
// (targets of 65 bits or more, whose range ends on them), saturating on both words, or wrapping.
// Any reads it from the plan in the loop; a kernel that knows it outside the loop says so.
enum class RangeCheck : uint8_t { Any, SaturateHighWords, Saturate, Wrap };

inline RangeCheck rangeCheckOf(const WideQuantizer &q)
{
    if (!q.saturate) return RangeCheck::Wrap;
    const bool highWords = static_cast<uint64_t>(q.lo) == 0 && static_cast<uint64_t>(q.hi) == ~uint64_t{0};
    return highWords ? RangeCheck::SaturateHighWords : RangeCheck::Saturate;
}

// The range check of q on x: the result, with 1 in flags in the lanes where it differs from x.
template <RangeCheck R>
[[gnu::always_inline]] inline W8 checkRange(W8 x, const WideQuantizer &q, V8 &flags)
{
    const V8 loHigh = V8{} + static_cast<int64_t>(q.lo >> 64), hiHigh = V8{} + static_cast<int64_t>(q.hi >> 64);
    if constexpr (R == RangeCheck::SaturateHighWords) {
        // Only the high words decide and change.
        const V8 raised = x.hi < loHigh ? loHigh : x.hi;
        const V8 high = raised > hiHigh ? hiHigh : raised;
        const U8 low = x.hi < loHigh ? U8{} : x.lo;
        flags |= high != x.hi ? V8{} + 1 : V8{};
        return {high, x.hi > hiHigh ? U8{} - 1 : low};
    } else {
        V8 high;
        U8 low;
        if constexpr (R == RangeCheck::Saturate) {
            // maximum() with the low end, then minimum() with the high end, written out on words
            // (as calls on temporaries the compiler builds the bounds lane by lane).
            const U8 loLow = splatLow(static_cast<uint64_t>(q.lo)), hiLow = splatLow(static_cast<uint64_t>(q.hi));
            const U8 lowMax = x.lo > loLow ? x.lo : loLow;
            const U8 raisedTie = x.hi == loHigh ? lowMax : loLow;
            const U8 raisedLow = x.hi > loHigh ? x.lo : raisedTie;
            const V8 raisedHigh = x.hi > loHigh ? x.hi : loHigh;
            const U8 lowMin = raisedLow < hiLow ? raisedLow : hiLow;
            const U8 tie = raisedHigh == hiHigh ? lowMin : hiLow;
            low = raisedHigh < hiHigh ? raisedLow : tie;
            high = raisedHigh < hiHigh ? raisedHigh : hiHigh;
        } else {
            const W8 r = wrapped(x, q);
            high = r.hi;
            low = r.lo;
        }
        flags |= ((high ^ x.hi) | (V8)(low ^ x.lo)) != 0 ? V8{} + 1 : V8{};
        return {high, low};
    }
}

// quantize<C> on eight 128-bit lanes; flags gets 1 in lanes that overflowed. R, where known,
// is rangeCheckOf(q).
template <PlanClass C, RangeCheck R = RangeCheck::Any>
[[gnu::always_inline]] inline W8 quantize8(W8 x, const WideQuantizer &q, V8 &flags)
{
    if constexpr (C == PlanClass::General) {
        // The bias by sign as in the one-word lanes, word by word: where x < 0 (negative all
        // ones) the bits that differ between the two biases are flipped.
        const V8 negative = x.hi >> 63;
        const Wide flip = q.biasPos ^ q.biasNeg;
        const V8 biasHigh = (V8{} + static_cast<int64_t>(q.biasPos >> 64)) ^
                            ((V8{} + static_cast<int64_t>(flip >> 64)) & negative);
        const U8 biasLow =
            splatLow(static_cast<uint64_t>(q.biasPos)) ^ (splatLow(static_cast<uint64_t>(flip)) & (U8)negative);
        W8 sum = x + W8{biasHigh, biasLow};
        if (q.convergentMask) {
            const U8 odd = shiftRightArithmetic(x, q.right).lo & 1;
            sum = sum + W8{V8{}, odd};
        }
        x = shiftRightArithmetic(sum, q.right);
    } else {
        x = shiftLeft(x, q.left);
    }
    if constexpr (C != PlanClass::Exact) {
        if constexpr (R != RangeCheck::Any) {
            return checkRange<R>(x, q, flags);
        } else {
            switch (rangeCheckOf(q)) {
            case RangeCheck::SaturateHighWords: return checkRange<RangeCheck::SaturateHighWords>(x, q, flags);
            case RangeCheck::Saturate: return checkRange<RangeCheck::Saturate>(x, q, flags);
            default: return checkRange<RangeCheck::Wrap>(x, q, flags);
            }
        }
    } else {
        return x;
    }
}

[[gnu::always_inline]] inline W8 quantize8(W8 x, const WideQuantizer &q, V8 &flags)
{
    switch (q.cls) {
    case PlanClass::Exact: return quantize8<PlanClass::Exact>(x, q, flags);
    case PlanClass::Checked: return quantize8<PlanClass::Checked>(x, q, flags);
    default: return quantize8<PlanClass::General>(x, q, flags);
    }
}

// The lane form of quantize(), so that kernels can be written once for both words.
[[gnu::always_inline]] inline W8 quantize(W8 x, const WideQuantizer &q, V8 &flags)
{
    return quantize8(x, q, flags);
}

// Products of int64 lanes whose exact product is known to fit one word (productBound() of the
// operands' bounds valid in int64), as 128-bit lanes.
[[gnu::always_inline]] inline W8 multiplyWithinWord(V8 a, V8 b) { return widen8(a * b); }

// The signed 128-bit products of int64 lanes (any values): four 32-bit partial products, the
// two middle ones summed in 128 bits.
[[gnu::always_inline]] inline W8 multiplyWords(U8 a, U8 b)
{
    const U8 low = U8{} + 0xffffffffu;
    const V8 ah = (V8)a >> 32, bh = (V8)b >> 32;
    const V8 al = (V8)(a & low), bl = (V8)(b & low);
    const V8 cross1 = ah * bl, cross2 = al * bh;  // each within +-2^63
    const W8 middle = shiftLeft(widen8(cross1) + widen8(cross2), 32);
    return W8{ah * bh, (a & low) * (b & low)} + middle;  // the low product unsigned
}

// v in every lane.
template <class T, class V>
[[gnu::always_inline]] inline T splat(V v)
    requires std::is_same_v<T, W8>
{
    return splatWide(static_cast<Wide>(v));
}

// Eight consecutive 128-bit values as lanes, and back.
[[gnu::always_inline]] inline W8 load8(const Wide *p)
{
    W8 r;
    for (int i = 0; i < kLanes; ++i) {
        r.hi[i] = static_cast<int64_t>(p[i] >> 64);
        r.lo[i] = static_cast<uint64_t>(p[i]);
    }
    return r;
}

[[gnu::always_inline]] inline void store8(Wide *p, W8 v)
{
    for (int i = 0; i < kLanes; ++i)
        p[i] = static_cast<Wide>((static_cast<unsigned __int128>(static_cast<uint64_t>(v.hi[i])) << 64) |
                                 v.lo[i]);
}

// Whether every result of q fits one word, so that kernels may keep and log them as int64 lanes
// (the low words of the 128-bit lanes).
inline bool resultsFitWord(const WideQuantizer &q)
{
    return q.valid && q.out.lo >= -kLimit && q.out.hi <= kLimit;
}

// Lane i of x as a Wide.
[[gnu::always_inline]] inline Wide laneValue(const W8 &x, int i)
{
    return static_cast<Wide>((static_cast<unsigned __int128>(static_cast<uint64_t>(x.hi[i])) << 64) | x.lo[i]);
}

// Running extremes and overflow counts per 128-bit lane.
struct WideLaneLog {
    // Logged values are results within +-2^126 (plans' targets), so the limits start an empty log.
    W8 lo = splatWide(kLimitOf<Wide>), hi = splatWide(-kLimitOf<Wide>);
    V8 overflows = V8{};
    [[gnu::always_inline]] void add(W8 v, V8 flags)
    {
        lo = minimum(v, lo);
        hi = maximum(v, hi);
        overflows += flags;
    }
    // Merges lanes 0 .. lanes - 1 into r, then starts over.
    void mergeInto(WideRangeLog &r, int lanes)
    {
        for (int i = 0; i < lanes; ++i) {
            const Wide l = laneValue(lo, i), h = laneValue(hi, i);
            if (l <= h) {
                r.add(l);
                r.add(h);
            }
            r.overflows += overflows[i];
        }
        *this = WideLaneLog{};
    }
};

}  // namespace DSPFixpt::fast
