// The system-object build of the biquad source (sob_sosfilter): the exported methods take the
// adaptor and run the block's methods on its record. What the system-object build adds: the
// channel-count work vector of a variable-size input (after the block's own work vectors), the
// parameter processing that refreshes the separate-form coefficients after tuning, and the
// compiled data-type answer.
#include <MEROTesCommon.h>
#include <sysobj_entry/compiled_data_info.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "biquad_cache.h"
#include "biquad_params.h"
#include "block_methods.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

namespace {

TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }

void dimsMode(SysObjAdaptorYFun *A, int port, int mode) { biquad::biquadSetInputPortDimensionsMode(rec(A), port, mode); }

}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) {
  biquad::mdlInitializeSizes(rec(A));
  // The record form of the callback cannot reach the adaptor's; register the adaptor form.
  if (biquad::paramInt(rec(A), biquad::param::kInputProcessing) == 1)
    sysobj::tqRegMdlSetInputPortDimensionsModeFcn(A, dimsMode);
}
void mdlCheckParameters(SysObjAdaptorYFun *A) { biquad::mdlCheckParameters(rec(A)); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  biquad::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  biquad::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetDefaultPortDimensionInfo(SysObjAdaptorYFun *A) { biquad::mdlSetDefaultPortDimensionInfo(rec(A)); }
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { biquad::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) {
  biquad::mdlSetOutputPortDataType(rec(A), port, id);
}
void mdlSetDefaultPortDataTypes(SysObjAdaptorYFun *A) { biquad::mdlSetDefaultPortDataTypes(rec(A)); }
void mdlSetInputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  biquad::mdlSetInputPortComplexSignal(rec(A), port, c);
}
void mdlSetOutputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  biquad::mdlSetOutputPortComplexSignal(rec(A), port, c);
}
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  return glue::setInputPortFrameDataFormA(A, port, frame);
}
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }

void mdlSetWorkWidths(SysObjAdaptorYFun *A) {
  biquad::mdlSetWorkWidths(rec(A));
  if (sysobj::tqGetErrorStatus(A)) return;
  glue::declareChannelCountWork(A, biquad::numBlockDWorks(rec(A)), "PreviousNumChannels");
}

void mdlStart(SysObjAdaptorYFun *A) { biquad::mdlStart(rec(A)); }

void mdlInitializeConditions(SysObjAdaptorYFun *A) {
  biquad::mdlInitializeConditions(rec(A));
  glue::recordChannelCount(A, biquad::numBlockDWorks(rec(A)), false);
}

void mdlOutputs(SysObjAdaptorYFun *A, int /*tid*/) {
  biquad::TunableBiquadYFcnCache *cache = biquad::biquadCacheOf(rec(A));
  if (!cache) return;
  if (glue::isInputVariableSize(A, 0)) {
    if (!glue::checkChannelCount(A, biquad::numBlockDWorks(rec(A)), false)) return;
    cache->setFrameLength(sysobj::tqGetCurrentInputPortDimensions(A, 0, 0));
  }
  cache->outputs();
}

void mdlUpdate(SysObjAdaptorYFun *A, int tid) { biquad::mdlUpdate(rec(A), tid); }

void mdlProcessParameters(SysObjAdaptorYFun *A) {
  if (biquad::coefficientSource(rec(A)) != 5) return;
  if (biquad::TunableBiquadYFcnCache *cache = biquad::biquadCacheOf(rec(A))) cache->refreshCoefficients(rec(A));
}

void mdlTerminate(SysObjAdaptorYFun *A) { glue::terminateDeleteCache(A); }

}  // extern "C"

extern "C" qyArray *mdlGetCompiledDataInfo(SysObjAdaptorYFun *A) {
  // Floating-point objects have no compiled fixed-point settings to report.
  return glue::compiledInfoResult(A, {});
}
