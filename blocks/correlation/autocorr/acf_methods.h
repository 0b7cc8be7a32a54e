// The autocorrelation block's methods on the host record. autocorr_block.cpp lists them in the
// block build's method table; autocorr_sysobj.cpp exports them in the system-object build.
#pragma once

#include <tes.h>

namespace autocorr {

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetDefaultPortDimensionInfo(TesStruct *S);
void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetDefaultPortDataTypes(TesStruct *S);
void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetWorkWidths(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlTerminate(TesStruct *S);
void mdlVELCG(TesStruct *S, void *cgHandle);

// The maximum non-negative lag (0 when the parameter is empty).
double getMaxNonNegLag(TesStruct *S);

// Resolved word and fraction lengths of the product output and the accumulator (0, 0 for a mode
// not resolved; an internal-rule failure leaves the error status set).
void getAcfProductOutputWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
void getAcfAccumulatorWordFracLength(TesStruct *S, int *wordLength, int *fracLength);

}  // namespace autocorr
