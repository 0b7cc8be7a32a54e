// The exported block methods of a sob_* build, each declared once with its one signature (the
// adaptor in place of the instance record). A build defines the ones it exports, with C linkage,
// and names them in the EXPORTS list of its add_deliverable; zebFunction and
// zebfilerequiredapiversion come from the build layer.
#pragma once

#include <sysobj/methods.h>

// Declarations of every exported method name with its one signature. A sob_* build defines the
// ones it exports (and names them in its EXPORTS list); the others stay undefined.
extern "C" {
#define SYSOBJ_METHOD extern __attribute__((visibility("default")))
SYSOBJ_METHOD void mdlInitializeSizes(sysobj::SysObjAdaptorYFun *A);
SYSOBJ_METHOD void mdlCheckParameters(sysobj::SysObjAdaptorYFun *A);
SYSOBJ_METHOD void mdlProcessParameters(sysobj::SysObjAdaptorYFun *A);
SYSOBJ_METHOD void mdlSetInputPortDimensionInfo(sysobj::SysObjAdaptorYFun *A, int port, const DimsInfo *info);
SYSOBJ_METHOD void mdlSetOutputPortDimensionInfo(sysobj::SysObjAdaptorYFun *A, int port, const DimsInfo *info);
SYSOBJ_METHOD void mdlSetDefaultPortDimensionInfo(sysobj::SysObjAdaptorYFun *A);
SYSOBJ_METHOD void mdlSetInputPortNumberOfDimensions(sysobj::SysObjAdaptorYFun *A, int port, int numDims);
SYSOBJ_METHOD void mdlSetInputPortDataType(sysobj::SysObjAdaptorYFun *A, int port, int dataTypeId);
SYSOBJ_METHOD void mdlSetOutputPortDataType(sysobj::SysObjAdaptorYFun *A, int port, int dataTypeId);
SYSOBJ_METHOD void mdlSetDefaultPortDataTypes(sysobj::SysObjAdaptorYFun *A);
SYSOBJ_METHOD void mdlSetInputPortComplexSignal(sysobj::SysObjAdaptorYFun *A, int port, int complexity);
SYSOBJ_METHOD void mdlSetOutputPortComplexSignal(sysobj::SysObjAdaptorYFun *A, int port, int complexity);
SYSOBJ_METHOD bool mdlSetInputPortFrameData(sysobj::SysObjAdaptorYFun *A, int port, int frame);
SYSOBJ_METHOD void mdlSetInputPortSampleTime(sysobj::SysObjAdaptorYFun *A, int port, double period, double offset);
SYSOBJ_METHOD void mdlSetOutputPortSampleTime(sysobj::SysObjAdaptorYFun *A, int port, double period, double offset);
SYSOBJ_METHOD void mdlInitializeSampleTimes(sysobj::SysObjAdaptorYFun *A);
SYSOBJ_METHOD void mdlSetWorkWidths(sysobj::SysObjAdaptorYFun *A);
SYSOBJ_METHOD void mdlStart(sysobj::SysObjAdaptorYFun *A);
SYSOBJ_METHOD void mdlInitializeConditions(sysobj::SysObjAdaptorYFun *A);
SYSOBJ_METHOD void mdlOutputs(sysobj::SysObjAdaptorYFun *A, int tid);
SYSOBJ_METHOD void mdlUpdate(sysobj::SysObjAdaptorYFun *A, int tid);
SYSOBJ_METHOD void mdlTerminate(sysobj::SysObjAdaptorYFun *A);
SYSOBJ_METHOD void mdlVELCG(sysobj::SysObjAdaptorYFun *A, void *cgHandle);
SYSOBJ_METHOD void mdlVEL(sysobj::SysObjAdaptorYFun *A);
SYSOBJ_METHOD qyArray *mdlGetCompiledDataInfo(sysobj::SysObjAdaptorYFun *A);
#undef SYSOBJ_METHOD
}
