// The difference block (blk_difference): differences of neighbouring elements along one
// dimension (u[k+1] - u[k], one element fewer there), or in running mode against the last
// element of each column from the previous call (the input's size). Double and single, real or
// complex, and integer or fixed point with its own accumulator and output settings.
#include <DSPTesCommon.h>
#include <entry/block_definition.h>
#include <entry/cache_bases.h>
#include <entry/data_attributes.h>
#include <entry/stock_methods.h>
#include <inherited_ports/inherited_ports.h>

#include <complex>
#include <cstring>
#include <memory>
#include <vector>

#include "difference_methods.h"
#include "elementary/fixpt_checks.h"
#include "elementary/fixpt_views.h"
#include "elementary/math_messages.h"

namespace difference {

using namespace DSPTesCommon;
using DSPFixpt::Fixpt;
using DSPFixpt::FixptFactory;
using mathblk::hasError;
using mathblk::paramInt;
using mathblk::raiseError;
using mathblk::raiseSharedError;

namespace {

constexpr mathblk::Setting kAccumulator{5, 6, 7, "accumulator"};
constexpr mathblk::Setting kOutput{8, 9, 10, "output"};
constexpr int kOverride = 2;

int dimensionParam(TesStruct *S) { return paramInt(S, kDimension); }

bool isDiffAlongFirstDim(TesStruct *S) {
  const int c = paramInt(S, kChoice);
  return c == 1 || (c == 3 && dimensionParam(S) == 1);
}

bool isDiffAlongSecondDim(TesStruct *S) {
  const int c = paramInt(S, kChoice);
  if (c == 2) return true;
  if (c != 3) return false;
  const qyArray *p = tqGetYFcnParam(S, kDimension);
  const int d = tqGetSimMode(S) == 1 && p && qyIsEmpty(p) ? 1 : dimensionParam(S);
  return d == 2;
}

// ---- Run time ----------------------------------------------------------------------------------

struct Sizes {
  int len = 0, stride = 1, outer = 1;
};

template <class T>
void differenceKernel(const T *u, T *y, const Sizes &z) {
  for (int i = 0; i < z.stride; ++i)
    for (int j = 0; j < z.outer; ++j)
      for (int k = 0; k + 1 < z.len; ++k) {
        T acc = u[i + z.stride * (k + 1 + z.len * j)];
        acc -= u[i + z.stride * (k + z.len * j)];
        y[i + z.stride * (k + (z.len - 1) * j)] = acc;
      }
}

// Channels of len consecutive elements; prev holds each channel's last element.
template <class T>
void runningDifferenceKernel(const T *u, T *prev, T *y, const Sizes &z) {
  for (int c = 0; c < z.outer; ++c) {
    const int p = c * z.len;
    if (z.len < 1) continue;
    T acc = u[p];
    acc -= prev[c];
    y[p] = acc;
    for (int m = 1; m < z.len; ++m) {
      acc = u[p + m];
      acc -= u[p + m - 1];
      y[p + m] = acc;
    }
    prev[c] = u[p + z.len - 1];
  }
}

// The cache of either arithmetic, whose sizes follow a variable-size input.
class DiffCache : public DSPYFcnCache {
 public:
  explicit DiffCache(const Sizes &z) : z_(z) {}
  void setSizes(const Sizes &z) { z_ = z; }

 protected:
  Sizes z_;
};

template <class T>
class FltDiffCache : public DiffCache {
 public:
  FltDiffCache(TesStruct *S, const Sizes &z, bool running)
      : DiffCache(z), u_(static_cast<const T *>(tqGetInputPortSignal(S, 0))),
        y_(static_cast<T *>(tqGetOutputPortSignal(S, 0))), prev_(running ? static_cast<T *>(tqGetDWork(S, 1)) : nullptr) {}
  void run() override {
    if (prev_)
      runningDifferenceKernel(u_, prev_, y_, z_);
    else
      differenceKernel(u_, y_, z_);
  }

