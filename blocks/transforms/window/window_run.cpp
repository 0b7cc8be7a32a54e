// Window values from the host function, the run-time parameter "WindowSamples", the work vectors
// FLAG and ParamTuned, and the run time: the window output written on the first step and after
// a tuning, the input multiplied channel by channel by the window.
#include <DSPTesCommon.h>
#include <qy.h>
#include <zeb.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "wavelet_build.h"
#include "wavelet_params.h"
#include "window_block.h"

namespace window {

using namespace DSPTesCommon;
using wavelet::CacheBase;
using wavelet::hasError;
using wavelet::paramInt;
using wavelet::raiseError;
using wavelet::raiseSharedError;

namespace {

constexpr int kBoolean = 8;
enum Work { kFlag = 0, kParamTuned = 1 };

bool tracksTuning(const TesStruct *S) {
  const int m = tqGetTesMode(S);
  return m != 2 && m != 3;
}

// The dialog parameters the window is derived from: the type and those it owns.
std::vector<int> windowSources(const TesStruct *S) {
  switch (paramInt(S, param::kType)) {
    case 2: case 5: case 6: case 7: return {param::kType, param::kSampling};
    case 4: return {param::kType, param::kAttenuation};
    case 8: return {param::kType, param::kBeta};
    case 9: return {param::kType, param::kSidelobes, param::kSidelobeLevel};
    default: return {param::kType};
  }
}

// Multiplies every channel by the window taken at every step-th value (complex data: both parts
// by the same real value).
template <class T, bool kComplex>
void applyWindow(const T *in, T *out, const T *w, int rows, int channels, int step) {
  constexpr int W = kComplex ? 2 : 1;
  for (int c = 0; c < channels; ++c)
    for (int j = 0; j < rows; ++j)
      for (int k = 0; k < W; ++k) {
        const int64_t e = (static_cast<int64_t>(c) * rows + j) * W + k;
        out[e] = w[static_cast<int64_t>(j) * step] * in[e];
      }
}

class WindowYFcnCache final : public CacheBase {
 public:
  using Kernel = void (*)(const void *, void *, const void *, int, int, int, size_t);
  WindowYFcnCache(TesStruct *S, Kernel kernel) : S_(S), kernel_(kernel) {}
  void run() override {
    if (!kernel_) return;
    if (!variableSize) return kernel_(input, output, GetRTPDataPtr(S_, 0), rows, channels, 1, elementBytes);
    // The window of the largest row count, decimated to the current one.
    const int a = tqGetCurrentInputPortDimensions(S_, 0, 0);
    if (a <= 0) return;
    if (rows % a != 0) return raiseError(S_, "varRowDimNotFracMax");
    int64_t count = 1;
    for (int d = 1; d < tqGetInputPortNumDimensions(S_, 0); ++d) count *= tqGetCurrentInputPortDimensions(S_, 0, d);
    if (count < 0 || count * a > static_cast<int64_t>(rows) * channels) return;
    // A single row passes through unchanged.
    if (a == 1) return static_cast<void>(std::memmove(output, input, static_cast<size_t>(count) * elementBytes));
    kernel_(input, output, GetRTPDataPtr(S_, 0), a, static_cast<int>(count), rows / a, elementBytes);
  }
  const void *input = nullptr;
  void *output = nullptr;
  int rows = 0;
  int channels = 0;
  bool variableSize = false;
  size_t elementBytes = 0;

