#include "peakfinder_cache.h"

#include <DSPTesCommon.h>
#include <sysobj_entry/cache_bases.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "peak_kernels.h"
#include "peakfinder_params.h"

namespace peakfinder {

namespace {

using namespace DSPTesCommon;

// The kernel of a mode (peak type - 1, plus 3 with one threshold per channel).
template <class A, class I>
using Kernel = void (*)(const PeakJob<typename A::Elem, I> &, const A &);

template <class A, class I>
Kernel<A, I> kernelFor(int mode) {
  switch (mode) {
    case 0: return findPeaks<A, I, kMaxima, false>;
    case 1: return findPeaks<A, I, kMinima, false>;
    case 2: return findPeaks<A, I, kExtrema, false>;
    case 3: return findPeaks<A, I, kMaxima, true>;
    case 4: return findPeaks<A, I, kMinima, true>;
    default: return findPeaks<A, I, kExtrema, true>;
  }
}

template <class A, class I>
class PeaksCache : public sysobj_entry::SysObjYFcnCache {
 public:
  PeaksCache(const PeakJob<typename A::Elem, I> &job, const A &arith, int mode,
             std::vector<typename A::Elem> zeros)
      : job_(job), arith_(arith), kernel_(kernelFor<A, I>(mode)), zeros_(std::move(zeros)) {
    if (!job_.threshold && !zeros_.empty()) job_.threshold = zeros_.data();
  }
  void run() override { kernel_(job_, arith_); }

 private:
  PeakJob<typename A::Elem, I> job_;
  A arith_;
  Kernel<A, I> kernel_;
  std::vector<typename A::Elem> zeros_;  // the threshold when it is off: one zero per channel
};

struct Setup {
  int mode = 0;
  int frameLength = 0;
  int numChannels = 0;
  int maxPeaks = 1;
  int indexBase = 0;
  bool useThreshold = false;
  PeakOutputPorts ports;
};

template <class A, class I>
void create(TesStruct *S, const Setup &s, const A &arith) {
  using E = typename A::Elem;
  PeakJob<E, I> job;
  job.input = static_cast<const E *>(tqGetInputPortSignal(S, 0));
  job.frameLength = s.frameLength;
  job.numChannels = s.numChannels;
  job.maxPeaks = s.maxPeaks;
  job.indexBase = s.indexBase;
  job.count = static_cast<I *>(tqGetOutputPortSignal(S, 0));
  if (s.ports.indexPort) job.index = static_cast<I *>(tqGetOutputPortSignal(S, s.ports.indexPort));
  if (s.ports.valuePort) job.value = static_cast<E *>(tqGetOutputPortSignal(S, s.ports.valuePort));
  if (s.ports.peakTypePort) job.peakType = static_cast<uint8_t *>(tqGetOutputPortSignal(S, s.ports.peakTypePort));
  std::vector<E> zeros;
  if (s.useThreshold)
    job.threshold = static_cast<const E *>(GetRTPDataPtr(S, 0));
  else
    zeros.assign(static_cast<size_t>(s.numChannels > 0 ? s.numChannels : 1), E(0));
  tqSetUserData(S, new PeaksCache<A, I>(job, arith, s.mode, std::move(zeros)));
}

template <class A>
void createForIndexType(TesStruct *S, const Setup &s, const A &arith) {
  switch (tqGetOutputPortDataType(S, 0)) {
    case 0: return create<A, double>(S, s, arith);
    case 1: return create<A, float>(S, s, arith);
    default: return create<A, uint32_t>(S, s, arith);
  }
}

// Stored integers of up to 64 bits in FixArith, wider ones (16-byte containers) in WideFixArith.
template <class E>
void createFixed(TesStruct *S, const Setup &s, int type) {
  std::conditional_t<sizeof(E) == 16, WideFixArith<E>, FixArith<E>> arith;
  arith.wordLength = dspGetDataTypeWordLength(S, type);
  arith.isSigned = dspGetDataTypeSignedStatus(S, type) != 0;
  arith.saturate = overflowMode(S) == 1;
  if (arith.wordLength < 1 || arith.wordLength > static_cast<int>(8 * sizeof(E))) arith.wordLength = 8 * sizeof(E);
  createForIndexType(S, s, arith);
}

}  // namespace

void createPeaksCache(TesStruct *S) {
  Setup s;
  s.useThreshold = paramInt(S, param::kThresholdOn) != 0;
  int samples = 0, channels = 0;
  getInportSamplesAndChannels(S, 0, &samples, &channels);
  s.frameLength = samples;
  s.numChannels = channels;
  s.mode = paramInt(S, param::kPeakType) - 1;
  if (s.mode < 0 || s.mode > 2) s.mode = 0;
  if (s.useThreshold) {
    const int n = GetRTPNumElements(S, 0);
    if (n == channels) {
      if (n > 1) s.mode += 3;
    } else if (n != 1) {
      return raiseError(S, "threshLenWrong");
    }
  }
  s.ports = getPeakOutputPorts(S);
  s.indexBase = paramInt(S, param::kIndexBase);
  if (!readMaxPeaks(S, &s.maxPeaks)) return;

  const int type = tqGetInputPortDataType(S, 0);
  if (type == 0 || isDataTypeScaledDouble(S, type)) return createForIndexType(S, s, FloatArith<double>{});
  if (type == 1) return createForIndexType(S, s, FloatArith<float>{});
  const int bytes = tqGetDataTypeSize(S, type);
  const bool isSigned = dspGetDataTypeSignedStatus(S, type) != 0;
  switch (bytes) {
    case 1: return isSigned ? createFixed<int8_t>(S, s, type) : createFixed<uint8_t>(S, s, type);
    case 2: return isSigned ? createFixed<int16_t>(S, s, type) : createFixed<uint16_t>(S, s, type);
    case 4: return isSigned ? createFixed<int32_t>(S, s, type) : createFixed<uint32_t>(S, s, type);
    case 8: return isSigned ? createFixed<int64_t>(S, s, type) : createFixed<uint64_t>(S, s, type);
    case 16: return isSigned ? createFixed<__int128>(S, s, type) : createFixed<unsigned __int128>(S, s, type);
    default: return raiseSharedError(S, "dataTypeNotSupported");
  }
}

}  // namespace peakfinder
