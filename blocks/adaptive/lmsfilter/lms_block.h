// The LMS filter block's methods on the host record, one file per concern. lmsfilter_block.cpp
// lists them in the block build's method table; lmsfilter_sysobj.cpp exports them in the
// system-object build.
#pragma once

#include <tes.h>

namespace lms {

// Parameter checks.
void mdlCheckParameters(TesStruct *S);
void checkInitialWeights(TesStruct *S);

// Sizes and propagation.
void mdlInitializeSizes(TesStruct *S);
void mdlInitializeSampleTimes(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetDefaultPortDimensionInfo(TesStruct *S);
void lmsSetInputPortDimensionsMode(TesStruct *S, int port, int mode);
void mdlSetInputPortFrameData(TesStruct *S, int port, int frame);
void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetDefaultPortDataTypes(TesStruct *S);

// Input 0 takes the fixed-point types: fixed point, or a built-in integer, which is fixed point
// of its width with fraction length 0 (a scaled double keeps its own rules).
bool takesFixedPointTypes(TesStruct *S);
// Data types of the step size, the leakage factor, the weights and the first accumulator.
void getMuLeakageDataTypes(TesStruct *S, int *muType, int *leakageType);
int getWeightsDataType(TesStruct *S);
int getAccumulatorDataType(TesStruct *S);
// Word and fraction length of one product or accumulator setting (mode 0 the parameters, 2
// input 0's, 3 for the accumulators the "product output" setting's; else 0 and 0).
void resolveSetting(TesStruct *S, int modeIndex, int *wordLength, int *fracLength);
// Word and fraction length of the weights setting (0 and 0 for an unresolved mode).
void weightsLengths(TesStruct *S, int *wordLength, int *fracLength);
// True for the weights modes that name a type (0 the dialog's, 2 input 0's, 4 the accumulator's).
bool weightsModeNamesType(TesStruct *S);

// Work vectors, run-time parameters and the run time.
void mdlSetWorkWidths(TesStruct *S);
bool usesScratchBuffer(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlInitializeConditions(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlProcessParameters(TesStruct *S);
void mdlTerminate(TesStruct *S);
// The floating-point or fixed-point path of this instance.
bool usesFloatingPointPath(TesStruct *S);

}  // namespace lms
