/* Exact fixed-point arithmetic: the one definition used by the simulation (through the C++ value
 * classes) and by generated C code (which includes this header), so the two cannot disagree.
 *
 * Values. A fixed-point type is (word length WL 1..128, fraction length FL any int32, signed or
 * unsigned). A value is stored-integer x 2^-FL. Stored integers travel as fxp_s128 in canonical
 * form: the WL-bit two's-complement (signed) or binary (unsigned) integer sign- or zero-extended to
 * 128 bits. For an unsigned 128-bit type the canonical form is the bit pattern, so such a value with
 * its top bit set reads negative as an fxp_s128; every function here interprets it by its type.
 *
 * Every operation forms the exact result (products and sums held in up to 384 bits; very distant
 * binary points are reduced with a sticky bit, which keeps ties exact) and then quantizes it into
 * the result type: first rounding, then overflow handling.
 *
 * Rounding codes (FXP_ROUND_*): 0 toward zero; 1 nearest, ties toward +inf; 2 ceiling; 3 floor;
 * 4 simplest, which is floor for every operation; 5 nearest, ties away from zero; 6 nearest, ties
 * to even. Any other code acts as floor.
 * Overflow codes (FXP_OVERFLOW_*): 0 wrap (modulo 2^WL into the type's range), 1 saturate to the
 * largest or smallest value. Any other code acts as saturate.
 *
 * Defined corners:
 * - Negation: exact, then the overflow mode: saturate turns -min into max, wrap leaves min.
 * - Division by zero: the largest value for a positive dividend, the smallest for a negative one,
 *   0 for a zero dividend, whatever the overflow mode; counts as an overflow unless the dividend
 *   is zero.
 * - From floating point: NaN gives 0 (no overflow); +inf gives the largest and -inf the smallest
 *   value whatever the overflow mode (counted as an overflow); finite values convert exactly, so
 *   ties are detected exactly.
 * - To floating point: the exact value rounded to nearest, ties to even, with IEEE overflow to
 *   infinity and gradual underflow.
 * - Fraction lengths may be negative or exceed the word length; every operation takes bounded
 *   time whatever the fraction lengths.
 *
 * Every function that can overflow takes `int *overflowed` (may be null) and sets it to 1 when the
 * exact, rounded result did not fit the result type (it never clears it).
 *
 * C99 with the GCC 128-bit integer extension; no C++.
 */
#ifndef FIXPT_CORE_H
#define FIXPT_CORE_H

#include <math.h>
#include <stdint.h>

#include "fixpt_storage.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Fast paths are forced inline; the general paths stay out of line. */
#define FXP__HOT static inline __attribute__((always_inline))
#define FXP__COLD static __attribute__((noinline, unused))

enum {
    FXP_ROUND_ZERO = 0,
    FXP_ROUND_NEAREST = 1,
    FXP_ROUND_CEILING = 2,
    FXP_ROUND_FLOOR = 3,
    FXP_ROUND_SIMPLEST = 4,
    FXP_ROUND_ROUND = 5,
    FXP_ROUND_CONVERGENT = 6
};

enum { FXP_OVERFLOW_WRAP = 0, FXP_OVERFLOW_SATURATE = 1 };

typedef struct fxp_type {
    int32_t wl;        /* 1..128 */
    int32_t fl;        /* any */
    int32_t is_signed; /* 0 or 1 */
} fxp_type;

static inline fxp_type fxp_make_type(int32_t wl, int32_t fl, int is_signed)
{
    fxp_type t;
    t.wl = wl;
    t.fl = fl;
    t.is_signed = is_signed ? 1 : 0;
    return t;
}

static inline int fxp_type_valid(fxp_type t) { return t.wl >= 1 && t.wl <= 128; }

/* Largest and smallest stored integer of a type (canonical form). */
static inline fxp_s128 fxp_max_stored(fxp_type t)
{
    if (t.is_signed) return (fxp_s128)((((fxp_u128)1) << (t.wl - 1)) - 1);
    if (t.wl >= 128) return (fxp_s128)(~(fxp_u128)0);
    return (fxp_s128)((((fxp_u128)1) << t.wl) - 1);
}

static inline fxp_s128 fxp_min_stored(fxp_type t)
{
    if (!t.is_signed) return 0;
    return (fxp_s128)(~(fxp_u128)0 << (t.wl - 1));
}

/* Canonical form of arbitrary bits for a type (keeps the low WL bits). */
static inline fxp_s128 fxp_canonical(fxp_s128 bits, fxp_type t)
{
    return fxp_extend_bits((fxp_u128)bits, t.wl, t.is_signed);
}

/* ---- Internal: 384-bit two's-complement integers for the general path. ---- */

#define FXP__LIMBS 6
#define FXP__BITS (64 * FXP__LIMBS)

typedef struct fxp__wide {
    uint64_t w[FXP__LIMBS];
} fxp__wide;

enum { FXP__FRAC_ZERO = 0, FXP__FRAC_BELOW = 1, FXP__FRAC_HALF = 2, FXP__FRAC_ABOVE = 3 };

/* An unsigned 128-bit type whose top bit is set does not fit fxp_s128 as a value. */
static inline int fxp__fits_s128(fxp_s128 a, fxp_type t)
{
    return t.is_signed || t.wl < 128 || a >= 0;
}

static inline fxp__wide fxp__wide_from_s128(fxp_s128 v)
{
    fxp__wide r;
    fxp_u128 u = (fxp_u128)v;
    uint64_t fill = v < 0 ? ~(uint64_t)0 : 0;
    r.w[0] = (uint64_t)u;
    r.w[1] = (uint64_t)(u >> 64);
    for (int i = 2; i < FXP__LIMBS; ++i) r.w[i] = fill;
    return r;
}

