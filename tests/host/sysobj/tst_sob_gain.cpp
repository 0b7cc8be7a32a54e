// A test-only system-object build: y0 = gain * u and y1 = the running sum of u (a state updated
// in mdlUpdate), per element. Dialog parameters: 0 gain (real scalar, tunable, a run-time
// parameter), 1 initial sum (scalar or one value per element), 2..4 an accumulator setting (mode,
// word length, fraction length) that mdlGetCompiledDataInfo reports in mode 0. With a
// variable-size input the outputs take its current size and its column count may not change.
#include <MEROTesCommon.h>
#include <msgids/system_msg_ids.h>
#include <sysobj_entry/compiled_data_info.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/fixpt_settings.h>
#include <sysobj_entry/method_glue.h>
#include <sysobj/quill.h>
#include <cg/velcg.h>

#include <new>

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

namespace {

enum { kGain = 0, kInitialSum = 1, kAccumulatorMode = 2, kNumParams = 5 };

class GainCache : public glue::SysObjYFcnCache {
 public:
  explicit GainCache(SysObjAdaptorYFun *A) : A_(A) { refresh(); }
  void refresh() { gain_ = *static_cast<const double *>(MEROTesCommon::GetRTPDataPtr(A_, 0)); }
  void run() override {
    const auto *u = static_cast<const double *>(sysobj::tqGetInputPortSignal(A_, 0));
    auto *y0 = static_cast<double *>(sysobj::tqGetOutputPortSignal(A_, 0));
    auto *y1 = static_cast<double *>(sysobj::tqGetOutputPortSignal(A_, 1));
    const auto *sum = static_cast<const double *>(sysobj::tqGetDWork(A_, 0));
    const int n = sysobj::tqGetInputPortWidth(A_, 0);
    for (int i = 0; i < n; ++i) {
      y0[i] = gain_ * u[i];
      y1[i] = sum[i];
    }
  }
  void update() {
    const auto *u = static_cast<const double *>(sysobj::tqGetInputPortSignal(A_, 0));
    auto *sum = static_cast<double *>(sysobj::tqGetDWork(A_, 0));
    for (int i = 0, n = sysobj::tqGetInputPortWidth(A_, 0); i < n; ++i) sum[i] += u[i];
  }

 private:
  SysObjAdaptorYFun *A_;
  double gain_ = 0.0;
};

void raise(SysObjAdaptorYFun *A, resource_core::BaseMsgID &(*make)(resource_core::BaseMsgID &)) {
  resource_core::BaseMsgID id;
  MEROTesCommon::dspError(A, make(id));
}
// The form a source shared with the block build uses: the path argument of the block build.
void raise(SysObjAdaptorYFun *A,
           resource_core::BaseMsgID &(*make)(resource_core::BaseMsgID &, sysmsg::NoBlockPath),
           sysmsg::NoBlockPath path) {
  resource_core::BaseMsgID id;
  MEROTesCommon::dspError(A, make(id, path));
}

// Input port 0 propagates its mode to output 0 and 1.
void setPortDimensionsModes(SysObjAdaptorYFun *A, int port, int mode) {
  if (port != 0) return;
  sysobj::tqSetInputPortDimensionsMode(A, 0, mode);
  sysobj::tqSetOutputPortDimensionsMode(A, 0, mode);
  sysobj::tqSetOutputPortDimensionsMode(A, 1, mode);
}

}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) {
  if (!MEROTesCommon::registerYFunctionParams(A, kNumParams)) return;
  sysobj::tqSetYFcnParamTunable(A, kGain, 1);
  sysobj::tqSetYFcnParamTunable(A, kInitialSum, 0);
  glue::declareSettingNotTunable(A, kAccumulatorMode);
  sysobj::tqSetNumInputPorts(A, 1);
  sysobj::tqSetNumOutputPorts(A, 2);
  sysobj::tqSetInputPortDirectFeedThrough(A, 0, 1);
  sysobj::tqSetNumSampleTimes(A, 1);
  sysobj::tqRegMdlSetInputPortDimensionsModeFcn(A, setPortDimensionsModes);
  // The outputs of a variable-size input have its current dimensions.
  sysobj::tqSetInputPortDimsSameAsOutputPortDims(A, 0, 0);
  sysobj::tqSetInputPortDimsSameAsOutputPortDims(A, 0, 1);
}

void mdlCheckParameters(SysObjAdaptorYFun *A) {
  resource_core::BaseMsgID name;
  MEROTesCommon::dspParam gain(A, 0, kGain, sysmsg::mapBlkCoefficientMsgID(name));
  if (sysobj::tqGetErrorStatus(A)) return;
  if (gain.isComplex()) return raise(A, sysmsg::coeffsNotRealValMsgID);
  if (!gain.isScalar()) return raise(A, sysmsg::scaleValNotScalarOrWrongLenMsgID);
  glue::checkFixptSettingParamsAdaptor(A, {kAccumulatorMode, "accumulator"},
                                       MEROTesCommon::dspGetWordLengthChecker(0, 2, 128),
                                       MEROTesCommon::dspGetFracLengthChecker(0));
}

