// The run-time cache of the interpolating modes: one per instance, built at start for the data
// input's type; its outputs operation runs the kernel of the mode.
#pragma once

#include <tes.h>

#include <cstdint>

#include "vfd_user_data.h"

namespace vardelay {

class ProgramableVFDlyYFcnCache {
 public:
  virtual ~ProgramableVFDlyYFcnCache() = default;
  // New sizes of a step (variable-size signals); returns the delay stride.
  virtual int32_t setup(int32_t frameLen, int32_t numChans, int32_t numTaps, int32_t buffLen,
                        int32_t numDelayElems, bool perSample, bool perChan) = 0;
  virtual void outputs() = 0;
  // Writes the current frame into the buffer (the system-object build's update).
  virtual void update() = 0;
};

// The floating-point cache for the data input's type (single or double, real or complex); null
// for other types.
ProgramableVFDlyYFcnCache *createFltptCache(const VFDlyArgs &args, TesStruct *S);
// The fixed-point cache (also for floating-point data while the host logs minimum and maximum
// values); null after a message.
ProgramableVFDlyYFcnCache *createFixptCache(const VFDlyArgs &args, TesStruct *S);

}  // namespace vardelay
