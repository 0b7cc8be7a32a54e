// The counter's run-time record, held in the instance's user data from work widths to terminate.
#pragma once

#include <DSPTesCommon.h>
#include <tes.h>

#include <cstdint>

namespace counter {

using CounterKernel = void (*)(TesStruct *S);

struct CounterState {
  DSPTesCommon::EventPort *clockPort;  // null when free running
  DSPTesCommon::EventPort *resetPort;  // null unless resetActive
  CounterKernel kernel;
  uint32_t direction;  // 1 up, anything else down
  uint32_t countEvent;
  uint32_t counterSize;
  uint32_t outputMode;
  bool resetActive;
  uint32_t frameLength;
  uint32_t numHitValues;  // elements of the hit-value list; 0 when the list is empty
  uint32_t maxCountRtpIndex;
  uint32_t hitValueRtpIndex;
};

inline CounterState *stateOf(const TesStruct *S) { return static_cast<CounterState *>(tqGetUserData(S)); }

// The kernel for the count type (3, 5, 7 or 0), the count output type (0..7) and the hit output
// type (8 boolean or 0 double), as the block picks it at start.
CounterKernel pickKernel(int countType, int countOutputType, bool hitIsBoolean);

}  // namespace counter
