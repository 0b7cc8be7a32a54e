#include <fixpt_fast.h>

#include <cstring>

namespace DSPFixpt::fast {
namespace {

Bound checked(__int128 lo, __int128 hi)
{
    Bound b;
    if (lo < -static_cast<__int128>(kLimit) || hi > static_cast<__int128>(kLimit)) return b;
    b.lo = static_cast<int64_t>(lo);
    b.hi = static_cast<int64_t>(hi);
    b.valid = true;
    return b;
}

// Floor of x / 2^r with the bias of mode rnd, as quantize<General> computes it.
int64_t roundedShift(int64_t x, const Quantizer &q)
{
    return (x + (x < 0 ? q.biasNeg : q.biasPos) + ((x >> q.right) & q.convergentMask)) >> q.right;
}

}  // namespace

std::atomic<bool> &kernelsEnabled()
{
    static std::atomic<bool> enabled{true};
    return enabled;
}

Bound typeBound(fxp_type t)
{
    Bound b;
    if (t.wl < 1 || t.wl > 62) return b;
    b.lo = static_cast<int64_t>(fxp_min_stored(t));
    b.hi = static_cast<int64_t>(fxp_max_stored(t));
    b.valid = true;
    return b;
}

Bound productBound(Bound a, Bound b)
{
    if (!a.valid || !b.valid) return {};
    const __int128 c[4] = {static_cast<__int128>(a.lo) * b.lo, static_cast<__int128>(a.lo) * b.hi,
                           static_cast<__int128>(a.hi) * b.lo, static_cast<__int128>(a.hi) * b.hi};
    __int128 lo = c[0], hi = c[0];
    for (__int128 v : c) {
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    return checked(lo, hi);
}

Bound sumBound(Bound a, Bound b)
{
    if (!a.valid || !b.valid) return {};
    return checked(static_cast<__int128>(a.lo) + b.lo, static_cast<__int128>(a.hi) + b.hi);
}

Bound differenceBound(Bound a, Bound b)
{
    if (!a.valid || !b.valid) return {};
    return checked(static_cast<__int128>(a.lo) - b.hi, static_cast<__int128>(a.hi) - b.lo);
}

Quantizer makeQuantizer(Bound src, int64_t srcFl, fxp_type t, int rnd, int ovf)
{
    Quantizer q;
    const Bound range = typeBound(t);
    if (!src.valid || !range.valid) return q;
    q.lo = range.lo;
    q.hi = range.hi;
    q.isSigned = t.is_signed != 0;
    q.saturate = ovf != FXP_OVERFLOW_WRAP;
    q.wrapShift = static_cast<uint8_t>(64 - t.wl);
    const int64_t s = static_cast<int64_t>(t.fl) - srcFl;
    int64_t lo, hi;  // bound of the shifted, rounded values
    if (s >= 0) {
        if (s > 62) {
            if (src.lo != 0 || src.hi != 0) return q;
        } else {
            const __int128 l = static_cast<__int128>(src.lo) << s, h = static_cast<__int128>(src.hi) << s;
            if (l < -static_cast<__int128>(kLimit) || h > static_cast<__int128>(kLimit)) return q;
        }
        q.left = static_cast<uint8_t>(s > 62 ? 0 : s);
        lo = static_cast<int64_t>(static_cast<uint64_t>(src.lo) << q.left);
        hi = static_cast<int64_t>(static_cast<uint64_t>(src.hi) << q.left);
    } else {
        if (s < -62) return q;
        q.right = static_cast<uint8_t>(-s);
        const int64_t one = int64_t{1} << q.right, half = one >> 1;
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

void RangeLog::flushTo(fxpBlockProperties *p, fxp_type t)
{
    if (p) {
        if (lo <= hi) {
            p->recordStored(lo, t);
            p->recordStored(hi, t);
        }
        if (overflows) p->recordOverflows(overflows);
    }
    *this = RangeLog{};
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
