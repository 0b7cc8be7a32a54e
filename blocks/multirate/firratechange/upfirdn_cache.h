// The run-time state of one rate-converter instance: start creates the cache in the user data,
// outputs sizes the call's output (updateOutputSize) and runs it, terminate deletes it.
#pragma once

#include <multirate/run_time_cache.h>
#include <tes.h>

namespace firsrc {

class CommonYFcnCache : public multirate::RunTimeCache {
 public:
  virtual void bindWorkVectors(TesStruct *S) = 0;
  // The current frame length and this call's output count (variable-size input and arbitrary
  // frame lengths); false when the input changed its channel count.
  virtual bool updateOutputSize(TesStruct *S) = 0;
};

struct UpFIRDnCacheConfig {
  int numChans, frameLength, interpFactor, decimFactor, phaseLength, dotProductIndex;
  bool parallel;
  bool arbitraryFrameLength;
  TesStruct *block;
};

// Variable-size input: this call's frame length into the configuration; false with the error
// status set when the input changed its channel count.
bool takeCurrentFrameLength(TesStruct *S, UpFIRDnCacheConfig *config);

// The floating-point cache of the configuration's type set (dotProductIndex mod 8), bound to the buffers.
CommonYFcnCache *createFltptUpFIRDnCache(const UpFIRDnCacheConfig &config);

// The fixed-point cache (inputs that do not take the floating-point path); null with the error
// status set when its types cannot be formed.
CommonYFcnCache *createFixptUpFIRDnCache(TesStruct *S, const UpFIRDnCacheConfig &config);

// Channels per worker task for C channels: ceil(C / processors); 0 below two channels.
int channelsPerTask(long long channels);

inline CommonYFcnCache *cacheOf(const TesStruct *S) { return static_cast<CommonYFcnCache *>(tqGetUserData(S)); }

}  // namespace firsrc
