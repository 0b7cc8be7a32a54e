// Eight-lane forms of the integer kernels' quantizers and range logs (fixpt_fast.h): GCC vector
// extensions on int64 lanes, written with shifts, minimum and maximum only so that they map to
// whole-vector instructions. Kernels inline them into functions compiled for the widest vector
// unit and into a base-instruction-set fallback; every lane gives the scalar results.
#pragma once

#include <fixpt_fast.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "simd/vector_unit.h"

// Eight-lane values are passed only between always-inlined functions, so the vector calling
// convention never applies; the note about it is silenced for every file that uses lanes.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace DSPFixpt::fast {

typedef int64_t V8 __attribute__((vector_size(64)));
typedef uint64_t U8 __attribute__((vector_size(64)));
constexpr int kLanes = 8;

[[gnu::always_inline]] inline V8 load8(const int64_t *p)
{
    V8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

[[gnu::always_inline]] inline void store8(int64_t *p, V8 v) { std::memcpy(p, &v, sizeof v); }

// v in every lane (T V8), or v itself (T a scalar word): kernels written once for both. The
// 128-bit lanes have their own (fixpt_fast_wide_lanes.h).
template <class T, class V>
[[gnu::always_inline]] inline T splat(V v)
    requires(!std::is_class_v<T>)
{
    if constexpr (std::is_same_v<T, V8>)
        return T{} + static_cast<int64_t>(v);
    else
        return static_cast<T>(v);
}

// quantize<C> on eight lanes; flags gets 1 in lanes that overflowed.
template <PlanClass C>
[[gnu::always_inline]] inline V8 quantize8(V8 x, const Quantizer &q, V8 &flags)
{
    if constexpr (C == PlanClass::General) {
        const V8 negative = x >> 63;  // all ones where x < 0
        const V8 bias = (V8{} + q.biasPos) ^ ((V8{} + (q.biasPos ^ q.biasNeg)) & negative);
        x = (x + bias + ((x >> q.right) & q.convergentMask)) >> q.right;
    } else {
        x = (V8)((U8)x << q.left);
    }
    if constexpr (C != PlanClass::Exact) {
        V8 r;
        if (q.saturate) {
            const V8 lo = V8{} + q.lo, hi = V8{} + q.hi;
            r = x < lo ? lo : x;
            r = r > hi ? hi : r;
        } else {
            const U8 up = (U8)x << q.wrapShift;
            r = q.isSigned ? ((V8)up >> q.wrapShift) : (V8)(up >> q.wrapShift);
        }
        const U8 d = (U8)(r ^ x);
        flags |= (V8)((d | -d) >> 63);
        x = r;
    }
    return x;
}

[[gnu::always_inline]] inline V8 quantize8(V8 x, const Quantizer &q, V8 &flags)
{
    switch (q.cls) {
    case PlanClass::Exact: return quantize8<PlanClass::Exact>(x, q, flags);
    case PlanClass::Checked: return quantize8<PlanClass::Checked>(x, q, flags);
    default: return quantize8<PlanClass::General>(x, q, flags);
    }
}

// The same call as quantize() for one lane, so that kernels can be written once for both.
[[gnu::always_inline]] inline V8 quantize(V8 x, const Quantizer &q, V8 &flags)
{
    return quantize8(x, q, flags);
}

// Running extremes and overflow counts per lane.
struct LaneLog {
    V8 lo = V8{} + INT64_MAX, hi = V8{} + INT64_MIN, overflows = V8{};
    [[gnu::always_inline]] void add(V8 v, V8 flags)
    {
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
        overflows += flags;
    }
    // Merges lanes 0 .. lanes - 1 into r, then starts over.
    void mergeInto(RangeLog &r, int lanes)
    {
        for (int i = 0; i < lanes; ++i) {
            if (lo[i] <= hi[i]) {
                r.add(lo[i]);
                r.add(hi[i]);
            }
            r.overflows += overflows[i];
        }
        *this = LaneLog{};
    }
};

// Runs k.laneFrames() (an always-inlined lane loop) compiled for the 512-bit unit when wide is
// set (the caller knows the unit is there and allowed), else for the base instruction set. Lanes
// cross these calls only through memory.
template <class K>
__attribute__((target("avx512f,avx512dq,avx512vl,avx512bw"), noinline)) void laneFrames512(K &k)
{
    k.laneFrames();
}
template <class K>
__attribute__((noinline)) void laneFramesBase(K &k)
{
    k.laneFrames();
}
template <class K>
void runLaneFrames(K &k, bool wide)
{
    if (wide)
        laneFrames512(k);
    else
        laneFramesBase(k);
}

// Whether this processor has the 512-bit unit the lane loops are compiled for.
inline bool hasLaneUnit512()
{
    return simd::hasVectorUnit(simd::VectorUnit::Bits512);
}

}  // namespace DSPFixpt::fast
