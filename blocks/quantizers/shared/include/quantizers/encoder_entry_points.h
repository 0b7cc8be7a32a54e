// The entry points of the scalar and vector quantizer encoders. Both have one method set, each in
// its own namespace; each build stamps out its own method table or exports from these macros, so
// that every deliverable still defines its own names. Outputs and terminate run and delete the
// run-time cache; parameter processing refreshes it (quantizers/tunable_cache.h).
#pragma once

// The method set, declared inside an encoder's namespace (tes.h).
#define QUANTIZER_ENCODER_METHODS                                                   \
  void mdlInitializeSizes(TesStruct *S);                                            \
  void mdlCheckParameters(TesStruct *S);                                            \
  void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);  \
  void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info); \
  void mdlSetDefaultPortDimensionInfo(TesStruct *S);                                \
  void mdlSetInputPortDataType(TesStruct *S, int port, int type);                   \
  void mdlSetOutputPortDataType(TesStruct *S, int port, int type);                  \
  void mdlSetDefaultPortDataTypes(TesStruct *S);                                    \
  void mdlSetInputPortFrameData(TesStruct *S, int port, int frame);                 \
  void mdlSetWorkWidths(TesStruct *S);                                              \
  void mdlStart(TesStruct *S);                                                      \
  void mdlVELCG(TesStruct *S, void *cgHandle);

// The block build's method table (entry/block_definition.h, entry/stock_methods.h).
#define QUANTIZER_ENCODER_BLOCK(LIBRARY, NS)                                \
  const entry::BlockDefinition &entry::thisBlock() {                        \
    using namespace NS;                                                     \
    static const BlockDefinition block{                                     \
        LIBRARY,                                                            \
        {.mdlInitializeSizes = mdlInitializeSizes,                          \
         .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,      \
         .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,    \
         .mdlSetInputPortDataType = mdlSetInputPortDataType,                \
         .mdlSetOutputPortDataType = mdlSetOutputPortDataType,              \
         .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited, \
         .mdlSetWorkWidths = mdlSetWorkWidths,                              \
         .mdlStart = mdlStart,                                              \
         .mdlCheckParameters = mdlCheckParameters,                          \
         .mdlProcessParameters = quantizers::forwardProcessParameters,      \
         .mdlSetInputPortFrameData = mdlSetInputPortFrameData,              \
         .mdlSetDefaultPortDimensionInfo = mdlSetDefaultPortDimensionInfo,  \
         .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,          \
         .mdlVELCG = mdlVELCG}};                                            \
    return block;                                                           \
  }

// The system-object build's exports (sysobj_entry/exports.h, sysobj_entry/forward.h,
// sysobj_entry/method_glue.h): each runs the method on the adaptor's record.
#define QUANTIZER_ENCODER_SYSOBJ_EXPORTS(NS)                                                       \
  extern "C" {                                                                                     \
  SYSOBJ_FORWARD(NS, mdlInitializeSizes)                                                           \
  SYSOBJ_FORWARD(NS, mdlCheckParameters)                                                           \
  void mdlInitializeSampleTimes(sysobj::SysObjAdaptorYFun *A) {                                    \
    sysobj_entry::initializeSampleTimesInherited(A);                                               \
  }                                                                                                \
  SYSOBJ_FORWARD(NS, mdlSetInputPortDimensionInfo)                                                 \
  SYSOBJ_FORWARD(NS, mdlSetOutputPortDimensionInfo)                                                \
  SYSOBJ_FORWARD(NS, mdlSetDefaultPortDimensionInfo)                                               \
  SYSOBJ_FORWARD(NS, mdlSetInputPortDataType)                                                      \
  SYSOBJ_FORWARD(NS, mdlSetOutputPortDataType)                                                     \
  SYSOBJ_FORWARD(NS, mdlSetDefaultPortDataTypes)                                                   \
  bool mdlSetInputPortFrameData(sysobj::SysObjAdaptorYFun *A, int port, int frame) {               \
    NS::mdlSetInputPortFrameData(sysobj::recordOf(A), port, frame);                                \
    return true;                                                                                   \
  }                                                                                                \
  SYSOBJ_FORWARD(NS, mdlSetWorkWidths)                                                             \
  SYSOBJ_FORWARD(NS, mdlStart)                                                                     \
  void mdlOutputs(sysobj::SysObjAdaptorYFun *A, int /*tid*/) { sysobj_entry::outputsRunCache(A); } \
  void mdlProcessParameters(sysobj::SysObjAdaptorYFun *A) {                                        \
    quantizers::forwardProcessParameters(sysobj::recordOf(A));                                     \
  }                                                                                                \
  void mdlTerminate(sysobj::SysObjAdaptorYFun *A) { sysobj_entry::terminateDeleteCache(A); }       \
  SYSOBJ_FORWARD(NS, mdlVELCG)                                                                     \
  }
