// The normalization block (blk_normalize): every vector of the input along one dimension scaled
// by 1 / (||u|| + b) or 1 / (||u||^2 + b). Double and single, real or complex; fixed point with
// the squared 2-norm only, whose division by a zero sum gives the output type's saturated value.
#include <DSPTesCommon.h>
#include <entry/block_definition.h>
#include <entry/cache_bases.h>
#include <entry/data_attributes.h>
#include <entry/integer_as_fixpt.h>
#include <entry/stock_methods.h>
#include <inherited_ports/inherited_ports.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "elementary/fixpt_views.h"
#include "elementary/math_messages.h"
#include "normalize_methods.h"

namespace normalize {

using namespace DSPTesCommon;
using DSPFixpt::Fixpt;
using DSPFixpt::FixptFactory;
using mathblk::hasError;
using mathblk::paramInt;
using mathblk::raiseError;
using mathblk::raiseSharedError;

namespace {

template <class T>
struct RealOf {
  using Type = T;
  static T magnitudeSq(const T &v) { return v * v; }
};
template <class R>
struct RealOf<std::complex<R>> {
  using Type = R;
  static R magnitudeSq(const std::complex<R> &v) {
    const R rr = v.real() * v.real(), ii = v.imag() * v.imag();
    return rr + ii;
  }
};

template <class T>
T scaled(const T &v, typename RealOf<T>::Type scale) {
  if constexpr (std::is_same_v<T, typename RealOf<T>::Type>)
    return v * scale;
  else
    return T(v.real() * scale, v.imag() * scale);
}

// scale = 1 / (sqrt(s) + b) for the 2-norm, 1 / (s + b) for its square.
template <class T, bool TwoNorm>
void normalizeKernel(const T *u, T *y, typename RealOf<T>::Type b, const Split &z) {
  using R = typename RealOf<T>::Type;
  for (int p = 0; p < z.low; ++p) {
    int64_t read = p, write = p;
    for (int q = 0; q < z.high; ++q) {
      R s = R(0);
      for (int k = 0; k < z.len; ++k, read += z.low) s = RealOf<T>::magnitudeSq(u[read]) + s;
      R root = s;
      if constexpr (TwoNorm) root = std::sqrt(s);
      const R denominator = root + b;
      const R scale = R(1) / denominator;
      for (int k = 0; k < z.len; ++k, write += z.low) y[write] = scaled(u[write], scale);
    }
  }
}

class NormCache : public TunableDSPYFcnCache {
 public:
  explicit NormCache(const Split &z) : z_(z) {}
  // The split of the current dimensions of a variable-size input.
  void setSplit(const Split &z) { z_ = z; }

 protected:
  Split z_;
};

template <class T>
class FltNormCache : public NormCache {
 public:
  FltNormCache(TesStruct *S, const Split &z, bool twoNorm)
      : NormCache(z), u_(static_cast<const T *>(tqGetInputPortSignal(S, 0))),
        y_(static_cast<T *>(tqGetOutputPortSignal(S, 0))), twoNorm_(twoNorm) {
    bind(S);
  }
  void run() override {
    const auto b = bias_ ? *bias_ : typename RealOf<T>::Type(0);
    if (twoNorm_)
      normalizeKernel<T, true>(u_, y_, b, z_);
    else
      normalizeKernel<T, false>(u_, y_, b, z_);
  }
  void refresh(TesStruct *S) override {
    tqUpdateDlgParamAsRunTimeParam(S, 0);
    bind(S);
  }

