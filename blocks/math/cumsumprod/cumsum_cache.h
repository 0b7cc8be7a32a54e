// The cumulative sum and product block's run-time cache and its per-instance block data. The
// cache binds the input, output and work vectors, holds the reset handler and the reset flags,
// and calls the kernel chosen at start once per output step.
#pragma once

#include <DSPTesCommon.h>
#include <tes.h>

#include <cstdint>
#include <memory>

namespace cumsumprod {

// Kernel indices, chosen once at start.
enum Kernel : int {
  kSumColumns = 0, kSumRows = 1, kRunSumColumns = 2, kRunSumElements = 3, kProdColumns = 4, kProdColumnsTwo = 5,
  kProdRows = 6, kProdRowsTwo = 7, kRunProdColumns = 8, kRunProdElements = 9, kCopy = 10
};

class ResettableDSPYFcnCache;

// Kept as the instance's user data from work widths to terminate (allocated with tsCalloc).
struct CumSumProdBlockData {
  ResettableDSPYFcnCache *cache;
  int portDataEPH;  // work-vector indices, -1 when absent
  int ephPState;
  int runningCumVal;
  int useCacheFlag;
  int inputCache;
  int inputSampleTimeIndex;
  int resetSampleTimeIndex;
  int resetValueBytes;
};

// The geometry and bindings a cache is built from.
struct CacheSetup {
  Kernel kernel = kCopy;
  int32_t rows = 0, cols = 0, elements = 0;
  const void *input = nullptr;
  void *output = nullptr;
  void *runningValue = nullptr;  // RunningCumVal, or null outside running mode
  int runningValueType = -1;     // its data type id
  void *inputCache = nullptr;    // InputCache, or null
  int8_t *useCacheFlag = nullptr;  // UseCacheFlag, or null
  DSPTesCommon::EventPort *reset = nullptr;  // owned by the cache
};

// Cache base of blocks with a reset input: it owns the reset handler and keeps the reset flags.
class ResettableDSPYFcnCache {
 public:
  explicit ResettableDSPYFcnCache(const CacheSetup &s)
      : reset_(s.reset), useCacheFlag_(s.useCacheFlag ? s.useCacheFlag : &localFlag_), storedFlag_(s.useCacheFlag) {}
  virtual ~ResettableDSPYFcnCache() = default;
  ResettableDSPYFcnCache(const ResettableDSPYFcnCache &) = delete;
  ResettableDSPYFcnCache &operator=(const ResettableDSPYFcnCache &) = delete;
  virtual void run() = 0;
  virtual void rebind(TesStruct *) {}
  // The next run restarts every running value.
  void requestReset() { resetPending_ = true; }

 protected:
  // One step of a running kind: body(restart), restarting after a reset event, a request, or a
  // use-cache flag of 2 (cleared after the step).
  template <class Body>
  void runResettable(Body body) {
    if (reset_ && reset_->eventPortHasEvent()) resetPending_ = true;
    body(resetPending_ || *useCacheFlag_ == 2);
    if (*useCacheFlag_ == 2) *useCacheFlag_ = 0;
    resetPending_ = false;
  }

 private:
  std::unique_ptr<DSPTesCommon::EventPort> reset_;
  int8_t localFlag_ = 0;
  int8_t *useCacheFlag_;

 protected:
  int8_t *storedFlag_;  // UseCacheFlag, or null: the per-element product's stored first input

 private:
  bool resetPending_ = false;
};

Kernel chooseKernel(const TesStruct *S);
// The floating-point cache of the input's element type.
ResettableDSPYFcnCache *makeFltptCache(TesStruct *S, const CacheSetup &setup);
// The fixed-point cache (block build only); null with the error status set when the settings
// do not give valid types.
ResettableDSPYFcnCache *makeFixptCache(TesStruct *S, const CacheSetup &setup);

}  // namespace cumsumprod
