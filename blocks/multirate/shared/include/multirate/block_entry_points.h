// The method set of the multirate blocks (FIR decimation, interpolation, rate conversion, CIC), as
// lists of method names: each block declares the common list and the groups it has in its own
// namespace, and its build's method table lists the same, so that every deliverable still
// defines its own names.
#pragma once

#include <entry/method_set.h>

// The methods every multirate block has (tes.h), for ENTRY_DECLARE_METHODS inside the block's
// namespace and ENTRY_BLOCK_DEFINITION in its build (entry/method_set.h).
#define MULTIRATE_BLOCK_METHODS                                                                   \
  mdlCheckParameters, mdlInitializeSizes, mdlInitializeSampleTimes, mdlSetInputPortDimensionInfo, \
      mdlSetOutputPortDimensionInfo, mdlSetInputPortFrameData, mdlSetInputPortComplexSignal,      \
      mdlSetOutputPortComplexSignal, mdlSetInputPortDataType, mdlSetOutputPortDataType,           \
      mdlSetDefaultPortDataTypes, mdlSetWorkWidths, mdlStart, mdlInitializeConditions, mdlOutputs, \
      mdlTerminate, mdlVELCG

// Rate propagation: the blocks whose port rates differ set the port sample times and the
// default dimensions themselves.
#define MULTIRATE_RATE_PROPAGATION_METHODS \
  mdlSetDefaultPortDimensionInfo, mdlSetInputPortSampleTime, mdlSetOutputPortSampleTime

// Tunable coefficients and a separate state update (the FIR decimator and interpolator).
#define MULTIRATE_TUNABLE_UPDATE_METHODS mdlProcessParameters, mdlUpdate

// Loading references the feature objects through their link anchor; the flags themselves are
// read at every use.
#define MULTIRATE_LINK_FEATURES                                                           \
  namespace {                                                                             \
  [[maybe_unused]] const bool kFeaturesLinked =                                           \
      (TsFeature::ifLinkerFailsAddtoYourModuleDependencies_ts_feature(), true);           \
  }