 private:
  void bind(TesStruct *S) { bias_ = static_cast<const typename RealOf<T>::Type *>(GetRTPDataPtr(S, 0)); }
  const T *u_;
  T *y_;
  const typename RealOf<T>::Type *bias_ = nullptr;
  bool twoNorm_;
};

class FixNormCache : public NormCache {
 public:
  FixNormCache(const Split &z, Fixpt *u, Fixpt *y, Fixpt *bias)
      : NormCache(z), u_(u), y_(y), bias_(bias), acc_(FixptFactory::createFixpt(bias->getAttributes(), 1, 0)),
        square_(FixptFactory::createFixpt(bias->getAttributes(), 1, 0)) {}
  ~FixNormCache() override {
    entry::MinMaxLogMap logs;
    entry::logDataAttributesMinMax(u_.get(), logs, false);
    for (const Fixpt *v : {acc_.get(), square_.get(), y_.get()}) entry::logDataAttributesMinMax(v, logs, true);
    entry::saveMinMaxLogs(logs);
  }
  void run() override {
    const DSPFixpt::ValueKind kind = u_->getKind();
    for (int p = 0; p < z_.low; ++p) {
      int read = p, write = p;
      for (int q = 0; q < z_.high; ++q) {
        *acc_ = 0;
        for (int k = 0; k < z_.len; ++k, read += z_.low) {
          *square_ = (*u_)[read].norm();
          *acc_ += *square_;
        }
        *acc_ += (*bias_)[0];
        if (kind == DSPFixpt::ValueKind::Double)
          write = scaleFloating<double>(write);
        else if (kind == DSPFixpt::ValueKind::Single)
          write = scaleFloating<float>(write);
        else
          for (int k = 0; k < z_.len; ++k, write += z_.low) (*y_)[write].divide((*u_)[write], *acc_);
      }
    }
  }
  void refresh(TesStruct *S) override {
    tqUpdateDlgParamAsRunTimeParam(S, 0);
    bias_->setValPtr(GetRTPDataPtr(S, 0));
  }

 private:
  // Floating data (range logging): the floating kernel's scaling, each part times 1 / (s + b) in
  // the data's precision, where a division would round otherwise. Returns the next write position.
  template <class R>
  int scaleFloating(int write) {
    const R scale = R(1) / static_cast<R>(acc_->toDouble());
    for (int k = 0; k < z_.len; ++k, write += z_.low) {
      const Fixpt &u = (*u_)[write];
      const R re = static_cast<R>(u.toDouble()) * scale, im = static_cast<R>(u.imagToDouble()) * scale;
      (*y_)[write].assignDouble(re, im);
    }
    return write;
  }

  std::unique_ptr<Fixpt> u_, y_, bias_, acc_, square_;
};

void mdlInitializeSizes(TesStruct *S) {
  if (!inherited_ports::registerNonTunableParams(S, 17)) return;
  tqSetYFcnParamTunable(S, 0, true);
  tqAllowSignalsWithMoreThan2D(S);
  if (!inherited_ports::setOneInputOneOutput(S, {.overWritable = true, .inheritDimensionsMode = true},
                                             {.inheritDimensionsMode = true}))
    return;
  tqRegisterOutputPortMinMaxPrmIndices(S, 0, 4, 5);
  tqRegMdlSetInputPortDimensionsModeFcn(S, entry::propagateDimsModeToOutput);
  tqSetVELCG(S, true);
  tqSetUserData(S, nullptr);
  tqSetModelReferenceNormalModeSupport(S, 2);
  dspEnableVEL33PlusCodeGen(S);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, 0x23280002);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, kNorm, 1, 2) || !dspIsPopupParamValid(S, kOver, 1, 3)) return;
  dspParamCheckerID bias(PRODUCT_PREFIX_DSP);
  bias.setTypeCheck(6);
  bias.setComplexityCheck(1);
  bias.setValueCheck(7, 0.0, 0);
  resource_core::BaseMsgID name;
  if (!bias.check(S, kBias, mathblk::fragment(name, "mapBlkNormalizationBias"), 0, 0)) return;
  dspParamCheckerID dimension(PRODUCT_PREFIX_DSP);
  dimension.setDimensionsCheck(1);
  dimension.setTypeCheck(6);
  dimension.setValueClassCheck(1);
  dimension.setValueCheck(7, 1.0, 0);
  resource_core::BaseMsgID dimName;
  if (!dimension.check(S, kDimension, mathblk::fragment(dimName, "mapBlkDimension"), 0, 0)) return;
  mathblk::checkSettings(S, {kProduct, kAccumulator, kOutput}, 1, "fixptWdLenWrong", kRounding, kOverflow);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (isOutputDynamicallySized(S, 0)) tqSetOutputPortDimensionInfo(S, 0, info);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (isInputDynamicallySized(S, 0)) tqSetInputPortDimensionInfo(S, 0, info);
}

