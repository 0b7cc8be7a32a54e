#include <fixpt_fast.h>

#include <cstring>

namespace DSPFixpt::fast {
namespace {

template <class W> bool withinLimit(W lo, W hi)
{
    return lo >= -kLimitOf<W> && hi <= kLimitOf<W>;
}

// [lo, hi] from candidate extremes, invalid when one overflowed the word or leaves the limit.
template <class W> BasicBound<W> checked(W lo, W hi, bool overflowed)
{
    BasicBound<W> b;
    if (overflowed || !withinLimit(lo, hi)) return b;
    b.lo = lo;
    b.hi = hi;
    b.valid = true;
    return b;
}

template <class W> BasicBound<W> boundOf(fxp_type t)
{
    BasicBound<W> b;
    if (t.wl < 1 || t.wl > kMaxWordLengthOf<W>(t.is_signed != 0)) return b;
    b.lo = static_cast<W>(fxp_min_stored(t));
    b.hi = static_cast<W>(fxp_max_stored(t));
    b.valid = true;
    return b;
}

template <class W> BasicBound<W> productOf(BasicBound<W> a, BasicBound<W> b)
{
    if (!a.valid || !b.valid) return {};
    const W l[4] = {a.lo, a.lo, a.hi, a.hi}, r[4] = {b.lo, b.hi, b.lo, b.hi};
    W c[4];
    bool overflowed = false;
    for (int i = 0; i < 4; ++i)
        overflowed |= __builtin_mul_overflow(l[i], r[i], &c[i]);
    if (overflowed) return {};
    W lo = c[0], hi = c[0];
    for (W v : c) {
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    return checked(lo, hi, false);
}

template <class W> BasicBound<W> sumOf(BasicBound<W> a, BasicBound<W> b)
{
    if (!a.valid || !b.valid) return {};
    W lo, hi;
    const bool o = __builtin_add_overflow(a.lo, b.lo, &lo) | __builtin_add_overflow(a.hi, b.hi, &hi);
    return checked(lo, hi, o);
}

template <class W> BasicBound<W> differenceOf(BasicBound<W> a, BasicBound<W> b)
{
    if (!a.valid || !b.valid) return {};
    W lo, hi;
    const bool o = __builtin_sub_overflow(a.lo, b.hi, &lo) | __builtin_sub_overflow(a.hi, b.lo, &hi);
    return checked(lo, hi, o);
}

// Floor of x / 2^r with the bias of mode rnd, as quantize<General> computes it.
template <class W> W roundedShift(W x, const BasicQuantizer<W> &q)
{
    return (x + (x < 0 ? q.biasNeg : q.biasPos) + ((x >> q.right) & q.convergentMask)) >> q.right;
}

template <class W>
BasicQuantizer<W> quantizerOf(BasicBound<W> src, int64_t srcFl, fxp_type t, int rnd, int ovf)
{
    using U = typename Word<W>::Unsigned;
    constexpr int maxShift = kMaxWordLength<W>;
    BasicQuantizer<W> q;
    const BasicBound<W> range = boundOf<W>(t);
    if (!src.valid || !range.valid) return q;
    q.lo = range.lo;
    q.hi = range.hi;
    q.isSigned = t.is_signed != 0;
    q.saturate = ovf != FXP_OVERFLOW_WRAP;
    q.wrapShift = static_cast<uint8_t>(Word<W>::kBits - t.wl);
    const int64_t s = static_cast<int64_t>(t.fl) - srcFl;
    W lo, hi;  // bound of the shifted, rounded values
    if (s >= 0) {
        if (s > maxShift) {
            if (src.lo != 0 || src.hi != 0) return q;
        } else {
            // src << s stays within the limit (a power of two) exactly when src is within limit >> s.
            const W reach = kLimitOf<W> >> s;
            if (!withinLimit(src.lo, src.hi) || src.lo < -reach || src.hi > reach) return q;
        }
        q.left = static_cast<uint8_t>(s > maxShift ? 0 : s);
        lo = static_cast<W>(static_cast<U>(src.lo) << q.left);
        hi = static_cast<W>(static_cast<U>(src.hi) << q.left);
    } else {
        if (s < -maxShift) return q;
        q.right = static_cast<uint8_t>(-s);
        const W one = W{1} << q.right, half = one >> 1;
        switch (rnd) {
        case FXP_ROUND_ZERO: q.biasNeg = one - 1; break;
        case FXP_ROUND_NEAREST: q.biasPos = q.biasNeg = half; break;
        case FXP_ROUND_CEILING: q.biasPos = q.biasNeg = one - 1; break;
        case FXP_ROUND_ROUND: q.biasPos = half; q.biasNeg = half - 1; break;
        case FXP_ROUND_CONVERGENT: q.biasPos = q.biasNeg = half - 1; q.convergentMask = 1; break;
        default: break;  // floor
        }
        // Rounding is monotone: the extremes round to the extremes.
        lo = roundedShift(src.lo, q);
        hi = roundedShift(src.hi, q);
    }
    const bool fits = lo >= q.lo && hi <= q.hi;
    q.cls = q.right ? PlanClass::General : fits ? PlanClass::Exact : PlanClass::Checked;
    q.out.valid = true;
    q.out.lo = fits ? lo : q.lo;
    q.out.hi = fits ? hi : q.hi;
    q.valid = true;
    return q;
}

}  // namespace

std::atomic<bool> &kernelsEnabled()
{
    static std::atomic<bool> enabled{true};
    return enabled;
}

Bound typeBound(fxp_type t) { return boundOf<int64_t>(t); }
WideBound wideTypeBound(fxp_type t) { return boundOf<Wide>(t); }
WideBound widen(Bound b) { return {b.lo, b.hi, b.valid}; }
Bound productBound(Bound a, Bound b) { return productOf(a, b); }
Bound sumBound(Bound a, Bound b) { return sumOf(a, b); }
Bound differenceBound(Bound a, Bound b) { return differenceOf(a, b); }
WideBound productBound(WideBound a, WideBound b) { return productOf(a, b); }
WideBound sumBound(WideBound a, WideBound b) { return sumOf(a, b); }
WideBound differenceBound(WideBound a, WideBound b) { return differenceOf(a, b); }

Quantizer makeQuantizer(Bound src, int64_t srcFl, fxp_type t, int rnd, int ovf)
{
    return quantizerOf(src, srcFl, t, rnd, ovf);
}

WideQuantizer makeQuantizer(WideBound src, int64_t srcFl, fxp_type t, int rnd, int ovf)
{
    return quantizerOf(src, srcFl, t, rnd, ovf);
}

namespace {

template <class C>
void loadAs(const unsigned char *p, int64_t count, int shift, bool isSigned, int64_t *out)
{
    for (int64_t i = 0; i < count; ++i) {
        C v;
        std::memcpy(&v, p + i * static_cast<int64_t>(sizeof(C)), sizeof(C));
        const uint64_t bits = static_cast<uint64_t>(v) << shift;
        out[i] = isSigned ? static_cast<int64_t>(bits) >> shift : static_cast<int64_t>(bits >> shift);
    }
}

template <class C>
void storeAs(unsigned char *p, int64_t count, const int64_t *in)
{
    for (int64_t i = 0; i < count; ++i) {
        const C v = static_cast<C>(in[i]);
        std::memcpy(p + i * static_cast<int64_t>(sizeof(C)), &v, sizeof(C));
    }
}

}  // namespace

void loadStored(const void *buffer, int64_t first, int64_t count, fxp_type t, int64_t *out)
{
    const int bytes = fxp_container_bytes(t.wl);
    const unsigned char *p = static_cast<const unsigned char *>(buffer) + first * bytes;
    const int shift = 64 - t.wl;
    const bool s = t.is_signed != 0;
    switch (bytes) {
    case 1: loadAs<uint8_t>(p, count, shift, s, out); break;
    case 2: loadAs<uint16_t>(p, count, shift, s, out); break;
    case 4: loadAs<uint32_t>(p, count, shift, s, out); break;
    case 8: loadAs<uint64_t>(p, count, shift, s, out); break;
    default: for (int64_t i = 0; i < count; ++i) out[i] = 0; break;
    }
}

// Canonical stored integers of an unsigned type are non-negative and those of a signed type
// sign-extended, so truncating the int64 to the container gives the stored layout.
void storeStored(void *buffer, int64_t first, int64_t count, fxp_type t, const int64_t *in)
{
    const int bytes = fxp_container_bytes(t.wl);
    unsigned char *p = static_cast<unsigned char *>(buffer) + first * bytes;
    switch (bytes) {
    case 1: storeAs<uint8_t>(p, count, in); break;
    case 2: storeAs<uint16_t>(p, count, in); break;
    case 4: storeAs<uint32_t>(p, count, in); break;
    case 8: storeAs<uint64_t>(p, count, in); break;
    default: break;
    }
}

}  // namespace DSPFixpt::fast
