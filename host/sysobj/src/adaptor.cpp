// The adaptor registry (record -> adaptor) and the trampolines through which the record reaches
// callbacks registered in adaptor form.
#include <sysobj/tq.h>

#include <mutex>
#include <unordered_map>

namespace sysobj {
namespace {

std::mutex registryMutex;
std::unordered_map<const TesStruct *, SysObjAdaptorYFun *> &registry() {
  static std::unordered_map<const TesStruct *, SysObjAdaptorYFun *> adaptors;
  return adaptors;
}

void dimsModeTrampoline(TesStruct *S, int port, int mode) {
  SysObjAdaptorYFun *A = SysObjAdaptorYFun::ofRecord(S);
  if (A && A->dimsModeFcn()) A->dimsModeFcn()(A, port, mode);
}

void dimsRuleSimTrampoline(TesStruct *S, int outPort) {
  SysObjAdaptorYFun *A = SysObjAdaptorYFun::ofRecord(S);
  const DimsDependInfo_T *rule = A ? A->dimsRule(outPort) : nullptr;
  if (rule && rule->simRule) rule->simRule(A, outPort);
}

void dimsRuleCGTrampoline(TesStruct *S, VELCG::CGIR_Block_IF *block, int outPort) {
  SysObjAdaptorYFun *A = SysObjAdaptorYFun::ofRecord(S);
  const DimsDependInfo_T *rule = A ? A->dimsRule(outPort) : nullptr;
  if (rule && rule->cgRule) rule->cgRule(A, block, outPort);
}

}  // namespace

SysObjAdaptorYFun::SysObjAdaptorYFun(TesStruct *record) : record_(record) {
  std::lock_guard<std::mutex> lock(registryMutex);
  registry()[record_] = this;
}

SysObjAdaptorYFun::~SysObjAdaptorYFun() {
  std::lock_guard<std::mutex> lock(registryMutex);
  auto it = registry().find(record_);
  if (it != registry().end() && it->second == this) registry().erase(it);
}

SysObjAdaptorYFun *SysObjAdaptorYFun::live(const void *address) {
  std::lock_guard<std::mutex> lock(registryMutex);
  for (const auto &entry : registry())
    if (entry.second == address) return entry.second;
  return nullptr;
}

SysObjAdaptorYFun *SysObjAdaptorYFun::ofRecord(const TesStruct *S) {
  std::lock_guard<std::mutex> lock(registryMutex);
  auto it = registry().find(S);
  return it == registry().end() ? nullptr : it->second;
}

bool SysObjAdaptorYFun::setDimsModeFcn(DimsModeFcn fcn) {
  if (!::tqRegMdlSetInputPortDimensionsModeFcn(record_, fcn ? dimsModeTrampoline : nullptr))
    return false;
  dimsModeFcn_ = fcn;
  return true;
}

bool SysObjAdaptorYFun::addDimsRule(int outPort, const DimsDependInfo_T &rule) {
  TesDimsDependInfo info;
  info.inputPorts = rule.inputPorts;
  info.numInputPorts = rule.numInputPorts;
  info.simRule = rule.simRule ? dimsRuleSimTrampoline : nullptr;
  info.cgRule = rule.cgRule ? dimsRuleCGTrampoline : nullptr;
  if (!::tqAddOutputDimsDependencyRule(record_, outPort, &info)) return false;
  dimsRules_[outPort] = rule;
  return true;
}

const DimsDependInfo_T *SysObjAdaptorYFun::dimsRule(int outPort) const {
  auto it = dimsRules_.find(outPort);
  return it == dimsRules_.end() ? nullptr : &it->second;
}

bool tqRegMdlSetInputPortDimensionsModeFcn(SysObjAdaptorYFun *A, DimsModeFcn fcn) {
  return A && A->setDimsModeFcn(fcn);
}

bool tqAddOutputDimsDependencyRule(SysObjAdaptorYFun *A, int outPort, const DimsDependInfo_T *rule) {
  return A && rule && A->addDimsRule(outPort, *rule);
}

}  // namespace sysobj
