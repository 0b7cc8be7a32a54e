// Work-vector declarations and queries.
#include <tes.h>

namespace {

TesDWork *dwork(TesStruct *S, int index) {
  if (index < 0 || index >= static_cast<int>(S->dworks.size())) return nullptr;
  return &S->dworks[static_cast<size_t>(index)];
}
const TesDWork *dwork(const TesStruct *S, int index) {
  return dwork(const_cast<TesStruct *>(S), index);
}

}  // namespace

bool tqSetNumDWork(TesStruct *S, int n) {
  if (n < -1) return false;
  S->numDWork = n;
  S->sizes[tes::kSizeNumDWork] = n;
  S->dworks.clear();
  S->dworks.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return true;
}

int tqGetNumDWork(const TesStruct *S) { return S->numDWork; }

bool tqSetDWorkName(TesStruct *S, int index, const char *name) {
  TesDWork *w = dwork(S, index);
  if (!w || !name) return false;
  w->name = name;
  return true;
}

bool tqSetDWorkWidth(TesStruct *S, int index, int width) {
  TesDWork *w = dwork(S, index);
  if (!w || width < 0) return false;
  w->width = width;
  return true;
}

bool tqSetDWorkDataType(TesStruct *S, int index, int dataTypeId) {
  TesDWork *w = dwork(S, index);
  if (!w || dataTypeId < 0) return false;
  w->dataType = dataTypeId;
  return true;
}

bool tqSetDWorkComplexSignal(TesStruct *S, int index, int complexity) {
  TesDWork *w = dwork(S, index);
  if (!w || complexity < 0 || complexity > 1) return false;
  w->complexity = complexity;
  return true;
}

bool tqSetDWorkUsageType(TesStruct *S, int index, int usage) {
  TesDWork *w = dwork(S, index);
  if (!w || usage < 0 || usage > 2) return false;
  w->usageType = usage;
  return true;
}

bool tqSetDWorkUsedAsDState(TesStruct *S, int index, bool on) {
  TesDWork *w = dwork(S, index);
  if (!w) return false;
  w->usedAsDState = on;
  return true;
}

void *tqGetDWork(const TesStruct *S, int index) {
  const TesDWork *w = dwork(S, index);
  return w ? w->data : nullptr;
}
const char *tqGetDWorkName(const TesStruct *S, int index) {
  const TesDWork *w = dwork(S, index);
  return w ? w->name.c_str() : nullptr;
}
int tqGetDWorkWidth(const TesStruct *S, int index) {
  const TesDWork *w = dwork(S, index);
  return w ? w->width : -1;
}
int tqGetDWorkDataType(const TesStruct *S, int index) {
  const TesDWork *w = dwork(S, index);
  return w ? w->dataType : tes::kTypeNone;
}
bool tqGetDWorkComplexSignal(const TesStruct *S, int index) {
  const TesDWork *w = dwork(S, index);
  return w && w->complexity == 1;
}
int tqGetDWorkUsageType(const TesStruct *S, int index) {
  const TesDWork *w = dwork(S, index);
  return w ? w->usageType : -1;
}
bool tqGetDWorkUsedAsDState(const TesStruct *S, int index) {
  const TesDWork *w = dwork(S, index);
  return w && w->usedAsDState;
}