 private:
  const T *u_;
  T *y_, *prev_;
};

class FixDiffCache : public DiffCache {
 public:
  FixDiffCache(Fixpt *u, Fixpt *prev, Fixpt *acc, Fixpt *y, const Sizes &z, bool running)
      : DiffCache(z), u_(u), prev_(prev), acc_(acc), y_(y), running_(running) {}
  ~FixDiffCache() override {
    entry::MinMaxLogMap logs;
    entry::logDataAttributesMinMax(u_.get(), logs, true);
    entry::logDataAttributesMinMax(prev_.get(), logs, false);
    entry::logDataAttributesMinMax(acc_.get(), logs, true);
    entry::logDataAttributesMinMax(y_.get(), logs, true);
    entry::saveMinMaxLogs(logs);
  }
  void run() override;

 private:
  // acc = u[a] (into the accumulator type); acc -= b; y[out] = acc.
  void step(int a, Fixpt &b, int out) {
    *acc_ = (*u_)[a];
    *acc_ -= b;
    (*y_)[out] = *acc_;
  }
  std::unique_ptr<Fixpt> u_, prev_, acc_, y_;
  bool running_;
};

void FixDiffCache::run() {
  if (running_) {
    for (int c = 0; c < z_.outer && z_.len > 0; ++c) {
      const int p = c * z_.len;
      step(p, (*prev_)[c], p);
      for (int m = 1; m < z_.len; ++m) {
        *acc_ = (*u_)[p + m];
        *acc_ -= (*u_)[p + m - 1];
        (*y_)[p + m] = *acc_;
      }
      (*prev_)[c] = (*u_)[p + z_.len - 1];
    }
    return;
  }
  for (int i = 0; i < z_.stride; ++i)
    for (int j = 0; j < z_.outer; ++j)
      for (int k = 0; k + 1 < z_.len; ++k) {
        *acc_ = (*u_)[i + z_.stride * (k + 1 + z_.len * j)];
        *acc_ -= (*u_)[i + z_.stride * (k + z_.len * j)];
        (*y_)[i + z_.stride * (k + (z_.len - 1) * j)] = *acc_;
      }
}

// ---- Methods -----------------------------------------------------------------------------------

void mdlInitializeSizes(TesStruct *S) {
  if (!inherited_ports::registerNonTunableParams(S, 13)) return;
  tqAllowSignalsWithMoreThan2D(S);
  if (!inherited_ports::setOneInputOneOutput(S, {.overWritable = false, .inheritDimensionsMode = true},
                                             {.inheritDimensionsMode = true}))
    return;
  tqRegisterOutputPortMinMaxPrmIndices(S, 0, 3, 4);
  tqSetNumSampleTimes(S, 1);
  tqRegMdlSetInputPortDimensionsModeFcn(S, entry::propagateDimsModeToOutput);
  tqSetOptions(S, isDiffAlongSecondDim(S) ? 0x21280002 : 0x21280022);
  tqSetVELCG(S, true);
  dspEnableVEL33PlusCodeGen(S);
  tqSetUserData(S, nullptr);
  tqSetNumDWork(S, -1);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, kRunning, 1, 2) || !dspIsPopupParamValid(S, kChoice, 1, 3)) return;
  dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
  checker.setDimensionsCheck(1);
  checker.setValueClassCheck(1);
  checker.setTypeCheck(6);
  checker.setComplexityCheck(1);
  checker.setValueCheck(7, 1.0, 0);
  resource_core::BaseMsgID name;
  if (!checker.check(S, kDimension, mathblk::fragment(name, "mapBlkDimension"), 0, 0)) return;
  mathblk::checkSettings(S, {kAccumulator, kOutput}, 1, "fixptWdLenWrong", kRounding, kOverflow);
}

// Running differences keep one value per column, so they run along the first dimension only.
bool runningAlongFirstDim(TesStruct *S, bool oriented) {
  if (!runningMode(S) || !oriented || isDiffAlongFirstDim(S)) return true;
  raiseError(S, "runDiffNotAlongFirstDim");
  return false;
}

