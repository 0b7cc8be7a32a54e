// MEROTesCommon: the block helper library of the system-object builds. Every DSPTesCommon
// function that takes the record has a twin here taking the adaptor, which runs the same code on
// the adaptor's record: one implementation serves both builds. The differences of the system
// build: warnings carry no block prefix (dspWarning takes no adaptor), the block messages use the
// ":system" catalogs (the callers' ids say so), and mdlGetCompiledDataInfo's answer is built by
// dspGetCompiledFixedPointInfoStruct. Functions without a record argument, the enumerations and
// the value types are DSPTesCommon's own.
#pragma once

#include <DSPTesCommon.h>
#include <sysobj/adaptor.h>

#include <map>
#include <string>
#include <utility>

namespace MEROTesCommon {

using namespace DSPTesCommon;  // record-free functions, enumerations, value types

#define MERO_FORWARD(name)                                                        \
  template <class... Args>                                                        \
  inline auto name(const sysobj::SysObjAdaptorYFun *A, Args &&...args)            \
      -> decltype(DSPTesCommon::name(sysobj::recordOf(A), std::forward<Args>(args)...)) { \
    return DSPTesCommon::name(sysobj::recordOf(A), std::forward<Args>(args)...);  \
  }

MERO_FORWARD(BackPropArrayToColVector)
MERO_FORWARD(BackPropMatrixToRowVector)
MERO_FORWARD(ConvertDTypeAndCreateRTP)
MERO_FORWARD(ConvertDTypeAndUpdateRTP)
MERO_FORWARD(CreateNewDataPtrFromQyArray)
MERO_FORWARD(DSP_FIXPT_HS11_CheckandSetPortComplexity)
MERO_FORWARD(GetRTPDTypeId)
MERO_FORWARD(GetRTPDataPtr)
MERO_FORWARD(GetRTPIsComplex)
MERO_FORWARD(GetRTPNumElements)
MERO_FORWARD(anyInputOrOutputDtypesFixpt)
MERO_FORWARD(anyInputOrOutputDtypesFloat)
MERO_FORWARD(areAllInputDimensionsDefined)
MERO_FORWARD(areAllInputPortsDiscreteSampleTime)
MERO_FORWARD(areAllInputPortsSameBehaviorSampleTime)
MERO_FORWARD(areAllPortDimensionsDefined)
MERO_FORWARD(assignAllIoPortDataTypes)
MERO_FORWARD(checkAndSetAllPortsToDblOrSngl)
MERO_FORWARD(dataTypeMaskBit)
MERO_FORWARD(dspCheckAndSetAutonomousOutputPortDT)
MERO_FORWARD(dspComputeAccumInternalRuleAsSum)
MERO_FORWARD(dspComputeAccumWordAndFracLength)
MERO_FORWARD(dspComputeProdOutWordAndFracLength)
MERO_FORWARD(dspDefaultDataType)
MERO_FORWARD(dspEnableVEL33PlusCodeGen)
MERO_FORWARD(dspError)
MERO_FORWARD(dspGetDataTypeFracLength)
MERO_FORWARD(dspGetDataTypeFxpFracLength)
MERO_FORWARD(dspGetDataTypeFxpWordLength)
MERO_FORWARD(dspGetDataTypeSignedStatus)
MERO_FORWARD(dspGetDataTypeWordLength)
MERO_FORWARD(dspGetFixPtDataTypeIDFromAttribs)
MERO_FORWARD(dspGetFixPtDataTypeIDFromAttribsLocal)
MERO_FORWARD(dspGetInputPortFracLength)
MERO_FORWARD(dspGetInputPortSignedStatus)
MERO_FORWARD(dspGetInputPortWordLength)
MERO_FORWARD(dspGetOutputPortFracLength)
MERO_FORWARD(dspGetOutputPortSignedStatus)
MERO_FORWARD(dspGetOutputPortWordLength)
MERO_FORWARD(dspIsCheckboxParamValid)
MERO_FORWARD(dspIsDataTypeSupported)
MERO_FORWARD(dspIsPopupParamValid)
MERO_FORWARD(dspSetAccumInternalRuleErr)
MERO_FORWARD(dspSetAutonomousOutputPortDT)
MERO_FORWARD(dspSetOutputPortFixpt)
MERO_FORWARD(dspSetProdOutInternalRuleErr)
MERO_FORWARD(eventValueTypeOf)
MERO_FORWARD(getDTOverrideAppliesToFlag)
MERO_FORWARD(getDTOverrideFlag)
MERO_FORWARD(getInportSamplesAndChannels)
MERO_FORWARD(getInportSampsAndChans)
MERO_FORWARD(getInputPortBufferSize)
MERO_FORWARD(getNDInputSamplesAndChannels)
MERO_FORWARD(getOutportSamplesAndChannels)
MERO_FORWARD(getOutportSampsAndChans)
MERO_FORWARD(inportAndOutportHaveSameDataType)
MERO_FORWARD(isBlockContinuous)
MERO_FORWARD(isBlockMultiRate)
MERO_FORWARD(isDataTypeFixpt)
MERO_FORWARD(isDataTypeScaledDouble)
MERO_FORWARD(isInput1or2D)
MERO_FORWARD(isInput2D)
MERO_FORWARD(isInputColVector)
MERO_FORWARD(isInputComplex)
MERO_FORWARD(isInputConnected)
MERO_FORWARD(isInputDouble)
MERO_FORWARD(isInputDynamicallySized)
MERO_FORWARD(isInputDynamicallyTyped)
MERO_FORWARD(isInputFloat)
MERO_FORWARD(isInputFrameDataOff)
MERO_FORWARD(isInputFrameDataOn)
MERO_FORWARD(isInputFullMatrix)
MERO_FORWARD(isInputOriented)
MERO_FORWARD(isInputPortFixpt)
MERO_FORWARD(isInputPortScaledDouble)
MERO_FORWARD(isInputPortSigned)
MERO_FORWARD(isInputPortSignedFixpt)
MERO_FORWARD(isInputPortSignedUnitSlopeZeroBiasFixpt)
MERO_FORWARD(isInputPortUnitSlopeZeroBiasFixpt)
MERO_FORWARD(isInputPortUnsigned)
MERO_FORWARD(isInputPortUnsignedFixpt)
MERO_FORWARD(isInputReal)
MERO_FORWARD(isInputRowVector)
MERO_FORWARD(isInputScalar)
MERO_FORWARD(isInputSingle)
MERO_FORWARD(isInputSquareMatrix)
MERO_FORWARD(isInputUnoriented)
MERO_FORWARD(isInputVariableSize)
MERO_FORWARD(isInputVector)
MERO_FORWARD(isModelMultiTasking)
MERO_FORWARD(isOutput1or2D)
MERO_FORWARD(isOutputColVector)
MERO_FORWARD(isOutputComplex)
MERO_FORWARD(isOutputConnected)
MERO_FORWARD(isOutputDouble)
MERO_FORWARD(isOutputDynamicallySized)
MERO_FORWARD(isOutputDynamicallyTyped)
MERO_FORWARD(isOutputFloat)
MERO_FORWARD(isOutputFloatOrSignedInteger)
MERO_FORWARD(isOutputFullMatrix)
MERO_FORWARD(isOutputOriented)
MERO_FORWARD(isOutputPortFixpt)
MERO_FORWARD(isOutputPortSignedFixpt)
MERO_FORWARD(isOutputPortSignedUnitSlopeZeroBiasFixpt)
MERO_FORWARD(isOutputPortSignedZeroBiasFixpt)
MERO_FORWARD(isOutputPortUnitSlopeZeroBiasFixpt)
MERO_FORWARD(isOutputPortUnsignedFixpt)
MERO_FORWARD(isOutputRowVector)
MERO_FORWARD(isOutputScalar)
MERO_FORWARD(isOutputSingle)
MERO_FORWARD(isOutputUnoriented)
MERO_FORWARD(isOutputVariableSize)
MERO_FORWARD(isOutputVector)
MERO_FORWARD(isYfunInTesCG)
MERO_FORWARD(negate_any_data_type)
MERO_FORWARD(registerYFunctionParams)
MERO_FORWARD(tsCalloc)

#undef MERO_FORWARD

// ---- Messages ---------------------------------------------------------------------------------

// The message goes out as it stands, without a block prefix.
inline void dspWarning(const resource_core::BaseMsgID &id) { DSPTesCommon::dspWarning(id); }
// The same; the adaptor is accepted so that one block source serves both builds.
inline void dspWarning(const sysobj::SysObjAdaptorYFun *, const resource_core::BaseMsgID &id) {
  DSPTesCommon::dspWarning(id);
}
inline void dspWarn(const sysobj::SysObjAdaptorYFun *A, const char *text, const void *unused = nullptr) {
  DSPTesCommon::dspWarn(sysobj::recordOf(A), text, unused);
}

// ---- Fixed-point output types ----------------------------------------------------------------

// The system-object form without the trailing "last" argument (stored only in the block build).
inline bool dspSetOutputPortFixpt(const sysobj::SysObjAdaptorYFun *A, int port, int wordLength,
                                  int fracLength, int isSigned, int overrideKind) {
  return DSPTesCommon::dspSetOutputPortFixpt(sysobj::recordOf(A), port, wordLength, fracLength,
                                             isSigned, overrideKind, 0);
}

// ---- Memory -----------------------------------------------------------------------------------

inline void *tsMalloc(const sysobj::SysObjAdaptorYFun *A, size_t size) {
  return DSPTesCommon::tsMalloc(sysobj::recordOf(A), size);
}
inline void *tsMalloc(size_t size) { return DSPTesCommon::tsMalloc(size); }

// ---- Parameter views and checkers -------------------------------------------------------------

class dspParam : public DSPTesCommon::dspParam {
 public:
  dspParam(const sysobj::SysObjAdaptorYFun *A, ProductPrefix prefix, int index,
           const resource_core::BaseMsgID &fragment)
      : DSPTesCommon::dspParam(sysobj::recordOf(A), prefix, index, fragment) {}
  dspParam(const sysobj::SysObjAdaptorYFun *A, int index, const char *name)
      : DSPTesCommon::dspParam(sysobj::recordOf(A), index, name) {}
};

class dspParamCheckerID : public DSPTesCommon::dspParamCheckerID {
 public:
  explicit dspParamCheckerID(ProductPrefix prefix = PRODUCT_PREFIX_DSP)
      : DSPTesCommon::dspParamCheckerID(prefix) {}
  dspParamCheckerID(const DSPTesCommon::dspParamCheckerID &checker)  // NOLINT: presets convert
      : DSPTesCommon::dspParamCheckerID(checker) {}

