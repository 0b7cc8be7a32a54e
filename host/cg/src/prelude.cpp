#include "prelude.h"

#include <cctype>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

namespace CG {

namespace {

// Integer helpers define every corner that C leaves undefined: results are computed exactly in
// 64 bits and then wrapped or saturated into the destination; division by zero and shifts by
// large counts have fixed results. Harness services let generated code stop a run with a message.
const char *const kHead = R"CGP(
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

)CGP";

// The integer helpers, written out for one type: @N@ suffix, @T@ C type, @LO@ and @HI@ its
// limits, @M@ the mask of its bits. Each calls only helpers listed before it.
const char *const kIntHelpers[][2] = {
    {"cg_wrap_", R"CGP(static inline @T@ cg_wrap_@N@(int64_t v) {
  uint64_t m = (uint64_t)v & (uint64_t)(@M@);
  return m > (uint64_t)(@HI@) ? (@T@)((int64_t)m - (int64_t)(@M@) - 1) : (@T@)m;
}
)CGP"},
    {"cg_wrapu_", R"CGP(static inline @T@ cg_wrapu_@N@(uint64_t v) { return cg_wrap_@N@((int64_t)(v & (uint64_t)(@M@))); }
)CGP"},
    {"cg_sat_", R"CGP(static inline @T@ cg_sat_@N@(int64_t v) {
  return v > (int64_t)(@HI@) ? (@T@)(@HI@) : v < (int64_t)(@LO@) ? (@T@)(@LO@) : (@T@)v;
}
)CGP"},
    {"cg_satu_", R"CGP(static inline @T@ cg_satu_@N@(uint64_t v) { return v > (uint64_t)(@HI@) ? (@T@)(@HI@) : (@T@)v; }
)CGP"},
    {"cg_cast_", R"CGP(static inline @T@ cg_cast_@N@(double v) {
  if (v != v) return 0;
  if (v >= (double)(@HI@)) return (@T@)(@HI@);
  if (v <= (double)(@LO@)) return (@T@)(@LO@);
  return (@T@)(int64_t)v;
}
)CGP"},
    {"cg_div_", R"CGP(static inline @T@ cg_div_@N@(int64_t a, int64_t b, int sat) {
  if (b == 0) return a > 0 ? (@T@)(@HI@) : a < 0 ? (@T@)(@LO@) : (@T@)0;
  return sat ? cg_sat_@N@(a / b) : cg_wrap_@N@(a / b);
}
)CGP"},
};

// The integer types of the helpers: suffix, C type, limits, mask.
const char *const kIntTypes[][5] = {
    {"s8", "int8_t", "INT8_MIN", "INT8_MAX", "0xFF"},
    {"u8", "uint8_t", "0", "UINT8_MAX", "0xFF"},
    {"s16", "int16_t", "INT16_MIN", "INT16_MAX", "0xFFFF"},
    {"u16", "uint16_t", "0", "UINT16_MAX", "0xFFFF"},
    {"s32", "int32_t", "INT32_MIN", "INT32_MAX", "0xFFFFFFFFu"},
    {"u32", "uint32_t", "0", "UINT32_MAX", "0xFFFFFFFFu"},
};

std::string intHelper(const char *text, const char *const type[5]) {
  std::string s = text;
  const std::pair<const char *, const char *> subs[] = {{"@N@", type[0]}, {"@T@", type[1]}, {"@LO@", type[2]},
                                                        {"@HI@", type[3]}, {"@M@", type[4]}};
  for (const auto &[key, value] : subs)
    for (size_t p = s.find(key); p != std::string::npos; p = s.find(key, p)) s.replace(p, std::strlen(key), value);
  return s;
}