static inline fxp__wide fxp__wide_from_u128(fxp_u128 u)
{
    fxp__wide r;
    r.w[0] = (uint64_t)u;
    r.w[1] = (uint64_t)(u >> 64);
    for (int i = 2; i < FXP__LIMBS; ++i) r.w[i] = 0;
    return r;
}

/* The value of a stored integer of type t. */
static inline fxp__wide fxp__wide_from_stored(fxp_s128 a, fxp_type t)
{
    return fxp__fits_s128(a, t) ? fxp__wide_from_s128(a) : fxp__wide_from_u128((fxp_u128)a);
}

static inline int fxp__wide_is_neg(const fxp__wide *a) { return (int)(a->w[FXP__LIMBS - 1] >> 63); }

static inline int fxp__wide_is_zero(const fxp__wide *a)
{
    uint64_t any = 0;
    for (int i = 0; i < FXP__LIMBS; ++i) any |= a->w[i];
    return any == 0;
}

static inline int fxp__wide_eq(const fxp__wide *a, const fxp__wide *b)
{
    for (int i = 0; i < FXP__LIMBS; ++i)
        if (a->w[i] != b->w[i]) return 0;
    return 1;
}

static inline fxp__wide fxp__wide_add(fxp__wide a, fxp__wide b)
{
    fxp__wide r;
    uint64_t carry = 0;
    for (int i = 0; i < FXP__LIMBS; ++i) {
        uint64_t s = a.w[i] + b.w[i];
        uint64_t c1 = s < a.w[i];
        uint64_t s2 = s + carry;
        uint64_t c2 = s2 < s;
        r.w[i] = s2;
        carry = c1 | c2;
    }
    return r;
}

static inline fxp__wide fxp__wide_add_small(fxp__wide a, int64_t v)
{
    return fxp__wide_add(a, fxp__wide_from_s128(v));
}

static inline fxp__wide fxp__wide_neg(fxp__wide a)
{
    for (int i = 0; i < FXP__LIMBS; ++i) a.w[i] = ~a.w[i];
    return fxp__wide_add_small(a, 1);
}

/* Signed comparison: -1, 0, 1. */
static inline int fxp__wide_cmp(const fxp__wide *a, const fxp__wide *b)
{
    int na = fxp__wide_is_neg(a), nb = fxp__wide_is_neg(b);
    if (na != nb) return na ? -1 : 1;
    for (int i = FXP__LIMBS - 1; i >= 0; --i) {
        if (a->w[i] != b->w[i]) return a->w[i] < b->w[i] ? -1 : 1;
    }
    return 0;
}

/* Arithmetic right shift (floor division by 2^n), 0 <= n. */
static inline fxp__wide fxp__wide_shr(fxp__wide a, int64_t n)
{
    uint64_t fill = fxp__wide_is_neg(&a) ? ~(uint64_t)0 : 0;
    fxp__wide r;
    if (n >= FXP__BITS) {
        for (int i = 0; i < FXP__LIMBS; ++i) r.w[i] = fill;
        return r;
    }
    int limbs = (int)(n / 64), bits = (int)(n % 64);
    for (int i = 0; i < FXP__LIMBS; ++i) {
        int src = i + limbs;
        uint64_t lo = src < FXP__LIMBS ? a.w[src] : fill;
        uint64_t hi = src + 1 < FXP__LIMBS ? a.w[src + 1] : fill;
        r.w[i] = bits ? (lo >> bits) | (hi << (64 - bits)) : lo;
    }
    return r;
}

/* Left shift modulo 2^384; *lost is set when the exact result does not fit. */
static inline fxp__wide fxp__wide_shl(fxp__wide a, int64_t n, int *lost)
{
    fxp__wide r;
    if (n <= 0) return a;
    if (n >= FXP__BITS) {
        for (int i = 0; i < FXP__LIMBS; ++i) r.w[i] = 0;
        if (!fxp__wide_is_zero(&a)) *lost = 1;
        return r;
    }
    int limbs = (int)(n / 64), bits = (int)(n % 64);
    for (int i = FXP__LIMBS - 1; i >= 0; --i) {
        int src = i - limbs;
        uint64_t hi = src >= 0 ? a.w[src] : 0;
        uint64_t lo = src - 1 >= 0 ? a.w[src - 1] : 0;
        r.w[i] = bits ? (hi << bits) | (lo >> (64 - bits)) : hi;
    }
    fxp__wide back = fxp__wide_shr(r, n);
    if (!fxp__wide_eq(&back, &a)) *lost = 1;
    return r;
}

/* Class of the bits below position n (0 < n < 384) relative to half of 2^n. */
static inline int fxp__wide_low_class(const fxp__wide *a, int64_t n)
{
    int64_t half_bit = n - 1;
    int half = (int)((a->w[half_bit / 64] >> (half_bit % 64)) & 1);
    uint64_t below = 0;
    for (int64_t i = 0; i < half_bit / 64; ++i) below |= a->w[i];
    if (half_bit % 64) below |= a->w[half_bit / 64] & ((((uint64_t)1) << (half_bit % 64)) - 1);
    if (!half) return below ? FXP__FRAC_BELOW : FXP__FRAC_ZERO;
    return below ? FXP__FRAC_ABOVE : FXP__FRAC_HALF;
}