bool outputLengths(TesStruct *S, int *wl, int *fl) {
  *wl = *fl = 0;
  switch (paramInt(S, kOutput.mode)) {
    case 0: mathblk::settingLengths(S, kOutput, wl, fl); break;
    case 2:
      *wl = dspGetInputPortWordLength(S, 0);
      *fl = dspGetInputPortFracLength(S, 0);
      break;
    case 3: productLengths(S, wl, fl); break;
    case 4: accumulatorLengths(S, wl, fl); break;
    default: raiseSharedError(S, "fixptOutTypeError"); return false;
  }
  return !hasError(S);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int t) {
  if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, PORT_DIRECTION_INPUT, nullptr, 0x66FF, 0)) return;
  if (t == 0 || t == 1) {
    checkAndSetAllPortsToDblOrSngl(S, t);
    return;
  }
  tqSetInputPortDataType(S, port, t);
  int wl = 0, fl = 0;
  if (!outputLengths(S, &wl, &fl)) return;
  if (isOutputDynamicallyTyped(S, 0)) {
    if (wl == 0) return raiseSharedError(S, "outFixptTypeFailed");
    dspSetOutputPortFixpt(S, 0, wl, fl, dspGetDataTypeSignedStatus(S, t), kOverride, 0);
  } else if (dspGetOutputPortWordLength(S, 0) != wl || dspGetOutputPortFracLength(S, 0) != fl) {
    raiseSharedError(S, "outTypeSettingMismatch");
  }
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int t) {
  if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, PORT_DIRECTION_OUTPUT, nullptr, 0x66FF, 0)) return;
  if (t == 0 || t == 1) {
    checkAndSetAllPortsToDblOrSngl(S, t);
    return;
  }
  tqSetOutputPortDataType(S, port, t);
  const int out = paramInt(S, kOutput.mode), acc = paramInt(S, kAccumulator.mode), prod = paramInt(S, kProduct.mode);
  if (out == 0) {
    if (dspGetOutputPortWordLength(S, 0) != paramInt(S, kOutput.wordLength) ||
        dspGetOutputPortFracLength(S, 0) != paramInt(S, kOutput.fractionLength))
      raiseSharedError(S, "backPropFixptMismatchSpec");
  } else if (out == 2 || (out == 3 && prod == 2) || (out == 4 && acc == 2) || (out == 4 && acc == 3 && prod == 2)) {
    tqSetInputPortDataType(S, 0, t);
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
  tqSetInputPortComplexSignal(S, port, c);
  if (c == 1 && isInputPortUnsignedFixpt(S, 0)) return raiseSharedError(S, "unsgnFixptNotReal");
  tqSetOutputPortComplexSignal(S, 0, c);
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetOutputPortComplexSignal(S, port, c);
  if (c == 1 && isOutputPortUnsignedFixpt(S, 0)) return raiseSharedError(S, "unsgnFixptNotReal");
  tqSetInputPortComplexSignal(S, 0, c);
}

int biasTypeId(TesStruct *S) {
  if (isInputFloat(S, 0)) return tqGetInputPortDataType(S, 0);
  int wl = 0, fl = 0;
  accumulatorLengths(S, &wl, &fl);
  return dspGetFixPtDataTypeIDFromAttribs(S, isInputPortSigned(S, 0), wl, fl, kOverride);
}