// Small helpers: the name each defines and its text.
const char *const kSmall[][2] = {
    {"cg_mod64", R"CGP(static inline int64_t cg_mod64(int64_t a, int64_t b) { return b == 0 ? a : a % b; }
)CGP"},
    {"cg_shl64", R"CGP(static inline uint64_t cg_shl64(uint64_t a, int64_t n) { return (n < 0 || n > 63) ? 0u : a << n; }
)CGP"},
    {"cg_srl64", R"CGP(static inline uint64_t cg_srl64(uint64_t a, int64_t n) { return (n < 0 || n > 63) ? 0u : a >> n; }
)CGP"},
    {"cg_sra64", R"CGP(static inline int64_t cg_sra64(int64_t a, int64_t n) {
  if (n < 0) return 0;
  if (n > 63) return a < 0 ? -1 : 0;
  return a < 0 ? ~((~a) >> n) : a >> n;
}
)CGP"},
    {"cg_bits64", R"CGP(static inline uint64_t cg_bits64(int64_t a, int w) {
  return w >= 64 ? (uint64_t)a : ((uint64_t)a & (((uint64_t)1 << w) - 1u));
}
)CGP"},
    {"cg_abs_s32", R"CGP(static inline int32_t cg_abs_s32(int32_t v) { return v == INT32_MIN ? INT32_MAX : (v < 0 ? -v : v); }
)CGP"},
    {"cg_min_s32", R"CGP(static inline int32_t cg_min_s32(int32_t a, int32_t b) { return a < b ? a : b; }
)CGP"},
    {"cg_floor_s32", R"CGP(static inline int32_t cg_floor_s32(double v) { return cg_cast_s32(floor(v)); }
)CGP"},
    {"cg_isnan", R"CGP(static inline uint8_t cg_isnan(double v) { return (uint8_t)(v != v); }
)CGP"},
    {"cg_dbl_bits", R"CGP(static inline double cg_dbl_bits(uint64_t b) { double d; memcpy(&d, &b, sizeof d); return d; }
)CGP"},
    {"cg_sgl_bits", R"CGP(static inline float cg_sgl_bits(uint32_t b) { float f; memcpy(&f, &b, sizeof f); return f; }
)CGP"},
};

bool mentions(const std::string &code, const std::string &name) {
  for (size_t p = code.find(name); p != std::string::npos; p = code.find(name, p + 1)) {
    const size_t e = p + name.size();
    const bool startOk = p == 0 || !(std::isalnum(static_cast<unsigned char>(code[p - 1])) || code[p - 1] == '_');
    const bool endOk = e >= code.size() || !(std::isalnum(static_cast<unsigned char>(code[e])) || code[e] == '_');
    if (startOk && endOk) return true;
  }
  return false;
}

// The 128-bit shift helpers of fixed-point code (defined only with the fixed-point core) and the
// harness services that let generated code stop a run with a message: a run stops through
// cg_rt_fail, which returns to the harness when it armed cg_rt_abort and otherwise ends the
// program. Each entry is written out only when the unit, the harness after it or an entry
// already written names it, so no unused helper or variable reaches the compiler.
const char *const kTail[][2] = {
    {"cg_shl128", R"CGP(static inline fxp_u128 cg_shl128(fxp_u128 a, int64_t n) { return (n < 0 || n > 127) ? 0 : a << n; }
)CGP"},
    {"cg_srl128", R"CGP(static inline fxp_u128 cg_srl128(fxp_u128 a, int64_t n) { return (n < 0 || n > 127) ? 0 : a >> n; }
)CGP"},
    {"cg_sra128", R"CGP(static inline fxp_s128 cg_sra128(fxp_s128 a, fxp_type t, int64_t n) {
  if (n < 0) return 0;
  return fxp_shift_right(a, t, n > 127 ? 127 : (int)n);
}
)CGP"},
    {"cg_rt_abort", "static jmp_buf cg_rt_abort;\n"},
    {"cg_rt_abort_armed", "static int cg_rt_abort_armed;\n"},
    {"cg_rt_error_text", "static const char *cg_rt_error_text;\n"},
    {"cg_rt_error_copy", "static char cg_rt_error_copy[1024];\n"},
    {"cg_rt_task_time", "static double cg_rt_task_time[64];\n"},
    {"cg_rt_special_hit", "static int (*cg_rt_special_hit)(int taskA, int taskB);\n"},
    {"cg_rt_fail", R"CGP(static inline void cg_rt_fail(const char *text) {
  /* The text may live in the failing function's frame, which the jump leaves: keep a copy. */
  snprintf(cg_rt_error_copy, sizeof cg_rt_error_copy, "%s", text);
  cg_rt_error_text = cg_rt_error_copy;
  if (cg_rt_abort_armed) longjmp(cg_rt_abort, 1);
  fprintf(stderr, "run stopped: %s\n", text);
  exit(3);
}
)CGP"},
    {"rtSizeCheck", R"CGP(static inline int32_t rtSizeCheck(int32_t a, int32_t b) {
  if (a != b) cg_rt_fail("size mismatch");
  return a;
}
)CGP"},
    {"rtErrorMessage", R"CGP(static inline void rtErrorMessage(const char *text) { cg_rt_fail(text ? text : "error"); }
)CGP"},
    {"rtStop", R"CGP(static inline void rtStop(int code) { (void)code; cg_rt_fail("stop requested"); }
)CGP"},
    {"rtWarningMessage", R"CGP(/* A warning the run goes on after, worded as the simulation words it: the text between the
   message's own words before and after it. */
static inline void rtWarningMessage(const char *before, const char *text, const char *after) {
  fprintf(stderr, "warning: %s%s%s\n", before ? before : "", text ? text : "", after ? after : "");
}
)CGP"},
    {"rtTaskTime", R"CGP(static inline double rtTaskTime(int tid) { return (tid >= 0 && tid < 64) ? cg_rt_task_time[tid] : 0.0; }
)CGP"},
    {"rtIsSpecialHit", R"CGP(static inline int rtIsSpecialHit(int taskA, int taskB) {
  return cg_rt_special_hit ? cg_rt_special_hit(taskA, taskB) : 0;
}
)CGP"},
};
constexpr size_t kFixptTailEntries = 3;  // the first entries need the fixed-point core

