// Positions of the block's work vectors. One function computes them from the configuration;
// the work-width method, the initial conditions, the run-time caches and the code generator all
// find their vectors through it. Absent vectors have position -1.
#pragma once

#include <tes.h>

namespace firdecim {

struct WorkLayoutKey {
  bool directForm;   // structure 1 (every other accepted structure is 2)
  int phaseLength;   // m
  int decimFactor;   // D
  bool singleRate;   // rate option 1 or D == 1
  bool frameBased;
  bool fromPort;     // coefficients on input port 1
  bool accelerated;  // accelerated-kernel work vectors declared
};

struct WorkLayout {
  int phaseIdx = 0;
  int sums = 1;
  int coeffIdx = -1;
  int statesBuff = -1;
  int tapDelayIndex = -1;
  int outIdx = -1;
  int outBuff = -1;
  int polyphaseBuffer = -1;  // P: the anchor of the later positions
  int contextBuffer = -1;
  int flippedCoeffs = -1;
  int polyphaseSelector = -1;
  int count = 0;
  int anchor = 0;  // P, whether or not the polyphase buffer exists
};

WorkLayout workLayout(const WorkLayoutKey &key);
// The key of the block as its dialog and ports stand (accelerated from the predicates).
WorkLayoutKey workLayoutKey(TesStruct *S);
inline WorkLayout workLayout(TesStruct *S) { return workLayout(workLayoutKey(S)); }

int getPolyphaseBufferDWorkIndex(TesStruct *S);
int getStatesBuffDWorkIndex(TesStruct *S);
int getContextBufferDWorkIndex(TesStruct *S);
int getFlippedCoeffDWorkIndex(TesStruct *S);
int getPolyphaseSelectorDWorkIndex(TesStruct *S);

}  // namespace firdecim
