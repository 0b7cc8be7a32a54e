// Positions of the block's work vectors: the vectors that exist follow one another in a fixed
// order, each present under its own condition. The work-width method, the run time and the code
// generator reach every vector through this one table (-1: absent).
#pragma once

#include <tes.h>

namespace firinterp {

struct WorkConditions {
  bool multirate;          // rate option 2 and L != 1
  bool elementsAsChannels;
  bool coeffsFromPort;
  bool crlFlag;            // function replacement in generated code
  bool acceleratedLayout;  // useAcceleratedSimulation or useAcceleratedKernels
  bool acceleratedFlag;    // the accelerated kernel library at 1
  int phaseLength;         // P
};

struct WorkLayout {
  int count = 0;
  int outBuff = -1, readIdx = -1, wrtBufIdx = -1;
  int tapDelayBuff = -1, tapDelayIndex = -1, polyphaseBuffer = -1;
  int revCoef = -1, transCoef = -1, revTransCoef = -1;
  int contextBuffer = -1, grainSize = -1, flippedCoeffs = -1;
  int interpolatorLib = -1;
};

WorkLayout workLayout(const WorkConditions &c);
WorkConditions workConditions(TesStruct *S);
inline WorkLayout workLayout(TesStruct *S) { return workLayout(workConditions(S)); }

}  // namespace firinterp
