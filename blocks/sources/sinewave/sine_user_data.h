// The sine wave block's run-time record, kept in the instance's user data from the work-width
// method to terminate (zero-filled tsCalloc storage, freed with tsFree).
#pragma once

#include <tes.h>

#include <cstdint>

namespace sinewave {

using SineOutputRoutine = void (*)(TesStruct *S);

struct SineUserData {
  int32_t width;            // output port 0 width
  int32_t samplesPerFrame;  // 1 in continuous mode
  int32_t numChannels;      // width / samplesPerFrame
  double phaseStepPerHz;    // Ts * 2 pi / samplesPerFrame
  int32_t ampIsVector;
  int32_t freqIsVector;
  int32_t phaseIsVector;
  int32_t numTables;        // max(nF, nP)
  SineOutputRoutine outputRoutine;
};

inline SineUserData *userDataOf(const TesStruct *S) { return static_cast<SineUserData *>(tqGetUserData(S)); }

// The output routine for the mode, data type and complexity (null with a message raised).
SineOutputRoutine selectSineOutputRoutine(TesStruct *S, const SineUserData &rec);

}  // namespace sinewave