/* Number of significant bits of u (0 for 0). */
static inline int fxp__bit_length(fxp_u128 u)
{
    uint64_t hi = (uint64_t)(u >> 64), lo = (uint64_t)u;
    if (hi) return 128 - __builtin_clzll(hi);
    if (lo) return 64 - __builtin_clzll(lo);
    return 0;
}

static inline fxp_u128 fxp__u128_magnitude(const fxp__wide *a, int *neg)
{
    fxp__wide m = *a;
    *neg = fxp__wide_is_neg(a);
    if (*neg) m = fxp__wide_neg(m);
    return ((fxp_u128)m.w[1] << 64) | m.w[0];
}

/* Exact product of two values of at most 129 significant bits each. */
static inline fxp__wide fxp__wide_mul(fxp__wide a, fxp__wide b)
{
    int na, nb;
    fxp_u128 ma = fxp__u128_magnitude(&a, &na), mb = fxp__u128_magnitude(&b, &nb);
    uint64_t x[2] = {(uint64_t)ma, (uint64_t)(ma >> 64)};
    uint64_t y[2] = {(uint64_t)mb, (uint64_t)(mb >> 64)};
    fxp__wide r;
    for (int i = 0; i < FXP__LIMBS; ++i) r.w[i] = 0;
    for (int i = 0; i < 2; ++i) {
        fxp_u128 carry = 0;
        for (int j = 0; j < 2; ++j) {
            fxp_u128 t = (fxp_u128)x[i] * y[j] + r.w[i + j] + carry;
            r.w[i + j] = (uint64_t)t;
            carry = t >> 64;
        }
        r.w[i + 2] = (uint64_t)carry;
    }
    return (na != nb) ? fxp__wide_neg(r) : r;
}

/* Rounding, then overflow handling, of floor q (+ fraction of class frac) of an exact value whose
 * sign is neg. big: q lost high bits (its magnitude is far beyond any 128-bit range). */
static inline fxp_s128 fxp__finish_wide(fxp__wide q, int big, int frac, int neg, fxp_type t,
                                        int rnd, int ovf, int *overflowed)
{
    int inc = 0;
    switch (rnd) {
    case FXP_ROUND_ZERO: inc = neg && frac != FXP__FRAC_ZERO; break;
    case FXP_ROUND_NEAREST: inc = frac >= FXP__FRAC_HALF; break;
    case FXP_ROUND_CEILING: inc = frac != FXP__FRAC_ZERO; break;
    case FXP_ROUND_ROUND: inc = frac == FXP__FRAC_ABOVE || (frac == FXP__FRAC_HALF && !neg); break;
    case FXP_ROUND_CONVERGENT:
        inc = frac == FXP__FRAC_ABOVE || (frac == FXP__FRAC_HALF && (q.w[0] & 1));
        break;
    default: break;
    }
    if (inc) q = fxp__wide_add_small(q, 1);
    fxp_s128 maxv = fxp_max_stored(t), minv = fxp_min_stored(t);
    fxp__wide wmax = fxp__wide_from_stored(maxv, t), wmin = fxp__wide_from_s128(minv);
    int out = big || fxp__wide_cmp(&q, &wmax) > 0 || fxp__wide_cmp(&q, &wmin) < 0;
    if (!out) return fxp_canonical((fxp_s128)(((fxp_u128)q.w[1] << 64) | q.w[0]), t);
    if (overflowed) *overflowed = 1;
    if (ovf == FXP_OVERFLOW_WRAP)
        return fxp_canonical((fxp_s128)(((fxp_u128)q.w[1] << 64) | q.w[0]), t);
    if (big) return neg ? minv : maxv;
    return fxp__wide_is_neg(&q) ? minv : maxv;
}

/* Quantize the exact value X * 2^s (s in units of the target's least significant bit). */
static inline fxp_s128 fxp__quantize_wide(fxp__wide x, int64_t s, fxp_type t, int rnd, int ovf,
                                          int *overflowed)
{
    int neg = fxp__wide_is_neg(&x);
    int big = 0, frac = FXP__FRAC_ZERO;
    fxp__wide q;
    if (s >= 0) {
        q = fxp__wide_shl(x, s, &big);
    } else {
        int64_t r = -s;
        if (r >= FXP__BITS) {
            q = fxp__wide_from_s128(neg ? -1 : 0);
            if (fxp__wide_is_zero(&x)) {
                frac = FXP__FRAC_ZERO;
            } else if (!neg) {
                frac = FXP__FRAC_BELOW;
            } else {
                /* frac = x + 2^r against 2^(r-1): exactly half only for x = -2^383, r = 384. */
                fxp__wide mn = fxp__wide_from_s128(0);
                mn.w[FXP__LIMBS - 1] = (uint64_t)1 << 63;
                frac = (r == FXP__BITS && fxp__wide_eq(&x, &mn)) ? FXP__FRAC_HALF : FXP__FRAC_ABOVE;
            }
        } else {
            q = fxp__wide_shr(x, r);
            frac = fxp__wide_low_class(&x, r);
        }
    }
    return fxp__finish_wide(q, big, frac, neg, t, rnd, ovf, overflowed);
}

/* Floor shift of a signed 128-bit integer, well defined for negative values. */
static inline fxp_s128 fxp__shr_floor128(fxp_s128 x, int r)
{
    return x < 0 ? ~((~x) >> r) : x >> r;
}

