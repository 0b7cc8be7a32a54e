// The entry-point pieces every quantizer and codec block has in common: the methods each defines
// in its own namespace (lists of method names, for ENTRY_DECLARE_METHODS and
// ENTRY_BLOCK_DEFINITION, entry/method_set.h), the stock entries of the block build's method
// table and the system-object build's exports of them. Each family's header
// (quantizers/encoder_entry_points.h, codec/decoder_entry_points.h, codec/uniform_entry_points.h)
// adds its own methods to these, so that every deliverable still defines its own names from one
// macro of its family.
#pragma once

#include <entry/method_set.h>

// ---- Methods (declared inside a block's namespace, tes.h) ---------------------------------------

// Every quantizer and codec block.
#define QUANTIZER_COMMON_METHODS                                                                   \
  mdlInitializeSizes, mdlCheckParameters, mdlSetInputPortDataType, mdlSetOutputPortDataType,       \
      mdlSetWorkWidths, mdlVELCG

// The blocks that set their ports' dimensions and default types themselves and start a run (the
// scalar and vector quantizers' encoders and decoders).
#define QUANTIZER_PORT_RULE_METHODS                                                                \
  mdlSetInputPortDimensionInfo, mdlSetOutputPortDimensionInfo, mdlSetDefaultPortDimensionInfo,     \
      mdlSetDefaultPortDataTypes, mdlStart

// ---- The block build's method table (entry/block_definition.h, entry/stock_methods.h) -----------

// Every quantizer and codec block inherits its sample times.
#define QUANTIZER_COMMON_STOCK_METHODS(m) m.mdlInitializeSampleTimes = entry::initializeSampleTimesInherited;

// ---- The system-object build's exports (sysobj_entry/exports.h, forward.h, method_glue.h) -------
// Each runs the method on the adaptor's record. They stand inside the family's extern "C" block.

#define QUANTIZER_COMMON_SYSOBJ_EXPORTS(NS)                     \
  SYSOBJ_FORWARD_EACH(NS, QUANTIZER_COMMON_METHODS)             \
  void mdlInitializeSampleTimes(sysobj::SysObjAdaptorYFun *A) { \
    sysobj_entry::initializeSampleTimesInherited(A);            \
  }

#define QUANTIZER_PORT_RULE_SYSOBJ_EXPORTS(NS) SYSOBJ_FORWARD_EACH(NS, QUANTIZER_PORT_RULE_METHODS)
