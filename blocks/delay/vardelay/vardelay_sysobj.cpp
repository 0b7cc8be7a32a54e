// The system-object build of the variable fractional delay source (sob_vardelay): the exported
// methods take the adaptor and run the block's methods on its record. What this build adds: the
// previous step's channel and tap counts, recorded at initialisation, and the compiled data-type
// answer.
#include <MEROTesCommon.h>
#include <sysobj_entry/compiled_data_info.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "block_methods.h"
#ifdef VARDELAY_HAS_CODEGEN
#include "codegen/mdl_velcg.h"
#endif
#include "delay_layout.h"
#include "vfd_params.h"
#include "vfd_user_data.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

namespace {

TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }

void dimsMode(SysObjAdaptorYFun *A, int port, int mode) { vardelay::setInputPortDimensionsMode(rec(A), port, mode); }

int positiveOrUnknown(int v) { return v > 0 ? v : -1; }

// "PrevNumTaps" (multi-tap only) and "PrevNumChan" follow the block's own work vectors.
void recordCounts(TesStruct *S) {
  using namespace vardelay;
  if (!isFrameBased(S) || directFeedthroughDisabled(S)) return;
  int index = interpolationMode(S) == kFarrow ? 3 : 2;
  if (isMultiTapDelay(S)) {
    const int last = tqGetInputPortNumDimensions(S, 1) - 1;
    *static_cast<int32_t *>(tqGetDWork(S, index++)) =
        positiveOrUnknown(tqGetCurrentInputPortDimensions(S, 1, last));
  }
  if (tqGetInputPortNumDimensions(S, 0) > 1)
    *static_cast<int32_t *>(tqGetDWork(S, index)) = positiveOrUnknown(tqGetCurrentInputPortDimensions(S, 0, 1));
}

}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) {
  vardelay::mdlInitializeSizes(rec(A));
  // The record form of the callback cannot reach the adaptor's; register the adaptor form.
  if (vardelay::isFrameBased(rec(A))) sysobj::tqRegMdlSetInputPortDimensionsModeFcn(A, dimsMode);
}
void mdlCheckParameters(SysObjAdaptorYFun *A) { vardelay::mdlCheckParameters(rec(A)); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  vardelay::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  vardelay::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
// The dimensions themselves arrive with mdlSetInputPortDimensionInfo.
void mdlSetInputPortNumberOfDimensions(SysObjAdaptorYFun *, int, int) {}
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) {
  vardelay::mdlSetInputPortDataType(rec(A), port, id);
}
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) {
  vardelay::mdlSetOutputPortDataType(rec(A), port, id);
}
void mdlSetInputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  vardelay::mdlSetInputPortComplexSignal(rec(A), port, c);
}
void mdlSetOutputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  vardelay::mdlSetOutputPortComplexSignal(rec(A), port, c);
}
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  return glue::setInputPortFrameDataFormA(A, port, frame);
}
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { vardelay::mdlSetWorkWidths(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { vardelay::mdlStart(rec(A)); }
void mdlInitializeConditions(SysObjAdaptorYFun *A) {
  recordCounts(rec(A));
  vardelay::mdlInitializeConditions(rec(A));
}
void mdlOutputs(SysObjAdaptorYFun *A, int tid) { vardelay::mdlOutputs(rec(A), tid); }
void mdlUpdate(SysObjAdaptorYFun *A, int tid) { vardelay::mdlUpdate(rec(A), tid); }
void mdlTerminate(SysObjAdaptorYFun *A) { vardelay::mdlTerminate(rec(A)); }
#ifdef VARDELAY_HAS_CODEGEN
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { vardelay::mdlVELCGSystemObject(rec(A), cgHandle); }
#endif

}  // extern "C"

extern "C" qyArray *mdlGetCompiledDataInfo(SysObjAdaptorYFun *A) {
  // The settings a fixed-point start resolved; floating-point objects and the whole-sample mode
  // have none.
  glue::CompiledInfoMap info;
  const vardelay::VFDlyUserData *u = vardelay::userDataOf(rec(A));
  if (u && u->hasCompiledTypes && vardelay::interpolationMode(rec(A)) != vardelay::kWholeSample)
    for (int i = 0; i < 7; ++i)
      info[vardelay::kCompiledTypeNames[i]] =
          glue::compiledFixptId(A, u->compiledTypes[i].wordLength, u->compiledTypes[i].fracLength);
  return glue::compiledInfoResult(A, info);
}