/* Fast path: quantize x * 2^s where x is a true 128-bit signed value. */
static inline fxp_s128 fxp__quantize128(fxp_s128 x, int64_t s, fxp_type t, int rnd, int ovf,
                                        int *overflowed)
{
    fxp_s128 q;
    int frac = FXP__FRAC_ZERO;
    if (s == 0) {
        q = x;
    } else if (s < 0) {
        if (s < -126) return fxp__quantize_wide(fxp__wide_from_s128(x), s, t, rnd, ovf, overflowed);
        int r = (int)-s;
        q = fxp__shr_floor128(x, r);
        fxp_u128 low = (fxp_u128)x & ((((fxp_u128)1) << r) - 1);
        fxp_u128 half = ((fxp_u128)1) << (r - 1);
        frac = low == 0 ? FXP__FRAC_ZERO
               : low < half ? FXP__FRAC_BELOW
               : low == half ? FXP__FRAC_HALF
                             : FXP__FRAC_ABOVE;
    } else {
        fxp_s128 lim = s <= 125 ? (fxp_s128)1 << (126 - s) : 0;
        if (s > 125 || x >= lim || x < -lim)
            return fxp__quantize_wide(fxp__wide_from_s128(x), s, t, rnd, ovf, overflowed);
        q = (fxp_s128)((fxp_u128)x << s);
    }
    if (frac != FXP__FRAC_ZERO) {
        int neg = x < 0, inc = 0;
        switch (rnd) {
        case FXP_ROUND_ZERO: inc = neg; break;
        case FXP_ROUND_NEAREST: inc = frac >= FXP__FRAC_HALF; break;
        case FXP_ROUND_CEILING: inc = 1; break;
        case FXP_ROUND_ROUND: inc = frac == FXP__FRAC_ABOVE || (frac == FXP__FRAC_HALF && !neg); break;
        case FXP_ROUND_CONVERGENT:
            inc = frac == FXP__FRAC_ABOVE || (frac == FXP__FRAC_HALF && (q & 1));
            break;
        default: break;
        }
        q += inc;
    }
    /* q <= 2^127 - 1 here (a right shift leaves |q| <= 2^126 + 1), so unsigned types of 127 and
     * 128 bits need no upper bound check. */
    fxp_s128 minv = fxp_min_stored(t);
    if (t.is_signed || t.wl < 127) {
        fxp_s128 maxv = fxp_max_stored(t);
        if (q > maxv) goto out_of_range;
    }
    if (q < minv) goto out_of_range;
    return q;
out_of_range:
    if (overflowed) *overflowed = 1;
    if (ovf == FXP_OVERFLOW_WRAP) return fxp_canonical(q, t);
    return q < 0 ? minv : fxp_max_stored(t);
}

/* Fastest path: x * 2^s with x a true 64-bit signed value, -62 <= s <= 0, and a result type of
 * at most 64 bits; anything else goes to the 128-bit path. */
FXP__HOT fxp_s128 fxp__quantize64(int64_t x, int64_t s, fxp_type t, int rnd, int ovf,
                                       int *overflowed)
{
    if (s > 0 || s < -62 || t.wl > 64) return fxp__quantize128(x, s, t, rnd, ovf, overflowed);
    int64_t q = x;
    if (s < 0) {
        int r = (int)-s;
        q = x < 0 ? ~((~x) >> r) : x >> r;
        uint64_t low = (uint64_t)x & ((((uint64_t)1) << r) - 1);
        if (low != 0) {
            uint64_t half = ((uint64_t)1) << (r - 1);
            int inc = 0;
            switch (rnd) {
            case FXP_ROUND_ZERO: inc = x < 0; break;
            case FXP_ROUND_NEAREST: inc = low >= half; break;
            case FXP_ROUND_CEILING: inc = 1; break;
            case FXP_ROUND_ROUND: inc = low > half || (low == half && x >= 0); break;
            case FXP_ROUND_CONVERGENT: inc = low > half || (low == half && (q & 1)); break;
            default: break;
            }
            q += inc; /* |q| <= 2^62 */
        }
    }
    int64_t minv = t.is_signed ? (int64_t)(~(uint64_t)0 << (t.wl - 1)) : 0;
    int in_range = q >= minv;
    if (t.is_signed) in_range = in_range && q <= (int64_t)((((uint64_t)1) << (t.wl - 1)) - 1);
    else if (t.wl < 63) in_range = in_range && q <= (int64_t)((((uint64_t)1) << t.wl) - 1);
    if (in_range) return q;
    if (overflowed) *overflowed = 1;
    if (ovf == FXP_OVERFLOW_WRAP) return fxp_canonical(q, t);
    return q < 0 ? fxp_min_stored(t) : fxp_max_stored(t);
}

/* ---- Conversions ---- */

/* Value of stored integer a of type ta, converted into type tr. */
FXP__HOT fxp_s128 fxp_convert(fxp_s128 a, fxp_type ta, fxp_type tr, int rnd, int ovf,
                                   int *overflowed)
{
    int64_t s = (int64_t)tr.fl - ta.fl;
    if (ta.wl <= 63) return fxp__quantize64((int64_t)a, s, tr, rnd, ovf, overflowed);
    if (fxp__fits_s128(a, ta)) return fxp__quantize128(a, s, tr, rnd, ovf, overflowed);
    return fxp__quantize_wide(fxp__wide_from_stored(a, ta), s, tr, rnd, ovf, overflowed);
}

/* The real-world integer v converted into type tr. */
static inline fxp_s128 fxp_from_int64(int64_t v, fxp_type tr, int rnd, int ovf, int *overflowed)
{
    return fxp__quantize128(v, (int64_t)tr.fl, tr, rnd, ovf, overflowed);
}

