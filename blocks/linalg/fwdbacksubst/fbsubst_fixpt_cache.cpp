// The substitution block's fixed-point run time: value objects on A, B and the output and a
// standalone accumulator, four kernels (forward or backward, unit or dividing diagonal), and the
// min/max logs saved when the cache is destroyed.
#include <DSPTesCommon.h>
#include <correlation_services/data_attributes.h>
#include <correlation_services/fixpt_logs.h>

#include <new>

#include "../common/linalg_build.h"
#include "../common/linalg_cache.h"
#include "fbsubst_block.h"
#include "fbsubst_fixpt_cache.h"
#include "fbsubst_fixpt_rules.h"

namespace fwdbacksubst {

using namespace DSPTesCommon;
using DSPFixpt::DSPDataAttributesHandle;
using DSPFixpt::Fixpt;
using DSPFixpt::FixptFactory;

namespace {

class FBSubFixptYFcnCache;
using FixptKernel = void (*)(FBSubFixptYFcnCache &);

// The logs are walked in the order A (children), B (children), accumulator, output.
class FBSubFixptYFcnCache final : public correlation_services::ConvCorrFixptYFcnCache<linalg::CacheBase> {
 public:
  FBSubFixptYFcnCache(Fixpt *a, Fixpt *b, Fixpt *x, Fixpt *acc, int m, int n, FixptKernel k)
      : ConvCorrFixptYFcnCache(a, b, acc, x), M(m), N(n), kernel_(k) {}
  void run() override { kernel_(*this); }

  Fixpt &A() { return *first_; }
  Fixpt &B() { return *second_; }
  Fixpt &acc() { return *third_; }
  Fixpt &X() { return *fourth_; }
  const int M, N;

 private:
  FixptKernel kernel_;
};

template <bool Backward, bool Divide>
void fixptKernel(FBSubFixptYFcnCache &c) {
  const int M = c.M;
  if (M < 1) return;
  Fixpt &A = c.A(), &B = c.B(), &X = c.X(), &acc = c.acc();
  acc.setIndex(0);
  for (int i = 0; i < c.N; ++i) {
    const int col = i * M;
    const int first = Backward ? M - 1 : 0;
    if (Divide)
      X.divide(B[col + first], A[first + first * M], col + first);
    else
      X[col + first] = B[col + first];
    for (int step = 1; step < M; ++step) {
      const int k = Backward ? M - 1 - step : step;
      acc.setIndex(0);
      if (Divide && !Backward) {
        acc = 0;
        acc += B[col + k];
      } else {
        acc = B[col + k];
      }
      if (!Backward) {
        for (int m = 0; m < k; ++m) acc -= A[k + m * M] * X[col + m];
      } else {
        for (int m = M - 1; m > k; --m) acc -= A[k + m * M] * X[col + m];
      }
      if (Divide)
        X.divide(acc, A[k + k * M], col + k);
      else
        X[col + k] = acc;
    }
  }
}

constexpr FixptKernel kFixptKernels[4] = {fixptKernel<false, false>, fixptKernel<false, true>, fixptKernel<true, false>,
                                          fixptKernel<true, true>};

const correlation_services::BlockFixptRules kRules{param::kRounding, param::kOverflow, getFBSubAccumulatorWordFracLength,
                                                   getFBSubProductOutputWordFracLength};

}  // namespace

void startFixptCache(TesStruct *S) {
  if (isInputComplex(S, 0) && linalg::paramInt(S, param::kUnitDiagonal) != 1 &&
      linalg::paramInt(S, param::kRealDiagonal) != 1)
    return linalg::raiseError(S, "inputDiagonalNotReal");
  // A floating input (here while ranges are logged) keeps every value floating: word length 0.
  const int floatId = isInputFloat(S, 0) ? tqGetInputPortDataType(S, 0) : -1;
  int accWl = 0, accFl = 0, prodWl = 0, prodFl = 0;
  if (floatId < 0) {
    getFBSubAccumulatorWordFracLength(S, &accWl, &accFl);
    if (linalg::hasError(S)) return;
    getFBSubProductOutputWordFracLength(S, &prodWl, &prodFl);
    if (linalg::hasError(S)) return;
    dspGetFixPtDataTypeIDFromAttribs(S, 1, accWl, accFl, 2);
    dspGetFixPtDataTypeIDFromAttribs(S, 1, prodWl, prodFl, 2);
    if (linalg::hasError(S)) return;
  }
  const int rounding = linalg::roundingCode(linalg::paramInt(S, param::kRounding));
  const int overflow = linalg::paramInt(S, param::kOverflow) - 1;
  const bool aComplex = isInputComplex(S, 0), bComplex = isInputComplex(S, 1);
  DSPDataAttributesHandle accH(static_cast<unsigned>(accWl), accFl, static_cast<unsigned>(accWl), accFl,
                               static_cast<unsigned>(prodWl), prodFl, S, overflow, rounding, aComplex || bComplex, true,
                               "Accumulator", "Product output", "Accumulator", 2, true);
  if (floatId >= 0) accH.setFloatingDataType(floatId);
  DSPDataAttributesHandle aH, bH, xH;
  correlation_services::createDataAttributesHandle(aH, S, tqGetInputPortDataType(S, 0), aComplex ? 1 : 0, "Input A",
                                                   prodWl, prodFl, accWl, accFl, "Product output", "Accumulator", 0, 3,
                                                   2, kRules);
  correlation_services::createDataAttributesHandle(bH, S, tqGetInputPortDataType(S, 1), bComplex ? 1 : 0, "Input B",
                                                   prodWl, prodFl, accWl, accFl, "Product output", "Accumulator", 0, 3,
                                                   2, kRules);
  correlation_services::createDataAttributesHandle(xH, S, tqGetOutputPortDataType(S, 0),
                                                   isOutputComplex(S, 0) ? 1 : 0, "Output", prodWl, prodFl, accWl,
                                                   accFl, "Product output", "Accumulator", 0, 3, 2, kRules);
  Fixpt *a = FixptFactory::createFixpt(aH, tqGetInputPortSignal(S, 0), tqGetInputPortWidth(S, 0));
  Fixpt *b = FixptFactory::createFixpt(bH, tqGetInputPortSignal(S, 1), tqGetInputPortWidth(S, 1));
  Fixpt *x = FixptFactory::createFixpt(xH, tqGetOutputPortSignal(S, 0), tqGetOutputPortWidth(S, 0));
  Fixpt *acc = FixptFactory::createFixpt(accH, 1, 0);
  const int m = tqGetInputPortDimensions(S, 0)[0];
  const int n = tqGetInputPortNumDimensions(S, 1) > 1 ? tqGetInputPortDimensions(S, 1)[1] : 1;
  const int choice = 2 * (linalg::paramDouble(S, param::kDirection) != 0.0 ? 1 : 0) +
                     (linalg::paramInt(S, param::kUnitDiagonal) == 1 ? 0 : 1);
  auto *cache = new (std::nothrow) FBSubFixptYFcnCache(a, b, x, acc, m, n, kFixptKernels[choice]);
  if (!cache) {
    delete a;
    delete b;
    delete x;
    delete acc;
    return linalg::raiseSharedError(S, "memoryAllocationFailed");
  }
  tqSetUserData(S, static_cast<linalg::CacheBase *>(cache));
}

}  // namespace fwdbacksubst
