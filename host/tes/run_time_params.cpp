// Run-time parameters: registration from dialog values and from computed data, conversion to
// the registered type, re-conversion after tuning, and the queries.
#include <tes.h>
#include <tes_block_memory.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "run_time_params.h"

namespace {

TesRunTimeParam *slot(TesStruct *S, int rtp) {
  if (rtp < 0 || rtp >= static_cast<int>(S->runTimeParams.size())) return nullptr;
  return &S->runTimeParams[static_cast<size_t>(rtp)];
}
const TesRunTimeParam *slot(const TesStruct *S, int rtp) {
  return slot(const_cast<TesStruct *>(S), rtp);
}

// The model's charge for a slot's new storage, taken before the storage is made: the change from
// the slot's present storage. Given back unless the slot takes the new storage (commit), which
// returns what the old storage was charged beyond it.
class StorageCharge {
 public:
  StorageCharge(TesStruct *S, const TesRunTimeParam &p, size_t bytes, const char *name)
      : S_(S), delta_(static_cast<long long>(bytes) - static_cast<long long>(p.buffer.size())) {
    ok_ = delta_ <= 0 ||
          tes::reserveForBlock(S, delta_, std::string("its run-time parameter ") + (name ? name : ""));
  }
  ~StorageCharge() {
    if (ok_ && !committed_ && delta_ > 0) tes::releaseModelMemory(S_, delta_);
  }
  StorageCharge(const StorageCharge &) = delete;
  StorageCharge &operator=(const StorageCharge &) = delete;
  bool ok() const { return ok_; }
  void commit() {
    committed_ = true;
    if (delta_ < 0) tes::releaseModelMemory(S_, -delta_);
  }

 private:
  TesStruct *S_;
  long long delta_;
  bool ok_ = false, committed_ = false;
};

template <class T>
void appendAs(const void *data, size_t n, std::vector<double> &out) {
  const T *p = static_cast<const T *>(data);
  for (size_t i = 0; i < n; ++i) out.push_back(static_cast<double>(p[i]));
}

bool appendPart(qyClassID cls, const void *data, size_t n, std::vector<double> &out) {
  if (n > 0 && !data) return false;
  switch (cls) {
    case qyDOUBLE_CLASS: appendAs<double>(data, n, out); return true;
    case qySINGLE_CLASS: appendAs<float>(data, n, out); return true;
    case qyLOGICAL_CLASS: appendAs<uint8_t>(data, n, out); return true;
    case qyINT8_CLASS: appendAs<int8_t>(data, n, out); return true;
    case qyUINT8_CLASS: appendAs<uint8_t>(data, n, out); return true;
    case qyINT16_CLASS: appendAs<int16_t>(data, n, out); return true;
    case qyUINT16_CLASS: appendAs<uint16_t>(data, n, out); return true;
    case qyINT32_CLASS: appendAs<int32_t>(data, n, out); return true;
    case qyUINT32_CLASS: appendAs<uint32_t>(data, n, out); return true;
    case qyINT64_CLASS: appendAs<int64_t>(data, n, out); return true;
    case qyUINT64_CLASS: appendAs<uint64_t>(data, n, out); return true;
    default: return false;
  }
}

// Converts count values (interleaved pairs when complex) from the doubles to the type.
bool convertValues(const TesStruct *S, int dataTypeId, const std::vector<double> &re,
                   const std::vector<double> *im, int complexity, void *dst) {
  const tes::DataTypeInfo *t = tes::dataTypeInfo(*S->model, dataTypeId);
  if (!t || dataTypeId == tes::kTypePointer) return false;
  auto *out = static_cast<unsigned char *>(dst);
  size_t size = static_cast<size_t>(t->size);
  if (complexity == 0) return tes::convertFromDouble(*S->model, dataTypeId, re.data(), re.size(), dst);
  for (size_t k = 0; k < re.size(); ++k) {
    double imag = im ? (*im)[k] : 0.0;
    if (!tes::convertFromDouble(*S->model, dataTypeId, &re[k], 1, out + 2 * k * size) ||
        !tes::convertFromDouble(*S->model, dataTypeId, &imag, 1, out + (2 * k + 1) * size))
      return false;
  }
  return true;
}

}  // namespace

