// Exports whose body is one of the stock bodies of method_glue.h. Inside a build's extern "C"
// block, SYSOBJ_STOCK(mdlOutputs, outputsRunCache) defines mdlOutputs(A, tid) as
// sysobj_entry::outputsRunCache(A); each name keeps its one signature from exports.h. Exports
// that run the block's own method are in forward.h.
#pragma once

#include <sysobj/methods.h>
#include <sysobj_entry/method_glue.h>

#define SYSOBJ_STOCK(NAME, BODY) SYSOBJ_STOCK_##NAME(BODY)

#define SYSOBJ_STOCK_mdlInitializeSampleTimes(BODY) \
  void mdlInitializeSampleTimes(sysobj::SysObjAdaptorYFun *A) { sysobj_entry::BODY(A); }
#define SYSOBJ_STOCK_mdlSetInputPortFrameData(BODY)                                 \
  bool mdlSetInputPortFrameData(sysobj::SysObjAdaptorYFun *A, int port, int frame) { \
    return sysobj_entry::BODY(A, port, frame);                                       \
  }
#define SYSOBJ_STOCK_mdlOutputs(BODY) \
  void mdlOutputs(sysobj::SysObjAdaptorYFun *A, int /*tid*/) { sysobj_entry::BODY(A); }
#define SYSOBJ_STOCK_mdlTerminate(BODY) \
  void mdlTerminate(sysobj::SysObjAdaptorYFun *A) { sysobj_entry::BODY(A); }
