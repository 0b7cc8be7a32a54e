// Pieces of mdlGetCompiledDataInfo: the map from setting name to data type id that a build fills
// and the host array it answers with.
#pragma once

#include <MEROTesCommon.h>

#include <map>
#include <string>

namespace sysobj_entry {

using CompiledInfoMap = std::map<std::string, int>;

// The registered signed binary-point type of a setting (override kind 2).
int compiledFixptId(sysobj::SysObjAdaptorYFun *A, int wordLength, int fracLength);
// The answer: MEROTesCommon::dspGetCompiledFixedPointInfoStruct of the map; the host owns it.
qyArray *compiledInfoResult(sysobj::SysObjAdaptorYFun *A, const CompiledInfoMap &info);
// Raises "SystemObjectNotSupported" ("dsp:system") and answers a new double scalar 0.
qyArray *compiledInfoNotSupported(sysobj::SysObjAdaptorYFun *A);

}  // namespace sysobj_entry
