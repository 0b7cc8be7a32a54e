// The entry points of the uniform encoder and decoder: the quantizers' common pieces
// (quantizers/entry_points.h) and the uniform blocks' own. They keep nothing between calls.
#pragma once

#include <quantizers/entry_points.h>

// The method set, declared inside the block's namespace (tes.h).
#define CODEC_UNIFORM_METHODS QUANTIZER_COMMON_METHODS, mdlOutputs, mdlVEL

// The host has no rule that gives an output the input's dimensions and complexity, so the block
// build proposes them itself (codec/codec_messages.h).
#define CODEC_UNIFORM_STOCK_METHODS(m)                                    \
  QUANTIZER_COMMON_STOCK_METHODS(m)                                       \
  m.mdlSetInputPortDimensionInfo = codec::mirrorInputDims;                \
  m.mdlSetOutputPortDimensionInfo = codec::mirrorOutputDims;              \
  m.mdlTerminate = [](TesStruct *) {};                                    \
  m.mdlSetInputPortComplexSignal = codec::mirrorInputComplexity;          \
  m.mdlSetOutputPortComplexSignal = codec::mirrorOutputComplexity;

// The block build's method table.
#define CODEC_UNIFORM_BLOCK(LIBRARY, NS) \
  ENTRY_BLOCK_DEFINITION(LIBRARY, NS, CODEC_UNIFORM_STOCK_METHODS, CODEC_UNIFORM_METHODS)

// The system-object build's exports; the runtime gives the output the input's dimensions and
// complexity.
#define CODEC_UNIFORM_SYSOBJ_EXPORTS(NS)                                                 \
  extern "C" {                                                                           \
  QUANTIZER_COMMON_SYSOBJ_EXPORTS(NS)                                                    \
  SYSOBJ_FORWARD(NS, mdlOutputs)                                                         \
  SYSOBJ_FORWARD(NS, mdlVEL)                                                             \
  void mdlTerminate(sysobj::SysObjAdaptorYFun *A) { sysobj_entry::terminateNothing(A); } \
  }