static inline fxp_s128 fxp_from_double(double x, fxp_type tr, int rnd, int ovf, int *overflowed)
{
    if (isnan(x)) return 0;
    if (isinf(x)) {
        if (overflowed) *overflowed = 1;
        return x > 0 ? fxp_max_stored(tr) : fxp_min_stored(tr);
    }
    if (x == 0.0) return 0;
    int e;
    double m = frexp(x, &e); /* x = m * 2^e, 0.5 <= |m| < 1 */
    int64_t mi = (int64_t)ldexp(m, 53);
    return fxp__quantize128(mi, (int64_t)e - 53 + tr.fl, tr, rnd, ovf, overflowed);
}

static inline fxp_s128 fxp_from_single(float x, fxp_type tr, int rnd, int ovf, int *overflowed)
{
    return fxp_from_double((double)x, tr, rnd, ovf, overflowed);
}

/* Exact value rounded to a binary floating format with p mantissa bits and smallest exponent
 * emin_ulp of the least significant bit (subnormals included). */
static inline double fxp__to_binary(fxp_s128 a, fxp_type t, int p, int emin_ulp)
{
    fxp__wide w = fxp__wide_from_stored(a, t);
    if (fxp__wide_is_zero(&w)) return 0.0;
    int neg;
    fxp_u128 mag = fxp__u128_magnitude(&w, &neg);
    int nb = fxp__bit_length(mag);
    int64_t msb_exp = (int64_t)nb - 1 - t.fl;
    int64_t ulp_exp = msb_exp - (p - 1);
    if (ulp_exp < emin_ulp) ulp_exp = emin_ulp;
    int64_t r = ulp_exp + t.fl; /* bits of mag below the result's ulp */
    fxp_u128 m;
    if (r <= 0) {
        m = mag;
        ulp_exp = -(int64_t)t.fl;
    } else {
        fxp_u128 low, half;
        if (r >= 128) {
            m = 0;
            low = mag;
            half = r == 128 ? ((fxp_u128)1) << 127 : 0;
            if (r > 128) { /* half exceeds any 128-bit magnitude */
                return neg ? -0.0 : 0.0;
            }
        } else {
            m = mag >> r;
            low = mag & ((((fxp_u128)1) << r) - 1);
            half = ((fxp_u128)1) << (r - 1);
        }
        if (low > half || (low == half && (m & 1))) ++m;
    }
    if (ulp_exp > 4000) ulp_exp = 4000;
    if (ulp_exp < -4000) ulp_exp = -4000;
    double v = ldexp((double)m, (int)ulp_exp);
    return neg ? -v : v;
}

static inline double fxp_to_double(fxp_s128 a, fxp_type t) { return fxp__to_binary(a, t, 53, -1074); }

static inline float fxp_to_single(fxp_s128 a, fxp_type t)
{
    double v = fxp__to_binary(a, t, 24, -149); /* exact in single unless it overflows */
    if (v > 3.4028234663852886e38) return (float)INFINITY;
    if (v < -3.4028234663852886e38) return -(float)INFINITY;
    return (float)v;
}

/* ---- Arithmetic ---- */

/* Significant bits (as a signed integer) of the exact product of two types. */
static inline int fxp__product_bits(fxp_type ta, fxp_type tb)
{
    return ta.wl + tb.wl + !ta.is_signed + !tb.is_signed - 1;
}

FXP__COLD fxp_s128 fxp__mul_general(fxp_s128 a, fxp_type ta, fxp_s128 b, fxp_type tb,
                                    fxp_type tr, int rnd, int ovf, int *overflowed)
{
    int64_t s = (int64_t)tr.fl - ((int64_t)ta.fl + tb.fl);
    if (fxp__product_bits(ta, tb) <= 127) return fxp__quantize128(a * b, s, tr, rnd, ovf, overflowed);
    fxp__wide p = fxp__wide_mul(fxp__wide_from_stored(a, ta), fxp__wide_from_stored(b, tb));
    return fxp__quantize_wide(p, s, tr, rnd, ovf, overflowed);
}

/* a * b, exact, converted into tr. */
FXP__HOT fxp_s128 fxp_mul(fxp_s128 a, fxp_type ta, fxp_s128 b, fxp_type tb, fxp_type tr, int rnd,
                          int ovf, int *overflowed)
{
    if (fxp__product_bits(ta, tb) <= 63)
        return fxp__quantize64((int64_t)a * (int64_t)b, (int64_t)tr.fl - ((int64_t)ta.fl + tb.fl),
                               tr, rnd, ovf, overflowed);
    return fxp__mul_general(a, ta, b, tb, tr, rnd, ovf, overflowed);
}

/* A double as an exact fixed-point value: its 53-bit significand and the matching binary point
 * (NaN and zero as 0, infinities as +-2^4000). This is how a floating operand enters fixed-point
 * arithmetic. */
static inline void fxp_exact_from_double(double x, fxp_s128 *v, fxp_type *t)
{
    if (isnan(x) || x == 0.0) {
        *v = 0;
        *t = fxp_make_type(1, 0, 1);
        return;
    }
    if (isinf(x)) {
        *v = x > 0 ? 1 : -1;
        *t = fxp_make_type(2, -4000, 1);
        return;
    }
    int e;
    double m = frexp(x, &e);
    *v = (int64_t)ldexp(m, 53);
    *t = fxp_make_type(54, 53 - e, 1);
}

