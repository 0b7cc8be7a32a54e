// The method set of the substitution, LDL' and LU blocks: each defines these methods on the host
// record in its own namespace (declared there with LINALG_MATRIX_BLOCK_METHODS), and its two
// builds list them the same way (matrix_block_builds.h).
#pragma once

#include <tes.h>

#define LINALG_MATRIX_BLOCK_METHODS                                                 \
  void mdlInitializeSizes(TesStruct *S);                                            \
  void mdlCheckParameters(TesStruct *S);                                            \
  void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);  \
  void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info); \
  void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity);        \
  void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity);       \
  void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId);             \
  void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId);            \
  void mdlSetDefaultPortDataTypes(TesStruct *S);                                    \
  void mdlSetWorkWidths(TesStruct *S);                                              \
  void mdlStart(TesStruct *S);                                                      \
  void mdlOutputs(TesStruct *S, int tid);                                           \
  void mdlTerminate(TesStruct *S);                                                  \
  void mdlVELCG(TesStruct *S, void *hostData);