void mdlSetWorkWidths(TesStruct *S) {
  if (!tqSetNumRunTimeParams(S, 1)) return raiseSharedError(S, "rtpAllocFailed");
  const int type = biasTypeId(S);
  if (hasError(S)) return;
  tqRegDlgParamAsRunTimeParam(S, kBias, 0, "BIAS", type);
  if (isInputVariableSize(S, 0) && isInputFrameDataOn(S, 0)) {
    if (!tqSetNumDWork(S, 1)) return;
    tqSetDWorkName(S, 0, "columnlength");
    tqSetDWorkWidth(S, 0, 1);
    tqSetDWorkDataType(S, 0, 6);
    tqSetDWorkComplexSignal(S, 0, 0);
  }
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

NormCache *makeFixCache(TesStruct *S, const Split &z) {
  if (paramInt(S, kNorm) != 2) {
    raiseError(S, "normNotSq2Norm");
    return nullptr;
  }
  int pw = 0, pf = 0, aw = 0, af = 0;
  if (!productLengths(S, &pw, &pf) || !accumulatorLengths(S, &aw, &af)) return nullptr;
  const int isSigned = isInputPortSigned(S, 0);
  dspGetFixPtDataTypeIDFromAttribs(S, isSigned, aw, af, kOverride);
  dspGetFixPtDataTypeIDFromAttribs(S, isSigned, pw, pf, kOverride);
  const entry::FixptSettingsLayout layout{{6, 7, 8, "product output"}, {6, 7, 8, "product output"},
                                          {9, 10, 11, "accumulator"},    {12, 13, 14, "output"},
                                          {12, 13, 14, "output"},        kRounding,
                                          kOverflow,                     -1};
  const bool complex = tqGetInputPortComplexSignal(S, 0) == 1;
  const DSPFixpt::DSPDataAttributesHandle biasH(static_cast<unsigned>(aw), af, static_cast<unsigned>(aw), af,
                                                static_cast<unsigned>(pw), pf, S, mathblk::overflowCode(S, kOverflow),
                                                mathblk::roundingCode(S, kRounding), false, isSigned, "Accumulator",
                                                "Product output", "Accumulator", kOverride, true);
  // A built-in integer port is fixed point of its width with fraction length 0: its squared
  // magnitudes and quotients round and overflow by the block's modes.
  DSPFixpt::DSPDataAttributesHandle inH, outH;
  const int inType = tqGetInputPortDataType(S, 0), outType = tqGetOutputPortDataType(S, 0);
  const int overflow = mathblk::overflowCode(S, kOverflow), rounding = mathblk::roundingCode(S, kRounding);
  const entry::HandleModes inModes = entry::integerHandleModes(inType, overflow, rounding);
  const entry::HandleModes outModes = entry::integerHandleModes(outType, overflow, rounding);
  entry::makeDataAttributesHandle(inH, S, inType, complex, "Input", pw, pf, aw, af, "Product output", "Accumulator",
                                  inModes.overflow, inModes.rounding, mathblk::portOverride(inType), layout);
  entry::makeDataAttributesHandle(outH, S, outType, complex, "Output", pw, pf, aw, af, "Product output", "Accumulator",
                                  outModes.overflow, outModes.rounding, mathblk::portOverride(outType), layout);
  if (hasError(S)) return nullptr;
  Fixpt *u = FixptFactory::createFixpt(inH, static_cast<const void *>(tqGetInputPortSignal(S, 0)), tqGetInputPortWidth(S, 0));
  Fixpt *y = FixptFactory::createFixpt(outH, tqGetOutputPortSignal(S, 0), tqGetOutputPortWidth(S, 0));
  Fixpt *bias = FixptFactory::createFixpt(biasH, GetRTPDataPtr(S, 0), GetRTPNumElements(S, 0));
  if (!mathblk::viewsFitBuffers(S, {{u, inType}, {y, outType}, {bias, GetRTPDTypeId(S, 0)}})) {
    delete u;
    delete y;
    delete bias;
    return nullptr;
  }
  return new FixNormCache(z, u, y, bias);
}

void mdlStart(TesStruct *S) {
  Split z;
  if (!resolveSplit(S, &z)) return;
  NormCache *cache = nullptr;
  // The fixed-point cache forms the squared 2-norm only: under range logging a floating input
  // asking for the 2-norm stays on the floating cache.
  if (mathblk::useFloatingPointPath(S, 0) || (isInputFloat(S, 0) && paramInt(S, kNorm) != 2)) {
    const bool complex = isInputComplex(S, 0), twoNorm = paramInt(S, kNorm) == 1;
    if (isInputDouble(S, 0))
      cache = complex ? static_cast<NormCache *>(new FltNormCache<std::complex<double>>(S, z, twoNorm))
                      : new FltNormCache<double>(S, z, twoNorm);
    else
      cache = complex ? static_cast<NormCache *>(new FltNormCache<std::complex<float>>(S, z, twoNorm))
                      : new FltNormCache<float>(S, z, twoNorm);
  } else {
    cache = makeFixCache(S, z);
  }
  tqSetUserData(S, static_cast<DSPYFcnCache *>(cache));
}

// A variable-size input: the output takes the input's current dimensions and the split follows
// them before the run.
void mdlOutputs(TesStruct *S, int) {
  auto *cache = static_cast<NormCache *>(static_cast<TunableDSPYFcnCache *>(entry::cacheOf(S)));
  if (!cache) return;
  if (isInputVariableSize(S, 0)) {
    const int n = tqGetInputPortNumDimensions(S, 0);
    std::vector<int> dims(n > 0 ? n : 1);
    for (int i = 0; i < n; ++i) {
      dims[i] = tqGetCurrentInputPortDimensions(S, 0, i);
      tqSetCurrentOutputPortDimensions(S, 0, i, dims[i]);
    }
    Split z;
    if (!resolveSplit(S, &z)) return;
    z.low = z.high = 1;
    if (n < 2) {
      z.len = dims[0];
    } else {
      z.len = dims[z.dim];
      for (int i = 0; i < n; ++i) {
        if (i < z.dim) z.low *= dims[i];
        if (i > z.dim) z.high *= dims[i];
      }
    }
    cache->setSplit(z);
  }
  cache->run();
}

void mdlProcessParameters(TesStruct *S) {
  if (auto *cache = static_cast<TunableDSPYFcnCache *>(entry::cacheOf(S))) cache->refresh(S);
}

}  // namespace

