// The entry points of the scalar and vector quantizer encoders: the quantizers' common pieces
// (quantizers/entry_points.h) and the encoders' own. Outputs and terminate run and delete the
// run-time cache; parameter processing refreshes it (quantizers/tunable_cache.h); the frame
// status follows input 0 (quantizers/encoder_shape.h).
#pragma once

#include <quantizers/encoder_shape.h>
#include <quantizers/entry_points.h>

// The method set, declared inside an encoder's namespace (tes.h).
#define QUANTIZER_ENCODER_METHODS QUANTIZER_COMMON_METHODS, QUANTIZER_PORT_RULE_METHODS

#define QUANTIZER_ENCODER_STOCK_METHODS(m)                         \
  QUANTIZER_COMMON_STOCK_METHODS(m)                                \
  m.mdlProcessParameters = quantizers::forwardProcessParameters;   \
  m.mdlSetInputPortFrameData = quantizers::setEncoderInputFrameData;

// The block build's method table.
#define QUANTIZER_ENCODER_BLOCK(LIBRARY, NS) \
  ENTRY_BLOCK_DEFINITION(LIBRARY, NS, QUANTIZER_ENCODER_STOCK_METHODS, QUANTIZER_ENCODER_METHODS)

// The system-object build's exports.
#define QUANTIZER_ENCODER_SYSOBJ_EXPORTS(NS)                                                       \
  extern "C" {                                                                                     \
  QUANTIZER_COMMON_SYSOBJ_EXPORTS(NS)                                                              \
  QUANTIZER_PORT_RULE_SYSOBJ_EXPORTS(NS)                                                           \
  bool mdlSetInputPortFrameData(sysobj::SysObjAdaptorYFun *A, int port, int frame) {               \
    quantizers::setEncoderInputFrameData(sysobj::recordOf(A), port, frame);                                \
    return true;                                                                                   \
  }                                                                                                \
  void mdlOutputs(sysobj::SysObjAdaptorYFun *A, int /*tid*/) { sysobj_entry::outputsRunCache(A); } \
  void mdlProcessParameters(sysobj::SysObjAdaptorYFun *A) {                                        \
    quantizers::forwardProcessParameters(sysobj::recordOf(A));                                     \
  }                                                                                                \
  void mdlTerminate(sysobj::SysObjAdaptorYFun *A) { sysobj_entry::terminateDeleteCache(A); }       \
  }