bool setOutputDims(TesStruct *S, std::vector<int> dims) {
  DimsInfo info = tqGetDefaultDimsInfo();
  long long width = 1;
  for (int d : dims) width *= d;
  info.numDims = static_cast<int>(dims.size());
  info.dims = dims.data();
  info.width = static_cast<int>(width);
  return tqSetOutputPortDimensionInfo(S, 0, &info);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  const bool oriented = info->numDims >= 2;
  const int n = info->numDims, choice = paramInt(S, kChoice), D = dimensionParam(S);
  if (!oriented && info->width >= 2 && !runningMode(S) && !isDiffAlongFirstDim(S))
    return raiseError(S, "diffNotAlongColsOrFirstDim");
  if (oriented && choice == 3 && n < D) return raiseSharedError(S, "dimExceedsSigDim");
  if (!runningAlongFirstDim(S, oriented)) return;
  if (runningMode(S)) {
    tqSetOutputPortDimensionInfo(S, 0, info);
    return;
  }
  if (!oriented) {
    if (info->width > 1)
      tqSetOutputPortVectorDimension(S, 0, info->width - 1);
    else
      raiseError(S, "vecWidthLessThanTwo");
    return;
  }
  std::vector<int> dims(info->dims, info->dims + n);
  if (choice == 3) {
    if (dims[D - 1] < 2) return raiseError(S, "inNDimInsuffEle");
    if (D == n && dims[D - 1] == 2 && n >= 3 && !isInputVariableSize(S, 0)) {
      dims.pop_back();
      while (dims.size() > 2 && dims.back() == 1) dims.pop_back();
    } else if (!(D == n && dims[D - 1] == 2 && n >= 3)) {
      dims[D - 1] -= 1;
    }
  } else if (isDiffAlongFirstDim(S)) {
    if (dims[0] < 2) return raiseError(S, "inLessThanTwoRows");
    dims[0] -= 1;
  } else if (isDiffAlongSecondDim(S)) {
    if (dims[1] < 2) return raiseError(S, "inLessThanTwoCols");
    dims[1] -= 1;
  }
  setOutputDims(S, dims);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  const bool oriented = info->numDims >= 2;
  const int m = info->numDims, choice = paramInt(S, kChoice), D = dimensionParam(S);
  if (!oriented && info->width >= 2 && !runningMode(S) && !isDiffAlongFirstDim(S))
    return raiseError(S, "diffNotAlongColsOrFirstDim");
  if (oriented && choice == 3 && m + 1 < D) return raiseSharedError(S, "dimExceedsSigDim");
  if (!runningAlongFirstDim(S, oriented)) return;
  if (runningMode(S)) {
    tqSetInputPortDimensionInfo(S, 0, info);
    return;
  }
  std::vector<int> dims;
  if (!oriented) {
    int storage[1] = {info->width + 1};
    DimsInfo in = tqGetDefaultDimsInfo();
    in.numDims = 1;
    in.dims = storage;
    in.width = info->width + 1;
    tqSetInputPortDimensionInfo(S, 0, &in);
    return;
  }
  dims.assign(info->dims, info->dims + m);
  if (choice == 3) {
    if (D <= m)
      dims[D - 1] += 1;
    else
      dims.push_back(2);
  } else if (isDiffAlongFirstDim(S)) {
    dims[0] += 1;
  } else if (isDiffAlongSecondDim(S)) {
    dims[1] += 1;
  }
  DimsInfo in = tqGetDefaultDimsInfo();
  long long width = 1;
  for (int d : dims) width *= d;
  in.numDims = static_cast<int>(dims.size());
  in.dims = dims.data();
  in.width = static_cast<int>(width);
  tqSetInputPortDimensionInfo(S, 0, &in);
}

