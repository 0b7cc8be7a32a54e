// How the delay input relates to the data input: multi-tap detection, the per-sample and
// per-channel layout flags, and the single-delay dimension check.
#pragma once

#include <tes.h>

namespace vardelay {

// Dimensions of one port as compiled, with the shape flags the check needs.
struct SignalDimsDesc {
  int numDims = 0;
  const int *dims = nullptr;
  int width = 0;
  bool isScalar = false;
  bool isVector = false;  // one dimension, or two with one of them 1
  bool isRowVector = false;
  bool isColVector = false;
  bool isFullMatrix = false;
  void recompute();
  static SignalDimsDesc ofInput(const TesStruct *S, int port);
};

bool isMultiTapDelay(TesStruct *S);
// Delays per channel (1 unless multi-tap; -1 while the data input's columns are unresolved).
int getNumTapsPerChannel(TesStruct *S);

struct DelayLayout {
  bool perSample = false;
  bool perChan = false;
};
DelayLayout getDelayLayoutFlags(TesStruct *S);

// Raises the message of the first rule the delay input breaks.
void checkDelayInputDims(TesStruct *S, SignalDimsDesc data, SignalDimsDesc delay, bool frameBased);
// The compile-time check of the delay input against the data input (single delays and
// multi-tap).
void checkDelayInputLayout(TesStruct *S);
// The multi-tap rules on given sizes of the data (rows, columns) and of the delay input (its
// delayDims dimensions), as a step of variable-size signals has them.
void checkMultiTapDelayDims(TesStruct *S, const int *data, const int *delay, int delayDims, int taps);

}  // namespace vardelay
