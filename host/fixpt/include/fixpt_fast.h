// Integer-speed kernels of fixed-point caches: quantizers made once per operation when the types
// are fixed, applied to stored integers held in machine words, with range logs kept as running extremes.
//
// A Quantizer takes an exact integer x on the grid 2^-srcFl, known to lie in a Bound, into a
// target type with its rounding and overflow modes, giving the results of fixpt_core.h bit for
// bit: x shifted onto the target grid (a left shift is exact; a right shift rounds by adding a
// bias chosen by sign and mode, then floors), then the range check, which wraps or saturates and
// counts an overflow. What the bound makes unnecessary is left out: a plan of class Exact is one
// left shift (often by 0), Checked adds the range check, General rounds and checks.
//
// Plans hold their values in a machine word W: int64_t, or __int128 for intermediates of 63 to
// 127 bits (a 32-bit product and its guard-bit accumulator). Plans exist only where every value
// stays within +-2^(bits of W - 2): target types whose stored integers lie within that limit (at
// most bits - 2 bits, or bits - 1 when signed) and source bounds within it after a left shift, so
// that one sum of two values never leaves W. Anything else is invalid, and the caller takes the
// wider word or runs the exact core instead (128-bit types, unsigned 127-bit types: their sums
// can leave the 128-bit word).
#pragma once

#include <fixpt_core.h>
#include <fixpt_minmax_log.h>

#include <atomic>
#include <cstdint>

namespace DSPFixpt::fast {

using Wide = __int128;

// What a plan needs to know of its word.
template <class W> struct Word;
template <> struct Word<int64_t> {
    using Unsigned = uint64_t;
    static constexpr int kBits = 64;
    static constexpr int64_t kMin = INT64_MIN, kMax = INT64_MAX;
};
template <> struct Word<Wide> {
    using Unsigned = unsigned __int128;
    static constexpr int kBits = 128;
    static constexpr Wide kMax = static_cast<Wide>(~static_cast<unsigned __int128>(0) >> 1);
    static constexpr Wide kMin = -kMax - 1;
};

// Largest magnitude of any value held by a kernel, and the widest type a plan can target.
template <class W> constexpr W kLimitOf = W{1} << (Word<W>::kBits - 2);
template <class W> constexpr int kMaxWordLength = Word<W>::kBits - 2;
// The widest type a plan can target, by signedness: a signed type of one bit more still has its
// stored integers within the limit.
template <class W> constexpr int kMaxWordLengthOf(bool isSigned)
{
    return kMaxWordLength<W> + (isSigned ? 1 : 0);
}
constexpr int64_t kLimit = kLimitOf<int64_t>;

// Whether caches may run their integer kernels (tests switch them off to run the exact core).
std::atomic<bool> &kernelsEnabled();

// Closed interval of exact integers (both ends within +-kLimitOf<W> when valid).
template <class W> struct BasicBound {
    W lo = 0, hi = 0;
    bool valid = false;
};
using Bound = BasicBound<int64_t>;
using WideBound = BasicBound<Wide>;

// The stored integers of t (valid for word lengths 1..62, or 1..126 in the wide word, one more
// when signed).
Bound typeBound(fxp_type t);
WideBound wideTypeBound(fxp_type t);
// The same interval in the wide word.
WideBound widen(Bound b);
// Exact product and sum (or difference) of values in two bounds; invalid beyond the limit.
Bound productBound(Bound a, Bound b);
Bound sumBound(Bound a, Bound b);
Bound differenceBound(Bound a, Bound b);
WideBound productBound(WideBound a, WideBound b);
WideBound sumBound(WideBound a, WideBound b);
WideBound differenceBound(WideBound a, WideBound b);

enum class PlanClass : uint8_t { Exact, Checked, General };

template <class W> struct BasicQuantizer {
    PlanClass cls = PlanClass::General;
    uint8_t left = 0, right = 0, wrapShift = 0;
    bool isSigned = true, saturate = true, valid = false;
    W biasPos = 0, biasNeg = 0, convergentMask = 0;
    W lo = 0, hi = 0;      // target range
    BasicBound<W> out;     // bound of the results
};
using Quantizer = BasicQuantizer<int64_t>;
using WideQuantizer = BasicQuantizer<Wide>;

// x in src on grid 2^-srcFl into t with rounding rnd and overflow ovf (codes of fixpt_core.h).
Quantizer makeQuantizer(Bound src, int64_t srcFl, fxp_type t, int rnd, int ovf);
WideQuantizer makeQuantizer(WideBound src, int64_t srcFl, fxp_type t, int rnd, int ovf);

// Running extremes and overflow count of one logged quantity over a call.
template <class W> struct BasicRangeLog {
    W lo = Word<W>::kMax;
    W hi = Word<W>::kMin;
    int64_t overflows = 0;

    [[gnu::always_inline]] void add(W v)
    {
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    bool empty() const { return lo > hi && overflows == 0; }
    void merge(const BasicRangeLog &o)
    {
        lo = o.lo < lo ? o.lo : lo;
        hi = o.hi > hi ? o.hi : hi;
        overflows += o.overflows;
    }
    // Records the extremes (stored integers of t) and the overflows into p, then starts over.
    void flushTo(fxpBlockProperties *p, fxp_type t)
    {
        if (p) {
            if (lo <= hi) {
                p->recordStored(lo, t);
                p->recordStored(hi, t);
            }
            if (overflows) p->recordOverflows(overflows);
        }
        *this = BasicRangeLog{};
    }
};
using RangeLog = BasicRangeLog<int64_t>;
using WideRangeLog = BasicRangeLog<Wide>;

template <PlanClass C, class W>
[[gnu::always_inline]] inline W quantize(W x, const BasicQuantizer<W> &q, W &overflow)
{
    using U = typename Word<W>::Unsigned;
    if constexpr (C == PlanClass::General) {
        x = (x + (x < 0 ? q.biasNeg : q.biasPos) + ((x >> q.right) & q.convergentMask)) >> q.right;
    } else {
        x = static_cast<W>(static_cast<U>(x) << q.left);
    }
    if constexpr (C != PlanClass::Exact) {
        const bool out = x < q.lo || x > q.hi;
        overflow |= out;
        if (__builtin_expect(out, 0)) {
            if (q.saturate) {
                x = x < q.lo ? q.lo : q.hi;
            } else {
                const U up = static_cast<U>(x) << q.wrapShift;
                x = q.isSigned ? static_cast<W>(up) >> q.wrapShift : static_cast<W>(up >> q.wrapShift);
            }
        }
    }
    return x;
}

// The class chosen at run time (scalar kernels, where the branch is predicted).
template <class W>
[[gnu::always_inline]] inline W quantize(W x, const BasicQuantizer<W> &q, W &overflow)
{
    switch (q.cls) {
    case PlanClass::Exact: return quantize<PlanClass::Exact>(x, q, overflow);
    case PlanClass::Checked: return quantize<PlanClass::Checked>(x, q, overflow);
    default: return quantize<PlanClass::General>(x, q, overflow);
    }
}

// Bulk transfer between containers (fixpt_storage.h layout) and int64 stored integers; the
// container width is chosen once per call. Types of at most 64 bits.
void loadStored(const void *buffer, int64_t first, int64_t count, fxp_type t, int64_t *out);
void storeStored(void *buffer, int64_t first, int64_t count, fxp_type t, const int64_t *in);

}  // namespace DSPFixpt::fast