// Output word and fraction length by the output mode; false when refused or an error is pending.
bool outputLengths(TesStruct *S, int *wl, int *fl) {
  *wl = *fl = 0;
  switch (paramInt(S, kOutput.mode)) {
    case 0: mathblk::settingLengths(S, kOutput, wl, fl); break;
    case 2:
      *wl = dspGetInputPortWordLength(S, 0);
      *fl = dspGetInputPortFracLength(S, 0);
      break;
    case 3: break;
    case 4: accumulatorLengths(S, wl, fl); break;
    default: raiseSharedError(S, "fixptOutTypeError"); return false;
  }
  return !hasError(S);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int t) {
  if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, PORT_DIRECTION_INPUT, nullptr, 26367, 0)) return;
  if (t == 0 || t == 1) {
    checkAndSetAllPortsToDblOrSngl(S, t);
    return;
  }
  tqSetInputPortDataType(S, port, t);
  int wl = 0, fl = 0;
  if (!outputLengths(S, &wl, &fl)) return;
  if (isOutputDynamicallyTyped(S, 0)) {
    if (wl == 0) return raiseSharedError(S, "outFixptTypeFailed");
    dspSetOutputPortFixpt(S, 0, wl, fl, isInputPortSigned(S, 0), kOverride, 0);
  } else if (dspGetOutputPortWordLength(S, 0) != wl || dspGetOutputPortFracLength(S, 0) != fl) {
    raiseSharedError(S, "outTypeSettingMismatch");
  }
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int t) {
  if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, PORT_DIRECTION_OUTPUT, nullptr, 26367, 0)) return;
  if (t == 0 || t == 1) {
    checkAndSetAllPortsToDblOrSngl(S, t);
    return;
  }
  tqSetOutputPortDataType(S, port, t);
  const int mode = paramInt(S, kOutput.mode);
  if (mode == 2 || (mode == 4 && paramInt(S, kAccumulator.mode) == 2)) {
    tqSetInputPortDataType(S, 0, t);
  } else if (mode == 0 && (dspGetOutputPortWordLength(S, 0) != paramInt(S, kOutput.wordLength) ||
                           dspGetOutputPortFracLength(S, 0) != paramInt(S, kOutput.fractionLength))) {
    raiseSharedError(S, "backPropFixptMismatchSpec");
  }
}

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  const bool in = isInputDynamicallyTyped(S, 0), out = isOutputDynamicallyTyped(S, 0);
  if (in && out) {
    const int t = tsGetDefaultDataTypeFromBlockContext(S);
    tqSetInputPortDataType(S, 0, t);
    tqSetOutputPortDataType(S, 0, t);
  } else if (in) {
    raiseSharedError(S, "fixptTypeBackPropError");
  }
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c) {
  DSP_FIXPT_HS11_CheckandSetPortComplexity(S, port, c, 0);
}
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c) {
  DSP_FIXPT_HS11_CheckandSetPortComplexity(S, port, c, 1);
}

