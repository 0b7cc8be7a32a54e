// A test-only source system object: no input, one output of 1 x N int32 counts (N = dialog
// parameter 0) that grow by one per step from 0, with port-based sample times and the default
// dimension and data-type methods deciding the output. Its state is a block of host memory in
// the user data (terminate form 3).
#include <MEROTesCommon.h>
#include <msgids/system_msg_ids.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) {
  if (!MEROTesCommon::registerYFunctionParams(A, 1)) return;
  sysobj::tqSetNumInputPorts(A, 0);
  sysobj::tqSetNumOutputPorts(A, 1);
  sysobj::tqSetNumSampleTimes(A, -1);  // port based
}

void mdlCheckParameters(SysObjAdaptorYFun *A) {
  resource_core::BaseMsgID name;
  MEROTesCommon::dspParamCheckerID count = MEROTesCommon::dspGetIntegerValuedScalarChecker(0);
  count.setValueCheck(MEROTesCommon::PARAM_VALUE_AT_LEAST, 1.0);
  if (!count.check(A, 0, sysmsg::mapBlkNumberOfChannelsMsgID(name), 1, 0)) {
    resource_core::BaseMsgID id;
    MEROTesCommon::dspError(A, sysmsg::numChansGT255MsgID(id));
  }
}

void mdlSetDefaultPortDimensionInfo(SysObjAdaptorYFun *A) {
  sysobj::tqSetOutputPortMatrixDimensions(A, 0, 1, glue::paramInt(A, 0));
}

void mdlSetDefaultPortDataTypes(SysObjAdaptorYFun *A) {
  sysobj::tqSetOutputPortDataType(A, 0, tes::kTypeInt32);
}

void mdlSetOutputPortSampleTime(SysObjAdaptorYFun *A, int port, double period, double offset) {
  sysobj::tqSetOutputPortSampleTime(A, port, period);
  sysobj::tqSetOutputPortOffsetTime(A, port, offset);
}

void mdlInitializeSampleTimes(SysObjAdaptorYFun *) {}

void mdlSetWorkWidths(SysObjAdaptorYFun *) {}

void mdlStart(SysObjAdaptorYFun *A) {
  sysobj::tqSetUserData(A, MEROTesCommon::tsCalloc(A, 1, sizeof(int32_t)));
}

void mdlOutputs(SysObjAdaptorYFun *A, int /*tid*/) {
  auto *count = static_cast<int32_t *>(sysobj::tqGetUserData(A));
  auto *y = static_cast<int32_t *>(sysobj::tqGetOutputPortSignal(A, 0));
  for (int i = 0, n = sysobj::tqGetOutputPortWidth(A, 0); i < n; ++i) y[i] = *count;
  ++*count;
}

void mdlTerminate(SysObjAdaptorYFun *A) { glue::terminateFreeState(A); }

}  // extern "C"
