// Best-precision fraction lengths, largest-magnitude values, and the full-precision product,
// accumulator and sum rules with their errors.
#include <tescommon/data_types.h>
#include <tescommon/messages.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "array_values.h"

namespace DSPTesCommon {
namespace {

constexpr int kMaxWordLength = 128;

// round(y) with ties toward +infinity, exactly.
double roundTiesUp(double y) {
  double r = std::floor(y);
  if (y - r >= 0.5) r += 1.0;
  return r;
}

bool fitsWithFraction(double x, int f, int wordLength, bool isSigned) {
  double r = roundTiesUp(std::ldexp(isSigned ? x : std::fabs(x), f));
  if (isSigned) return r < std::ldexp(1.0, wordLength - 1) && r >= -std::ldexp(1.0, wordLength - 1);
  return r < std::ldexp(1.0, wordLength);
}

}  // namespace

int dspComputeBestPrecFracLength(double x, int wordLength, int isSigned) {
  bool sgn = isSigned != 0;
  if (!std::isfinite(x) || wordLength < 1) return 0;
  if (x == 0.0) return sgn ? wordLength - 1 : wordLength;
  int e = 0;
  std::frexp(x, &e);  // |x| = m * 2^e with 0.5 <= m < 1
  // |x| * 2^f0 lies in [2^(n-1), 2^n) with n the magnitude bits; rounding may push it one up.
  int f = (sgn ? wordLength - 1 : wordLength) - e + 1;
  while (!fitsWithFraction(x, f, wordLength, sgn)) --f;
  return f;
}

double dspGetDoubleValueWithMaxAbsVal(const double *data, int count, bool isComplex) {
  if (!data || count <= 0) return 0.0;
  long long n = static_cast<long long>(count) * (isComplex ? 2 : 1);
  double best = 0.0;
  bool found = false;
  for (long long i = 0; i < n; ++i) {
    double v = data[i];
    if (std::isnan(v)) continue;
    if (!found || std::fabs(v) > std::fabs(best)) {
      best = v;
      found = true;
    }
  }
  return best;
}

double dspGetQyArrayDoubleValueWithMaxAbsVal(const qyArray *a) { return detail::valueWithMaxAbs(a); }

bool dspComputeProdOutWordAndFracLength(TesStruct *S, int wlA, int flA, int wlB, int flB,
                                        int *wordLength, int *fracLength, bool /*isSigned*/,
                                        bool isFinal) {
  long long wl = static_cast<long long>(wlA) + wlB;
  long long fl = static_cast<long long>(flA) + flB;
  *wordLength = static_cast<int>(std::clamp<long long>(wl, INT32_MIN, INT32_MAX));
  *fracLength = static_cast<int>(std::clamp<long long>(fl, INT32_MIN, INT32_MAX));
  if (wl > kMaxWordLength && isFinal) {
    dspSetProdOutInternalRuleErr(S, PRODUCT_PREFIX_DSP, *wordLength);
    return false;
  }
  return true;
}

bool dspComputeAccumWordAndFracLength(TesStruct *S, int wlP, int flP, int *wordLength,
                                      int *fracLength, int numAdditions, bool isFinal) {
  // ceil(log2(n + 1)) = the number of bits of n.
  int guard = 0;
  for (long long n = numAdditions; n > 0; n >>= 1) ++guard;
  long long wl = static_cast<long long>(wlP) + guard;
  *wordLength = static_cast<int>(std::min<long long>(wl, INT32_MAX));
  *fracLength = flP;
  if (wl > kMaxWordLength && isFinal) {
    dspSetAccumInternalRuleErr(S, PRODUCT_PREFIX_DSP, *wordLength);
    return false;
  }
  return true;
}

bool dspComputeAccumInternalRuleAsSum(TesStruct *S, int numInputs, const int * /*signs*/,
                                      bool /*flag*/, int /*unused*/, int /*rounding*/,
                                      int /*overflow*/, const void * /*blockProperties*/,
                                      const int *operandTypeIds, int *dataTypeId) {
  if (numInputs != 2 || !operandTypeIds || !dataTypeId) return false;
  int a = operandTypeIds[0];
  int b = operandTypeIds[1];
  // Floating operands: the sum is floating (double wins over single).
  for (int id : {a, b}) {
    if (id == tes::kTypeDouble) {
      *dataTypeId = tes::kTypeDouble;
      return true;
    }
  }
  for (int id : {a, b}) {
    if (id == tes::kTypeSingle) {
      *dataTypeId = tes::kTypeSingle;
      return true;
    }
  }
  const tes::DataTypeInfo *ta = tqGetDataTypeInfo(S, a);
  const tes::DataTypeInfo *tb = tqGetDataTypeInfo(S, b);
  if (!ta || !tb) return false;
  int sa = ta->isSigned ? 1 : 0;
  int sb = tb->isSigned ? 1 : 0;
  long long fl = std::max(ta->fractionLength, tb->fractionLength);
  long long intBits = std::max<long long>(static_cast<long long>(ta->wordLength) - ta->fractionLength - sa,
                                          static_cast<long long>(tb->wordLength) - tb->fractionLength - sb) + 1;
  int s = (sa || sb) ? 1 : 0;
  long long wl = intBits + fl + s;
  if (wl > kMaxWordLength || wl < 1) {
    dspSetAccumInternalRuleErr(S, PRODUCT_PREFIX_DSP, static_cast<int>(std::clamp<long long>(wl, INT32_MIN, INT32_MAX)));
    return false;
  }
  int id = dspGetFixPtDataTypeIDFromAttribs(S, s, static_cast<int>(wl), static_cast<int>(fl),
                                            OVERRIDE_DTYPE_INTERNAL);
  if (id < 0) return false;
  *dataTypeId = id;
  return true;
}

void dspSetProdOutInternalRuleErr(TesStruct *S, ProductPrefix /*prefix*/, int wordLength) {
  reportHostError(S, "fixpt:prodOutWordLengthTooLarge", {intArg(wordLength), intArg(kMaxWordLength)});
}

void dspSetAccumInternalRuleErr(TesStruct *S, ProductPrefix /*prefix*/, int wordLength) {
  reportHostError(S, "fixpt:accumWordLengthTooLarge", {intArg(wordLength), intArg(kMaxWordLength)});
}

}  // namespace DSPTesCommon