void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int dataTypeId) {
  if (dataTypeId != tes::kTypeDouble) return raise(A, sysmsg::dataTypesNotSingleDblMsgID);
  sysobj::tqSetInputPortDataType(A, port, dataTypeId);
  sysobj::tqSetOutputPortDataType(A, 0, dataTypeId);
  sysobj::tqSetOutputPortDataType(A, 1, dataTypeId);
}

void mdlSetInputPortComplexSignal(SysObjAdaptorYFun *A, int port, int complexity) {
  if (complexity == 1) return raise(A, sysmsg::outNotRealInRealMsgID);
  sysobj::tqSetInputPortComplexSignal(A, port, complexity);
}

bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  return glue::setInputPortFrameDataFormA(A, port, frame);
}

void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }

void mdlSetWorkWidths(SysObjAdaptorYFun *A) {
  const int n = sysobj::tqGetInputPortWidth(A, 0);
  MEROTesCommon::dspParam initial(A, kInitialSum, "Initial sum");
  if (sysobj::tqGetErrorStatus(A)) return;
  const int count = initial.getNumberOfElements();
  if (count != 1 && count != n) return raise(A, sysmsg::initCondWrongDimsMsgID);
  sysobj::tqSetNumDWork(A, 2);
  glue::declareChannelCountWork(A, 1, "PreviousNumChannels");
  sysobj::tqSetDWorkName(A, 0, "Sum");
  sysobj::tqSetDWorkWidth(A, 0, n);
  sysobj::tqSetDWorkDataType(A, 0, tes::kTypeDouble);
  sysobj::tqSetDWorkUsedAsDState(A, 0, true);
  sysobj::tqSetNumRunTimeParams(A, 1);
  if (!sysobj::tqRegDlgParamAsRunTimeParam(A, kGain, 0, "Gain", tes::kTypeDouble))
    raise(A, sysmsg::rtpAllocFailedMsgID);
}

void mdlStart(SysObjAdaptorYFun *A) {
  auto *cache = new (std::nothrow) GainCache(A);
  if (!cache) return raise(A, sysmsg::memoryAllocationFailedMsgID, glue::blockPathOf(A));
  sysobj::tqSetUserData(A, cache);
  // A test warning: a zero gain makes the object useless, but it carries on.
  if (glue::paramDouble(A, kGain) == 0.0) {
    resource_core::BaseMsgID id;
    MEROTesCommon::dspWarning(sysmsg::hitValueNotBeReachedMsgID(id));
  }
}

void mdlInitializeConditions(SysObjAdaptorYFun *A) {
  MEROTesCommon::dspParam initial(A, kInitialSum, "Initial sum");
  if (sysobj::tqGetErrorStatus(A)) return;
  auto *sum = static_cast<double *>(sysobj::tqGetDWork(A, 0));
  const int n = sysobj::tqGetDWorkWidth(A, 0);
  const int step = initial.getNumberOfElements() == 1 ? 0 : 1;
  for (int i = 0; i < n; ++i) sum[i] = initial.getRealValueAsDouble(i * step);
  glue::recordChannelCount(A, 1, false);
}

void mdlOutputs(SysObjAdaptorYFun *A, int /*tid*/) {
  if (glue::isInputVariableSize(A, 0) && !glue::checkChannelCount(A, 1, false)) return;
  glue::outputsRunCache(A);
}

void mdlUpdate(SysObjAdaptorYFun *A, int /*tid*/) {
  if (auto *cache = static_cast<GainCache *>(glue::cacheOf(A))) cache->update();
}

void mdlProcessParameters(SysObjAdaptorYFun *A) {
  if (auto *cache = static_cast<GainCache *>(glue::cacheOf(A))) cache->refresh();
}

void mdlTerminate(SysObjAdaptorYFun *A) { glue::terminateDeleteCache(A); }

// Code generation asks the build-information library for the kernel's header and folders, as
// the FIR rate conversion's system-object build does.
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) {
  VELCG::CGIR_Block_IF block(static_cast<CG::BlockCodeContext *>(cgHandle), nullptr);
  static const char *const headers[] = {"tst_gain_kernel.h", nullptr};
  static const char *const folders[] = {"extern/include", nullptr};
  sysobj::modifyBuildInfoThroughQuill(A, &block, headers, nullptr, nullptr, nullptr, nullptr, folders);
}

qyArray *mdlGetCompiledDataInfo(SysObjAdaptorYFun *A) {
  if (glue::paramPopup(A, kAccumulatorMode) != 0) return glue::compiledInfoNotSupported(A);
  glue::CompiledInfoMap info;
  info["OutputDataType"] = sysobj::tqGetOutputPortDataType(A, 0);
  int wordLength = 0, fracLength = 0;
  glue::getAccumulatorParamWordFracLength(A, kAccumulatorMode, kAccumulatorMode, &wordLength, &fracLength);
  info["AccumulatorDataType"] = glue::compiledFixptId(A, wordLength, fracLength);
  return glue::compiledInfoResult(A, info);
}

}  // extern "C"
