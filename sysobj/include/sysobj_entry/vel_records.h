// The old-style code-generation records of the system-object builds that export mdlVEL: the
// block build's writers (entry/vel_records.h, compiled into this layer too) with the adaptor in
// place of the record.
#pragma once

#include <entry/vel_records.h>
#include <sysobj/adaptor.h>

#include <initializer_list>

namespace sysobj {

inline int tqWriteVELParamSettings(SysObjAdaptorYFun *A, int count, const entry::VELEntry *entries) {
  return entry::tqWriteVELParamSettings(recordOf(A), count, entries);
}
inline int tqWriteVELParamSettings(SysObjAdaptorYFun *A, std::initializer_list<entry::VELEntry> entries) {
  return entry::tqWriteVELParamSettings(recordOf(A), entries);
}
inline int writeVELParameters(SysObjAdaptorYFun *A, std::initializer_list<entry::VELEntry> entries) {
  return entry::writeVELParameters(recordOf(A), entries);
}
inline int writeVELWorkVect(SysObjAdaptorYFun *A, const char *kind,
                            std::initializer_list<entry::VELWorkElement> elements) {
  return entry::writeVELWorkVect(recordOf(A), kind, elements);
}
inline int writeVELStr(SysObjAdaptorYFun *A, const char *text, const void *arg1, const void *arg2) {
  return entry::writeVELStr(recordOf(A), text, arg1, arg2);
}

}  // namespace sysobj
