// The entry points of the scalar and vector quantizer decoders: the quantizers' common pieces
// (quantizers/entry_points.h) and the decoders' own. Terminate frees the run-time record.
#pragma once

#include <quantizers/entry_points.h>

// The method set, declared inside a decoder's namespace (tes.h).
#define CODEC_DECODER_METHODS \
  QUANTIZER_COMMON_METHODS, QUANTIZER_PORT_RULE_METHODS, mdlOutputs, mdlProcessParameters, mdlTerminate

#define CODEC_DECODER_STOCK_METHODS(m) \
  QUANTIZER_COMMON_STOCK_METHODS(m)    \
  m.mdlSetInputPortFrameData = entry::propagateInputFrameData;

// The block build's method table.
#define CODEC_DECODER_BLOCK(LIBRARY, NS) \
  ENTRY_BLOCK_DEFINITION(LIBRARY, NS, CODEC_DECODER_STOCK_METHODS, CODEC_DECODER_METHODS)

// The system-object build's exports.
#define CODEC_DECODER_SYSOBJ_EXPORTS(NS)                                                   \
  extern "C" {                                                                             \
  QUANTIZER_COMMON_SYSOBJ_EXPORTS(NS)                                                      \
  QUANTIZER_PORT_RULE_SYSOBJ_EXPORTS(NS)                                                   \
  bool mdlSetInputPortFrameData(sysobj::SysObjAdaptorYFun *A, int port, int frame) {       \
    return sysobj_entry::setInputPortFrameDataFormA(A, port, frame);                       \
  }                                                                                        \
  SYSOBJ_FORWARD(NS, mdlOutputs)                                                           \
  SYSOBJ_FORWARD(NS, mdlProcessParameters)                                                 \
  void mdlTerminate(sysobj::SysObjAdaptorYFun *A) { sysobj_entry::terminateFreeState(A); } \
  }
