// The delay block's dialog and the sizes derived from it and from input 0. Nothing is cached:
// every reader looks at the record.
#pragma once

#include <dialog_values/dialog_values.h>
#include <tes.h>

#include <cstdint>

namespace delayline {

namespace param {
inline constexpr int kCount = 7;
inline constexpr int kDelayUnits = 0;       // 1 samples, 2 frames
inline constexpr int kDelays = 1;
inline constexpr int kICPerChannel = 2;     // check box
inline constexpr int kICPerElement = 3;     // check box
inline constexpr int kInitialConditions = 4;
inline constexpr int kResetMode = 5;        // 0 none, 1 rising, 2 falling, 3 either, 4 non-zero
inline constexpr int kInputProcessing = 6;  // 1 columns, 2 elements, 3 follow the frame status
}  // namespace param

inline constexpr int kUnitsFrames = 2;

using dialog_values::paramInt;  // first element truncated; 0 when empty or absent
using dialog_values::paramOn;   // non-zero check box
bool icIsCell(const TesStruct *S);
// The initial-condition values: parameter 4, or element 1 of its cell array.
const qyArray *icValues(const TesStruct *S);

int resetMode(const TesStruct *S);
bool hasReset(const TesStruct *S);  // reset mode set and input 1 connected
bool isEdgeReset(const TesStruct *S);
bool isMultiTaskingMultiRate(const TesStruct *S);
bool needsPortData(const TesStruct *S);

bool isInputFrameBased(const TesStruct *S, int port);
// Samples per channel per step and the channel count of input 0 (current sizes when variable).
void getFrameSizeAndChannels(const TesStruct *S, int *frameSize, int *chans);
bool isVariableSize(const TesStruct *S);

int numDelays(const TesStruct *S);
int32_t getDelayValue(const TesStruct *S, int i);

struct DelayProperties {
  bool allEqual = true;
  bool someShorterThanFrame = false;
  bool allWithinFrame = true;
  bool allBeyondFrame = true;
  int32_t commonDelay = 0;
};
DelayProperties getDelayProperties(const TesStruct *S, int frameSize);
// The frame layout serves a common delay that is a whole number of frames.
bool usesWholeFrames(const TesStruct *S, const DelayProperties &d, int frameSize);

// The delay-line length in samples: the sum of the delays (times the channels for one shared
// delay); -1 when it does not fit int32.
int64_t delayLineWidth(const TesStruct *S, int frameSize, int chans);
// Channels whose delay exceeds the frame (the ring positions needed).
int longChannels(const TesStruct *S, int frameSize);

}  // namespace delayline
