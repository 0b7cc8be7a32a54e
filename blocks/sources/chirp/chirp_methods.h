// The chirp source's methods, shared by the block build and the system-object build.
#pragma once

#include <tes.h>

namespace chirp {

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlInitializeSampleTimes(TesStruct *S);
void mdlSetWorkWidths(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlInitializeConditions(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlProcessParameters(TesStruct *S);
void mdlVEL(TesStruct *S);
void mdlTerminate(TesStruct *S);
void mdlVELCG(TesStruct *S, void *cgHandle);

// The dialog values generated code is built from; false after a parameter view reported.
struct ChirpSettings {
  int kind = 1, mode = 1, samplesPerFrame = 1;
  bool single = false;
  double f0 = 0, f1 = 0, tg = 0, sweep = 0, ts = 0;
};
bool readChirpSettings(TesStruct *S, ChirpSettings *c);

}  // namespace chirp
