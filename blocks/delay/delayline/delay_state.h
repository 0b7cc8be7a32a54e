// The delay block's own state record, kept in the instance's user data.
#pragma once

#include <cstdint>

namespace DSPTesCommon {
class EventPort;
}

namespace delayline {

struct DelayState {
  DSPTesCommon::EventPort *resetPort;  // owned; null without a reset input
  int32_t *delays;  // per-channel delays in samples, or &commonDelay (not advanced) when all equal
  void *icData;
  void *buffer;
  int32_t nChans;
  int32_t frameSize;
  int32_t bytesPerElement;
  int32_t commonDelay;
  int32_t portDataDWork;
  int32_t resetBytesPerElement;
  int32_t circBufIdxWidth;
  int32_t icCopyMode;
  int32_t dataSampleTimeIndex;
  int32_t resetSampleTimeIndex;
  bool allEqual;
  bool wholeFrames;
  bool allWithinFrame;
  bool allBeyondFrame;
  bool someShorterThanFrame;
  bool hasReset;
  // Beyond the layout fields: the IC element count (so no fill reads past it), the frame-layout
  // copy mode, and, for a variable-size input, the channel count first seen.
  int32_t icCount;
  int32_t frameCopyMode;
  int32_t firstChans;
};

}  // namespace delayline
