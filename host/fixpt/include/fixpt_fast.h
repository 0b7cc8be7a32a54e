// Integer-speed kernels of fixed-point caches: quantizers made once per operation when the types
// are fixed, applied to stored integers held in int64, with range logs kept as running extremes.
//
// A Quantizer takes an exact integer x on the grid 2^-srcFl, known to lie in a Bound, into a
// target type with its rounding and overflow modes, giving the results of fixpt_core.h bit for
// bit: x shifted onto the target grid (a left shift is exact; a right shift rounds by adding a
// bias chosen by sign and mode, then floors), then the range check, which wraps or saturates and
// counts an overflow. What the bound makes unnecessary is left out: a plan of class Exact is one
// left shift (often by 0), Checked adds the range check, General rounds and checks.
//
// Plans exist only where every value stays within +-2^62: target types of at most 62 bits and
// source bounds within +-2^62 after a left shift. Anything else is invalid, and the caller runs
// the exact core instead.
#pragma once

#include <fixpt_core.h>
#include <fixpt_minmax_log.h>

#include <atomic>
#include <cstdint>
#include <limits>

namespace DSPFixpt::fast {

// Largest magnitude of any value held by a kernel.
constexpr int64_t kLimit = int64_t{1} << 62;

// Whether caches may run their integer kernels (tests switch them off to run the exact core).
std::atomic<bool> &kernelsEnabled();

// Closed interval of exact integers (both ends within +-kLimit when valid).
struct Bound {
    int64_t lo = 0, hi = 0;
    bool valid = false;
};

// The stored integers of t (valid for word lengths 1..62).
Bound typeBound(fxp_type t);
// Exact product and sum (or difference) of values in two bounds; invalid beyond +-kLimit.
Bound productBound(Bound a, Bound b);
Bound sumBound(Bound a, Bound b);
Bound differenceBound(Bound a, Bound b);

enum class PlanClass : uint8_t { Exact, Checked, General };

struct Quantizer {
    PlanClass cls = PlanClass::General;
    uint8_t left = 0, right = 0, wrapShift = 0;
    bool isSigned = true, saturate = true, valid = false;
    int64_t biasPos = 0, biasNeg = 0, convergentMask = 0;
    int64_t lo = 0, hi = 0;  // target range
    Bound out;               // bound of the results
};

// x in src on grid 2^-srcFl into t with rounding rnd and overflow ovf (codes of fixpt_core.h).
Quantizer makeQuantizer(Bound src, int64_t srcFl, fxp_type t, int rnd, int ovf);

// Running extremes and overflow count of one logged quantity over a call.
struct RangeLog {
    int64_t lo = std::numeric_limits<int64_t>::max();
    int64_t hi = std::numeric_limits<int64_t>::min();
    int64_t overflows = 0;

    [[gnu::always_inline]] void add(int64_t v)
    {
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    bool empty() const { return lo > hi && overflows == 0; }
    void merge(const RangeLog &o)
    {
        lo = o.lo < lo ? o.lo : lo;
        hi = o.hi > hi ? o.hi : hi;
        overflows += o.overflows;
    }
    // Records the extremes (stored integers of t) and the overflows into p, then starts over.
    void flushTo(fxpBlockProperties *p, fxp_type t);
};

template <PlanClass C>
[[gnu::always_inline]] inline int64_t quantize(int64_t x, const Quantizer &q, int64_t &overflow)
{
    if constexpr (C == PlanClass::General) {
        x = (x + (x < 0 ? q.biasNeg : q.biasPos) + ((x >> q.right) & q.convergentMask)) >> q.right;
    } else {
        x = static_cast<int64_t>(static_cast<uint64_t>(x) << q.left);
    }
    if constexpr (C != PlanClass::Exact) {
        const bool out = x < q.lo || x > q.hi;
        overflow |= out;
        if (__builtin_expect(out, 0)) {
            if (q.saturate) {
                x = x < q.lo ? q.lo : q.hi;
            } else {
                const uint64_t up = static_cast<uint64_t>(x) << q.wrapShift;
                x = q.isSigned ? static_cast<int64_t>(up) >> q.wrapShift
                               : static_cast<int64_t>(up >> q.wrapShift);
            }
        }
    }
    return x;
}

// The class chosen at run time (scalar kernels, where the branch is predicted).
[[gnu::always_inline]] inline int64_t quantize(int64_t x, const Quantizer &q, int64_t &overflow)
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
