// The method set of the substitution, LDL' and LU blocks, as a list of method names: each declares
// these methods on the host record in its own namespace (ENTRY_DECLARE_METHODS), and its two
// builds list them the same way (matrix_block_builds.h).
#pragma once

#include <entry/method_set.h>
#include <tes.h>

#define LINALG_MATRIX_BLOCK_METHODS                                                                \
  mdlInitializeSizes, mdlCheckParameters, mdlSetInputPortDimensionInfo, mdlSetOutputPortDimensionInfo, \
      mdlSetInputPortComplexSignal, mdlSetOutputPortComplexSignal, mdlSetInputPortDataType,          \
      mdlSetOutputPortDataType, mdlSetDefaultPortDataTypes, mdlSetWorkWidths, mdlStart, mdlOutputs,  \
      mdlTerminate, mdlVELCG