bool resolveSplit(TesStruct *S, Split *z) {
  const int n = tqGetInputPortNumDimensions(S, 0);
  const int *dims = tqGetInputPortDimensions(S, 0);
  const int over = paramInt(S, kOver), D = paramInt(S, kDimension);
  int d = 1;
  if (n < 2) {
    if (over == 3 && D > 1) {
      raiseError(S, "dimNotOne");
      return false;
    }
  } else {
    d = over == 1 ? 1 : over == 2 ? 2 : D;
  }
  if (n < d) {
    raiseSharedError(S, "dimExceedsSigDim");
    return false;
  }
  z->dim = d - 1;
  z->rank = n < 1 ? 1 : n;
  if (n < 2 || !dims) {
    z->len = tqGetInputPortWidth(S, 0);
    z->low = z->high = 1;
  } else {
    z->len = dims[d - 1];
    z->low = z->high = 1;
    for (int i = 0; i < n; ++i) {
      if (i < d - 1) z->low *= dims[i];
      if (i > d - 1) z->high *= dims[i];
    }
  }
  if (isInputVariableSize(S, 0) && isInputFrameDataOn(S, 0) && tqGetNumDWork(S) > 0 && tqGetDWork(S, 0))
    *static_cast<int32_t *>(tqGetDWork(S, 0)) = dims ? dims[0] : z->len;
  return true;
}

bool productLengths(TesStruct *S, int *wl, int *fl) {
  *wl = *fl = 0;
  const int mode = paramInt(S, kProduct.mode);
  if (mode == 0) {
    mathblk::settingLengths(S, kProduct, wl, fl);
  } else if (mode == 2) {
    *wl = dspGetInputPortWordLength(S, 0);
    *fl = dspGetInputPortFracLength(S, 0);
  }
  return !hasError(S);
}

bool accumulatorLengths(TesStruct *S, int *wl, int *fl) {
  *wl = *fl = 0;
  const int mode = paramInt(S, kAccumulator.mode);
  if (mode == 0) {
    mathblk::settingLengths(S, kAccumulator, wl, fl);
  } else if (mode == 2) {
    *wl = dspGetInputPortWordLength(S, 0);
    *fl = dspGetInputPortFracLength(S, 0);
  } else if (mode == 3) {
    return productLengths(S, wl, fl);
  }
  return !hasError(S);
}

}  // namespace normalize

const entry::BlockDefinition &entry::thisBlock() {
  using namespace normalize;
  static const BlockDefinition block{
      "blk_normalize",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlProcessParameters = mdlProcessParameters,
       .mdlOutputs = mdlOutputs,
       .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,
       .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,
       .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,
       .mdlVELCG = mdlVELCG}};
  return block;
}