/* a * b for a floating b: the exact product of a and b's exact value, converted into tr. */
static inline fxp_s128 fxp_mul_double(fxp_s128 a, fxp_type ta, double b, fxp_type tr, int rnd, int ovf,
                                      int *overflowed)
{
    fxp_s128 bv;
    fxp_type bt;
    fxp_exact_from_double(b, &bv, &bt);
    return fxp_mul(a, ta, bv, bt, tr, rnd, ovf, overflowed);
}

/* Exact sum of x1 * 2^s1 and x2 * 2^s2 (s in target units; each x of at most 130 significant
 * bits), quantized into t. Far-apart binary points are reduced so that the rounded result is that
 * of the exact sum. */
static inline fxp_s128 fxp__sum_wide(fxp__wide x1, int64_t s1, fxp__wide x2, int64_t s2,
                                     fxp_type t, int rnd, int ovf, int *overflowed)
{
    if (fxp__wide_is_zero(&x1)) return fxp__quantize_wide(x2, s2, t, rnd, ovf, overflowed);
    if (fxp__wide_is_zero(&x2)) return fxp__quantize_wide(x1, s1, t, rnd, ovf, overflowed);
    fxp__wide xc = s1 >= s2 ? x1 : x2, xf = s1 >= s2 ? x2 : x1;
    int64_t sc = s1 >= s2 ? s1 : s2, sf = s1 >= s2 ? s2 : s1;
    int lost = 0;
    if (sc - sf > 250 && sc > 130) {
        /* The coarse term is a multiple of 2^130 target units and dominates: a same-signed power of
         * two that is also a multiple of 2^128 and dominates gives the same rounding and wrap. */
        xc = fxp__wide_from_s128(fxp__wide_is_neg(&xc) ? -1 : 1);
        sc = sf + 131 > 130 ? sf + 131 : 130;
    }
    if (sc - sf <= 250) {
        fxp__wide sum = fxp__wide_add(fxp__wide_shl(xc, sc - sf, &lost), xf);
        return fxp__quantize_wide(sum, sf, t, rnd, ovf, overflowed);
    }
    /* sc <= 130 and the fine term is far below: keep it as its floor at 2^g plus a sticky bit;
     * g <= -1 keeps every rounding boundary on the reduced grid. */
    int64_t g = (sc < -1 ? sc : -1) - 1;
    int64_t k = g - sf;
    fxp__wide f = fxp__wide_shr(xf, k);
    int sticky = k >= FXP__BITS ? 1 : fxp__wide_low_class(&xf, k) != FXP__FRAC_ZERO;
    fxp__wide sum = fxp__wide_shl(xc, sc - g + 1, &lost);
    sum = fxp__wide_add(sum, fxp__wide_shl(f, 1, &lost));
    sum = fxp__wide_add_small(sum, sticky);
    return fxp__quantize_wide(sum, g - 1, t, rnd, ovf, overflowed);
}

FXP__COLD fxp_s128 fxp__addsub_general(fxp_s128 a, fxp_type ta, fxp_s128 b, fxp_type tb,
                                       int subtract, fxp_type tr, int rnd, int ovf, int *overflowed)
{
    fxp__wide wb = fxp__wide_from_stored(b, tb);
    if (subtract) wb = fxp__wide_neg(wb);
    return fxp__sum_wide(fxp__wide_from_stored(a, ta), (int64_t)tr.fl - ta.fl, wb,
                         (int64_t)tr.fl - tb.fl, tr, rnd, ovf, overflowed);
}

FXP__HOT fxp_s128 fxp__addsub(fxp_s128 a, fxp_type ta, fxp_s128 b, fxp_type tb, int subtract,
                              fxp_type tr, int rnd, int ovf, int *overflowed)
{
    int32_t f = ta.fl > tb.fl ? ta.fl : tb.fl;
    int64_t da = (int64_t)f - ta.fl, db = (int64_t)f - tb.fl;
    if (ta.wl + da <= 62 && tb.wl + db <= 62) {
        /* Both aligned operands within 62 bits: the sum fits 64. */
        int64_t x = (int64_t)((uint64_t)(int64_t)a << da), y = (int64_t)((uint64_t)(int64_t)b << db);
        return fxp__quantize64(subtract ? x - y : x + y, (int64_t)tr.fl - f, tr, rnd, ovf, overflowed);
    }
    if (da <= 126 && db <= 126 && fxp__fits_s128(a, ta) && fxp__fits_s128(b, tb)) {
        /* Aligned operands and their sum fit 128 bits. */
        fxp_s128 x = (fxp_s128)((fxp_u128)a << da), y = (fxp_s128)((fxp_u128)b << db), r;
        if (fxp__shr_floor128(x, (int)da) == a && fxp__shr_floor128(y, (int)db) == b &&
            !(subtract ? __builtin_sub_overflow(x, y, &r) : __builtin_add_overflow(x, y, &r)))
            return fxp__quantize128(r, (int64_t)tr.fl - f, tr, rnd, ovf, overflowed);
    }
    return fxp__addsub_general(a, ta, b, tb, subtract, tr, rnd, ovf, overflowed);
}

/* a + b, exact, converted into tr. */
FXP__HOT fxp_s128 fxp_add(fxp_s128 a, fxp_type ta, fxp_s128 b, fxp_type tb, fxp_type tr,
                               int rnd, int ovf, int *overflowed)
{
    return fxp__addsub(a, ta, b, tb, 0, tr, rnd, ovf, overflowed);
}

/* a - b, exact, converted into tr. */
FXP__HOT fxp_s128 fxp_sub(fxp_s128 a, fxp_type ta, fxp_s128 b, fxp_type tb, fxp_type tr,
                               int rnd, int ovf, int *overflowed)
{
    return fxp__addsub(a, ta, b, tb, 1, tr, rnd, ovf, overflowed);
}

