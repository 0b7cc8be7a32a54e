// The method set of the multirate blocks (FIR decimation, interpolation, rate conversion, CIC) and
// the block build's method table. Each block declares the methods in its own namespace from these
// macros and stamps out its table with MULTIRATE_BLOCK_DEFINITION, so that every deliverable still
// defines its own names; what a block has beyond the common set it states by the group options.
#pragma once

// The methods every multirate block has, declared inside its namespace (tes.h).
#define MULTIRATE_BLOCK_METHODS                                                       \
  void mdlCheckParameters(TesStruct *S);                                              \
  void mdlInitializeSizes(TesStruct *S);                                              \
  void mdlInitializeSampleTimes(TesStruct *S);                                        \
  void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);    \
  void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);   \
  void mdlSetInputPortFrameData(TesStruct *S, int port, int frame);                   \
  void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity);          \
  void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity);         \
  void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId);               \
  void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId);              \
  void mdlSetDefaultPortDataTypes(TesStruct *S);                                      \
  void mdlSetWorkWidths(TesStruct *S);                                                \
  void mdlStart(TesStruct *S);                                                        \
  void mdlInitializeConditions(TesStruct *S);                                         \
  void mdlOutputs(TesStruct *S, int tid);                                             \
  void mdlTerminate(TesStruct *S);                                                    \
  void mdlVELCG(TesStruct *S, void *velBlock);

// Rate propagation: the blocks whose port rates differ set the port sample times and the
// default dimensions themselves.
#define MULTIRATE_RATE_PROPAGATION_METHODS                                                 \
  void mdlSetDefaultPortDimensionInfo(TesStruct *S);                                       \
  void mdlSetInputPortSampleTime(TesStruct *S, int port, double period, double offset);    \
  void mdlSetOutputPortSampleTime(TesStruct *S, int port, double period, double offset);

// Tunable coefficients and a separate state update (the FIR decimator and interpolator).
#define MULTIRATE_TUNABLE_UPDATE_METHODS \
  void mdlProcessParameters(TesStruct *S); \
  void mdlUpdate(TesStruct *S, int tid);

// Group options of MULTIRATE_BLOCK_DEFINITION: a block has the group's methods or not.
#define MULTIRATE_WITH(...) __VA_ARGS__
#define MULTIRATE_WITHOUT(...)

// The block build's method table (entry/block_definition.h). RATE_PROPAGATION and
// TUNABLE_UPDATE are MULTIRATE_WITH or MULTIRATE_WITHOUT, for the two groups above.
#define MULTIRATE_BLOCK_DEFINITION(LIBRARY, NS, RATE_PROPAGATION, TUNABLE_UPDATE)                     \
  const entry::BlockDefinition &entry::thisBlock() {                                                \
    using namespace NS;                                                                             \
    static const BlockDefinition block{                                                             \
        LIBRARY,                                                                                    \
        {.mdlInitializeSizes = mdlInitializeSizes,                                                  \
         .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,                              \
         .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,                            \
         .mdlSetInputPortDataType = mdlSetInputPortDataType,                                        \
         .mdlSetOutputPortDataType = mdlSetOutputPortDataType,                                      \
         .mdlInitializeSampleTimes = mdlInitializeSampleTimes,                                      \
         RATE_PROPAGATION(.mdlSetInputPortSampleTime = mdlSetInputPortSampleTime,                   \
                          .mdlSetOutputPortSampleTime = mdlSetOutputPortSampleTime, )               \
         .mdlSetWorkWidths = mdlSetWorkWidths,                                                      \
         .mdlInitializeConditions = mdlInitializeConditions,                                        \
         .mdlStart = mdlStart,                                                                      \
         .mdlCheckParameters = mdlCheckParameters,                                                  \
         TUNABLE_UPDATE(.mdlProcessParameters = mdlProcessParameters, )                             \
         .mdlOutputs = mdlOutputs,                                                                  \
         TUNABLE_UPDATE(.mdlUpdate = mdlUpdate, )                                                   \
         .mdlTerminate = mdlTerminate,                                                              \
         .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,                              \
         .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,                            \
         .mdlSetInputPortFrameData = mdlSetInputPortFrameData,                                      \
         RATE_PROPAGATION(.mdlSetDefaultPortDimensionInfo = mdlSetDefaultPortDimensionInfo, )       \
         .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,                                  \
         .mdlVELCG = mdlVELCG}};                                                                    \
    return block;                                                                                   \
  }

// Loading references the feature objects through their link anchor; the flags themselves are
// read at every use.
#define MULTIRATE_LINK_FEATURES                                                           \
  namespace {                                                                             \
  [[maybe_unused]] const bool kFeaturesLinked =                                           \
      (TsFeature::ifLinkerFailsAddtoYourModuleDependencies_ts_feature(), true);           \
  }
