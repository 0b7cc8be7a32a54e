/* Storage of fixed-point and floating values in port, work-vector and run-time-parameter buffers.
 *
 * This is the one definition of the byte layout; the value classes, the host services and the
 * generated C code all use these functions.
 *
 * - A fixed-point value of word length WL (1..128) occupies the smallest container of 1, 2, 4, 8
 *   or 16 bytes that holds WL bits:
 *       WL  1..8   -> 1 byte      WL 33..64  -> 8 bytes
 *       WL  9..16  -> 2 bytes     WL 65..128 -> 16 bytes
 *       WL 17..32  -> 4 bytes
 *   The container holds the stored integer in native (little-endian) byte order, two's complement,
 *   sign-extended (signed types) or zero-extended (unsigned types) to the container's width.
 *   Readers use only the low WL bits, so a container whose upper bits are stale still reads right.
 * - Double values take 8 bytes, single values 4 bytes (IEEE, native order).
 * - Complex data interleave the parts: element k has its real part in slot 2k and its imaginary
 *   part in slot 2k + 1, each slot one container.
 * - Buffers need no particular alignment: loads and stores go through memcpy.
 *
 * C99 with the GCC 128-bit integer extension; no C++.
 */
#ifndef FIXPT_STORAGE_H
#define FIXPT_STORAGE_H

#include <stdint.h>
#include <string.h>

__extension__ typedef __int128 fxp_s128;
__extension__ typedef unsigned __int128 fxp_u128;

/* Bytes of the container of a WL-bit fixed-point value; 0 for a word length outside 1..128. */
static inline int fxp_container_bytes(int32_t wl)
{
    if (wl < 1 || wl > 128) return 0;
    if (wl <= 8) return 1;
    if (wl <= 16) return 2;
    if (wl <= 32) return 4;
    if (wl <= 64) return 8;
    return 16;
}

/* The stored integer given by the low wl bits of bits: sign-extended when is_signed, else
 * zero-extended, to 128 bits. */
static inline fxp_s128 fxp_extend_bits(fxp_u128 bits, int32_t wl, int is_signed)
{
    if (wl >= 128) return (fxp_s128)bits;
    fxp_u128 mask = (((fxp_u128)1) << wl) - 1;
    bits &= mask;
    if (is_signed && ((bits >> (wl - 1)) & 1)) bits |= ~mask;
    return (fxp_s128)bits;
}

/* Reads slot `slot` of a buffer of WL-bit containers. */
static inline fxp_s128 fxp_load_stored(const void *buffer, int64_t slot, int32_t wl, int is_signed)
{
    const unsigned char *p = (const unsigned char *)buffer;
    switch (fxp_container_bytes(wl)) {
    case 1: { uint8_t v; memcpy(&v, p + slot, 1); return fxp_extend_bits(v, wl, is_signed); }
    case 2: { uint16_t v; memcpy(&v, p + 2 * slot, 2); return fxp_extend_bits(v, wl, is_signed); }
    case 4: { uint32_t v; memcpy(&v, p + 4 * slot, 4); return fxp_extend_bits(v, wl, is_signed); }
    case 8: { uint64_t v; memcpy(&v, p + 8 * slot, 8); return fxp_extend_bits(v, wl, is_signed); }
    case 16: { fxp_u128 v; memcpy(&v, p + 16 * slot, 16); return fxp_extend_bits(v, wl, is_signed); }
    default: return 0;
    }
}

/* Writes a stored integer (already within the type's range) into slot `slot`, extended to the
 * container's width. */
static inline void fxp_store_stored(void *buffer, int64_t slot, int32_t wl, int is_signed,
                                    fxp_s128 value)
{
    unsigned char *p = (unsigned char *)buffer;
    fxp_u128 bits = (fxp_u128)fxp_extend_bits((fxp_u128)value, wl, is_signed);
    switch (fxp_container_bytes(wl)) {
    case 1: { uint8_t v = (uint8_t)bits; memcpy(p + slot, &v, 1); break; }
    case 2: { uint16_t v = (uint16_t)bits; memcpy(p + 2 * slot, &v, 2); break; }
    case 4: { uint32_t v = (uint32_t)bits; memcpy(p + 4 * slot, &v, 4); break; }
    case 8: { uint64_t v = (uint64_t)bits; memcpy(p + 8 * slot, &v, 8); break; }
    case 16: memcpy(p + 16 * slot, &bits, 16); break;
    default: break;
    }
}

static inline double fxp_load_double(const void *buffer, int64_t slot)
{
    double v;
    memcpy(&v, (const unsigned char *)buffer + 8 * slot, 8);
    return v;
}

static inline void fxp_store_double(void *buffer, int64_t slot, double v)
{
    memcpy((unsigned char *)buffer + 8 * slot, &v, 8);
}

static inline float fxp_load_single(const void *buffer, int64_t slot)
{
    float v;
    memcpy(&v, (const unsigned char *)buffer + 4 * slot, 4);
    return v;
}

static inline void fxp_store_single(void *buffer, int64_t slot, float v)
{
    memcpy((unsigned char *)buffer + 4 * slot, &v, 4);
}

#endif /* FIXPT_STORAGE_H */
