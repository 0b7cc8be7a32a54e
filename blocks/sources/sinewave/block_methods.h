// The sine wave block's methods on the host record, listed in sinewave_block.cpp, and the
// run-time set-up operations they share.
#pragma once

#include <tes.h>

namespace sinewave {

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlInitializeSampleTimes(TesStruct *S);
void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetWorkWidths(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlInitializeConditions(TesStruct *S);
void mdlProcessParameters(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlTerminate(TesStruct *S);
void mdlVELCG(TesStruct *S, void *cgHandle);

// State set-up for a time t (seconds): trigonometric phases, differential phasors, table
// positions (atStart: called from start rather than on re-enable).
void initTrigState(TesStruct *S, double t);
void initDiffState(TesStruct *S, double t);
void initTableState(TesStruct *S, double t, bool atStart);

// The largest frequency element (signed comparison, first maximum) goes to the host.
void reportMaxFrequency(TesStruct *S);

// The time of the task running the block's first sample time (task 0 when out of range).
double currentTaskTime(const TesStruct *S);

}  // namespace sinewave