void mdlSetWorkWidths(TesStruct *S) {
  if (runningMode(S) && (isInputVariableSize(S, 0) || tqGetInputPortNumDimensions(S, 0) > 2))
    return raiseError(S, "runDiffYInNotFixedSize");
  if (isInputPortSignedFixpt(S, 0) && paramInt(S, kAccumulator.mode) == 0 && paramInt(S, kAccumulator.wordLength) < 2)
    mathblk::raiseSharedSettingError(S, "sgnFixptWdLenWrong1", "accumulator");
  if (runningMode(S)) {
    if (!tqSetNumDWork(S, 2)) return;
    tqSetDWorkName(S, 0, "HIGHDIMS");
    tqSetDWorkWidth(S, 0, 1);
    tqSetDWorkDataType(S, 0, 6);
    tqSetDWorkComplexSignal(S, 0, 0);
    tqSetDWorkUsageType(S, 0, 1);
    const int type = tqGetInputPortDataType(S, 0);
    const int *dims = tqGetInputPortDimensions(S, 0);
    tqSetDWorkName(S, 1, "PreviousValue");
    tqSetDWorkWidth(S, 1, tqGetInputPortNumDimensions(S, 0) >= 2 && dims ? dims[1] : 1);
    tqSetDWorkDataType(S, 1, type);
    tqSetDWorkComplexSignal(S, 1, tqGetInputPortComplexSignal(S, 0) == 1 ? 1 : 0);
    tqSetDWorkUsageType(S, 1, type < 9 ? 1 : 0);
  } else if (!tqSetNumDWork(S, 0)) {
    return;
  }
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

void mdlInitializeConditions(TesStruct *S) {
  if (!runningMode(S)) return;
  const int size = tqGetDataTypeSize(S, tqGetDWorkDataType(S, 1));
  void *prev = tqGetDWork(S, 1);
  if (prev && size > 0)
    std::memset(prev, 0, static_cast<size_t>(tqGetDWorkWidth(S, 1)) * size * (tqGetDWorkComplexSignal(S, 1) == 1 ? 2 : 1));
}

DiffCache *makeFixCache(TesStruct *S, const Sizes &z) {
  int aw = 0, af = 0;
  if (!accumulatorLengths(S, &aw, &af)) return nullptr;
  const bool complex = tqGetInputPortComplexSignal(S, 0) == 1;
  const entry::FixptSettingsLayout layout{{5, 6, 7, "accumulator"}, {5, 6, 7, "accumulator"}, {5, 6, 7, "accumulator"},
                                          {5, 6, 7, "accumulator"}, {8, 9, 10, "output"},      kRounding,
                                          kOverflow,                -1};
  DSPFixpt::DSPDataAttributesHandle inH, outH;
  const int inType = tqGetInputPortDataType(S, 0), outType = tqGetOutputPortDataType(S, 0);
  entry::makeDataAttributesHandle(inH, S, inType, complex, "Input", aw, af, aw, af, "Product output", "Accumulator", 0,
                                  3, mathblk::portOverride(inType), layout);
  entry::makeDataAttributesHandle(outH, S, outType, complex, "Output", aw, af, aw, af, "Product output", "Accumulator",
                                  0, 3, mathblk::portOverride(outType), layout);
  const DSPFixpt::DSPDataAttributesHandle accH(static_cast<unsigned>(aw), af, static_cast<unsigned>(aw), af,
                                               static_cast<unsigned>(aw), af, S, mathblk::overflowCode(S, kOverflow),
                                               mathblk::roundingCode(S, kRounding), complex, isInputPortSigned(S, 0),
                                               "Accumulator", "Product output", "Accumulator", kOverride, true);
  if (hasError(S)) return nullptr;
  const bool running = runningMode(S);
  Fixpt *u = FixptFactory::createFixpt(inH, static_cast<const void *>(tqGetInputPortSignal(S, 0)), tqGetInputPortWidth(S, 0));
  Fixpt *prev = running ? FixptFactory::createFixpt(inH, tqGetDWork(S, 1), tqGetDWorkWidth(S, 1))
                        : FixptFactory::createFixpt(inH, 1, 0);
  Fixpt *acc = FixptFactory::createFixpt(accH, 1, 0);
  Fixpt *y = FixptFactory::createFixpt(outH, tqGetOutputPortSignal(S, 0), tqGetOutputPortWidth(S, 0));
  auto *cache = new FixDiffCache(u, prev, acc, y, z, running);
  if (!mathblk::viewsFitBuffers(S, {{u, inType}, {y, outType}, {running ? prev : u, inType}})) {
    delete cache;
    return nullptr;
  }
  return cache;
}

void mdlStart(TesStruct *S) {
  Sizes z;
  diffSizes(S, &z.len, &z.stride, &z.outer);
  const bool running = runningMode(S);
  DiffCache *cache = nullptr;
  if (mathblk::useFloatingPointPath(S, 0)) {
    const bool complex = isInputComplex(S, 0);
    if (isInputDouble(S, 0))
      cache = complex ? static_cast<DiffCache *>(new FltDiffCache<std::complex<double>>(S, z, running))
                      : new FltDiffCache<double>(S, z, running);
    else
      cache = complex ? static_cast<DiffCache *>(new FltDiffCache<std::complex<float>>(S, z, running))
                      : new FltDiffCache<float>(S, z, running);
  } else {
    cache = makeFixCache(S, z);
  }
  tqSetUserData(S, static_cast<DSPYFcnCache *>(cache));
}

// A variable-size input (never in running mode): the current output dimensions, and the sizes of
// the run; false when the output is empty.
bool updateDiffVarSizeOutputDims(TesStruct *S, Sizes *z) {
  const int n = tqGetInputPortNumDimensions(S, 0), a = differenceDimensionIndex(S);
  bool empty = false;
  *z = Sizes{};
  if (n < 2) {
    const int c0 = tqGetCurrentInputPortDimensions(S, 0, 0);
    empty = c0 <= 1;
    tqSetCurrentOutputPortDimensions(S, 0, 0, empty ? 0 : c0 - 1);
    z->len = c0;
    return !empty;
  }
  z->len = 1;
  for (int i = 0; i < n; ++i) {
    const int c = tqGetCurrentInputPortDimensions(S, 0, i);
    if (c == 0) {
      tqSetCurrentOutputPortDimensions(S, 0, 0, 0);
      empty = true;
    } else if (i == a) {
      if (c == 1) {
        tqSetCurrentOutputPortDimensions(S, 0, i, 0);
        empty = true;
      } else {
        tqSetCurrentOutputPortDimensions(S, 0, i, c - 1);
        z->len = c;
      }
    } else {
      tqSetCurrentOutputPortDimensions(S, 0, i, c);
    }
    if (i < a) z->stride *= c;
    if (i > a) z->outer *= c;
  }
  return !empty;
}

void mdlOutputs(TesStruct *S, int) {
  auto *cache = static_cast<DiffCache *>(entry::cacheOf(S));
  if (!cache) return;
  if (isInputVariableSize(S, 0)) {
    Sizes z;
    if (!updateDiffVarSizeOutputDims(S, &z)) return;
    cache->setSizes(z);
  }
  cache->run();
}

}  // namespace

