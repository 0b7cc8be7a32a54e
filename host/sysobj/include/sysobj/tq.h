// The sysobj::tq* accessors: every record operation with the adaptor in place of the record,
// giving the same results (they run the record operation on the adaptor's record). Each also has
// an overload taking TesStruct *, so that a block source that names sysobj::tq* links in its
// block build too. Callbacks in adaptor form are registered through the adaptor.
#pragma once

#include <sysobj/adaptor.h>

#include <utility>

namespace sysobj {

#define SYSOBJ_TQ_FORWARD(name)                                                   \
  template <class... Args>                                                        \
  inline auto name(const SysObjAdaptorYFun *A, Args &&...args)                    \
      -> decltype(::name(recordOf(A), std::forward<Args>(args)...)) {             \
    return ::name(recordOf(A), std::forward<Args>(args)...);                      \
  }                                                                               \
  template <class... Args>                                                        \
  inline auto name(TesStruct *S, Args &&...args)                                  \
      -> decltype(::name(S, std::forward<Args>(args)...)) {                       \
    return ::name(S, std::forward<Args>(args)...);                                \
  }

SYSOBJ_TQ_FORWARD(tqAllowSignalsWithMoreThan2D)
SYSOBJ_TQ_FORWARD(tqCallConvertBetweenForDstId)
SYSOBJ_TQ_FORWARD(tqCreateRunTimeParamFromData)
SYSOBJ_TQ_FORWARD(tqGetCallIndex)
SYSOBJ_TQ_FORWARD(tqGetCallInfo)
SYSOBJ_TQ_FORWARD(tqGetCallOffsetTime)
SYSOBJ_TQ_FORWARD(tqGetCallSampleTime)
SYSOBJ_TQ_FORWARD(tqGetCurrentInputPortDimensions)
SYSOBJ_TQ_FORWARD(tqGetCurrentOutputPortDimensions)
SYSOBJ_TQ_FORWARD(tqGetCurrentTaskID)
SYSOBJ_TQ_FORWARD(tqGetDWork)
SYSOBJ_TQ_FORWARD(tqGetDWorkComplexSignal)
SYSOBJ_TQ_FORWARD(tqGetDWorkDataType)
SYSOBJ_TQ_FORWARD(tqGetDWorkName)
SYSOBJ_TQ_FORWARD(tqGetDWorkUsageType)
SYSOBJ_TQ_FORWARD(tqGetDWorkUsedAsDState)
SYSOBJ_TQ_FORWARD(tqGetDWorkWidth)
SYSOBJ_TQ_FORWARD(tqGetDataTypeAccess)
SYSOBJ_TQ_FORWARD(tqGetDataTypeName)
SYSOBJ_TQ_FORWARD(tqGetDataTypeOverride)
SYSOBJ_TQ_FORWARD(tqGetDataTypeSize)
SYSOBJ_TQ_FORWARD(tqGetDataTypeZero)
SYSOBJ_TQ_FORWARD(tqGetErrorStatus)
SYSOBJ_TQ_FORWARD(tqGetHitMode)
SYSOBJ_TQ_FORWARD(tqGetHostInfo)
SYSOBJ_TQ_FORWARD(tqGetHostLink)
SYSOBJ_TQ_FORWARD(tqGetInputPortBufferDstPort)
SYSOBJ_TQ_FORWARD(tqGetInputPortComplexSignal)
SYSOBJ_TQ_FORWARD(tqGetInputPortConnected)
SYSOBJ_TQ_FORWARD(tqGetInputPortDataType)
SYSOBJ_TQ_FORWARD(tqGetInputPortDimensions)
SYSOBJ_TQ_FORWARD(tqGetInputPortDimensionsMode)
SYSOBJ_TQ_FORWARD(tqGetInputPortDirectFeedThrough)
SYSOBJ_TQ_FORWARD(tqGetInputPortFrameData)
SYSOBJ_TQ_FORWARD(tqGetInputPortNumDimensions)
SYSOBJ_TQ_FORWARD(tqGetInputPortOffsetTime)
SYSOBJ_TQ_FORWARD(tqGetInputPortSampleTime)
SYSOBJ_TQ_FORWARD(tqGetInputPortSampleTimeIndex)
SYSOBJ_TQ_FORWARD(tqGetInputPortSignal)
SYSOBJ_TQ_FORWARD(tqGetInputPortWidth)
SYSOBJ_TQ_FORWARD(tqGetIntArg)
SYSOBJ_TQ_FORWARD(tqGetMessageBuffer)
SYSOBJ_TQ_FORWARD(tqGetMethodExtension)
SYSOBJ_TQ_FORWARD(tqGetMethodTable)
SYSOBJ_TQ_FORWARD(tqGetMinMaxOverflowLogging)
SYSOBJ_TQ_FORWARD(tqGetModelName)
SYSOBJ_TQ_FORWARD(tqGetNumDWork)
SYSOBJ_TQ_FORWARD(tqGetNumInputPorts)
SYSOBJ_TQ_FORWARD(tqGetNumOutputPorts)
SYSOBJ_TQ_FORWARD(tqGetNumRunTimeParams)
SYSOBJ_TQ_FORWARD(tqGetNumSampleTimes)
SYSOBJ_TQ_FORWARD(tqGetNumTasks)
SYSOBJ_TQ_FORWARD(tqGetNumYFcnParams)
SYSOBJ_TQ_FORWARD(tqGetOffsetTime)
SYSOBJ_TQ_FORWARD(tqGetOutputPortComplexSignal)
SYSOBJ_TQ_FORWARD(tqGetOutputPortConnected)
SYSOBJ_TQ_FORWARD(tqGetOutputPortDataType)
SYSOBJ_TQ_FORWARD(tqGetOutputPortDimensions)
SYSOBJ_TQ_FORWARD(tqGetOutputPortDimensionsMode)
SYSOBJ_TQ_FORWARD(tqGetOutputPortFrameData)
SYSOBJ_TQ_FORWARD(tqGetOutputPortNumDimensions)
SYSOBJ_TQ_FORWARD(tqGetOutputPortOffsetTime)
SYSOBJ_TQ_FORWARD(tqGetOutputPortSampleTime)
SYSOBJ_TQ_FORWARD(tqGetOutputPortSampleTimeIndex)
SYSOBJ_TQ_FORWARD(tqGetOutputPortSignal)
SYSOBJ_TQ_FORWARD(tqGetOutputPortWidth)
SYSOBJ_TQ_FORWARD(tqGetPath)
SYSOBJ_TQ_FORWARD(tqGetPerTaskSampleHits)
SYSOBJ_TQ_FORWARD(tqGetPluginName)
SYSOBJ_TQ_FORWARD(tqGetPtrArg)
SYSOBJ_TQ_FORWARD(tqGetRateTransitionHits)
SYSOBJ_TQ_FORWARD(tqGetRootRecord)
SYSOBJ_TQ_FORWARD(tqGetRunTimeParam)
SYSOBJ_TQ_FORWARD(tqGetRunTimeParamComplexSignal)
SYSOBJ_TQ_FORWARD(tqGetRunTimeParamData)
SYSOBJ_TQ_FORWARD(tqGetRunTimeParamDataType)
SYSOBJ_TQ_FORWARD(tqGetRunTimeParamNumElements)
SYSOBJ_TQ_FORWARD(tqGetSampleTime)
SYSOBJ_TQ_FORWARD(tqGetSampleTimeTaskID)
SYSOBJ_TQ_FORWARD(tqGetSampleTimeTaskIDs)
SYSOBJ_TQ_FORWARD(tqGetSimMode)
SYSOBJ_TQ_FORWARD(tqGetSizes)
SYSOBJ_TQ_FORWARD(tqGetStartTime)
SYSOBJ_TQ_FORWARD(tqGetTaskTime)
SYSOBJ_TQ_FORWARD(tqGetTesMode)
SYSOBJ_TQ_FORWARD(tqGetTesModeCompanion)
SYSOBJ_TQ_FORWARD(tqGetTesStatus)
SYSOBJ_TQ_FORWARD(tqGetUserData)
SYSOBJ_TQ_FORWARD(tqGetYFcnParam)
SYSOBJ_TQ_FORWARD(tqGetYFcnParamTunable)
SYSOBJ_TQ_FORWARD(tqGetYFcnParamsCount)
SYSOBJ_TQ_FORWARD(tqIsHooked)
SYSOBJ_TQ_FORWARD(tqIsMultiTasking)
SYSOBJ_TQ_FORWARD(tqIsSampleHit)
SYSOBJ_TQ_FORWARD(tqIsSpecialSampleHit)
SYSOBJ_TQ_FORWARD(tqIsStandaloneRecord)
SYSOBJ_TQ_FORWARD(tqIsYfunInTesCG)
SYSOBJ_TQ_FORWARD(tqLogicSignalsAreBoolean)
SYSOBJ_TQ_FORWARD(tqMdlUpdateIsEmpty)
SYSOBJ_TQ_FORWARD(tqRegDlgParamAsRunTimeParam)
SYSOBJ_TQ_FORWARD(tqRegDlgParamAsRunTimeParamFull)
SYSOBJ_TQ_FORWARD(tqRegisterFixPtDataType)
SYSOBJ_TQ_FORWARD(tqRegisterOutputPortMinMaxPrmIndices)
SYSOBJ_TQ_FORWARD(tqRegisterRunTimeParam)
SYSOBJ_TQ_FORWARD(tqRegisterRunTimeParamMinMaxPrmIndices)
SYSOBJ_TQ_FORWARD(tqSetAllPortsRetargetable)
SYSOBJ_TQ_FORWARD(tqSetArrayLayoutForCodeGen)
SYSOBJ_TQ_FORWARD(tqSetCrlReplacementEnabled)
SYSOBJ_TQ_FORWARD(tqSetCurrentOutputPortDimensions)
SYSOBJ_TQ_FORWARD(tqSetDWorkComplexSignal)
SYSOBJ_TQ_FORWARD(tqSetDWorkDataType)
SYSOBJ_TQ_FORWARD(tqSetDWorkName)
SYSOBJ_TQ_FORWARD(tqSetDWorkUsageType)
SYSOBJ_TQ_FORWARD(tqSetDWorkUsedAsDState)
SYSOBJ_TQ_FORWARD(tqSetDWorkWidth)
SYSOBJ_TQ_FORWARD(tqSetErrorStatus)
SYSOBJ_TQ_FORWARD(tqSetGrBlkMaxFreqHz)
SYSOBJ_TQ_FORWARD(tqSetInputPortComplexSignal)
SYSOBJ_TQ_FORWARD(tqSetInputPortDataType)
SYSOBJ_TQ_FORWARD(tqSetInputPortDimensionInfo)
SYSOBJ_TQ_FORWARD(tqSetInputPortDimensionsMode)
SYSOBJ_TQ_FORWARD(tqSetInputPortDimsSameAsOutputPortDims)
SYSOBJ_TQ_FORWARD(tqSetInputPortDirectFeedThrough)
SYSOBJ_TQ_FORWARD(tqSetInputPortFrameData)
SYSOBJ_TQ_FORWARD(tqSetInputPortMatrixDimensions)
SYSOBJ_TQ_FORWARD(tqSetInputPortOffsetTime)
SYSOBJ_TQ_FORWARD(tqSetInputPortOptimOpts)
SYSOBJ_TQ_FORWARD(tqSetInputPortOverWritable)
SYSOBJ_TQ_FORWARD(tqSetInputPortRequiredContiguous)
SYSOBJ_TQ_FORWARD(tqSetInputPortSampleTime)
SYSOBJ_TQ_FORWARD(tqSetInputPortVectorDimension)
SYSOBJ_TQ_FORWARD(tqSetModelReferenceNormalModeSupport)
SYSOBJ_TQ_FORWARD(tqSetModelReferenceSampleTimeInheritanceRule)
SYSOBJ_TQ_FORWARD(tqSetNumDWork)
SYSOBJ_TQ_FORWARD(tqSetNumInputPorts)
SYSOBJ_TQ_FORWARD(tqSetNumOutputPorts)
SYSOBJ_TQ_FORWARD(tqSetNumRunTimeParams)
SYSOBJ_TQ_FORWARD(tqSetNumSampleTimes)
SYSOBJ_TQ_FORWARD(tqSetNumYFcnParams)
SYSOBJ_TQ_FORWARD(tqSetOffsetTime)
SYSOBJ_TQ_FORWARD(tqSetOptions)
SYSOBJ_TQ_FORWARD(tqSetOutputPortComplexSignal)
SYSOBJ_TQ_FORWARD(tqSetOutputPortDataType)
SYSOBJ_TQ_FORWARD(tqSetOutputPortDimensionInfo)
SYSOBJ_TQ_FORWARD(tqSetOutputPortDimensionsMode)
SYSOBJ_TQ_FORWARD(tqSetOutputPortFrameData)
SYSOBJ_TQ_FORWARD(tqSetOutputPortMatrixDimensions)
SYSOBJ_TQ_FORWARD(tqSetOutputPortOffsetTime)
SYSOBJ_TQ_FORWARD(tqSetOutputPortOptimOpts)
SYSOBJ_TQ_FORWARD(tqSetOutputPortOverwritesInputPort)
SYSOBJ_TQ_FORWARD(tqSetOutputPortSampleTime)
SYSOBJ_TQ_FORWARD(tqSetOutputPortVectorDimension)
SYSOBJ_TQ_FORWARD(tqSetSampleTime)
SYSOBJ_TQ_FORWARD(tqSetSignalSizesComputeType)
SYSOBJ_TQ_FORWARD(tqSetSimStateCompliance)
SYSOBJ_TQ_FORWARD(tqSetTesStateCompliance)
SYSOBJ_TQ_FORWARD(tqSetUserData)
SYSOBJ_TQ_FORWARD(tqSetVELCG)
SYSOBJ_TQ_FORWARD(tqSetWarnForFrameUpgrade)
SYSOBJ_TQ_FORWARD(tqSetYFcnParamNotTunable)
SYSOBJ_TQ_FORWARD(tqSetYFcnParamTunable)
SYSOBJ_TQ_FORWARD(tqStrictBooleanCheckEnabled)
SYSOBJ_TQ_FORWARD(tqSupportsMultipleExecInstances)
SYSOBJ_TQ_FORWARD(tqUpdateDlgParamAsRunTimeParam)
SYSOBJ_TQ_FORWARD(tqUpdateRunTimeParamFromData)
SYSOBJ_TQ_FORWARD(tqVELGenIsAccelerator)

#undef SYSOBJ_TQ_FORWARD

// (-1, -1, null, null): dynamically sized.
inline DimsInfo getDefaultDimensionInfo() { return tqGetDefaultDimsInfo(); }
inline DimsInfo tqGetDefaultDimsInfo() { return ::tqGetDefaultDimsInfo(); }

// The answer of the logging setting through an out-argument preset by the caller (3 = none).
inline void tqGetMinMaxOverflowLogging(const SysObjAdaptorYFun *A, int *value) {
  if (value) *value = ::tqGetMinMaxOverflowLogging(recordOf(A));
}

// Registers the dimensions-mode callback in adaptor form; the host calls it with the adaptor.
bool tqRegMdlSetInputPortDimensionsModeFcn(SysObjAdaptorYFun *A, DimsModeFcn fcn);
inline bool tqRegMdlSetInputPortDimensionsModeFcn(TesStruct *S, TesDimsModeFcn fcn) {
  return ::tqRegMdlSetInputPortDimensionsModeFcn(S, fcn);
}
// Registers an output-dimensions rule in adaptor form.
bool tqAddOutputDimsDependencyRule(SysObjAdaptorYFun *A, int outPort, const DimsDependInfo_T *rule);
inline bool tqAddOutputDimsDependencyRule(TesStruct *S, int outPort, const TesDimsDependInfo *rule) {
  return ::tqAddOutputDimsDependencyRule(S, outPort, rule);
}

}  // namespace sysobj
