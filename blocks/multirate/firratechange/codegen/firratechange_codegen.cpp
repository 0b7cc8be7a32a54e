// The system-object build's code-generation method on its adaptor.
#include <sysobj_entry/exports.h>

#include "block_methods.h"

extern "C" void mdlVELCG(sysobj::SysObjAdaptorYFun *A, void *cgHandle) {
  firsrc::mdlVELCG(sysobj::recordOf(A), cgHandle);
}
