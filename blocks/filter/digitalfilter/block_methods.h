// The digital filter block's methods, one file per concern; digitalfilter_block.cpp lists them
// in the block's method table.
#pragma once

#include <tes.h>

namespace digitalfilter {

// Dialog parameter checks (method code 112).
void mdlCheckParameters(TesStruct *S);

// Sizes and port propagation.
void mdlInitializeSizes(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetDefaultPortDataTypes(TesStruct *S);
void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity);

// Work vectors and run-time parameters, with the upgrade warnings.
void mdlSetWorkWidths(TesStruct *S);
void reportUpgradeIssues(TesStruct *S);

// Initial conditions and tuning.
void mdlInitializeConditions(TesStruct *S);
void mdlProcessParameters(TesStruct *S);

// Start: the run-time cache.
void mdlStart(TesStruct *S);

// Code generation (method code 135), in codegen/.
void mdlVELCG(TesStruct *S, void *hostData);

}  // namespace digitalfilter
