// The LDL' block's fixed-point run time: the factorization on value objects in the block's
// formats (input, output, accumulator, the intermediate products v, a temporary and the pivot),
// real and complex kernels, and the min/max logs saved when the cache is destroyed.
#include <DSPTesCommon.h>
#include <correlation_services/data_attributes.h>
#include <correlation_services/fixpt_logs.h>

#include <cstdint>
#include <new>

#include "../common/linalg_build.h"
#include "../common/linalg_cache.h"
#include "ldl_block.h"
#include "ldl_fixpt_cache.h"
#include "ldl_fixpt_rules.h"

namespace ldlfactor {

using namespace DSPTesCommon;
using DSPFixpt::DSPDataAttributesHandle;
using DSPFixpt::Fixpt;
using DSPFixpt::FixptFactory;

namespace {

struct LDLValues {
  Fixpt *input, *output, *acc, *v, *tmp, *pivot;
};

template <bool Complex>
void ldlFixptKernel(const LDLValues &f, int N, uint8_t *status) {
  Fixpt &In = *f.input, &Out = *f.output, &v = *f.v;
  Fixpt &acc = (*f.acc)[0], &tmp = (*f.tmp)[0], &pivot = (*f.pivot)[0];
  *status = 0;
  for (int i = 0; i < N; ++i) {
    for (int j = 0; j < i; ++j) {
      if (Complex) {
        tmp = Out[i + j * N].conj();
        pivot = Out[j + j * N].real();
        v[j] = tmp * pivot;
      } else {
        tmp = Out[i + j * N];
        v[j] = tmp * Out[j + j * N];
      }
    }
    acc = In[i + i * N];
    if (Complex) acc.resetImag();
    for (int k = 0; k < i; ++k) acc -= Out[i + k * N] * v[k];
    if (Complex)
      pivot = acc.real();
    else
      pivot = acc;
    if (pivot.isNonPositive()) {
      *status = 1;
      return;
    }
    if (Complex) acc.resetImag();
    Out[i + i * N] = acc;
    for (int j = i + 1; j < N; ++j) {
      acc = In[j + i * N];
      for (int k = 0; k < i; ++k) acc -= Out[j + k * N] * v[k];
      Out.divide(acc, pivot, j + i * N);
    }
  }
  for (int i = 0; i < N; ++i)
    for (int j = i + 1; j < N; ++j) {
      if (Complex)
        tmp = Out[j + i * N].conj();
      else
        tmp = Out[j + i * N];
      Out[i + j * N] = tmp;
    }
}

class LDLFactFixptYFcnCache final : public linalg::CacheBase {
 public:
  LDLFactFixptYFcnCache(const LDLValues &v, int order, uint8_t *status, bool complex)
      : v_(v), order_(order), status_(status), complex_(complex) {}
  ~LDLFactFixptYFcnCache() override {
    correlation_services::LogLabelMap map;
    correlation_services::collectLogLabels(v_.input, map, false);
    for (Fixpt *f : {v_.output, v_.acc, v_.v}) correlation_services::collectLogLabels(f, map, true);
    for (Fixpt *f : {v_.tmp, v_.pivot}) correlation_services::collectLogLabels(f, map, false);
    correlation_services::saveLogLabels(map);
    for (Fixpt *f : {v_.input, v_.output, v_.acc, v_.v, v_.tmp, v_.pivot}) delete f;
  }
  void run() override {
    if (complex_)
      ldlFixptKernel<true>(v_, order_, status_);
    else
      ldlFixptKernel<false>(v_, order_, status_);
  }

