// Eight-lane forms of the 128-bit plans (fixpt_fast.h): each lane's value is held in two int64
// words, a signed high word and an unsigned low word, so that sums with carries, shifts by the
// plan's constant counts, comparisons and selections all run on whole vectors. Used where an
// intermediate needs more than 62 bits (a 32-bit product's 72-bit accumulator) and the factors
// of products fit one word. Every lane gives the results of quantize() on Wide.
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

[[gnu::always_inline]] inline W8 splatWide(Wide v)
{
    return {V8{} + static_cast<int64_t>(v >> 64), U8{} + static_cast<uint64_t>(v)};
}

// Sign extension of int64 lanes.
[[gnu::always_inline]] inline W8 widen8(V8 x) { return {x >> 63, (U8)x}; }

[[gnu::always_inline]] inline W8 operator+(W8 a, W8 b)
{
    const U8 lo = a.lo + b.lo;
    const V8 carry = (V8)(lo < a.lo);  // -1 where the low words wrapped
    return {a.hi + b.hi - carry, lo};
}

[[gnu::always_inline]] inline W8 operator-(W8 a, W8 b)
{
    const V8 borrow = (V8)(a.lo < b.lo);
    return {a.hi - b.hi + borrow, a.lo - b.lo};
}

// Shifts by a count n (0..127) that every lane shares.
[[gnu::always_inline]] inline W8 shiftLeft(W8 x, int n)
{
    if (n == 0) return x;
    if (n < 64) return {(V8)(((U8)x.hi << n) | (x.lo >> (64 - n))), x.lo << n};
    return {(V8)(x.lo << (n - 64)), U8{}};
}

[[gnu::always_inline]] inline W8 shiftRightArithmetic(W8 x, int n)
{
    if (n == 0) return x;
    if (n < 64) return {x.hi >> n, (x.lo >> n) | ((U8)x.hi << (64 - n))};
    return {x.hi >> 63, (U8)(x.hi >> (n - 64))};
}

[[gnu::always_inline]] inline W8 shiftRightLogical(W8 x, int n)
{
    if (n == 0) return x;
    const U8 h = (U8)x.hi;
    if (n < 64) return {(V8)(h >> n), (x.lo >> n) | (h << (64 - n))};
    return {V8{}, h >> (n - 64)};
}

// All ones in the lanes where a < b: the sign of a - b, for operands whose difference stays
// within the signed 128-bit range (plan values and results are within +-2^126, targets within
// +-2^125). Written without combining comparisons, which the compiler would take lane by lane.
[[gnu::always_inline]] inline V8 less(W8 a, W8 b) { return (a - b).hi >> 63; }

[[gnu::always_inline]] inline W8 select(V8 mask, W8 a, W8 b)
{
    const U8 m = (U8)mask;
    return {(V8)(((U8)a.hi & m) | ((U8)b.hi & ~m)), (a.lo & m) | (b.lo & ~m)};
}

// quantize<C> on eight 128-bit lanes; flags gets 1 in lanes that overflowed.
template <PlanClass C>
[[gnu::always_inline]] inline W8 quantize8(W8 x, const WideQuantizer &q, V8 &flags)
{
    if constexpr (C == PlanClass::General) {
        const V8 negative = x.hi >> 63;
        const W8 bias = select(negative, splatWide(q.biasNeg), splatWide(q.biasPos));
        W8 sum = x + bias;
        if (q.convergentMask) {
            const U8 odd = shiftRightArithmetic(x, q.right).lo & 1;
            sum = sum + W8{V8{}, odd};
        }
        x = shiftRightArithmetic(sum, q.right);
    } else {
        x = shiftLeft(x, q.left);
    }
    if constexpr (C != PlanClass::Exact) {
        const W8 lo = splatWide(q.lo), hi = splatWide(q.hi);
        V8 below, above;
        if (static_cast<uint64_t>(q.lo) == 0 && static_cast<uint64_t>(q.hi) == ~uint64_t{0}) {
            // Targets of 65 bits or more: the range ends on whole high words, which alone decide.
            below = (x.hi - lo.hi) >> 63;
            above = (hi.hi - x.hi) >> 63;
        } else {
            below = less(x, lo);
            above = less(hi, x);
        }
        if (q.saturate) {
            x = select(below, lo, select(above, hi, x));
        } else {
            const W8 up = shiftLeft(x, q.wrapShift);
            x = q.isSigned ? shiftRightArithmetic(up, q.wrapShift) : shiftRightLogical(up, q.wrapShift);
        }
        flags |= (below | above) & 1;
    }
    return x;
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
        lo = select(less(v, lo), v, lo);
        hi = select(less(hi, v), v, hi);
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
