// Run-time parameter data: queries, creation and update from double data, and conversion of
// host arrays into new storage of a data type.
#include <tescommon/memory.h>
#include <tescommon/messages.h>
#include <tescommon/run_time_params.h>

#include <climits>
#include <string>
#include <vector>

#include "array_values.h"

namespace DSPTesCommon {
namespace {

// Real parts then imaginary parts -> interleaved pairs.
std::vector<double> interleaved(const double *planar, size_t count) {
  std::vector<double> out(2 * count);
  for (size_t k = 0; k < count; ++k) {
    out[2 * k] = planar[k];
    out[2 * k + 1] = planar[count + k];
  }
  return out;
}

bool elementCount(int numDims, const int *dims, size_t *count) {
  if (numDims < 0 || (numDims > 0 && !dims)) return false;
  long long n = numDims == 0 ? 0 : 1;
  for (int i = 0; i < numDims; ++i) {
    if (dims[i] < 0) return false;
    n *= dims[i];
    if (n > INT_MAX) return false;
  }
  *count = static_cast<size_t>(n);
  return true;
}

}  // namespace

void *GetRTPDataPtr(TesStruct *S, int index) { return tqGetRunTimeParamData(S, index); }

int GetRTPNumElements(TesStruct *S, int index) {
  const TesRunTimeParam *p = tqGetRunTimeParam(S, index);
  return p ? p->numElements : 0;
}

bool GetRTPIsComplex(TesStruct *S, int index) {
  const TesRunTimeParam *p = tqGetRunTimeParam(S, index);
  return p && p->complexity == 1;
}

int GetRTPDTypeId(TesStruct *S, int index) { return tqGetRunTimeParamDataType(S, index); }

bool ConvertDTypeAndCreateRTP(TesStruct *S, const void *data, int numDims, const int *dims,
                              int sourceType, int complexity, int rtpIndex, const char *name,
                              int dstType, int /*further*/, bool /*flag*/, int numDlgParams,
                              const int *dlgParamIndices) {
  auto fail = [&] {
    reportHostError(S, "rtp:createFailed", {textArg(name ? name : ""), intArg(rtpIndex)});
    return false;
  };
  size_t count = 0;
  if (sourceType != tes::kTypeDouble || (complexity != 0 && complexity != 1) ||
      !elementCount(numDims, dims, &count) || (count > 0 && !data))
    return fail();
  const double *values = static_cast<const double *>(data);
  std::vector<double> pairs;
  if (complexity == 1 && count > 0) {
    pairs = interleaved(values, count);
    values = pairs.data();
  }
  if (!tqCreateRunTimeParamFromData(S, values, numDims, dims, tes::kTypeDouble, complexity, 0,
                                    numDlgParams, dlgParamIndices, rtpIndex, name, dstType,
                                    complexity))
    return fail();
  return true;
}

bool ConvertDTypeAndUpdateRTP(TesStruct *S, int rtpIndex, const void *data, int sourceType,
                              int /*further*/) {
  const TesRunTimeParam *p = tqGetRunTimeParam(S, rtpIndex);
  auto fail = [&] {
    reportHostError(S, "rtp:updateFailed", {intArg(rtpIndex)});
    return false;
  };
  if (!p || sourceType != tes::kTypeDouble || (p->numElements > 0 && !data)) return fail();
  const double *values = static_cast<const double *>(data);
  std::vector<double> pairs;
  if (p->complexity == 1 && p->numElements > 0) {
    pairs = interleaved(values, static_cast<size_t>(p->numElements));
    values = pairs.data();
  }
  if (!tqUpdateRunTimeParamFromData(S, rtpIndex, values, tes::kTypeDouble, 0)) return fail();
  return true;
}

void *CreateNewDataPtrFromQyArray(TesStruct *S, const qyArray *a, const char *label, int dstType) {
  auto fail = [&]() -> void * {
    reportHostError(S, "rtp:conversionFailed", {textArg(label ? label : "")});
    return nullptr;
  };
  const tes::DataTypeInfo *t = tqGetDataTypeInfo(S, dstType);
  if (!detail::isNumericOrLogical(a) || !t || dstType == tes::kTypePointer) return fail();
  const size_t n = static_cast<size_t>(qyGetNumberOfElements(a));
  const bool complex = qyIsComplex(a) != 0;
  const size_t size = static_cast<size_t>(t->size);
  const size_t values = n * (complex ? 2 : 1);
  std::vector<double> doubles(values);
  for (size_t i = 0; i < n; ++i) {
    if (complex) {
      doubles[2 * i] = detail::realAt(a, static_cast<qySize>(i));
      doubles[2 * i + 1] = detail::imagAt(a, static_cast<qySize>(i));
    } else {
      doubles[i] = detail::realAt(a, static_cast<qySize>(i));
    }
  }
  void *out = tsCalloc(S, values > 0 ? values : 1, size);
  if (!out) return fail();
  if (values > 0 && !tes::convertFromDouble(*S->model, dstType, doubles.data(), values, out)) {
    tsFree(out);
    return fail();
  }
  return out;
}

}  // namespace DSPTesCommon