/* -a in a's own type with overflow mode ovf (-min saturates to max or wraps to min). */
static inline fxp_s128 fxp_neg(fxp_s128 a, fxp_type t, int ovf, int *overflowed)
{
    if (t.wl <= 126) return fxp__quantize128(-a, 0, t, FXP_ROUND_FLOOR, ovf, overflowed);
    return fxp__quantize_wide(fxp__wide_neg(fxp__wide_from_stored(a, t)), 0, t, FXP_ROUND_FLOOR,
                              ovf, overflowed);
}

/* Remainder and low 128 quotient bits of a non-negative value of at most 256 bits divided by
 * D > 0. */
FXP__COLD fxp_u128 fxp__divmod256(fxp__wide x, fxp_u128 D, fxp_u128 *rem)
{
    fxp_u128 R = 0, Q = 0;
    for (int i = 255; i >= 0; --i) {
        int bit = (int)((x.w[i / 64] >> (i % 64)) & 1);
        int carry = (int)(R >> 127);
        R = (R << 1) | (fxp_u128)bit;
        int qbit = 0;
        if (carry || R >= D) {
            R -= D;
            qbit = 1;
        }
        Q = (Q << 1) | (fxp_u128)qbit;
    }
    *rem = R;
    return Q;
}

/* x y mod D for x, y < D. */
FXP__COLD fxp_u128 fxp__mulmod(fxp_u128 x, fxp_u128 y, fxp_u128 D)
{
    fxp_u128 r;
    fxp__divmod256(fxp__wide_mul(fxp__wide_from_u128(x), fxp__wide_from_u128(y)), D, &r);
    return r;
}

/* 2^k mod D, k >= 0. */
FXP__COLD fxp_u128 fxp__pow2mod(int64_t k, fxp_u128 D)
{
    fxp_u128 result = 1 % D, base = 2 % D;
    while (k > 0) {
        if (k & 1) result = fxp__mulmod(result, base, D);
        base = fxp__mulmod(base, base, D);
        k >>= 1;
    }
    return result;
}

/* n / d converted into tq (exact quotient, then rounding and overflow). See the header comment
 * for a zero divisor. */
static inline fxp_s128 fxp_div(fxp_s128 n, fxp_type tn, fxp_s128 d, fxp_type td, fxp_type tq,
                               int rnd, int ovf, int *overflowed)
{
    fxp__wide wn = fxp__wide_from_stored(n, tn), wd = fxp__wide_from_stored(d, td);
    int nneg, dneg;
    fxp_u128 N = fxp__u128_magnitude(&wn, &nneg), D = fxp__u128_magnitude(&wd, &dneg);
    if (D == 0) {
        if (N == 0) return 0;
        if (overflowed) *overflowed = 1;
        return nneg ? fxp_min_stored(tq) : fxp_max_stored(tq);
    }
    if (N == 0) return 0;
    int neg = nneg != dneg;
    int64_t s = (int64_t)tq.fl + td.fl - tn.fl;
    fxp__wide q;
    int big = 0, frac;
    if (s >= 0) {
        int nb = fxp__bit_length(N);
        fxp_u128 Q, R;
        if (nb + s <= 128) {
            fxp_u128 Ns = N << s;
            Q = Ns / D;
            R = Ns % D;
            q = fxp__wide_from_u128(Q);
        } else if (s > 512) {
            /* |quotient| >= 2^(s - 128) is far beyond every range: only its low 128 bits and its
             * fraction matter (wrap). With r = N 2^(s-128) mod D, floor(N 2^s / D) mod 2^128 =
             * floor(r 2^128 / D) and the remainder is r 2^128 mod D. */
            big = 1;
            fxp_u128 r = fxp__mulmod(N % D, fxp__pow2mod(s - 128, D), D);
            fxp__wide shifted = fxp__wide_from_s128(0);
            shifted.w[2] = (uint64_t)r;
            shifted.w[3] = (uint64_t)(r >> 64);
            q = fxp__wide_from_u128(fxp__divmod256(shifted, D, &R));
        } else {
            /* Long division over the bits of N followed by s zero bits. */
            q = fxp__wide_from_s128(0);
            R = 0;
            int64_t total = nb + s;
            for (int64_t i = 0; i < total; ++i) {
                int bit = i < nb ? (int)((N >> (nb - 1 - i)) & 1) : 0;
                int carry = (int)(R >> 127);
                R = (R << 1) | (fxp_u128)bit;
                int qbit = 0;
                if (carry || R >= D) {
                    R -= D;
                    qbit = 1;
                }
                q = fxp__wide_shl(q, 1, &big);
                q.w[0] |= (uint64_t)qbit;
            }
        }
        frac = R == 0 ? FXP__FRAC_ZERO
               : R < D - R ? FXP__FRAC_BELOW
               : R == D - R ? FXP__FRAC_HALF
                            : FXP__FRAC_ABOVE;
    } else {
        int64_t r = -s;
        fxp_u128 Q0 = N / D, R0 = N % D, low;
        int cmp; /* low against 2^(r-1) */
        if (r >= 129) {
            q = fxp__wide_from_s128(0);
            low = Q0;
            cmp = -1;
        } else if (r == 128) {
            q = fxp__wide_from_s128(0);
            low = Q0;
            fxp_u128 half = ((fxp_u128)1) << 127;
            cmp = low < half ? -1 : low > half ? 1 : 0;
        } else {
            q = fxp__wide_from_u128(Q0 >> r);
            low = Q0 & ((((fxp_u128)1) << r) - 1);
            fxp_u128 half = ((fxp_u128)1) << (r - 1);
            cmp = low < half ? -1 : low > half ? 1 : 0;
        }
        if (low == 0 && R0 == 0) frac = FXP__FRAC_ZERO;
        else if (cmp < 0) frac = FXP__FRAC_BELOW;
        else if (cmp > 0) frac = FXP__FRAC_ABOVE;
        else frac = R0 == 0 ? FXP__FRAC_HALF : FXP__FRAC_ABOVE;
    }
    if (neg) {
        /* -(Q + f) = (-Q - 1) + (1 - f) */
        q = fxp__wide_neg(q);
        if (frac != FXP__FRAC_ZERO) {
            q = fxp__wide_add_small(q, -1);
            if (frac == FXP__FRAC_BELOW) frac = FXP__FRAC_ABOVE;
            else if (frac == FXP__FRAC_ABOVE) frac = FXP__FRAC_BELOW;
        }
    }
    return fxp__finish_wide(q, big, frac, neg, tq, rnd, ovf, overflowed);
}

