// The LU block's fixed-point run time: the same pivoting and elimination as the floating-point
// run time, every value passing through value objects in the block's formats (the multipliers in
// the output format or, when parameter 1 is not 1, in a fraction-only format of the output word
// length), with min/max logs saved by label when the cache is destroyed.
#include <DSPTesCommon.h>
#include <correlation_services/data_attributes.h>
#include <correlation_services/fixpt_logs.h>

#include <cstdint>
#include <new>
#include <utility>

#include "../common/linalg_build.h"
#include "../common/linalg_cache.h"
#include "lu_block.h"
#include "lu_fixpt_cache.h"
#include "lu_fixpt_rules.h"

namespace lufactor {

using namespace DSPTesCommon;
using DSPFixpt::DSPDataAttributesHandle;
using DSPFixpt::Fixpt;
using DSPFixpt::FixptFactory;

namespace {

struct LUFixptValues {
  Fixpt *input = nullptr, *lower = nullptr, *output = nullptr, *acc = nullptr;
  Fixpt *temp1 = nullptr, *temp2 = nullptr, *lowerTemp1 = nullptr, *lowerTemp2 = nullptr;
};

template <class R>
class LUFactFixptYFcnCache final : public linalg::CacheBase {
 public:
  LUFactFixptYFcnCache(const LUFixptValues &v, R *pivots, bool *singular, int n, bool copy)
      : v_(v), pivots_(pivots), singular_(singular), n_(n), copy_(copy) {}

  ~LUFactFixptYFcnCache() override {
    correlation_services::LogLabelMap map;
    correlation_services::collectLogLabels(v_.input, map, false);
    correlation_services::collectLogLabels(v_.output, map, true);
    correlation_services::collectLogLabels(v_.acc, map, true);
    correlation_services::collectLogLabels(v_.temp1, map, false);
    correlation_services::collectLogLabels(v_.temp2, map, false);
    if (v_.lower) {
      correlation_services::collectLogLabels(v_.lower, map, true);
      correlation_services::collectLogLabels(v_.lowerTemp1, map, false);
      correlation_services::collectLogLabels(v_.lowerTemp2, map, false);
    }
    correlation_services::saveLogLabels(map);
    for (Fixpt *f : {v_.input, v_.lower, v_.output, v_.acc, v_.temp1, v_.temp2, v_.lowerTemp1, v_.lowerTemp2}) delete f;
  }

  void run() override {
    const int N = n_;
    Fixpt &A = *v_.output, &t1 = (*v_.temp1)[0], &t2 = (*v_.temp2)[0], &acc = (*v_.acc)[0];
    const bool separate = v_.lower != nullptr;
    if (singular_) *singular_ = false;
    for (int i = 0; i < N; ++i) pivots_[i] = static_cast<R>(i + 1);
    if (copy_)
      for (int i = 0; i < N * N; ++i) A[i] = (*v_.input)[i];
    auto magnitude = [&A](Fixpt &dst, int at) {
      if (A[at].isNegative())
        dst = -A[at];
      else
        dst = A[at];
    };
    for (int k = 0; k < N; ++k) {
      int p = k;
      magnitude(t1, k + k * N);
      for (int r = k + 1; r < N; ++r) {
        magnitude(t2, r + k * N);
        if (t2 > t1) {
          t1 = t2;
          p = r;
        }
      }
      if (p != k) {
        for (int c = 0; c < N; ++c) {
          Fixpt &M = separate && c < k ? *v_.lower : A;
          Fixpt &s1 = separate && c < k ? (*v_.lowerTemp1)[0] : t1;
          Fixpt &s2 = separate && c < k ? (*v_.lowerTemp2)[0] : t2;
          s1 = M[k + c * N];
          s2 = M[p + c * N];
          M[k + c * N] = s2;
          M[p + c * N] = s1;
        }
        std::swap(pivots_[k], pivots_[p]);
      }
      if (A[k + k * N].isZero()) {
        if (singular_) *singular_ = true;
        continue;
      }
      for (int r = k + 1; r < N; ++r) {
        t1 = A[r + k * N];
        if (separate) {
          v_.lower->divide(t1, A[k + k * N], r + k * N);
        } else {
          t2 = A[k + k * N];
          A.divide(t1, t2, r + k * N);
        }
      }
      for (int j = k + 1; j < N; ++j)
        for (int r = k + 1; r < N; ++r) {
          acc = A[r + j * N];
          if (separate) {
            acc -= (*v_.lower)[r + k * N] * A[k + j * N];
          } else {
            t1 = A[r + k * N];
            acc -= t1 * A[k + j * N];
          }
          A[r + j * N] = acc;
        }
    }
  }

