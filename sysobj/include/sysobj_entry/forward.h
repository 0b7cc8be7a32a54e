// Exports that only run the block's method of the same name on the adaptor's record. Inside a
// build's extern "C" block, SYSOBJ_FORWARD(ns, mdlStart) defines mdlStart(A) as
// ns::mdlStart(sysobj::recordOf(A)); each name keeps its one signature from exports.h.
// SYSOBJ_FORWARD_EACH(ns, mdlStart, mdlOutputs, ...) does the same for every name listed.
// Exports whose body is a stock one of method_glue.h are in stock_exports.h.
#pragma once

#include <sysobj/methods.h>

#define SYSOBJ_FORWARD(NS, NAME) SYSOBJ_FORWARD_##NAME(NS)

#define SYSOBJ_FORWARD_RECORD_(NS, NAME) \
  void NAME(sysobj::SysObjAdaptorYFun *A) { NS::NAME(sysobj::recordOf(A)); }
#define SYSOBJ_FORWARD_PORT_DIMS_(NS, NAME)                                   \
  void NAME(sysobj::SysObjAdaptorYFun *A, int port, const DimsInfo *info) { \
    NS::NAME(sysobj::recordOf(A), port, info);                              \
  }
#define SYSOBJ_FORWARD_PORT_INT_(NS, NAME) \
  void NAME(sysobj::SysObjAdaptorYFun *A, int port, int value) { NS::NAME(sysobj::recordOf(A), port, value); }
#define SYSOBJ_FORWARD_TID_(NS, NAME) \
  void NAME(sysobj::SysObjAdaptorYFun *A, int tid) { NS::NAME(sysobj::recordOf(A), tid); }

#define SYSOBJ_FORWARD_mdlInitializeSizes(NS) SYSOBJ_FORWARD_RECORD_(NS, mdlInitializeSizes)
#define SYSOBJ_FORWARD_mdlCheckParameters(NS) SYSOBJ_FORWARD_RECORD_(NS, mdlCheckParameters)
#define SYSOBJ_FORWARD_mdlProcessParameters(NS) SYSOBJ_FORWARD_RECORD_(NS, mdlProcessParameters)
#define SYSOBJ_FORWARD_mdlSetInputPortDimensionInfo(NS) SYSOBJ_FORWARD_PORT_DIMS_(NS, mdlSetInputPortDimensionInfo)
#define SYSOBJ_FORWARD_mdlSetOutputPortDimensionInfo(NS) SYSOBJ_FORWARD_PORT_DIMS_(NS, mdlSetOutputPortDimensionInfo)
#define SYSOBJ_FORWARD_mdlSetDefaultPortDimensionInfo(NS) SYSOBJ_FORWARD_RECORD_(NS, mdlSetDefaultPortDimensionInfo)
#define SYSOBJ_FORWARD_mdlSetInputPortDataType(NS) SYSOBJ_FORWARD_PORT_INT_(NS, mdlSetInputPortDataType)
#define SYSOBJ_FORWARD_mdlSetOutputPortDataType(NS) SYSOBJ_FORWARD_PORT_INT_(NS, mdlSetOutputPortDataType)
#define SYSOBJ_FORWARD_mdlSetDefaultPortDataTypes(NS) SYSOBJ_FORWARD_RECORD_(NS, mdlSetDefaultPortDataTypes)
#define SYSOBJ_FORWARD_mdlSetInputPortComplexSignal(NS) SYSOBJ_FORWARD_PORT_INT_(NS, mdlSetInputPortComplexSignal)
#define SYSOBJ_FORWARD_mdlSetOutputPortComplexSignal(NS) SYSOBJ_FORWARD_PORT_INT_(NS, mdlSetOutputPortComplexSignal)
#define SYSOBJ_FORWARD_mdlInitializeSampleTimes(NS) SYSOBJ_FORWARD_RECORD_(NS, mdlInitializeSampleTimes)
#define SYSOBJ_FORWARD_mdlSetWorkWidths(NS) SYSOBJ_FORWARD_RECORD_(NS, mdlSetWorkWidths)
#define SYSOBJ_FORWARD_mdlStart(NS) SYSOBJ_FORWARD_RECORD_(NS, mdlStart)
#define SYSOBJ_FORWARD_mdlInitializeConditions(NS) SYSOBJ_FORWARD_RECORD_(NS, mdlInitializeConditions)
#define SYSOBJ_FORWARD_mdlOutputs(NS) SYSOBJ_FORWARD_TID_(NS, mdlOutputs)
#define SYSOBJ_FORWARD_mdlUpdate(NS) SYSOBJ_FORWARD_TID_(NS, mdlUpdate)
#define SYSOBJ_FORWARD_mdlTerminate(NS) SYSOBJ_FORWARD_RECORD_(NS, mdlTerminate)
#define SYSOBJ_FORWARD_mdlVEL(NS) SYSOBJ_FORWARD_RECORD_(NS, mdlVEL)
#define SYSOBJ_FORWARD_mdlVELCG(NS) \
  void mdlVELCG(sysobj::SysObjAdaptorYFun *A, void *cgHandle) { NS::mdlVELCG(sysobj::recordOf(A), cgHandle); }
// The block's frame-data method answers nothing; the export answers true.
#define SYSOBJ_FORWARD_mdlSetInputPortFrameData(NS)                                 \
  bool mdlSetInputPortFrameData(sysobj::SysObjAdaptorYFun *A, int port, int frame) { \
    NS::mdlSetInputPortFrameData(sysobj::recordOf(A), port, frame);                 \
    return true;                                                                     \
  }

// SYSOBJ_FORWARD(NS, NAME) for each NAME of the list (up to 80 names; exports.h declares fewer).
// The list is taken one name at a time: SYSOBJ_FORWARD_EACH_NEXT_ is named only after a rescan,
// so each pass of SYSOBJ_FORWARD_RESCAN_ takes the next name.
#define SYSOBJ_FORWARD_EACH(NS, ...) __VA_OPT__(SYSOBJ_FORWARD_RESCAN_(SYSOBJ_FORWARD_EACH_(NS, __VA_ARGS__)))
#define SYSOBJ_FORWARD_EACH_(NS, NAME, ...) \
  SYSOBJ_FORWARD(NS, NAME) __VA_OPT__(SYSOBJ_FORWARD_EACH_NEXT_ SYSOBJ_FORWARD_PARENS_(NS, __VA_ARGS__))
#define SYSOBJ_FORWARD_EACH_NEXT_() SYSOBJ_FORWARD_EACH_
#define SYSOBJ_FORWARD_PARENS_ ()
#define SYSOBJ_FORWARD_RESCAN_(...) \
  SYSOBJ_FORWARD_RESCAN16_(SYSOBJ_FORWARD_RESCAN16_(SYSOBJ_FORWARD_RESCAN16_(SYSOBJ_FORWARD_RESCAN16_(__VA_ARGS__))))
#define SYSOBJ_FORWARD_RESCAN16_(...) \
  SYSOBJ_FORWARD_RESCAN4_(SYSOBJ_FORWARD_RESCAN4_(SYSOBJ_FORWARD_RESCAN4_(SYSOBJ_FORWARD_RESCAN4_(__VA_ARGS__))))
#define SYSOBJ_FORWARD_RESCAN4_(...) \
  SYSOBJ_FORWARD_RESCAN1_(SYSOBJ_FORWARD_RESCAN1_(SYSOBJ_FORWARD_RESCAN1_(SYSOBJ_FORWARD_RESCAN1_(__VA_ARGS__))))
#define SYSOBJ_FORWARD_RESCAN1_(...) __VA_ARGS__
