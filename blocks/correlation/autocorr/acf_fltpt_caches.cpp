// The floating-point caches of the four element types.
#include <DSPTesCommon.h>

#include <new>

#include "acf_caches.h"
#include "acf_params.h"

namespace autocorr {

using namespace DSPTesCommon;
using kernels::creal32_T;
using kernels::creal_T;

template <class T, class CT>
void AcfFltYFcnCache<T, CT>::rebind(TesStruct *S) {
  inputSignal = static_cast<const T *>(tqGetInputPortSignal(S, 0));
  outputSignal = static_cast<T *>(tqGetOutputPortSignal(S, 0));
  if (paramInt(S, param::kDomain) == 2 && numLags >= 2) twiddleTable = static_cast<const Real *>(GetRTPDataPtr(S, 0));
}

namespace {

template <class Cache, class T, class CT>
void construct(TesStruct *S, AcfCacheHolder *holder, const void *in, void *out, int32_t numSamps, int32_t numLags,
               int32_t numChans, bool fft) {
  const int32_t fftLen = fft ? getNextPow2(2 * numSamps - 1) : 0;
  auto *buffer = fft ? static_cast<CT *>(tqGetDWork(S, 0)) : nullptr;
  auto *table = fft ? static_cast<const kernels::RealOf<T> *>(GetRTPDataPtr(S, 0)) : nullptr;
  holder->cache = new Cache(static_cast<const T *>(in), static_cast<T *>(out), numSamps, numLags, numChans,
                            paramInt(S, param::kScaling), fftLen, buffer, table);
}

}  // namespace

void createAcfFloatCache(TesStruct *S, const void *in, void *out, int32_t numSamps, int32_t numLags, int32_t numChans) {
  const bool fft = paramInt(S, param::kDomain) == 2 && numLags > 1;
  auto *holder = static_cast<AcfCacheHolder *>(tsCalloc(S, 1, sizeof(AcfCacheHolder)));
  if (!holder) throw std::bad_alloc();
  tqSetUserData(S, holder);
  const bool single = isInputSingle(S, 0);
  if (isInputComplex(S, 0)) {
    if (single)
      construct<AcfFltCplxYFcnCache<creal32_T, creal32_T>, creal32_T, creal32_T>(S, holder, in, out, numSamps,
                                                                                numLags, numChans, fft);
    else
      construct<AcfFltCplxYFcnCache<creal_T, creal_T>, creal_T, creal_T>(S, holder, in, out, numSamps, numLags,
                                                                        numChans, fft);
  } else if (single) {
    construct<AcfFltRealYFcnCache<float, creal32_T>, float, creal32_T>(S, holder, in, out, numSamps, numLags,
                                                                        numChans, fft);
  } else {
    construct<AcfFltRealYFcnCache<double, creal_T>, double, creal_T>(S, holder, in, out, numSamps, numLags, numChans,
                                                                      fft);
  }
}

}  // namespace autocorr