/* Complex product (ar + i ai)(br + i bi): each partial product exact into the product type tp,
 * then re = tacc(P(ar br) - P(ai bi)) and im = tacc(P(ar bi) + P(ai br)), all with rnd and ovf.
 * Overflows of the products and of the sums are reported apart. */
static inline void fxp_cmul(fxp_s128 ar, fxp_s128 ai, fxp_type ta, fxp_s128 br, fxp_s128 bi,
                            fxp_type tb, fxp_type tp, fxp_type tacc, int rnd, int ovf,
                            fxp_s128 *re, fxp_s128 *im, int *product_overflowed,
                            int *sum_overflowed)
{
    fxp_s128 p1 = fxp_mul(ar, ta, br, tb, tp, rnd, ovf, product_overflowed);
    fxp_s128 p2 = fxp_mul(ai, ta, bi, tb, tp, rnd, ovf, product_overflowed);
    fxp_s128 p3 = fxp_mul(ar, ta, bi, tb, tp, rnd, ovf, product_overflowed);
    fxp_s128 p4 = fxp_mul(ai, ta, br, tb, tp, rnd, ovf, product_overflowed);
    *re = fxp_sub(p1, tp, p2, tp, tacc, rnd, ovf, sum_overflowed);
    *im = fxp_add(p3, tp, p4, tp, tacc, rnd, ovf, sum_overflowed);
}

/* Exact comparison of two values of any types: -1, 0 or 1. */
static inline int fxp_compare(fxp_s128 a, fxp_type ta, fxp_s128 b, fxp_type tb)
{
    if (ta.fl == tb.fl && fxp__fits_s128(a, ta) && fxp__fits_s128(b, tb)) return (a > b) - (a < b);
    fxp__wide wa = fxp__wide_from_stored(a, ta), wb = fxp__wide_from_stored(b, tb);
    int na = fxp__wide_is_neg(&wa), nb = fxp__wide_is_neg(&wb);
    int za = fxp__wide_is_zero(&wa), zb = fxp__wide_is_zero(&wb);
    int sa = na ? -1 : !za, sb = nb ? -1 : !zb;
    if (sa != sb) return sa < sb ? -1 : 1;
    if (sa == 0) return 0;
    int dummy;
    fxp_u128 ma = fxp__u128_magnitude(&wa, &dummy), mb = fxp__u128_magnitude(&wb, &dummy);
    int ba = fxp__bit_length(ma), bb = fxp__bit_length(mb);
    int64_t ea = (int64_t)ba - ta.fl, eb = (int64_t)bb - tb.fl; /* exponent above the msb */
    int mag;
    if (ea != eb) {
        mag = ea < eb ? -1 : 1;
    } else {
        /* Same leading exponent: |fa - fb| < 128, align in 384 bits. */
        int lost = 0;
        int32_t f = ta.fl > tb.fl ? ta.fl : tb.fl;
        fxp__wide xa = fxp__wide_shl(fxp__wide_from_u128(ma), (int64_t)f - ta.fl, &lost);
        fxp__wide xb = fxp__wide_shl(fxp__wide_from_u128(mb), (int64_t)f - tb.fl, &lost);
        mag = fxp__wide_cmp(&xa, &xb);
    }
    return sa > 0 ? mag : -mag;
}

/* Sign of a value: -1, 0 or 1. */
static inline int fxp_sign(fxp_s128 a, fxp_type t)
{
    if (a == 0) return 0;
    return (a < 0 && fxp__fits_s128(a, t)) ? -1 : 1;
}

/* Arithmetic right shift of the stored integer by n >= 0 bits (the type is unchanged). */
static inline fxp_s128 fxp_shift_right(fxp_s128 a, fxp_type t, int n)
{
    if (n <= 0) return a;
    if (!fxp__fits_s128(a, t)) return n >= 128 ? 0 : (fxp_s128)(((fxp_u128)a) >> n);
    if (n >= 127) return a < 0 ? -1 : 0;
    return fxp__shr_floor128(a, n);
}

/* The value rounded to an integer with rnd and saturated to the int32 range. */
static inline int32_t fxp_to_int32(fxp_s128 a, fxp_type t, int rnd)
{
    return (int32_t)fxp_convert(a, t, fxp_make_type(32, 0, 1), rnd, FXP_OVERFLOW_SATURATE, 0);
}

#ifdef __cplusplus
}
#endif

#endif /* FIXPT_CORE_H */
