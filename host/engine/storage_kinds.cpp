#include "storage_kinds.h"

#include <fixpt_attributes.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace engine {

namespace {

using DSPFixpt::ValueKind;

std::mutex &registryMutex() {
  static std::mutex m;
  return m;
}

std::vector<const TesStruct *> &registry() {
  static std::vector<const TesStruct *> records;
  return records;
}

// Every live block record, from its creation on: blocks make their quantities' handles before
// the buffers exist (a cache built while work widths are set).
std::vector<const TesStruct *> &owners() {
  static std::vector<const TesStruct *> records;
  return records;
}

int kindOf(const TesStruct *S, int dataType) {
  if (dataType == tes::kTypeDouble) return static_cast<int>(ValueKind::Double);
  if (dataType == tes::kTypeSingle) return static_cast<int>(ValueKind::Single);
  const tes::DataTypeInfo *t = tes::dataTypeInfo(*S->model, dataType);
  if (!t) return -1;
  return static_cast<int>(t->scaledDouble ? ValueKind::ScaledDouble : ValueKind::Fixed);
}

bool holds(const tes::AlignedBuffer &b, const void *p) {
  const auto *first = static_cast<const char *>(b.data());
  const auto *q = static_cast<const char *>(p);
  return first && q >= first && q < first + b.size();
}

int resolve(const void *storage) {
  std::lock_guard<std::mutex> lock(registryMutex());
  for (const TesStruct *S : registry()) {
    for (const TesPort &p : S->outputs)
      if (holds(p.buffer, storage)) return kindOf(S, p.dataType);
    for (const TesPort &p : S->inputs)
      if (holds(p.buffer, storage)) return kindOf(S, p.dataType);
    for (const TesDWork &w : S->dworks)
      if (holds(w.buffer, storage)) return kindOf(S, w.dataType);
    for (const TesRunTimeParam &r : S->runTimeParams)
      if (holds(r.buffer, storage)) return kindOf(S, r.dataType);
  }
  return -1;
}

// Under range logging a block with floating input data runs its fixed-point path only to log
// ranges: its values stay of the input's floating type.
int ownerKind(const void *owner) {
  std::lock_guard<std::mutex> lock(registryMutex());
  for (const TesStruct *S : owners()) {
    if (S != owner) continue;
    if (!S->model || S->model->minMaxOverflowLogging != 1 || S->inputs.empty()) return -1;
    const int type = S->inputs[0].dataType;
    if (type == tes::kTypeDouble) return static_cast<int>(ValueKind::Double);
    if (type == tes::kTypeSingle) return static_cast<int>(ValueKind::Single);
    return -1;
  }
  return -1;
}

}  // namespace

void addOwnerRecord(const TesStruct *S) {
  std::lock_guard<std::mutex> lock(registryMutex());
  DSPFixpt::ModelSettings::setOwnerKindResolver(&ownerKind);
  owners().push_back(S);
}

void removeOwnerRecord(const TesStruct *S) {
  std::lock_guard<std::mutex> lock(registryMutex());
  auto &r = owners();
  r.erase(std::remove(r.begin(), r.end(), S), r.end());
}

void addStorageRecord(const TesStruct *S) {
  std::lock_guard<std::mutex> lock(registryMutex());
  DSPFixpt::ModelSettings::setStorageKindResolver(&resolve);
  registry().push_back(S);
}

void removeStorageRecord(const TesStruct *S) {
  std::lock_guard<std::mutex> lock(registryMutex());
  auto &r = registry();
  r.erase(std::remove(r.begin(), r.end(), S), r.end());
}

}  // namespace engine