 private:
  TesStruct *S_;
  Kernel kernel_;
};

template <class T, bool kComplex>
void applyKernel(const void *in, void *out, const void *w, int rows, int channels, int step, size_t) {
  applyWindow<T, kComplex>(static_cast<const T *>(in), static_cast<T *>(out), static_cast<const T *>(w), rows, channels,
                           step);
}

void copyWindowToPort(TesStruct *S) {
  const int w = windowPort(S);
  void *dst = tqGetOutputPortSignal(S, w);
  const void *src = GetRTPDataPtr(S, 0);
  const int64_t bytes = static_cast<int64_t>(tqGetOutputPortWidth(S, w)) * tqGetDataTypeSize(S, tqGetOutputPortDataType(S, w));
  if (dst && src && dst != src && bytes > 0 && GetRTPNumElements(S, 0) == tqGetOutputPortWidth(S, w))
    std::memcpy(dst, src, static_cast<size_t>(bytes));
}

// Elements of a port's compiled (largest) dimensions; the width the host reports for a
// variable-size port is its current one.
int64_t compiledElements(const int *dims, int numDims) {
  int64_t n = dims && numDims >= 1 ? 1 : -1;
  for (int d = 0; d < numDims && dims; ++d) n *= dims[d];
  return n;
}

uint8_t *flag(TesStruct *S, int index) { return static_cast<uint8_t *>(tqGetDWork(S, index)); }

bool regenerateWindowValues(TesStruct *S) {
  const int type = windowDataTypeId(S);
  void *data = generateWindowValues(S, windowLength(S), type);
  if (!data) return false;
  const bool ok = tqUpdateRunTimeParamFromData(S, 0, data, type, 0);
  tsFree(data);
  return ok;
}

}  // namespace

void *generateWindowValues(TesStruct *S, int n, int dataTypeId) {
  qyArray *args[10];
  args[0] = const_cast<qyArray *>(tqGetYFcnParam(S, param::kType));
  qyArray *length = qyCreateDoubleScalar(static_cast<double>(n));
  args[1] = length;
  for (int i = 0; i < 8; ++i) args[2 + i] = const_cast<qyArray *>(tqGetYFcnParam(S, param::kSampling + i));
  qyArray *result = nullptr;
  bool ok = true;
  for (qyArray *a : args) ok = ok && a;
  // The host function's own failures are reported as an invalid call, not raised through us.
  try {
    ok = ok && zebCallOrvane(1, &result, 10, args, "hollabwinfcn2get") == 0;
  } catch (...) {
    ok = false;
  }
  qyDestroyArray(length);
  ok = ok && result && qyIsDouble(result) && !qyIsComplex(result) && qyIsPlainNumeric(result) &&
       qyGetNumberOfDimensions(result) == 2 && (qyGetM(result) == 1 || qyGetN(result) == 1) &&
       qyGetNumberOfElements(result) == static_cast<qySize>(n) && n > 0;
  void *data = ok ? CreateNewDataPtrFromQyArray(S, result, "'Generated window values'", dataTypeId) : nullptr;
  if (result) qyDestroyArray(result);
  if (!data && !hasError(S)) raiseError(S, "winFncCallInvalid");
  return data;
}

void mdlSetWorkWidths(TesStruct *S) {
  const int works = tracksTuning(S) ? 2 : 1;
  if (!tqSetNumDWork(S, works)) return;
  const char *names[2] = {"FLAG", "ParamTuned"};
  for (int w = 0; w < works; ++w) {
    tqSetDWorkName(S, w, names[w]);
    tqSetDWorkWidth(S, w, 1);
    tqSetDWorkDataType(S, w, kBoolean);
    tqSetDWorkComplexSignal(S, w, 0);
    tqSetDWorkUsageType(S, w, 0);
  }
  if (!tqSetNumRunTimeParams(S, 1)) return raiseSharedError(S, "rtpAllocFailed");
  const int n = windowLength(S), type = windowDataTypeId(S);
  void *data = generateWindowValues(S, n, type);
  if (!data) return;
  const std::vector<int> deps = windowSources(S);
  const int dims[2] = {1, n};
  const bool created = tqCreateRunTimeParamFromData(S, data, 2, dims, type, 0, !tracksTuning(S), static_cast<int>(deps.size()),
                                                    deps.data(), 0, "WindowSamples", type, 0);
  tsFree(data);
  if (!created) return raiseSharedError(S, "rtpAllocFailed");
  if (appliedPort(S) >= 0 && isOutputVariableSize(S, 0)) tqSetInputPortDimsSameAsOutputPortDims(S, 0, 0);
  tqSupportsMultipleExecInstances(S, true);
}

void mdlInitializeConditions(TesStruct *S) { *flag(S, kFlag) = 0; }

void mdlStart(TesStruct *S) {
  if (tracksTuning(S)) *flag(S, kParamTuned) = 0;
  if (operationMode(S) == kGenerate) {
    auto *empty = new (std::nothrow) WindowYFcnCache(S, nullptr);
    if (!empty) return raiseSharedError(S, "memoryAllocationFailed");
    tqSetUserData(S, static_cast<CacheBase *>(empty));
    return;
  }
  const bool variableSize = isInputVariableSize(S, 0);
  if (variableSize && operationMode(S) == kBoth) return raiseError(S, "applyWindowNotSet");
  if (variableSize && !windowTypeSupportsVarSize(S)) return raiseError(S, "winTypeNotSuppVarDim");
  int rows = 0, channels = 0;
  getNDInputSamplesAndChannels(S, 0, &rows, &channels);
  const int type = tqGetInputPortDataType(S, 0);
  const bool complexIn = isInputComplex(S, 0);
  // The window, the input and the applied output share one shape (the largest, for a
  // variable-size input, whatever the size of the first frame).
  const int64_t inputElements = compiledElements(tqGetInputPortDimensions(S, 0), tqGetInputPortNumDimensions(S, 0));
  const bool shaped = isOutputComplex(S, 0) == complexIn && GetRTPNumElements(S, 0) == rows &&
                      static_cast<int64_t>(rows) * channels == inputElements &&
                      compiledElements(tqGetOutputPortDimensions(S, 0), tqGetOutputPortNumDimensions(S, 0)) == inputElements;
  if (!shaped) return raiseError(S, "outCmplxtyPropError");
  // Fixed-point input, or floating-point input whose values are logged, runs on the value objects.
  const bool floating = type == 0 || type == 1;
  const bool logged = tqGetMinMaxOverflowLogging(S) == 1 && (tracksTuning(S) || isYfunInTesCG(S));
  if (!floating || logged) {
    CacheBase *cache = createWindowFixptCache(S, rows, channels, variableSize);
    if (cache) tqSetUserData(S, cache);
    return;
  }
  // The floating-point kernels: window, input and applied output of one type.
  if (tqGetOutputPortDataType(S, 0) != type || GetRTPDTypeId(S, 0) != type) return raiseError(S, "outCmplxtyPropError");
  static constexpr WindowYFcnCache::Kernel kKernels[4] = {applyKernel<double, false>, applyKernel<double, true>,
                                                          applyKernel<float, false>, applyKernel<float, true>};
  auto *cache = new (std::nothrow) WindowYFcnCache(S, kKernels[2 * (type == 1) + complexIn]);
  if (!cache) return raiseSharedError(S, "memoryAllocationFailed");
  cache->input = tqGetInputPortSignal(S, 0);
  cache->output = tqGetOutputPortSignal(S, 0);
  cache->rows = rows;
  cache->channels = channels;
  cache->variableSize = variableSize;
  cache->elementBytes = static_cast<size_t>(tqGetDataTypeSize(S, type)) * (complexIn ? 2 : 1);
  tqSetUserData(S, static_cast<CacheBase *>(cache));
}

void mdlOutputs(TesStruct *S) {
  auto *cache = static_cast<CacheBase *>(tqGetUserData(S));
  if (!cache) return;
  const bool hasWindowOutput = windowPort(S) >= 0;
  if (*flag(S, kFlag) == 0) {
    if (hasWindowOutput) copyWindowToPort(S);
    *flag(S, kFlag) = 1;
  }
  if (tracksTuning(S) && hasWindowOutput && *flag(S, kParamTuned)) {
    copyWindowToPort(S);
    *flag(S, kParamTuned) = 0;
  }
  cache->run();
}

void mdlProcessParameters(TesStruct *S) {
  if (!tracksTuning(S)) return;
  *flag(S, kParamTuned) = 1;
  regenerateWindowValues(S);
}

}  // namespace window
