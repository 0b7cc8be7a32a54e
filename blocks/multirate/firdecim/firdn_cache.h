// The run-time state of one block instance. mdlStart keeps an FIRDnInstanceData record in the
// user data and creates the cache in it; the block methods drive the cache through the root's
// operations, and terminate deletes both.
#pragma once

#include <multirate/run_time_cache.h>
#include <tes.h>

#include <cstdint>

namespace firdecim {

class MultiRateDSPYFcnCache : public multirate::RunTimeCache {
 public:
  virtual void update() = 0;
  virtual void advance() = 0;
  virtual void setFrameLengths(int inFrame, int outFrame) = 0;
  virtual int getInFrameLength() const = 0;
  virtual void bindHalideWorkVectors(TesStruct *S) = 0;
};

struct FIRDnInstanceData {
  MultiRateDSPYFcnCache *cache;
  int32_t numCoeffs;
  int32_t numChannels;
  int32_t inFrameLength;
  int32_t outFrameLength;
  int32_t decimFactor;
  int32_t phaseLength;
  int32_t outputLength;
  bool coeffsFromPort;
  bool multirate;
  bool singleRateInEffect;
  bool param29Set;
  TesStruct *block;
};

// The sizes and flags start derives from the record (also used by the code generator when no
// start has run). The cache pointer is left null.
FIRDnInstanceData instanceSizes(TesStruct *S);

// The cache's constant configuration, gathered by the creation routines.
struct CacheConfig {
  int numCoeffs;        // N
  int numChannels;      // C
  int inFrameLength;    // F
  int outFrameLength;   // M
  int decimFactor;      // D
  int phaseLength;      // m
  int outputLength;
  int algorithmCode;
  bool coeffsFromPort;
  bool multirate;
  bool sampleBased;
  bool inputOffsetMisaligned;
  bool useHalide;
  bool parallelChannels;  // channels split over worker tasks (one channel the grain)
};

CacheConfig cacheConfig(TesStruct *S, const FIRDnInstanceData &record);

// Floating-point caches of the eight type sets, by index 4*single + 2*complex input + complex
// coefficients.
MultiRateDSPYFcnCache *createFltptCache(TesStruct *S, const FIRDnInstanceData &record, int typeSetIndex);

}  // namespace firdecim
