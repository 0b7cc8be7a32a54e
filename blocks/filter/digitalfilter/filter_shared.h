// Readers of the digital filter's dialog and input layout that other filter blocks share (the
// biquad, CIC and code generators): frame status, channels and frame length of input port 0, and
// a few single-parameter tests. Header only, so that every deliverable carries its own copy.
#pragma once

#include <DSPTesCommon.h>
#include <entry/dialog_params.h>
#include <qy.h>
#include <tes.h>

namespace digitalfilter {

// Input processing (dialog parameter 13): 1 frame based, 3 inherited from the port's frame data.
inline bool isFrameBased(TesStruct *S, int port) {
  const int mode = entry::getIntParam(S, 13);
  if (mode == 3) return tqGetInputPortFrameData(S, port) == 1;
  return mode == 1;
}

// Channels of input port 0: columns when frameBased, else the width. frameBased is the calling
// block's own test (the biquad block reads its input processing at another position).
template <class FrameTest>
int getNumChannels(TesStruct *S, FrameTest frameBased) {
  if (frameBased(S, 0)) {
    int samples = 1, channels = 1;
    DSPTesCommon::getInportSamplesAndChannels(S, 0, &samples, &channels);
    return channels;
  }
  return tqGetInputPortWidth(S, 0);
}

// Samples per frame of input port 0: rows when frameBased, else 1.
template <class FrameTest>
int getFrameLength(TesStruct *S, FrameTest frameBased) {
  if (frameBased(S, 0)) {
    int samples = 1, channels = 1;
    DSPTesCommon::getInportSamplesAndChannels(S, 0, &samples, &channels);
    return samples;
  }
  return 1;
}

inline int getNumChannels(TesStruct *S) { return getNumChannels(S, isFrameBased); }
inline int getFrameLength(TesStruct *S) { return getFrameLength(S, isFrameBased); }

// Dialog parameter 1 as an integer (the biquad block keeps its structure there).
inline int getFilterStructureCode(const TesStruct *S) { return entry::getIntParam(S, 1); }

// Dialog parameter 4 equals 1.0 (compared as a double).
inline bool isScaleValueFlagParamOne(const TesStruct *S) {
  const qyArray *p = tqGetYFcnParam(S, 4);
  return p && qyGetNumberOfElements(p) > 0 && qyGetScalar(p) == 1.0;
}

// Dialog parameter 13 equals 1 (columns as channels).
inline bool isColumnsAsChannels(const TesStruct *S) { return entry::getIntParam(S, 13) == 1; }

}  // namespace digitalfilter