bool runningMode(const TesStruct *S) { return paramInt(S, kRunning) == 2; }

int differenceDimensionIndex(TesStruct *S) {
  if (isInputUnoriented(S, 0)) return 0;
  const int c = paramInt(S, kChoice);
  if (c == 2) return 1;
  if (c == 3) return dimensionParam(S) - 1;
  return 0;
}

void diffSizes(TesStruct *S, int *len, int *stride, int *outer) {
  const int n = tqGetInputPortNumDimensions(S, 0);
  const int *dims = tqGetInputPortDimensions(S, 0);
  *stride = *outer = 1;
  if (n < 2 || !dims) {
    *len = tqGetInputPortWidth(S, 0);
    return;
  }
  const int a = differenceDimensionIndex(S);
  *len = a < n ? dims[a] : 1;
  for (int i = 0; i < n; ++i) {
    if (i < a) *stride *= dims[i];
    if (i > a) *outer *= dims[i];
  }
}

bool accumulatorLengths(TesStruct *S, int *wl, int *fl) {
  *wl = *fl = 0;
  switch (paramInt(S, kAccumulator.mode)) {
    case 0: mathblk::settingLengths(S, kAccumulator, wl, fl); break;
    case 2:
      *wl = dspGetInputPortWordLength(S, 0);
      *fl = dspGetInputPortFracLength(S, 0);
      break;
    case 5:
      dspComputeAccumWordAndFracLength(S, dspGetInputPortWordLength(S, 0), dspGetInputPortFracLength(S, 0), wl, fl, 1,
                                       true);
      if (hasError(S)) dspSetAccumInternalRuleErr(S, PRODUCT_PREFIX_DSP, *wl);
      break;
    default: break;
  }
  return !hasError(S);
}

}  // namespace difference

const entry::BlockDefinition &entry::thisBlock() {
  using namespace difference;
  static const BlockDefinition block{
      "blk_difference",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlInitializeConditions = mdlInitializeConditions,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlOutputs = mdlOutputs,
       .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,
       .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,
       .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,
       .mdlVELCG = mdlVELCG}};
  return block;
}
