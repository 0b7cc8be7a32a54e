// The biquad block's methods on the host record, one file per concern. biquad_block.cpp lists
// them in the block build's method table; sosfilter_sysobj.cpp exports them in the
// system-object build.
#pragma once

#include <tes.h>

namespace biquad {

// Parameter checks.
void mdlCheckParameters(TesStruct *S);

// Sizes and port propagation.
void mdlInitializeSizes(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetDefaultPortDimensionInfo(TesStruct *S);
void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetDefaultPortDataTypes(TesStruct *S);
void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity);
void biquadSetInputPortDimensionsMode(TesStruct *S, int port, int mode);

// Work vectors and run-time parameters; the refresh of the coefficient parameters after tuning.
void mdlSetWorkWidths(TesStruct *S);
void refreshBiquadRunTimeParams(TesStruct *S);
// The number of work vectors the block declares (the system-object build appends its own).
int numBlockDWorks(TesStruct *S);

// Run time.
void mdlStart(TesStruct *S);
void mdlInitializeConditions(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlUpdate(TesStruct *S, int tid);
void mdlTerminate(TesStruct *S);

}  // namespace biquad