 private:
  LDLValues v_;
  int order_;
  uint8_t *status_;
  bool complex_;
};

const correlation_services::BlockFixptRules kRules{param::kRounding, param::kOverflow, getLDLAccumulatorWordFracLength,
                                                   getLDLProductOutputWordFracLength};

}  // namespace

void createLDLFixptCache(TesStruct *S) {
  // A floating input (here while ranges are logged) keeps every value floating: word length 0.
  const int floatId = isInputFloat(S, 0) ? tqGetInputPortDataType(S, 0) : -1;
  int ipWl = 0, ipFl = 0, accWl = 0, accFl = 0, prodWl = 0, prodFl = 0;
  if (floatId < 0) {
    getLDLIntermediateProductWordFracLength(S, &ipWl, &ipFl);
    if (linalg::hasError(S)) return;
    getLDLAccumulatorWordFracLength(S, &accWl, &accFl);
    if (linalg::hasError(S)) return;
    getLDLProductOutputWordFracLength(S, &prodWl, &prodFl);
    if (linalg::hasError(S)) return;
    for (auto [wl, fl] : {std::pair{ipWl, ipFl}, std::pair{accWl, accFl}, std::pair{prodWl, prodFl}})
      dspGetFixPtDataTypeIDFromAttribs(S, 1, wl, fl, 2);
    if (linalg::hasError(S)) return;
  }
  const int overflow = linalg::paramInt(S, param::kOverflow) - 1;
  const int rounding = linalg::roundingCode(linalg::paramInt(S, param::kRounding));
  const bool complex = isInputComplex(S, 0);
  const int outWl = floatId < 0 ? dspGetOutputPortWordLength(S, 0) : 0;
  const int outFl = floatId < 0 ? dspGetOutputPortFracLength(S, 0) : 0;
  const auto u = [](int x) { return static_cast<unsigned>(x); };
  const auto handle = [&](int wl, int fl, int pwl, int pfl, bool cplx, const char *label) {
    DSPDataAttributesHandle h(u(wl), fl, u(accWl), accFl, u(pwl), pfl, S, overflow, rounding, cplx, true, label,
                              "Product output", "Accumulator", 2, true);
    if (floatId >= 0) h.setFloatingDataType(floatId);
    return h;
  };
  DSPDataAttributesHandle inH, outH;
  correlation_services::createDataAttributesHandle(inH, S, tqGetInputPortDataType(S, 0), complex ? 1 : 0, "Input A",
                                                   prodWl, prodFl, accWl, accFl, "Product output", "Accumulator", 0, 3,
                                                   2, kRules);
  correlation_services::createDataAttributesHandleWithDefaults(outH, S, tqGetOutputPortDataType(S, 0),
                                                               complex ? 1 : 0, "Output", prodWl, prodFl, accWl, accFl,
                                                               "Product output", "Accumulator", 0, 3, 2, kRules);
  const int n = tqGetInputPortDimensions(S, 0)[0];
  LDLValues v;
  v.input = FixptFactory::createFixpt(inH, tqGetInputPortSignal(S, 0), tqGetInputPortWidth(S, 0));
  v.output = FixptFactory::createFixpt(outH, tqGetOutputPortSignal(S, 0), tqGetOutputPortWidth(S, 0));
  v.acc = FixptFactory::createFixpt(handle(accWl, accFl, prodWl, prodFl, complex, "Accumulator"), 1, 0);
  v.v = FixptFactory::createFixpt(handle(ipWl, ipFl, prodWl, prodFl, complex, "Intermediate product"),
                                  tqGetDWork(S, 0), n);
  v.tmp = FixptFactory::createFixpt(handle(outWl, outFl, ipWl, ipFl, complex, "Temp Output"), 1, 0);
  v.pivot = complex ? FixptFactory::createFixpt(handle(outWl, outFl, prodWl, prodFl, false, "Output D Tmp"), 1, 0)
                    : FixptFactory::createFixpt(outH, 1, 0);
  auto *cache = new (std::nothrow) LDLFactFixptYFcnCache(v, n, static_cast<uint8_t *>(tqGetDWork(S, 1)), complex);
  if (!cache) {
    for (Fixpt *f : {v.input, v.output, v.acc, v.v, v.tmp, v.pivot}) delete f;
    return linalg::raiseSharedError(S, "memoryAllocationFailed");
  }
  tqSetUserData(S, static_cast<linalg::CacheBase *>(cache));
}

}  // namespace ldlfactor