namespace tes {

bool readDialogDoubles(const qyArray *a, std::vector<double> *re, std::vector<double> *im) {
  re->clear();
  im->clear();
  if (!a || qyIsSparse(a) || (!qyIsNumeric(a) && !qyIsLogical(a))) return false;
  size_t n = static_cast<size_t>(qyGetNumberOfElements(a));
  qyClassID cls = qyGetClassID(a);
  if (!appendPart(cls, qyGetData(a), n, *re)) return false;
  if (qyIsComplex(a) && !appendPart(cls, qyGetImagData(a), n, *im)) return false;
  return true;
}

bool registerFromDialog(TesStruct *S, const TesRegDlgParamRecord &r) {
  TesRunTimeParam *p = slot(S, r.runTimeParamIndex);
  qyArray *value = tqGetYFcnParam(S, r.dlgParamIndex);
  if (!p || !value || r.complexity < -1 || r.complexity > 1) return false;
  std::vector<double> re, im;
  if (!readDialogDoubles(value, &re, &im)) return false;
  bool dlgComplex = qyIsComplex(value) != 0;
  int complexity = r.complexity == -1 ? (dlgComplex ? 1 : 0) : r.complexity;
  if (dlgComplex && complexity == 0) return false;  // would drop the imaginary part
  long long bytes = elementBytes(S, r.dataTypeId, complexity);
  if (bytes < 0 || r.dataTypeId == kTypePointer || re.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
    return false;
  StorageCharge charge(S, *p, re.size() * static_cast<size_t>(bytes), r.name);
  if (!charge.ok()) return false;
  AlignedBuffer buffer(re.size() * static_cast<size_t>(bytes));
  if (!convertValues(S, r.dataTypeId, re, dlgComplex ? &im : nullptr, complexity, buffer.data()))
    return false;

  TesRunTimeParam fresh;
  fresh.registered = true;
  fresh.name = r.name ? r.name : "";
  qySize nd = qyGetNumberOfDimensions(value);
  const qySize *dims = qyGetDimensions(value);
  fresh.numDims = static_cast<int>(nd);
  for (qySize i = 0; i < nd; ++i) fresh.dims.push_back(static_cast<int>(dims[i]));
  fresh.dataType = r.dataTypeId;
  fresh.complexity = complexity;
  fresh.numElements = static_cast<int>(re.size());
  fresh.dlgParamIndex = r.dlgParamIndex;
  fresh.dlgComplex = dlgComplex;
  fresh.dlgDependencies = {r.dlgParamIndex};
  fresh.minPrmIndex = p->minPrmIndex;
  fresh.maxPrmIndex = p->maxPrmIndex;
  fresh.buffer = std::move(buffer);
  fresh.data = fresh.buffer.data();
  *p = std::move(fresh);
  charge.commit();
  return true;
}

bool registerComputed(TesStruct *S, const TesRunTimeParamRecord &r) {
  TesRunTimeParam *p = slot(S, r.runTimeParamIndex);
  if (!p || r.numDims < 0 || r.numDims > kMaxDims || (r.numDims > 0 && !r.dims)) return false;
  if (r.complexity != 0 && r.complexity != 1) return false;
  if (r.numDlgParamIndices < 0 || (r.numDlgParamIndices > 0 && !r.dlgParamIndices)) return false;
  long long count = r.numDims == 0 ? 0 : 1;
  for (int i = 0; i < r.numDims; ++i) {
    if (r.dims[i] < 0) return false;
    count *= r.dims[i];
    if (count > std::numeric_limits<int>::max()) return false;
  }
  int sourceType = r.sourceDataTypeId == -1 ? r.dataTypeId : r.sourceDataTypeId;
  long long storedBytes = elementBytes(S, r.dataTypeId, r.complexity);
  long long sourceBytes = elementBytes(S, sourceType, r.complexity);
  if (storedBytes < 0 || sourceBytes < 0 || (count > 0 && !r.data)) return false;
  StorageCharge charge(S, *p, static_cast<size_t>(count * storedBytes), r.name);
  if (!charge.ok()) return false;
  AlignedBuffer buffer(static_cast<size_t>(count * storedBytes));
  int elements = static_cast<int>(count * (r.complexity == 1 ? 2 : 1));
  if (sourceType == r.dataTypeId) {
    if (count > 0) std::memcpy(buffer.data(), r.data, static_cast<size_t>(count * storedBytes));
  } else if (!tqCallConvertBetweenForDstId(S, r.dataTypeId, sourceType, elements, r.data, 0,
                                           buffer.data())) {
    return false;
  }

  TesRunTimeParam fresh;
  fresh.registered = true;
  fresh.name = r.name ? r.name : "";
  fresh.numDims = r.numDims;
  fresh.dims.assign(r.dims, r.dims + r.numDims);
  fresh.dataType = r.dataTypeId;
  fresh.complexity = r.complexity;
  fresh.numElements = static_cast<int>(count);
  fresh.dlgParamIndex = -1;
  if (r.numDlgParamIndices > 0)
    fresh.dlgDependencies.assign(r.dlgParamIndices, r.dlgParamIndices + r.numDlgParamIndices);
  fresh.transformed = r.transformed;
  fresh.outputAsMatrix = r.outputAsMatrix;
  fresh.dataAttributes = r.dataAttributes;
  fresh.minPrmIndex = p->minPrmIndex;
  fresh.maxPrmIndex = p->maxPrmIndex;
  fresh.buffer = std::move(buffer);
  fresh.data = fresh.buffer.data();
  *p = std::move(fresh);
  charge.commit();
  return true;
}

bool updateFromDialog(TesStruct *S, int rtp, std::string *error) {
  auto fail = [&](const std::string &why) {
    if (error) *error = why;
    return false;
  };
  TesRunTimeParam *p = slot(S, rtp);
  if (!p || !p->registered || p->dlgParamIndex < 0)
    return fail("run-time parameter " + std::to_string(rtp) + " is not registered from a dialog parameter");
  qyArray *value = tqGetYFcnParam(S, p->dlgParamIndex);
  std::vector<double> re, im;
  if (!readDialogDoubles(value, &re, &im))
    return fail("dialog parameter " + std::to_string(p->dlgParamIndex + 1) + " is not numeric");
  bool dlgComplex = qyIsComplex(value) != 0;
  if (static_cast<long long>(re.size()) != p->numElements || dlgComplex != p->dlgComplex)
    return fail("run-time parameter " + p->name +
                ": the new value changes the number of elements or the complexity");
  // Convert aside first, so a failure leaves the old values in place.
  std::vector<unsigned char> converted(p->buffer.size());
  if (!convertValues(S, p->dataType, re, dlgComplex ? &im : nullptr, p->complexity, converted.data()))
    return fail("run-time parameter " + p->name + ": conversion failed");
  if (!converted.empty()) std::memcpy(p->data, converted.data(), converted.size());
  return true;
}

bool reconvertRunTimeParams(TesStruct *S, int dlgIndex, std::string *error) {
  for (size_t i = 0; i < S->runTimeParams.size(); ++i) {
    const TesRunTimeParam &p = S->runTimeParams[i];
    if (!p.registered || p.dlgParamIndex != dlgIndex) continue;
    // Check every parameter before changing any.
    qyArray *value = tqGetYFcnParam(S, dlgIndex);
    if (!value || qyGetNumberOfElements(value) != p.numElements ||
        (qyIsComplex(value) != 0) != p.dlgComplex) {
      if (error)
        *error = S->blockPath + ": run-time parameter " + p.name +
                 ": the new value changes the number of elements or the complexity";
      return false;
    }
  }
  for (size_t i = 0; i < S->runTimeParams.size(); ++i) {
    const TesRunTimeParam &p = S->runTimeParams[i];
    if (!p.registered || p.dlgParamIndex != dlgIndex) continue;
    std::string why;
    if (!updateFromDialog(S, static_cast<int>(i), &why)) {
      if (error) *error = S->blockPath + ": " + why;
      return false;
    }
  }
  return true;
}

bool setNumRunTimeParams(TesStruct *S, int n) {
  if (n < 0) return false;
  for (size_t i = static_cast<size_t>(n); i < S->runTimeParams.size(); ++i)
    releaseModelMemory(S, static_cast<long long>(S->runTimeParams[i].buffer.size()));
  S->runTimeParams.resize(static_cast<size_t>(n));
  S->sizes[kSizeNumRunTimeParams] = n;
  return true;
}

}  // namespace tes

// ---- Record operations (through the host service function) ------------------------------------

bool tqSetNumRunTimeParams(TesStruct *S, int n) {
  if (!S->callInfo.service) return false;
  int result = 0;
  S->callInfo.service(S, tes::kSvcSetNumRunTimeParams, n, &result);
  return result != 0;
}

bool tqRegDlgParamAsRunTimeParam(TesStruct *S, int dlgIndex, int rtpIndex, const char *name,
                                 int dataTypeId) {
  if (!S->callInfo.service) return false;
  TesRegDlgParamRecord r;
  r.dlgParamIndex = dlgIndex;
  r.runTimeParamIndex = rtpIndex;
  r.name = name;
  r.dataTypeId = dataTypeId;
  S->callInfo.service(S, tes::kSvcRegDlgParamAsRTP, 0, &r);
  return r.result != 0;
}

bool tqRegDlgParamAsRunTimeParamFull(TesStruct *S, int dlgIndex, int rtpIndex, const char *name,
                                     int dataTypeId, int complexity) {
  if (!S->callInfo.service) return false;
  TesRegDlgParamRecord r;
  r.dlgParamIndex = dlgIndex;
  r.runTimeParamIndex = rtpIndex;
  r.name = name;
  r.dataTypeId = dataTypeId;
  r.complexity = complexity;
  S->callInfo.service(S, tes::kSvcRegDlgParamAsRTPFull, 0, &r);
  return r.result != 0;
}

bool tqRegisterRunTimeParam(TesStruct *S, TesRunTimeParamRecord *record) {
  if (!S->callInfo.service || !record) return false;
  record->result = 0;
  S->callInfo.service(S, tes::kSvcRegisterRunTimeParam, 0, record);
  return record->result != 0;
}

bool tqCreateRunTimeParamFromData(TesStruct *S, const void *data, int numDims, const int *dims,
                                  int dataTypeId, int complexity, int transformed, int numDeps,
                                  const int *deps, int rtpIndex, const char *name,
                                  int storedDataTypeId, int /*complexityAgain*/) {
  TesRunTimeParamRecord r;
  r.name = name;
  r.numDims = numDims;
  r.dims = dims;
  r.sourceDataTypeId = dataTypeId;
  r.dataTypeId = storedDataTypeId >= 0 ? storedDataTypeId : dataTypeId;
  r.complexity = complexity;
  r.data = data;
  r.numDlgParamIndices = numDeps;
  r.dlgParamIndices = deps;
  r.transformed = transformed != 0;
  r.runTimeParamIndex = rtpIndex;
  return tqRegisterRunTimeParam(S, &r);
}

bool tqUpdateDlgParamAsRunTimeParam(TesStruct *S, int rtpIndex) {
  if (!S->callInfo.service) return false;
  int result = 0;
  S->callInfo.service(S, tes::kSvcUpdateDlgParamAsRTP, rtpIndex, &result);
  return result != 0;
}

bool tqUpdateRunTimeParamFromData(TesStruct *S, int rtpIndex, const void *data, int dataTypeId,
                                  int /*unused*/) {
  TesRunTimeParam *p = slot(S, rtpIndex);
  if (!p || !p->registered) return false;
  int elements = p->numElements * (p->complexity == 1 ? 2 : 1);
  if (elements > 0 && !data) return false;
  std::vector<unsigned char> converted(p->buffer.size());
  if (!tqCallConvertBetweenForDstId(S, p->dataType, dataTypeId, elements, data, 0, converted.data()))
    return false;
  if (!converted.empty()) std::memcpy(p->data, converted.data(), converted.size());
  return true;
}

int tqGetNumRunTimeParams(const TesStruct *S) { return static_cast<int>(S->runTimeParams.size()); }

const TesRunTimeParam *tqGetRunTimeParam(const TesStruct *S, int rtpIndex) {
  const TesRunTimeParam *p = slot(S, rtpIndex);
  return p && p->registered ? p : nullptr;
}
void *tqGetRunTimeParamData(const TesStruct *S, int rtpIndex) {
  const TesRunTimeParam *p = tqGetRunTimeParam(S, rtpIndex);
  return p ? p->data : nullptr;
}
int tqGetRunTimeParamNumElements(const TesStruct *S, int rtpIndex) {
  const TesRunTimeParam *p = tqGetRunTimeParam(S, rtpIndex);
  return p ? p->numElements : -1;
}
int tqGetRunTimeParamDataType(const TesStruct *S, int rtpIndex) {
  const TesRunTimeParam *p = tqGetRunTimeParam(S, rtpIndex);
  return p ? p->dataType : tes::kTypeNone;
}
int tqGetRunTimeParamComplexSignal(const TesStruct *S, int rtpIndex) {
  const TesRunTimeParam *p = tqGetRunTimeParam(S, rtpIndex);
  return p ? p->complexity : -1;
}
