// The entry points of the uniform encoder and decoder. Both have one method set, each in its own
// namespace; each build stamps out its own method table or exports from these macros, so that
// every deliverable still defines its own names.
#pragma once

// The method set, declared inside the block's namespace (tes.h).
#define CODEC_UNIFORM_METHODS                                      \
  void mdlInitializeSizes(TesStruct *S);                           \
  void mdlCheckParameters(TesStruct *S);                           \
  void mdlSetInputPortDataType(TesStruct *S, int port, int type);  \
  void mdlSetOutputPortDataType(TesStruct *S, int port, int type); \
  void mdlSetWorkWidths(TesStruct *S);                             \
  void mdlOutputs(TesStruct *S, int tid);                          \
  void mdlVEL(TesStruct *S);                                       \
  void mdlVELCG(TesStruct *S, void *codeGenHandle);

// The block build's method table (codec/codec_messages.h, entry/block_definition.h,
// entry/stock_methods.h). The host has no rule that gives an output the input's dimensions and
// complexity, so the block build proposes them itself.
#define CODEC_UNIFORM_BLOCK(LIBRARY, NS)                                    \
  const entry::BlockDefinition &entry::thisBlock() {                        \
    using namespace NS;                                                     \
    static const BlockDefinition block{                                     \
        LIBRARY,                                                            \
        {.mdlInitializeSizes = mdlInitializeSizes,                          \
         .mdlSetInputPortDimensionInfo = codec::mirrorInputDims,            \
         .mdlSetOutputPortDimensionInfo = codec::mirrorOutputDims,          \
         .mdlSetInputPortDataType = mdlSetInputPortDataType,                \
         .mdlSetOutputPortDataType = mdlSetOutputPortDataType,              \
         .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited, \
         .mdlSetWorkWidths = mdlSetWorkWidths,                              \
         .mdlVEL = mdlVEL,                                                  \
         .mdlCheckParameters = mdlCheckParameters,                          \
         .mdlOutputs = mdlOutputs,                                          \
         .mdlTerminate = [](TesStruct *) {},                                \
         .mdlSetInputPortComplexSignal = codec::mirrorInputComplexity,      \
         .mdlSetOutputPortComplexSignal = codec::mirrorOutputComplexity,    \
         .mdlVELCG = mdlVELCG}};                                            \
    return block;                                                           \
  }

// The system-object build's exports (sysobj_entry/exports.h, sysobj_entry/forward.h,
// sysobj_entry/method_glue.h): each runs the method on the adaptor's record. The runtime gives
// the output the input's dimensions and complexity.
#define CODEC_UNIFORM_SYSOBJ_EXPORTS(NS)                                                 \
  extern "C" {                                                                           \
  SYSOBJ_FORWARD(NS, mdlInitializeSizes)                                                 \
  SYSOBJ_FORWARD(NS, mdlCheckParameters)                                                 \
  void mdlInitializeSampleTimes(sysobj::SysObjAdaptorYFun *A) {                          \
    sysobj_entry::initializeSampleTimesInherited(A);                                     \
  }                                                                                      \
  SYSOBJ_FORWARD(NS, mdlSetInputPortDataType)                                            \
  SYSOBJ_FORWARD(NS, mdlSetOutputPortDataType)                                           \
  SYSOBJ_FORWARD(NS, mdlSetWorkWidths)                                                   \
  SYSOBJ_FORWARD(NS, mdlOutputs)                                                         \
  void mdlTerminate(sysobj::SysObjAdaptorYFun *A) { sysobj_entry::terminateNothing(A); } \
  SYSOBJ_FORWARD(NS, mdlVEL)                                                             \
  SYSOBJ_FORWARD(NS, mdlVELCG)                                                           \
  }
