#include <msgids/system_msg_ids.h>
#include <sysobj_entry/compiled_data_info.h>

namespace sysobj_entry {

int compiledFixptId(sysobj::SysObjAdaptorYFun *A, int wordLength, int fracLength) {
  return MEROTesCommon::dspGetFixPtDataTypeIDFromAttribs(A, 1, wordLength, fracLength, 2);
}

qyArray *compiledInfoResult(sysobj::SysObjAdaptorYFun *A, const CompiledInfoMap &info) {
  return MEROTesCommon::dspGetCompiledFixedPointInfoStruct(A, info);
}

qyArray *compiledInfoNotSupported(sysobj::SysObjAdaptorYFun *A) {
  resource_core::BaseMsgID id;
  sysmsg::SystemObjectNotSupportedMsgID(id);
  MEROTesCommon::dspError(A, id);
  return qyCreateDoubleScalar(0.0);
}

}  // namespace sysobj_entry
