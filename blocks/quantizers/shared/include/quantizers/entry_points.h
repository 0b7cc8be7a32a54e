// The entry-point pieces every quantizer and codec block has in common: the methods each defines
// in its own namespace, the block build's method table and the system-object build's exports of
// them. Each family's header (quantizers/encoder_entry_points.h, codec/decoder_entry_points.h,
// codec/uniform_entry_points.h) adds its own methods to these, so that every deliverable still
// defines its own names from one macro of its family.
#pragma once

// ---- Methods (declared inside a block's namespace, tes.h) ---------------------------------------

// Every quantizer and codec block.
#define QUANTIZER_COMMON_METHODS                                   \
  void mdlInitializeSizes(TesStruct *S);                           \
  void mdlCheckParameters(TesStruct *S);                           \
  void mdlSetInputPortDataType(TesStruct *S, int port, int type);  \
  void mdlSetOutputPortDataType(TesStruct *S, int port, int type); \
  void mdlSetWorkWidths(TesStruct *S);                             \
  void mdlVELCG(TesStruct *S, void *codeGenHandle);

// The blocks that set their ports' dimensions and default types themselves and start a run (the
// scalar and vector quantizers' encoders and decoders).
#define QUANTIZER_PORT_RULE_METHODS                                                 \
  void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);  \
  void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info); \
  void mdlSetDefaultPortDimensionInfo(TesStruct *S);                                \
  void mdlSetDefaultPortDataTypes(TesStruct *S);                                    \
  void mdlStart(TesStruct *S);

// ---- The block build's method table (entry/block_definition.h, entry/stock_methods.h) -----------

// Fills the entries of QUANTIZER_COMMON_METHODS (and the inherited sample times) in `m`.
#define QUANTIZER_COMMON_TABLE(m)                                       \
  m.mdlInitializeSizes = mdlInitializeSizes;                            \
  m.mdlCheckParameters = mdlCheckParameters;                            \
  m.mdlSetInputPortDataType = mdlSetInputPortDataType;                  \
  m.mdlSetOutputPortDataType = mdlSetOutputPortDataType;                \
  m.mdlInitializeSampleTimes = entry::initializeSampleTimesInherited;   \
  m.mdlSetWorkWidths = mdlSetWorkWidths;                                \
  m.mdlVELCG = mdlVELCG;

// Fills the entries of QUANTIZER_PORT_RULE_METHODS in `m`.
#define QUANTIZER_PORT_RULE_TABLE(m)                                \
  m.mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo;    \
  m.mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo;  \
  m.mdlSetDefaultPortDimensionInfo = mdlSetDefaultPortDimensionInfo; \
  m.mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes;        \
  m.mdlStart = mdlStart;

// Defines entry::thisBlock() for the deliverable LIBRARY whose methods live in namespace NS:
// the common entries, then FAMILY_TABLE(m), a family's macro that fills its own.
#define QUANTIZER_BLOCK_DEFINITION(LIBRARY, NS, FAMILY_TABLE)     \
  const entry::BlockDefinition &entry::thisBlock() {              \
    static const BlockDefinition block{LIBRARY, [] {              \
                                         using namespace NS;      \
                                         BlockMethods m;          \
                                         QUANTIZER_COMMON_TABLE(m) \
                                         FAMILY_TABLE(m)          \
                                         return m;                \
                                       }()};                      \
    return block;                                                 \
  }

// ---- The system-object build's exports (sysobj_entry/exports.h, forward.h, method_glue.h) -------
// Each runs the method on the adaptor's record. They stand inside the family's extern "C" block.

#define QUANTIZER_COMMON_SYSOBJ_EXPORTS(NS)                     \
  SYSOBJ_FORWARD(NS, mdlInitializeSizes)                        \
  SYSOBJ_FORWARD(NS, mdlCheckParameters)                        \
  void mdlInitializeSampleTimes(sysobj::SysObjAdaptorYFun *A) { \
    sysobj_entry::initializeSampleTimesInherited(A);            \
  }                                                             \
  SYSOBJ_FORWARD(NS, mdlSetInputPortDataType)                   \
  SYSOBJ_FORWARD(NS, mdlSetOutputPortDataType)                  \
  SYSOBJ_FORWARD(NS, mdlSetWorkWidths)                          \
  SYSOBJ_FORWARD(NS, mdlVELCG)

#define QUANTIZER_PORT_RULE_SYSOBJ_EXPORTS(NS)       \
  SYSOBJ_FORWARD(NS, mdlSetInputPortDimensionInfo)   \
  SYSOBJ_FORWARD(NS, mdlSetOutputPortDimensionInfo)  \
  SYSOBJ_FORWARD(NS, mdlSetDefaultPortDimensionInfo) \
  SYSOBJ_FORWARD(NS, mdlSetDefaultPortDataTypes)     \
  SYSOBJ_FORWARD(NS, mdlStart)
