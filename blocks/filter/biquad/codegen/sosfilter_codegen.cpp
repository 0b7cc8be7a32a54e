// The system-object build's code-generation method: the same generator on the adaptor's record,
// with that build's settings (column coefficient layout, its knob names, no update function).
#include <sysobj_entry/exports.h>

#include "mdl_velcg.h"

extern "C" void mdlVELCG(sysobj::SysObjAdaptorYFun *A, void *cgHandle) { biquad::mdlVELCG(sysobj::recordOf(A), cgHandle); }