  using DSPTesCommon::dspParamCheckerID::check;
  bool check(const sysobj::SysObjAdaptorYFun *A, int index, const resource_core::BaseMsgID &fragment,
             int errorMode, int condition) const {
    return DSPTesCommon::dspParamCheckerID::check(sysobj::recordOf(A), index, fragment, errorMode,
                                                  condition);
  }
  bool check(const sysobj::SysObjAdaptorYFun *A, int index, const char *name, int errorMode,
             int condition) const {
    return DSPTesCommon::dspParamCheckerID::check(sysobj::recordOf(A), index, name, errorMode,
                                                  condition);
  }
};

inline dspParamCheckerID dspGetWordLengthChecker(ProductPrefix prefix, int minWordLength,
                                                 int maxWordLength) {
  return DSPTesCommon::dspGetWordLengthChecker(prefix, minWordLength, maxWordLength);
}
inline dspParamCheckerID dspGetFracLengthChecker(ProductPrefix prefix) {
  return DSPTesCommon::dspGetFracLengthChecker(prefix);
}
inline dspParamCheckerID dspGetIntegerValuedScalarChecker(ProductPrefix prefix) {
  return DSPTesCommon::dspGetIntegerValuedScalarChecker(prefix);
}

// ---- Event ports ------------------------------------------------------------------------------

class EventPort : public DSPTesCommon::EventPort {
 public:
  using DSPTesCommon::EventPort::EventPort;
  EventPort(const sysobj::SysObjAdaptorYFun *A, int dataTypeId, const void *value, int flag,
            int mode, uint32_t *state = nullptr)
      : DSPTesCommon::EventPort(sysobj::recordOf(A), dataTypeId, value, flag, mode, state) {}
};

// ---- Defaults ---------------------------------------------------------------------------------

// The default data type of ports still unset: the system-object builds use double.
inline int tsGetDefaultDataTypeFromBlockContext(const sysobj::SysObjAdaptorYFun *) { return 0; }

// ---- Compiled fixed-point information ---------------------------------------------------------

// A new 1x1 struct (owned by the caller, normally the host) whose fields are the map's names in
// map order, each a 1x3 double [signed, word length, fraction length] of the mapped data type:
// floating types [1, 0, 0], built-in integers [signed, 8 x size, 0], boolean [0, 8, 0],
// registered fixed point their own attributes; an unknown id [0, 0, 0].
qyArray *dspGetCompiledFixedPointInfoStruct(const sysobj::SysObjAdaptorYFun *A,
                                            const std::map<std::string, int> &info);

}  // namespace MEROTesCommon
