// The system-object adaptor: what a sob_* build reaches instead of the instance record. It is a
// facade over a host record (TesStruct) that the system-object runtime owns, so every record
// operation, helper and engine routine serves both builds unchanged. Callbacks a sob_* build
// registers in adaptor form are kept here and reached from the record through trampolines.
#pragma once

#include <tes.h>

#include <map>
#include <vector>

namespace sysobj {

class SysObjAdaptorYFun;

// Callbacks in adaptor form.
using DimsModeFcn = void (*)(SysObjAdaptorYFun *A, int port, int mode);
using DimsRuleSimFcn = void (*)(SysObjAdaptorYFun *A, int outPort);
using DimsRuleCGFcn = void (*)(SysObjAdaptorYFun *A, VELCG::CGIR_Block_IF *block, int outPort);

// Output-dimensions dependency rule: the output's current dimensions depend on the listed inputs.
struct DimsDependInfo_T {
  const int *inputPorts = nullptr;
  int numInputPorts = 0;
  DimsRuleSimFcn simRule = nullptr;
  DimsRuleCGFcn cgRule = nullptr;
};

class SysObjAdaptorYFun {
 public:
  // The record is not owned; it must outlive the adaptor. One adaptor per record.
  explicit SysObjAdaptorYFun(TesStruct *record);
  ~SysObjAdaptorYFun();
  SysObjAdaptorYFun(const SysObjAdaptorYFun &) = delete;
  SysObjAdaptorYFun &operator=(const SysObjAdaptorYFun &) = delete;

  TesStruct *record() const { return record_; }
  // The adaptor of a record, or null when the record has none.
  static SysObjAdaptorYFun *ofRecord(const TesStruct *S);
  // The adaptor at this address when it is a live one, else null (for hosts that map the owner
  // of a fixed-point handle, a record or an adaptor, to its path).
  static SysObjAdaptorYFun *live(const void *address);

  // Registered through tqRegMdlSetInputPortDimensionsModeFcn / tqAddOutputDimsDependencyRule.
  bool setDimsModeFcn(DimsModeFcn fcn);
  DimsModeFcn dimsModeFcn() const { return dimsModeFcn_; }
  bool addDimsRule(int outPort, const DimsDependInfo_T &rule);
  const DimsDependInfo_T *dimsRule(int outPort) const;

  // What the host that drives the object keeps with it (the runtime's own state).
  void setHostContext(void *context) { hostContext_ = context; }
  void *hostContext() const { return hostContext_; }

 private:
  TesStruct *record_;
  DimsModeFcn dimsModeFcn_ = nullptr;
  std::map<int, DimsDependInfo_T> dimsRules_;  // by output port
  void *hostContext_ = nullptr;
};

inline TesStruct *recordOf(const SysObjAdaptorYFun *A) { return A ? A->record() : nullptr; }
inline TesStruct *recordOf(TesStruct *S) { return S; }

}  // namespace sysobj
