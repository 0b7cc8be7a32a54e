#include "prelude.h"

namespace CG {

// Integer helpers define every corner that C leaves undefined: results are computed exactly in
// 64 bits and then wrapped or saturated into the destination; division by zero and shifts by
// large counts have fixed results. Harness services let generated code stop a run with a message.
const char *const kCPrelude = R"CGPRELUDE(
#include <math.h>
#include <setjmp.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct { double re, im; } cg_creal_T;
typedef struct { float re, im; } cg_creal32_T;
typedef struct { int8_t re, im; } cg_cint8_T;
typedef struct { uint8_t re, im; } cg_cuint8_T;
typedef struct { int16_t re, im; } cg_cint16_T;
typedef struct { uint16_t re, im; } cg_cuint16_T;
typedef struct { int32_t re, im; } cg_cint32_T;
typedef struct { uint32_t re, im; } cg_cuint32_T;
typedef struct { int64_t re, im; } cg_cint64_T;
typedef struct { uint64_t re, im; } cg_cuint64_T;

#define CG_INT_HELPERS(N, T, LO, HI, UMASK)                                              \
  static inline T cg_wrap_##N(int64_t v) {                                              \
    uint64_t m = (uint64_t)v & (uint64_t)(UMASK);                                       \
    return m > (uint64_t)(HI) ? (T)((int64_t)m - (int64_t)(UMASK) - 1) : (T)m;          \
  }                                                                                     \
  static inline T cg_wrapu_##N(uint64_t v) { return cg_wrap_##N((int64_t)(v & (uint64_t)(UMASK))); } \
  static inline T cg_sat_##N(int64_t v) {                                               \
    return v > (int64_t)(HI) ? (T)(HI) : v < (int64_t)(LO) ? (T)(LO) : (T)v;            \
  }                                                                                     \
  static inline T cg_satu_##N(uint64_t v) {                                             \
    return v > (uint64_t)(HI) ? (T)(HI) : (T)v;                                         \
  }                                                                                     \
  static inline T cg_cast_##N(double v) {                                               \
    if (v != v) return 0;                                                               \
    if (v >= (double)(HI)) return (T)(HI);                                              \
    if (v <= (double)(LO)) return (T)(LO);                                              \
    return (T)(int64_t)v;                                                               \
  }                                                                                     \
  static inline T cg_div_##N(int64_t a, int64_t b, int sat) {                           \
    if (b == 0) return a > 0 ? (T)(HI) : a < 0 ? (T)(LO) : (T)0;                        \
    return sat ? cg_sat_##N(a / b) : cg_wrap_##N(a / b);                                \
  }

CG_INT_HELPERS(s8, int8_t, INT8_MIN, INT8_MAX, 0xFF)
CG_INT_HELPERS(u8, uint8_t, 0, UINT8_MAX, 0xFF)
CG_INT_HELPERS(s16, int16_t, INT16_MIN, INT16_MAX, 0xFFFF)
CG_INT_HELPERS(u16, uint16_t, 0, UINT16_MAX, 0xFFFF)
CG_INT_HELPERS(s32, int32_t, INT32_MIN, INT32_MAX, 0xFFFFFFFFu)
CG_INT_HELPERS(u32, uint32_t, 0, UINT32_MAX, 0xFFFFFFFFu)

static inline int64_t cg_mod64(int64_t a, int64_t b) { return b == 0 ? a : a % b; }
static inline uint64_t cg_shl64(uint64_t a, int64_t n) { return (n < 0 || n > 63) ? 0u : a << n; }
static inline uint64_t cg_srl64(uint64_t a, int64_t n) { return (n < 0 || n > 63) ? 0u : a >> n; }
static inline int64_t cg_sra64(int64_t a, int64_t n) {
  if (n < 0) return 0;
  if (n > 63) return a < 0 ? -1 : 0;
  return a < 0 ? ~((~a) >> n) : a >> n;
}
static inline uint64_t cg_bits64(int64_t a, int w) {
  return w >= 64 ? (uint64_t)a : ((uint64_t)a & (((uint64_t)1 << w) - 1u));
}
static inline int32_t cg_abs_s32(int32_t v) { return v == INT32_MIN ? INT32_MAX : (v < 0 ? -v : v); }
static inline int32_t cg_min_s32(int32_t a, int32_t b) { return a < b ? a : b; }
static inline int32_t cg_floor_s32(double v) { return cg_cast_s32(floor(v)); }
static inline uint8_t cg_isnan(double v) { return (uint8_t)(v != v); }
static inline double cg_dbl_bits(uint64_t b) { double d; memcpy(&d, &b, sizeof d); return d; }
static inline float cg_sgl_bits(uint32_t b) { float f; memcpy(&f, &b, sizeof f); return f; }

#ifdef FIXPT_CORE_H
/* Shifts of 128-bit stored integers: counts outside 0..127 give 0 (left, logical) or the sign. */
static inline fxp_u128 cg_shl128(fxp_u128 a, int64_t n) { return (n < 0 || n > 127) ? 0 : a << n; }
static inline fxp_u128 cg_srl128(fxp_u128 a, int64_t n) { return (n < 0 || n > 127) ? 0 : a >> n; }
static inline fxp_s128 cg_sra128(fxp_s128 a, fxp_type t, int64_t n) {
  if (n < 0) return 0;
  return fxp_shift_right(a, t, n > 127 ? 127 : (int)n);
}
#endif

/* Harness services: a run stops through cg_rt_fail, which returns to the harness when it armed
   cg_rt_abort and otherwise ends the program. */
static jmp_buf cg_rt_abort;
static int cg_rt_abort_armed;
static const char *cg_rt_error_text;
static double cg_rt_task_time[64];
static int (*cg_rt_special_hit)(int taskA, int taskB);
static inline void cg_rt_fail(const char *text) {
  cg_rt_error_text = text;
  if (cg_rt_abort_armed) longjmp(cg_rt_abort, 1);
  fprintf(stderr, "run stopped: %s\n", text);
  exit(3);
}
static inline int32_t rtSizeCheck(int32_t a, int32_t b) {
  if (a != b) cg_rt_fail("size mismatch");
  return a;
}
static inline void rtErrorMessage(const char *text) { cg_rt_fail(text ? text : "error"); }
static inline void rtStop(int code) { (void)code; cg_rt_fail("stop requested"); }
static inline double rtTaskTime(int tid) { return (tid >= 0 && tid < 64) ? cg_rt_task_time[tid] : 0.0; }
static inline int rtIsSpecialHit(int taskA, int taskB) {
  return cg_rt_special_hit ? cg_rt_special_hit(taskA, taskB) : 0;
}
)CGPRELUDE";

}  // namespace CG