// The tail entries that `code` needs, in their order: an entry is needed when the code or a needed
// entry after it names it (entries call only entries listed before them).
std::string tailFor(const std::string &code) {
  constexpr size_t n = std::size(kTail);
  bool needed[n] = {};
  for (size_t i = n; i-- > 0;) {
    needed[i] = mentions(code, kTail[i][0]);
    for (size_t j = i + 1; j < n && !needed[i]; ++j) needed[i] = needed[j] && mentions(kTail[j][1], kTail[i][0]);
  }
  std::string fixpt, services;
  for (size_t i = 0; i < n; ++i)
    if (needed[i]) (i < kFixptTailEntries ? fixpt : services) += kTail[i][1];
  std::string s;
  if (!fixpt.empty()) s += "\n#ifdef FIXPT_CORE_H\n/* Shifts of 128-bit stored integers: counts outside 0..127 give 0 (left, logical) or the sign. */\n" + fixpt + "#endif\n";
  if (!services.empty()) s += "\n/* Harness services. */\n" + services;
  return s;
}

std::string everything() {
  std::string s = kHead;
  for (const auto &t : kIntTypes)
    for (const auto &h : kIntHelpers) s += intHelper(h[1], t);
  for (const auto &h : kSmall) s += h[1];
  s += "\n#ifdef FIXPT_CORE_H\n";
  for (size_t i = 0; i < std::size(kTail); ++i) s += std::string(i == kFixptTailEntries ? "#endif\n" : "") + kTail[i][1];
  return s;
}

}  // namespace

const std::string kCPreludeText = everything();
const char *const kCPrelude = kCPreludeText.c_str();

std::string preludeFor(const std::string &code) {
  std::string small;
  bool castS32 = false;
  for (const auto &h : kSmall)
    if (mentions(code, h[0])) {
      small += h[1];
      castS32 = castS32 || std::string(h[0]) == "cg_floor_s32";
    }
  std::string ints;
  for (const auto &t : kIntTypes) {
    // A helper is written out when the unit or a helper written after it calls it.
    const std::string n = t[0];
    const bool div = mentions(code, "cg_div_" + n);
    const bool wrapu = mentions(code, "cg_wrapu_" + n);
    const bool used[6] = {mentions(code, "cg_wrap_" + n) || wrapu || div, wrapu, mentions(code, "cg_sat_" + n) || div,
                          mentions(code, "cg_satu_" + n), mentions(code, "cg_cast_" + n) || (castS32 && n == "s32"), div};
    for (int i = 0; i < 6; ++i)
      if (used[i]) ints += intHelper(kIntHelpers[i][1], t);
  }
  return std::string(kHead) + ints + small + tailFor(code);
}

}  // namespace CG
