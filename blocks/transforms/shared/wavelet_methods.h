// The method set of the forward and inverse wavelet blocks: each defines these methods on the
// host record in its own namespace (declared there with WAVELET_BLOCK_METHODS); the block build
// lists them in its method table, the system-object build exports them
// (wavelet_sysobj_exports.h).
#pragma once

#include <tes.h>

// mdlVELCG (method code 135) writes the tree of filter banks of the run-time record as loops.
#define WAVELET_BLOCK_METHODS                                                       \
  void mdlInitializeSizes(TesStruct *S);                                            \
  void mdlCheckParameters(TesStruct *S);                                            \
  void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);  \
  void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info); \
  void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId);             \
  void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId);            \
  void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity);        \
  void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity);       \
  void mdlSetWorkWidths(TesStruct *S);                                              \
  void mdlInitializeConditions(TesStruct *S);                                       \
  void mdlStart(TesStruct *S);                                                      \
  void mdlVEL(TesStruct *S);                                                        \
  void mdlVELCG(TesStruct *S, void *cgHandle);
