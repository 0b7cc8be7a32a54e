// The entry points of the scalar and vector quantizer decoders. Both have one method set, each in
// its own namespace; each build stamps out its own method table or exports from these macros, so
// that every deliverable still defines its own names.
#pragma once

// The method set, declared inside a decoder's namespace (tes.h).
#define CODEC_DECODER_METHODS                                                       \
  void mdlInitializeSizes(TesStruct *S);                                            \
  void mdlCheckParameters(TesStruct *S);                                            \
  void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);  \
  void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info); \
  void mdlSetDefaultPortDimensionInfo(TesStruct *S);                                \
  void mdlSetInputPortDataType(TesStruct *S, int port, int type);                   \
  void mdlSetOutputPortDataType(TesStruct *S, int port, int type);                  \
  void mdlSetDefaultPortDataTypes(TesStruct *S);                                    \
  void mdlSetWorkWidths(TesStruct *S);                                              \
  void mdlStart(TesStruct *S);                                                      \
  void mdlOutputs(TesStruct *S, int tid);                                           \
  void mdlProcessParameters(TesStruct *S);                                          \
  void mdlTerminate(TesStruct *S);                                                  \
  void mdlVELCG(TesStruct *S, void *codeGenHandle);

// The block build's method table (entry/block_definition.h, entry/stock_methods.h).
#define CODEC_DECODER_BLOCK(LIBRARY, NS)                                    \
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
         .mdlProcessParameters = mdlProcessParameters,                      \
         .mdlOutputs = mdlOutputs,                                          \
         .mdlTerminate = mdlTerminate,                                      \
         .mdlSetInputPortFrameData = entry::propagateInputFrameData,        \
         .mdlSetDefaultPortDimensionInfo = mdlSetDefaultPortDimensionInfo,  \
         .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,          \
         .mdlVELCG = mdlVELCG}};                                            \
    return block;                                                           \
  }

// The system-object build's exports (sysobj_entry/exports.h, sysobj_entry/forward.h,
// sysobj_entry/method_glue.h): each runs the method on the adaptor's record; terminate frees the
// run-time record.
#define CODEC_DECODER_SYSOBJ_EXPORTS(NS)                                                   \
  extern "C" {                                                                             \
  SYSOBJ_FORWARD(NS, mdlInitializeSizes)                                                   \
  SYSOBJ_FORWARD(NS, mdlCheckParameters)                                                   \
  void mdlInitializeSampleTimes(sysobj::SysObjAdaptorYFun *A) {                            \
    sysobj_entry::initializeSampleTimesInherited(A);                                       \
  }                                                                                        \
  SYSOBJ_FORWARD(NS, mdlSetInputPortDimensionInfo)                                         \
  SYSOBJ_FORWARD(NS, mdlSetOutputPortDimensionInfo)                                        \
  SYSOBJ_FORWARD(NS, mdlSetDefaultPortDimensionInfo)                                       \
  SYSOBJ_FORWARD(NS, mdlSetInputPortDataType)                                              \
  SYSOBJ_FORWARD(NS, mdlSetOutputPortDataType)                                             \
  SYSOBJ_FORWARD(NS, mdlSetDefaultPortDataTypes)                                           \
  bool mdlSetInputPortFrameData(sysobj::SysObjAdaptorYFun *A, int port, int frame) {       \
    return sysobj_entry::setInputPortFrameDataFormA(A, port, frame);                       \
  }                                                                                        \
  SYSOBJ_FORWARD(NS, mdlSetWorkWidths)                                                     \
  SYSOBJ_FORWARD(NS, mdlStart)                                                             \
  SYSOBJ_FORWARD(NS, mdlOutputs)                                                           \
  SYSOBJ_FORWARD(NS, mdlProcessParameters)                                                 \
  void mdlTerminate(sysobj::SysObjAdaptorYFun *A) { sysobj_entry::terminateFreeState(A); } \
  SYSOBJ_FORWARD(NS, mdlVELCG)                                                             \
  }
