// The fixed-point cache: lags summed in the time domain with the host's fixed-point value
// objects (products in the product output type, sums in the accumulator type), then scaled by a
// quotient in the output type.
#include <DSPTesCommon.h>
#include <correlation_services/data_attributes.h>
#include <correlation_services/fixpt_logs.h>
#include <entry/integer_as_fixpt.h>
#include <fixpt.h>

#include <new>

#include "acf_build.h"
#include "acf_caches.h"
#include "acf_methods.h"
#include "acf_params.h"

namespace autocorr {

using DSPFixpt::Fixpt;
using DSPFixpt::FixptFactory;
using namespace DSPTesCommon;

AcfFxpYFcnCache::AcfFxpYFcnCache(int32_t n, int32_t lags, int32_t chans, int scaling, const Values &values)
    : numSamps(n), numLags(lags), numChans(chans), scalingMode(scaling), v(values),
      kernelFcn(n == 1 ? &singleSampleKernel : &generalKernel) {}

AcfFxpYFcnCache::~AcfFxpYFcnCache() {
  correlation_services::LogLabelMap logs;
  correlation_services::collectLogLabels(v.inputValue, logs, false);
  correlation_services::collectLogLabels(v.inputValue2, logs, false);
  correlation_services::collectLogLabels(v.outputValue, logs, true);
  correlation_services::collectLogLabels(v.accumValue, logs, true);
  correlation_services::saveLogLabels(logs);
  for (Fixpt *f : {v.inputValue, v.inputValue2, v.accumValue, v.lagZeroSum, v.outputValue, v.samplesValue,
                   v.oneValue, v.lagValue, v.divisorValue})
    delete f;
}

void AcfFxpYFcnCache::rebind(TesStruct *S) {
  v.inputValue->rebindValuePointer(static_cast<const void *>(tqGetInputPortSignal(S, 0)));
  v.inputValue2->rebindValuePointer(static_cast<const void *>(tqGetInputPortSignal(S, 0)));
  v.outputValue->rebindValuePointer(tqGetOutputPortSignal(S, 0));
}

namespace {

// conj(x[i]) * x[j] in the product output type (the conjugate only for complex data).
Fixpt &lagProduct(Fixpt &x, int i, Fixpt &x2, int j) {
  Fixpt &a = x[i];
  return (a.isComplex() ? a.conj() : a) * x2[j];
}

bool isFloating(const Fixpt &v) {
  return v.getKind() == DSPFixpt::ValueKind::Double || v.getKind() == DSPFixpt::ValueKind::Single;
}

// Floating data (range logging) scaled as the floating kernel scales: biased times 1/N and unity
// lags times 1/r0 (r0 > 0), each reciprocal formed in double and rounded once into the data's
// precision, and lag 0 set to 1.
template <class T>
void writeScaledFloating(AcfFxpYFcnCache::Values &v, int scalingMode, Fixpt &out, int lag) {
  const Fixpt &acc = *v.accumValue;
  T factor = T(1);
  if (scalingMode == kScaleBiased) {
    factor = static_cast<T>(1.0 / v.samplesValue->toDouble());
  } else if (scalingMode == kScaleUnity) {
    if (lag == 0) return out.assignDouble(1.0, 0.0);
    const T r0 = static_cast<T>(v.lagZeroSum->toDouble());
    factor = r0 > 0 ? static_cast<T>(1.0 / static_cast<double>(r0)) : T(1);
  }
  const T re = factor * static_cast<T>(acc.toDouble()), im = factor * static_cast<T>(acc.imagToDouble());
  out.assignDouble(re, im);
}

// The output element of the current accumulator value, by scaling mode.
void writeScaled(AcfFxpYFcnCache::Values &v, int scalingMode, int index, int lag) {
  Fixpt &out = (*v.outputValue)[index];
  const DSPFixpt::ValueKind kind = v.accumValue->getKind();
  if (scalingMode != kScaleUnbiased && isFloating(*v.accumValue)) {
    if (scalingMode == kScaleUnity && lag == 0) *v.lagZeroSum = *v.accumValue;
    if (kind == DSPFixpt::ValueKind::Double)
      writeScaledFloating<double>(v, scalingMode, out, lag);
    else
      writeScaledFloating<float>(v, scalingMode, out, lag);
    return;
  }
  switch (scalingMode) {
    case kScaleBiased: out.divide(*v.accumValue, *v.samplesValue); break;
    case kScaleUnbiased:
      *v.divisorValue = *v.samplesValue;
      *v.divisorValue -= *v.lagValue;
      out.divide(*v.accumValue, *v.divisorValue);
      break;
    case kScaleUnity:
      if (lag == 0) *v.lagZeroSum = *v.accumValue;
      out.divide(*v.accumValue, *v.lagZeroSum);
      break;
    default: out = *v.accumValue; break;
  }
}

}  // namespace

void AcfFxpYFcnCache::generalKernel(AcfFxpYFcnCache *c) {
  Values &v = c->v;
  const int32_t n = c->numSamps;
  const bool floating = isFloating(*v.accumValue);
  for (int32_t ch = 0; ch < c->numChans; ++ch) {
    const int32_t base = ch * n;
    *v.lagValue = 0;
    for (int32_t l = 0; l < c->numLags; ++l) {
      if (floating) {
        *v.accumValue = 0;  // the floating kernel's sums start at +0 (a first product -0 gives +0)
        *v.accumValue += lagProduct(*v.inputValue, base, *v.inputValue2, base + l);
      } else {
        *v.accumValue = lagProduct(*v.inputValue, base, *v.inputValue2, base + l);
      }
      for (int32_t k = 1; k < n - l; ++k) *v.accumValue += lagProduct(*v.inputValue, base + k, *v.inputValue2, base + k + l);
      writeScaled(v, c->scalingMode, ch * c->numLags + l, l);
      *v.lagValue += *v.oneValue;
    }
  }
}

void AcfFxpYFcnCache::singleSampleKernel(AcfFxpYFcnCache *c) {
  Values &v = c->v;
  for (int32_t ch = c->numChans - 1; ch >= 0; --ch) {
    if (isFloating(*v.accumValue)) {
      // The floating kernel: +0 plus the product, lag 0 of unity scaling 1, the others factor 1.
      *v.accumValue = 0;
      *v.accumValue += lagProduct(*v.inputValue, ch, *v.inputValue2, ch);
      if (c->scalingMode == kScaleUnity)
        (*v.outputValue)[ch].assignDouble(1.0, 0.0);
      else
        (*v.outputValue)[ch] = *v.accumValue;
      continue;
    }
    *v.accumValue = lagProduct(*v.inputValue, ch, *v.inputValue2, ch);
    if (c->scalingMode == kScaleUnity) {
      *v.lagZeroSum = *v.accumValue;
      (*v.outputValue)[ch].divide(*v.accumValue, *v.lagZeroSum);
    } else {
      (*v.outputValue)[ch] = *v.accumValue;
    }
  }
}

void createAcfFixptCache(TesStruct *S, int32_t numSamps, int32_t numLags, int32_t numChans) {
  int wa = 0, fa = 0, wp = 0, fp = 0;
  getAcfAccumulatorWordFracLength(S, &wa, &fa);
  if (hasError(S)) return;
  getAcfProductOutputWordFracLength(S, &wp, &fp);
  if (hasError(S)) return;
  const int overflow = overflowModeCode(S), rounding = roundingModeCode(S);
  const bool complex = isInputComplex(S, 0);
  const bool isSigned = isInputPortSigned(S, 0);

  const DSPFixpt::DSPDataAttributesHandle acc(wa, fa, wa, fa, wp, fp, S, overflow, rounding, complex, isSigned,
                                              "Accumulator", "Product output", "Accumulator", 2, true);
  const DSPFixpt::DSPDataAttributesHandle count(32, 0, wa, fa, wp, fp, S, overflow, rounding, false, true, "",
                                                "Product output", "Accumulator", 2, true);
  // A floating input (here while ranges are logged) keeps its quantities floating: no fixed-point
  // types to register (a setting "same as input" gives them no word length).
  if (!isInputFloat(S, 0)) {
    dspGetFixPtDataTypeIDFromAttribs(S, isSigned, wa, fa, 2);
    dspGetFixPtDataTypeIDFromAttribs(S, isSigned, wp, fp, 2);
    if (hasError(S)) return;
  }

  const correlation_services::BlockFixptRules rules{param::kRounding, param::kOverflow,
                                                    &getAcfAccumulatorWordFracLength,
                                                    &getAcfProductOutputWordFracLength};
  // A built-in integer port is fixed point of its width with fraction length 0: the lag products
  // its values form round and overflow by the block's modes.
  const int inType = tqGetInputPortDataType(S, 0), outType = tqGetOutputPortDataType(S, 0);
  const entry::HandleModes inModes = entry::integerHandleModes(inType, overflow, rounding);
  const entry::HandleModes outModes = entry::integerHandleModes(outType, overflow, rounding);
  DSPFixpt::DSPDataAttributesHandle inAttrs, outAttrs;
  correlation_services::createDataAttributesHandleWithDefaults(inAttrs, S, inType, complex ? 1 : 0, "Input", wp, fp,
                                                               wa, fa, "Product output", "Accumulator",
                                                               inModes.overflow, inModes.rounding, 2, rules);
  correlation_services::createDataAttributesHandleWithDefaults(
      outAttrs, S, outType, tqGetOutputPortComplexSignal(S, 0) == 1 ? 1 : 0, "Output", wp, fp, wa, fa,
      "Product output", "Accumulator", outModes.overflow, outModes.rounding, 2, rules);
  if (hasError(S)) return;

  AcfFxpYFcnCache::Values v{};
  v.accumValue = FixptFactory::createFixpt(acc, 1, 0);
  v.lagZeroSum = FixptFactory::createFixpt(acc, 1, 0);
  v.samplesValue = FixptFactory::createFixpt(count, 1, numSamps);
  v.oneValue = FixptFactory::createFixpt(count, 1, 1);
  v.lagValue = FixptFactory::createFixpt(count, 1, 0);
  v.divisorValue = FixptFactory::createFixpt(count, 1, 0);
  v.inputValue = FixptFactory::createFixpt(inAttrs, static_cast<const void *>(tqGetInputPortSignal(S, 0)),
                                           tqGetInputPortWidth(S, 0));
  v.inputValue2 = FixptFactory::createFixpt(*v.inputValue, DSPFixpt::SHARED_BINDING);
  v.outputValue = FixptFactory::createFixpt(outAttrs, tqGetOutputPortSignal(S, 0), tqGetOutputPortWidth(S, 0));

  auto *holder = static_cast<AcfCacheHolder *>(tsCalloc(S, 1, sizeof(AcfCacheHolder)));
  if (!holder) throw std::bad_alloc();
  tqSetUserData(S, holder);
  holder->cache = new AcfFxpYFcnCache(numSamps, numLags, numChans, paramInt(S, param::kScaling), v);
}

}  // namespace autocorr
