// The method set of the forward and inverse wavelet blocks, as a list of method names: each
// declares these methods on the host record in its own namespace (ENTRY_DECLARE_METHODS); the
// block build lists them in its method table, the system-object build exports them
// (wavelet_sysobj_exports.h).
#pragma once

#include <entry/method_set.h>
#include <tes.h>

// mdlVELCG (method code 135) writes the tree of filter banks of the run-time record as loops.
#define WAVELET_BLOCK_METHODS                                                                       \
  mdlInitializeSizes, mdlCheckParameters, mdlSetInputPortDimensionInfo, mdlSetOutputPortDimensionInfo, \
      mdlSetInputPortDataType, mdlSetOutputPortDataType, mdlSetInputPortComplexSignal,                 \
      mdlSetOutputPortComplexSignal, mdlSetWorkWidths, mdlInitializeConditions, mdlStart, mdlVEL,      \
      mdlVELCG