 private:
  LUFixptValues v_;
  R *pivots_;
  bool *singular_;
  int n_;
  bool copy_;
};

const correlation_services::BlockFixptRules kRules{param::kRounding, param::kOverflow, getLUAccumulatorWordFracLength,
                                                   getLUProductOutputWordFracLength};

template <class R>
linalg::CacheBase *make(TesStruct *S, const LUFixptValues &v, bool copy) {
  bool *singular = tqGetNumOutputPorts(S) > 2 ? static_cast<bool *>(tqGetOutputPortSignal(S, 2)) : nullptr;
  return new (std::nothrow) LUFactFixptYFcnCache<R>(v, static_cast<R *>(tqGetOutputPortSignal(S, 1)), singular,
                                                    tqGetOutputPortWidth(S, 1), copy);
}

}  // namespace

void createLUFixptCache(TesStruct *S) {
  const int overflow = linalg::paramInt(S, param::kOverflow) - 1;
  const int rounding = linalg::roundingCode(linalg::paramInt(S, param::kRounding));
  // A floating input (here while ranges are logged) keeps every value floating: word length 0.
  const int floatId = isInputFloat(S, 0) ? tqGetInputPortDataType(S, 0) : -1;
  int wlA = 0, flA = 0, wlP = 0, flP = 0;
  if (floatId < 0) {
    getLUAccumulatorWordFracLength(S, &wlA, &flA);
    if (linalg::hasError(S)) return;
    getLUProductOutputWordFracLength(S, &wlP, &flP);
    if (linalg::hasError(S)) return;
    dspGetFixPtDataTypeIDFromAttribs(S, 1, wlA, flA, 2);
    dspGetFixPtDataTypeIDFromAttribs(S, 1, wlP, flP, 2);
    if (linalg::hasError(S)) return;
  }
  const bool complex = isInputComplex(S, 0);
  const auto u = [](int v) { return static_cast<unsigned>(v); };
  LUFixptValues v;
  DSPDataAttributesHandle accH(u(wlA), flA, u(wlA), flA, u(wlP), flP, S, overflow, rounding, complex, true,
                               "Accumulator", "Product output", "Accumulator", 2, true);
  if (floatId >= 0) accH.setFloatingDataType(floatId);
  v.acc = FixptFactory::createFixpt(accH, 1, 0);
  DSPDataAttributesHandle inH, outH;
  correlation_services::createDataAttributesHandle(inH, S, tqGetInputPortDataType(S, 0), complex ? 1 : 0, "Input A",
                                                   wlP, flP, wlA, flA, "Product output", "Accumulator", 0, 3, 2, kRules);
  v.input = FixptFactory::createFixpt(inH, tqGetInputPortSignal(S, 0), tqGetInputPortWidth(S, 0));
  correlation_services::createDataAttributesHandle(outH, S, tqGetOutputPortDataType(S, 0), complex ? 1 : 0, "Output",
                                                   wlP, flP, wlA, flA, "Product output", "Accumulator", 0, 3, 2,
                                                   kRules);
  v.output = FixptFactory::createFixpt(outH, tqGetOutputPortSignal(S, 0), tqGetOutputPortWidth(S, 0));
  v.temp1 = FixptFactory::createFixpt(outH, 1, 0);
  v.temp2 = FixptFactory::createFixpt(outH, 1, 0);
  // A floating output has no fraction-only format: the multipliers share it.
  if (floatId < 0 && linalg::paramDouble(S, param::kLowerScaling) != 1.0) {
    const int wlO = dspGetOutputPortWordLength(S, 0);
    DSPDataAttributesHandle lowH(u(wlO), wlO - 1, u(wlA), flA, u(wlP), flP, S, overflow, rounding, complex, true,
                                 "output L", "Product output", "Accumulator", 2, true);
    v.lower = FixptFactory::createFixpt(lowH, tqGetOutputPortSignal(S, 0), tqGetOutputPortWidth(S, 0));
    v.lowerTemp1 = FixptFactory::createFixpt(lowH, 1, 0);
    v.lowerTemp2 = FixptFactory::createFixpt(lowH, 1, 0);
  }
  const bool copy = dspGetOutputPortFracLength(S, 0) != dspGetInputPortFracLength(S, 0) ||
                    tqGetInputPortBufferDstPort(S, 0) != 0;
  linalg::CacheBase *cache = isInputDouble(S, 0)   ? make<double>(S, v, copy)
                             : isInputSingle(S, 0) ? make<float>(S, v, copy)
                                                   : make<uint32_t>(S, v, copy);
  if (!cache) {
    for (Fixpt *f : {v.input, v.lower, v.output, v.acc, v.temp1, v.temp2, v.lowerTemp1, v.lowerTemp2}) delete f;
    return linalg::raiseSharedError(S, "memoryAllocationFailed");
  }
  tqSetUserData(S, cache);
}

}  // namespace lufactor
