// The exported methods of the two wavelet system objects (sob_dwt, sob_idwt): each runs the
// block's method of the same name in namespace NS on the adaptor's record; sample times are
// inherited, frame data is kept per input port, outputs and terminate go through the run-time
// cache. Expand once, at file scope, in the build's one system-object source.
#pragma once

#include <correlation_services/frame_data.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/forward.h>
#include <sysobj_entry/method_glue.h>

#define WAVELET_SYSOBJ_EXPORTS(NS)                                                                   \
  extern "C" {                                                                                       \
  SYSOBJ_FORWARD(NS, mdlInitializeSizes)                                                             \
  SYSOBJ_FORWARD(NS, mdlCheckParameters)                                                             \
  void mdlInitializeSampleTimes(sysobj::SysObjAdaptorYFun *A) {                                      \
    sysobj_entry::initializeSampleTimesInherited(A);                                                 \
  }                                                                                                  \
  SYSOBJ_FORWARD(NS, mdlSetInputPortDimensionInfo)                                                   \
  SYSOBJ_FORWARD(NS, mdlSetOutputPortDimensionInfo)                                                  \
  SYSOBJ_FORWARD(NS, mdlSetInputPortDataType)                                                        \
  SYSOBJ_FORWARD(NS, mdlSetOutputPortDataType)                                                       \
  SYSOBJ_FORWARD(NS, mdlSetInputPortComplexSignal)                                                   \
  SYSOBJ_FORWARD(NS, mdlSetOutputPortComplexSignal)                                                  \
  bool mdlSetInputPortFrameData(sysobj::SysObjAdaptorYFun *A, int port, int frame) {                 \
    correlation_services::mdlSetInputPortFrameData(sysobj::recordOf(A), port, frame);               \
    return true;                                                                                     \
  }                                                                                                  \
  SYSOBJ_FORWARD(NS, mdlSetWorkWidths)                                                               \
  SYSOBJ_FORWARD(NS, mdlInitializeConditions)                                                        \
  SYSOBJ_FORWARD(NS, mdlStart)                                                                       \
  void mdlOutputs(sysobj::SysObjAdaptorYFun *A, int) { sysobj_entry::outputsRunCache(A); }           \
  void mdlTerminate(sysobj::SysObjAdaptorYFun *A) { sysobj_entry::terminateDeleteCache(A); }         \
  SYSOBJ_FORWARD(NS, mdlVEL)                                                                         \
  SYSOBJ_FORWARD(NS, mdlVELCG)                                                                       \
  }
