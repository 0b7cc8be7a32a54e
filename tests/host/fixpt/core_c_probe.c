/* Compiled as C: the core header is valid C and behaves as in C++. Returns 0 when all agree. */
#include <fixpt_core.h>

int fixpt_c_probe(void)
{
    int failures = 0, o = 0;
    fxp_type s16 = fxp_make_type(16, 15, 1), s32 = fxp_make_type(32, 30, 1);
    /* 0.5 * 0.5 = 0.25 in s32n30 */
    if (fxp_mul(16384, s16, 16384, s16, s32, FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE, &o) != (1 << 28))
        ++failures;
    /* -1 * -1 saturates in s16n15 */
    o = 0;
    if (fxp_mul(-32768, s16, -32768, s16, s16, FXP_ROUND_FLOOR, FXP_OVERFLOW_SATURATE, &o) != 32767 || !o)
        ++failures;
    /* 2.5 to nearest-even integer: 2 */
    if (fxp_from_double(2.5, fxp_make_type(8, 0, 1), FXP_ROUND_CONVERGENT, 1, 0) != 2) ++failures;
    /* storage round trip of a 33-bit value in its 8-byte container */
    unsigned char buf[16];
    fxp_type s33 = fxp_make_type(33, 0, 1);
    fxp_store_stored(buf, 1, 33, 1, fxp_min_stored(s33));
    if (fxp_load_stored(buf, 1, 33, 1) != fxp_min_stored(s33)) ++failures;
    return failures;
}
