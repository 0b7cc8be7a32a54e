// The run-time state of one LMS filter instance, held in the user-data slot from start to
// terminate: the floating-point record (whose control fields, reset handler and adapt reader
// both paths use) and, on the fixed-point path, the cache. A floating input on the fixed-point
// path (range logging) keeps its floating kernel as well: the cache logs the frame's ranges, then
// the kernel computes its values from the same state, so that logging changes no value.
#pragma once

#include <DSPTesCommon.h>

#include <memory>
#include <vector>

#include "kernels/lms_fltpt_record.h"

namespace lms {

struct LmsRunTime;

class LmsFixptCache {
 public:
  virtual ~LmsFixptCache() = default;
  // One frame of rt.rec.frameLength samples, reading µ and λ through the record's pointers.
  virtual void run(const LmsRunTime &rt) = 0;
};

struct LmsRunTime {
  LmsFltRunTimeData rec;
  bool fixedPoint = false;
  std::unique_ptr<DSPTesCommon::EventPort> resetEventPort;
  std::unique_ptr<LmsFixptCache> cache;
  // Floating input under range logging: the buffer, weights and start index as the frame found
  // them, put back after the cache has logged its ranges.
  std::vector<unsigned char> savedState;
};

inline LmsRunTime *runTimeOf(TesStruct *S) { return static_cast<LmsRunTime *>(tqGetUserData(S)); }

// The fixed-point cache of this instance (fixpt_cache.cpp); null with the error status set when
// it cannot be made.
std::unique_ptr<LmsFixptCache> createLmsFixptCache(TesStruct *S, LmsRunTime &rt);

}  // namespace lms
