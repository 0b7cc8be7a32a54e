// Precomputed operation plans of DSPFixpt::Fixpt for fixed-point types of at most 62 bits, where
// every operand, exact product and exact sum fits an int64. A plan is made once per pair of
// types (source into target, or left times right operand) and replaces the core's per-operation
// type arithmetic by a shift, a rounding increment and a range check. Within that domain the
// results are those of the core's 64-bit path (fxp__quantize64): exact value, then rounding, then
// overflow handling; pairs outside it keep the general plan and go through fixpt_core.h.
#pragma once

#include <fixpt_core.h>

#include <cstdint>

namespace DSPFixpt::plan {

// Largest word length handled by plans: operands and sums of two in-range values fit an int64.
constexpr int kMaxWordLength = 62;

// Range and wrap of a target type of at most kMaxWordLength bits.
struct SmallType {
    int64_t lo = 0, hi = 0;
    uint8_t wrapShift = 0;  // 64 - word length
    bool isSigned = false;
    bool valid = false;  // word length 1..kMaxWordLength
};

inline SmallType smallType(fxp_type t)
{
    SmallType s;
    if (t.wl < 1 || t.wl > kMaxWordLength) return s;
    s.valid = true;
    s.isSigned = t.is_signed != 0;
    s.wrapShift = static_cast<uint8_t>(64 - t.wl);
    s.lo = static_cast<int64_t>(fxp_min_stored(t));
    s.hi = static_cast<int64_t>(fxp_max_stored(t));
    return s;
}

inline bool sameType(fxp_type a, fxp_type b)
{
    return a.wl == b.wl && a.fl == b.fl && a.is_signed == b.is_signed;
}

// An exact integer x brought onto the target's grid: x << shift (exact), or x >> shift rounded.
struct Step {
    bool left = false;
    uint8_t shift = 0;  // right shifts 0..62, left shifts keep the value within 62 bits
    bool valid = false;
};

// x * 2^-r for 1 <= r <= 62, rounded with rnd (codes as in fixpt_core.h; others act as floor).
[[gnu::always_inline]] inline int64_t roundDown(int64_t x, int r, int rnd)
{
    int64_t q = x >> r;  // floor
    uint64_t low = static_cast<uint64_t>(x) & ((uint64_t{1} << r) - 1);
    if (low == 0) return q;
    uint64_t half = uint64_t{1} << (r - 1);
    switch (rnd) {
    case FXP_ROUND_ZERO: return q + (x < 0);
    case FXP_ROUND_NEAREST: return q + (low >= half);
    case FXP_ROUND_CEILING: return q + 1;
    case FXP_ROUND_ROUND: return q + (low > half || (low == half && x >= 0));
    case FXP_ROUND_CONVERGENT: return q + (low > half || (low == half && (q & 1)));
    default: return q;
    }
}

[[gnu::always_inline]] inline int64_t applyStep(int64_t x, Step s, int rnd)
{
    if (s.left) return static_cast<int64_t>(static_cast<uint64_t>(x) << s.shift);
    return s.shift ? roundDown(x, s.shift, rnd) : x;
}

// The rounded value q (|q| <= 2^62) into t with overflow mode ovf; sets overflowed when it did not
// fit (wrap keeps the low word-length bits, anything else saturates).
[[gnu::always_inline]] inline int64_t finish(int64_t q, const SmallType &t, int ovf, int &overflowed)
{
    if (q >= t.lo && q <= t.hi) return q;
    overflowed = 1;
    if (ovf != FXP_OVERFLOW_WRAP) return q < 0 ? t.lo : t.hi;
    uint64_t up = static_cast<uint64_t>(q) << t.wrapShift;
    return t.isSigned ? static_cast<int64_t>(up) >> t.wrapShift
                      : static_cast<int64_t>(up >> t.wrapShift);
}

// Step of a value of type from onto the grid of type to (both at most kMaxWordLength bits).
inline Step convertStep(fxp_type from, fxp_type to)
{
    Step st;
    int64_t s = static_cast<int64_t>(to.fl) - from.fl;
    if (s >= 0 && from.wl + s <= kMaxWordLength) {
        st.left = s > 0;
        st.shift = static_cast<uint8_t>(s);
        st.valid = true;
    } else if (s < 0 && s >= -kMaxWordLength) {
        st.shift = static_cast<uint8_t>(-s);
        st.valid = true;
    }
    return st;
}

// Step of the exact product of types a and b onto the grid of type p.
inline Step productStep(fxp_type a, fxp_type b, fxp_type p)
{
    Step st;
    int bits = fxp__product_bits(a, b);
    if (bits > kMaxWordLength) return st;
    int64_t s = static_cast<int64_t>(p.fl) - (static_cast<int64_t>(a.fl) + b.fl);
    if (s >= 0 && bits + s <= kMaxWordLength) {
        st.left = s > 0;
        st.shift = static_cast<uint8_t>(s);
        st.valid = true;
    } else if (s < 0 && s >= -kMaxWordLength) {
        st.shift = static_cast<uint8_t>(-s);
        st.valid = true;
    }
    return st;
}

// Conversion of values of type `source` into a value's own type (assignment, and the converted
// operand of += and -=).
struct ConvertPlan {
    fxp_type source{0, 0, 0};  // key; word length 0: empty
    Step step;                 // invalid: through the core
};

// Product of a value (left operand) with a right operand of type `right`.
struct MulPlan {
    fxp_type right{0, 0, 0};  // key; word length 0: empty
    fxp_type product{0, 0, 0};
    SmallType productRange;
    Step step;  // invalid: through the core
    // Complex products: sums of two products rounded into the accumulator type.
    fxp_type accumulator{0, 0, 0};
    SmallType accumulatorRange;
    Step sumStep;  // invalid: through the core
};

}  // namespace DSPFixpt::plan
