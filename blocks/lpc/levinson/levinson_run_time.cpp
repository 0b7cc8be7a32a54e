// The Levinson-Durbin block's work vector and run time: start binds a floating-point cache of
// the input's element type; outputs runs it; terminate (the entry layer's) deletes it.
#include <DSPTesCommon.h>
#include <vector>

#include "common/lpc_cache.h"

#include "common/lpc_messages.h"
#include "kernels/levinson_kernels.h"
#include "levinson_fixpt.h"
#include "levinson_methods.h"
#include "levinson_params.h"

namespace lpc::levinson {

namespace {

using namespace DSPTesCommon;
using kernels::Complex;
using kernels::RealOfT;

template <class X>
class LevDurbFltptYFcnCache final : public CacheBase {
 public:
  LevDurbFltptYFcnCache(const X *in, X *a, X *k, RealOfT<X> *p, int32_t n, int32_t channels, bool aIsOutput,
                        bool zeroPowerCheck)
      : in_(in), a_(a), k_(k), p_(p), n_(n), channels_(channels), aIsOutput_(aIsOutput),
        zeroPowerCheck_(zeroPowerCheck) {
    if constexpr (!kernels::isComplex<X>) scratch_.resize(kernels::interleavedScratchSize(n));
  }

  void run() override {
    if constexpr (kernels::isComplex<X>) {
      kernels::levinsonChannels(in_, a_, k_, p_, n_, channels_, aIsOutput_, zeroPowerCheck_);
    } else {
      kernels::levinsonChannelsInterleaved(in_, a_, k_, p_, n_, channels_, aIsOutput_, zeroPowerCheck_, scratch_.data());
    }
  }

 private:
  const X *in_;
  X *a_;
  X *k_;
  RealOfT<X> *p_;
  int32_t n_, channels_;
  bool aIsOutput_, zeroPowerCheck_;
  std::vector<X> scratch_;  // channels in lockstep (real data)
};

template <class X>
CacheBase *makeCache(TesStruct *S, int32_t n, int32_t channels) {
  const int code = outputCode(S);
  const int a = aPortIndex(code), k = kPortIndex(code), p = pPortIndex(code);
  X *aBuf = static_cast<X *>(a >= 0 ? tqGetOutputPortSignal(S, a) : tqGetDWork(S, 0));
  X *kBuf = k >= 0 ? static_cast<X *>(tqGetOutputPortSignal(S, k)) : nullptr;
  auto *pBuf = p >= 0 ? static_cast<RealOfT<X> *>(tqGetOutputPortSignal(S, p)) : nullptr;
  return new LevDurbFltptYFcnCache<X>(static_cast<const X *>(tqGetInputPortSignal(S, 0)), aBuf, kBuf, pBuf, n,
                                      channels, a >= 0, paramInt(S, param::kZeroPowerCheck) != 0);
}

// The buffers the kernel writes hold what it writes.
bool buffersFit(TesStruct *S, int n, int channels) {
  const int code = outputCode(S);
  const int a = aPortIndex(code), k = kPortIndex(code), p = pPortIndex(code);
  const long long nc = static_cast<long long>(n) * channels;
  if (a >= 0 && tqGetOutputPortWidth(S, a) != nc) return false;
  if (a < 0 && tqGetDWorkWidth(S, 0) < n) return false;
  if (k >= 0 && n > 1 && tqGetOutputPortWidth(S, k) != nc - channels) return false;
  if (p >= 0 && tqGetOutputPortWidth(S, p) != channels) return false;
  return true;
}

}  // namespace

void mdlSetWorkWidths(TesStruct *S) {
  const int code = outputCode(S);
  if (aInWorkVector(code)) {
    if (!tqSetNumDWork(S, 1)) return;
    int n = 0, channels = 0;
    getInportSamplesAndChannels(S, 0, &n, &channels);
    tqSetDWorkName(S, 0, "ACOEF");
    tqSetDWorkWidth(S, 0, n);
    tqSetDWorkDataType(S, 0, isInputFloat(S, 0) ? tqGetInputPortDataType(S, 0) : aFixptTypeId(S));
    tqSetDWorkComplexSignal(S, 0, tqGetInputPortComplexSignal(S, 0) == 1 ? 1 : 0);
    tqSetDWorkUsageType(S, 0, 2);
  } else if (!tqSetNumDWork(S, 0)) {
    return;
  }
  if (usesFixptRunTime(S) && !declareAZero(S)) return;
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

void mdlStart(TesStruct *S) {
  tqSetUserData(S, nullptr);
  int n = 0, channels = 0;
  getInportSamplesAndChannels(S, 0, &n, &channels);
  if (!buffersFit(S, n, channels)) return raiseSharedError(S, "outputNot1D2D");
  if (usesFixptRunTime(S)) return startFixpt(S, n, channels);
  const int index = 2 * (isInputComplex(S, 0) ? 1 : 0) + (isInputSingle(S, 0) ? 1 : 0);
  CacheBase *cache = nullptr;
  switch (index) {
    case 0: cache = makeCache<double>(S, n, channels); break;
    case 1: cache = makeCache<float>(S, n, channels); break;
    case 2: cache = makeCache<Complex<double>>(S, n, channels); break;
    default: cache = makeCache<Complex<float>>(S, n, channels); break;
  }
  tqSetUserData(S, cache);
}

}  // namespace lpc::levinson
