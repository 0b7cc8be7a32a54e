// Signatures of the block methods a sob_* build exports by name, each with the adaptor in place
// of the instance record. The build layer declares its exports (sysobj_entry/exports.h) and the
// runtime looks them up with these types.
#pragma once

#include <qy.h>
#include <sysobj/adaptor.h>

namespace sysobj {

using VoidMethod = void (*)(SysObjAdaptorYFun *A);
using PortDimsMethod = void (*)(SysObjAdaptorYFun *A, int port, const DimsInfo *info);
using PortIntMethod = void (*)(SysObjAdaptorYFun *A, int port, int value);
using PortFrameMethod = bool (*)(SysObjAdaptorYFun *A, int port, int frame);  // setter's result
using PortSampleTimeMethod = void (*)(SysObjAdaptorYFun *A, int port, double period, double offset);
using TidMethod = void (*)(SysObjAdaptorYFun *A, int tid);
using CodeGenMethod = void (*)(SysObjAdaptorYFun *A, void *cgHandle);
using CompiledDataInfoMethod = qyArray *(*)(SysObjAdaptorYFun *A);

// The methods every sob_* build exports.
inline constexpr const char *kRequiredMethods[] = {
    "mdlCheckParameters", "mdlInitializeSampleTimes", "mdlInitializeSizes",
    "mdlOutputs",         "mdlSetWorkWidths",         "mdlTerminate"};

}  // namespace sysobj
