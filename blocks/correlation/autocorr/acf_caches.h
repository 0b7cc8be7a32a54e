// The autocorrelation block's run-time caches. The user data holds a one-pointer holder whose
// slot owns the cache; outputs rebinds the cache's buffer pointers and runs it.
#pragma once

#include <tes.h>

#include <cstdint>

#include "kernels/acf_fltpt_kernels.h"

#ifdef ACF_SYSTEM_OBJECT
#include <sysobj_entry/cache_bases.h>
#else
#include <entry/cache_bases.h>
#endif

namespace DSPFixpt {
class Fixpt;
}

namespace autocorr {

// Run, and the rebind hook that refreshes the pointers to the port buffers and the twiddle
// table before every run.
class AcfYFcnCache {
 public:
  AcfYFcnCache() = default;
  virtual ~AcfYFcnCache() = default;
  AcfYFcnCache(const AcfYFcnCache &) = delete;
  AcfYFcnCache &operator=(const AcfYFcnCache &) = delete;
  virtual void run() = 0;
  virtual void rebind(TesStruct *) {}
};

// The user-data record: allocated zero-filled, it holds the cache.
struct AcfCacheHolder {
  AcfYFcnCache *cache;
};

// Floating point: T the port element type, CT the complex type of the FFT work vector.
template <class T, class CT>
class AcfFltYFcnCache : public AcfYFcnCache {
 public:
  using Real = kernels::RealOf<T>;
  using Kernel = void (*)(AcfFltYFcnCache *);

  AcfFltYFcnCache(const T *in, T *out, int32_t numSamps, int32_t numLags, int32_t numChans, int scalingMode,
                  int32_t fftLen, CT *fftBuffer, const Real *twiddleTable)
      : inputSignal(in), numSamps(numSamps), outputSignal(out), numLags(numLags), numChans(numChans),
        scalingMode(static_cast<uint8_t>(scalingMode)), fftLen(fftLen), fftBuffer(fftBuffer),
        twiddleTable(twiddleTable), kernelFcn(fftBuffer ? &fftKernel : &timeKernel) {}

  void run() override { kernelFcn(this); }
  void rebind(TesStruct *S) override;

  static void timeKernel(AcfFltYFcnCache *c) {
    kernels::timeDomain(c->inputSignal, c->outputSignal, c->numSamps, c->numLags, c->numChans, c->scalingMode);
  }
  static void fftKernel(AcfFltYFcnCache *c) {
    kernels::fftDomain(c->inputSignal, c->outputSignal, c->fftBuffer, c->twiddleTable, c->numSamps, c->numLags,
                       c->numChans, c->fftLen, c->scalingMode);
  }

 private:
  const T *inputSignal;
  int32_t numSamps;
  T *outputSignal;
  int32_t numLags;
  int32_t numChans;
  uint8_t scalingMode;
  int32_t fftLen;
  CT *fftBuffer;
  const Real *twiddleTable;
  Kernel kernelFcn;
};

// The real and complex classes of the four element types.
template <class T, class CT>
class AcfFltRealYFcnCache final : public AcfFltYFcnCache<T, CT> {
  using AcfFltYFcnCache<T, CT>::AcfFltYFcnCache;
};
template <class T, class CT>
class AcfFltCplxYFcnCache final : public AcfFltYFcnCache<T, CT> {
  using AcfFltYFcnCache<T, CT>::AcfFltYFcnCache;
};

// Fixed point (and floating point under min/max logging): time domain through the host's
// fixed-point value objects, which it owns; its destructor saves their range logs.
class AcfFxpYFcnCache final : public AcfYFcnCache {
 public:
  struct Values {
    DSPFixpt::Fixpt *inputValue, *inputValue2, *accumValue, *lagZeroSum, *outputValue, *samplesValue, *oneValue,
        *lagValue, *divisorValue;
  };
  AcfFxpYFcnCache(int32_t numSamps, int32_t numLags, int32_t numChans, int scalingMode, const Values &values);
  ~AcfFxpYFcnCache() override;
  void run() override { kernelFcn(this); }
  void rebind(TesStruct *S) override;

 private:
  static void generalKernel(AcfFxpYFcnCache *c);
  static void singleSampleKernel(AcfFxpYFcnCache *c);
  int32_t numSamps, numLags, numChans, scalingMode;
  Values v;
  void (*kernelFcn)(AcfFxpYFcnCache *);
};

// The start-time set-ups: each stores the holder in the user data before constructing the cache
// into it; a failed fixed-point set-up leaves no cache.
void createAcfFloatCache(TesStruct *S, const void *in, void *out, int32_t numSamps, int32_t numLags, int32_t numChans);
void createAcfFixptCache(TesStruct *S, int32_t numSamps, int32_t numLags, int32_t numChans);

}  // namespace autocorr
