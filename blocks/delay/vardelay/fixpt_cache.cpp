// The fixed-point cache of the interpolating modes: the data-attribute handles of every
// intermediate quantity, the DSPFixpt values bound to the ports, work vectors and run-time
// parameters, the linear, FIR and Farrow steps, and at destruction the minimum and maximum logs
// merged per label.
//
// Every intermediate value is assigned to its own value object and so converted into its type
// with its rounding and overflow modes; `a += b` and `a -= b` keep a's type; a product takes the
// product type of its left operand.
#include <DSPTesCommon.h>
#include <entry/data_attributes.h>
#include <fixpt_value.h>
#include <qy.h>
#include <zeb.h>

#include <cmath>
#include <memory>
#include <vector>

#include "fixpt_settings.h"
#include "vfd_cache.h"
#include "vfd_messages.h"
#include "vfd_params.h"

namespace vardelay {

namespace {

using DSPFixpt::DSPDataAttributesHandle;
using DSPFixpt::Fixpt;
using DSPFixpt::FixptFactory;

constexpr int kOverride = 2;
constexpr entry::FixptSettingsLayout kSettings{{12, 13, 14, "first coefficient"}, {21, 22, 23, "product output"},
                                               {24, 25, 26, "accumulator"},       {27, 28, 29, "state"},
                                               {30, 31, 32, "output"},            33,
                                               34,                                2};

struct Views {
  Fixpt *input, *output, *delay, *buff, *prod, *accum, *polyCoeffs, *accumIn, *accumInDly, *fracWork;
  Fixpt *holdInt, *minDelayVal, *maxDelayVal, *coeffs, *fracVect, *polyVal, *polyProd, *multiplicand;
};

class VFDlyFixptCache final : public ProgramableVFDlyYFcnCache {
 public:
  VFDlyFixptCache(std::vector<std::unique_ptr<Fixpt>> owned, const Views &v, const VFDlyArgs &a, TesStruct *S)
      : owned_(std::move(owned)), v_(v), a_(a), mode_(a.cacheMode), option2_(usesModeOption2(S)),
        fractionFromDifference_(DSPTesCommon::isInputFloat(S, 0) || DSPTesCommon::isInputPortScaledDouble(S, 0)),
        direct_(kSystemObject && a.directFeed && isFrameBased(S)) {
    list_.assign(a.numTaps > 0 ? a.numTaps : 1, 0);
    stride_ = a.numTaps > 0 ? a.numDelayElems / a.numTaps : 0;
  }
  ~VFDlyFixptCache() override;

  int32_t setup(int32_t frameLen, int32_t numChans, int32_t numTaps, int32_t buffLen, int32_t numDelayElems,
                bool perSample, bool perChan) override {
    a_.frameLen = frameLen;
    a_.numChans = numChans;
    a_.numTaps = numTaps;
    a_.buffLen = buffLen;
    a_.numDelayElems = numDelayElems;
    a_.delayPerSample = perSample;
    a_.delayPerChan = perChan;
    stride_ = numTaps > 0 ? numDelayElems / numTaps : 0;
    if (static_cast<size_t>(numTaps) > list_.size()) list_.resize(numTaps, 0);
    return stride_;
  }
  void outputs() override;
  // The system-object build's output stores the frame in place but leaves the write position to
  // the update, so that an output step without update does not move the history.
  void update() override {
    if (!direct_ || a_.buffLen <= 0) return;
    *a_.buffOffset = (*a_.buffOffset + a_.frameLen) % a_.buffLen;
  }

 private:
  uint16_t clipDelay(int idx, int t);
  void linear(uint16_t d, int cb, int w, int t, Fixpt &out);
  void fir(uint16_t d, int cb, int w, int t, Fixpt &out);
  void farrow(uint16_t d, int cb, int w, int t, Fixpt &out);
  // The sum of buff[cb + (s - i)] * coeffs[base + i], i = 0 .. n-1, into mAccum.
  void windowSum(int cb, int s, int base, int n);

  std::vector<std::unique_ptr<Fixpt>> owned_;
  Views v_;
  VFDlyArgs a_;
  int mode_;
  bool option2_, fractionFromDifference_, direct_;
  int stride_;
  std::vector<uint16_t> list_;
};

uint16_t VFDlyFixptCache::clipDelay(int idx, int t) {
  Fixpt &dl = *v_.delay, &hold = *v_.holdInt, &frac = *v_.fracVect;
  // A floating delay (range logging) is read as the floating kernels read it: a NaN stops the
  // run with delayInputIsNaN and gives 0, the previous fraction kept.
  if (dl.getKind() != DSPFixpt::ValueKind::Fixed && std::isnan(dl[idx].toDouble())) {
    raiseError(a_.block, "delayInputIsNaN");
    return 0;
  }
  const int fl = dl[idx].floor();
  hold = static_cast<int64_t>(fl);
  *v_.minDelayVal = static_cast<int64_t>(a_.minDelay);
  *v_.maxDelayVal = static_cast<int64_t>(a_.maxDelay);
  // The limits are compared with the floor itself: the HoldIntegers type has the delay's word
  // length, which may hold neither a large delay nor the maximum delay (both would saturate to the
  // same value and an in-range delay would read as the maximum).
  uint16_t d;
  if (fl < a_.minDelay) {
    frac[t] = static_cast<int64_t>(0);
    d = static_cast<uint16_t>(a_.minDelay);
  } else if (fl >= a_.maxDelay) {
    frac[t] = static_cast<int64_t>(0);
    d = static_cast<uint16_t>(a_.maxDelay);
  } else {
    d = static_cast<uint16_t>(fl);
    hold = static_cast<int64_t>(d);
    Fixpt &fw = *v_.fracWork;
    fw = dl[idx];
    if (fractionFromDifference_) {
      fw -= hold;
      frac[t] = fw;
    } else {
      // The fraction's type keeps exactly the bits below the binary point.
      frac[t] = dl[idx];
    }
  }
  if (!a_.directFeed) d = static_cast<uint16_t>(d - a_.frameLen);
  return d;
}

void VFDlyFixptCache::linear(uint16_t d, int cb, int w, int t, Fixpt &out) {
  Fixpt &B = *v_.buff, &accIn = *v_.accumIn, &prod = *v_.prod;
  int p = w - d;
  if (p < 0) p += a_.buffLen;
  const int q = p > 0 ? p - 1 : a_.buffLen - 1;
  accIn = B[cb + q];
  accIn -= B[cb + p];
  prod = accIn * (*v_.fracVect)[t];
  prod += B[cb + p];
  out = prod;
}

void VFDlyFixptCache::windowSum(int cb, int s, int base, int n) {
  Fixpt &B = *v_.buff, &C = *v_.coeffs, &prod = *v_.prod, &acc = *v_.accum;
  acc = static_cast<int64_t>(0);
  for (int i = 0; i < n; ++i) {
    int j = s - i;
    if (j < 0) j += a_.buffLen;
    prod = B[cb + j] * C[base + i];
    acc += prod;
  }
}

void VFDlyFixptCache::fir(uint16_t d, int cb, int w, int t, Fixpt &out) {
  const int m = a_.filtLen, half = m / 2;
  if (d < half - 1) return linear(d, cb, w, t, out);
  Fixpt &hold = *v_.holdInt;
  hold = static_cast<int64_t>(a_.phases);
  int ph = (hold * (*v_.fracVect)[t]).nearest();
  const int carry = ph == a_.phases ? 1 : 0;
  ph %= a_.phases;
  const uint16_t d2 = static_cast<uint16_t>(d + carry);
  int s = w + half - d2 - 1;
  if (s < 0) s += a_.buffLen;
  windowSum(cb, s, m * ph, m);
  out = *v_.accum;
}

void VFDlyFixptCache::farrow(uint16_t d, int cb, int w, int t, Fixpt &out) {
  const int m = a_.filtLen, half = (m - 1) / 2;
  int s, g;
  if (d < half) {
    s = w;
    g = half - d;
  } else {
    s = w - (d - half);
    g = 0;
  }
  if (s < 0) s += a_.buffLen;
  Fixpt &PC = *v_.polyCoeffs, &mult = *v_.multiplicand, &pv = *v_.polyVal;
  for (int i = 0; i < m; ++i) {
    windowSum(cb, s, i * m, m);
    PC[i] = *v_.accum;
  }
  mult = PC[0];
  Fixpt *mu = &(*v_.fracVect)[t];
  if (option2_) {
    *v_.holdInt = static_cast<int64_t>(g);
    Fixpt &dly = *v_.accumInDly;
    dly = (*v_.fracVect)[t];
    dly -= *v_.holdInt;
    mu = &dly;
  }
  for (int i = 1; i < m; ++i) {
    pv = mult * *mu;
    pv += PC[i];
    mult = pv;
  }
  out = pv;
}

void VFDlyFixptCache::outputs() {
  const int N = a_.numChans, F = a_.frameLen, L = a_.buffLen, taps = a_.numTaps;
  Fixpt &B = *v_.buff, &x = *v_.input, &y = *v_.output;
  if (!a_.delayPerSample && !a_.delayPerChan)
    for (int t = 0; t < taps; ++t) list_[t] = clipDelay(t * stride_, t);
  int r = 0, k = 0;
  for (int c = 0; c < N; ++c) {
    const int cb = c * L;
    int w = *a_.buffOffset;
    if (a_.delayPerChan) {
      for (int t = 0; t < taps; ++t) list_[t] = clipDelay(r + t * stride_, t);
      ++r;
    }
    for (int n = 0; n < F; ++n) {
      if (a_.delayPerSample) {
        for (int t = 0; t < taps; ++t) list_[t] = clipDelay(r + t * stride_, t);
        ++r;
      }
      if (w == L) w = 0;
      if (a_.directFeed) B[cb + w] = x[k];
      for (int t = 0; t < taps; ++t) {
        Fixpt &out = y[k + t * F * N];
        switch (mode_) {
          case 0: linear(list_[t], cb, w, t, out); break;
          case 1: fir(list_[t], cb, w, t, out); break;
          default: farrow(list_[t], cb, w, t, out); break;
        }
      }
      ++k;
      ++w;
    }
    if (a_.delayPerSample && stride_ == F) r -= F;
  }
  if (a_.directFeed && !direct_ && L > 0) {
    int p = *a_.buffOffset + F;
    while (p >= L) p -= L;
    *a_.buffOffset = p;
  }
}

VFDlyFixptCache::~VFDlyFixptCache() {
  entry::MinMaxLogMap logs;
  auto log = [&](const Fixpt *v, bool own) {
    if (v) entry::logDataAttributesMinMax(v, logs, own);
  };
  log(v_.input, false);
  log(v_.delay, false);
  log(v_.output, true);
  log(v_.fracWork, true);
  log(v_.prod, true);
  log(v_.accum, true);
  log(v_.holdInt, false);
  log(v_.buff, false);
  log(v_.accumIn, false);
  log(v_.accumInDly, false);
  log(v_.fracVect, false);
  if (mode_ != 0) log(v_.coeffs, false);
  if (mode_ == 2) {
    log(v_.polyCoeffs, false);
    log(v_.polyVal, true);
    log(v_.multiplicand, true);
    log(v_.polyProd, true);
  }
  entry::saveMinMaxLogs(logs);
}

void registerCompiledTypes(TesStruct *S, const CompiledFixptType (&types)[7]) {
  if (!zeb::hasOrvaneFunction("registerCompiledFixedPointInfo")) return;
  qyArray *info = qyCreateStructMatrix(1, 1, 7, const_cast<const char **>(kCompiledTypeNames));
  for (int i = 0; i < 7; ++i) {
    qyArray *row = qyCreateDoubleMatrix(1, 3, qyREAL);
    qyGetPr(row)[0] = types[i].isSigned ? 1.0 : 0.0;
    qyGetPr(row)[1] = static_cast<double>(types[i].wordLength);
    qyGetPr(row)[2] = static_cast<double>(types[i].fracLength);
    qySetFieldByNumber(info, 0, i, row);
  }
  qyArray *path = qyCreateString(tqGetPath(S));
  qyArray *args[] = {info, path};
  zebCallOrvane(0, nullptr, 2, args, "registerCompiledFixedPointInfo");
  qyDestroyArray(info);
  qyDestroyArray(path);
}

// A setting in use that resolves to no word length would give types of word length 0.
bool usable(TesStruct *S, int wl, const char *displayName) {
  if (wl > 0) return true;
  raiseSharedSettingError(S, "sgnFixptWdLenWrong1", displayName);
  return false;
}

}  // namespace

ProgramableVFDlyYFcnCache *createFixptCache(const VFDlyArgs &a, TesStruct *S) {
  const int mode = interpolationMode(S);
  int accW = 0, accF = 0, prodW = 0, prodF = 0, paccW = 0, paccF = 0, pprodW = 0, pprodF = 0, multW = 0, multF = 0;
  getAccumWordFracLength(S, &accW, &accF);
  if (hasError(S)) return nullptr;
  getFixptParamWordFracLength(S, param::kProdOutputMode, &prodW, &prodF);
  if (hasError(S)) return nullptr;
  if (!usable(S, prodW, "product output") || !usable(S, accW, "accumulator")) return nullptr;
  DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, 1, accW, accF, kOverride);
  DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, 1, prodW, prodF, kOverride);
  const int overflow = entry::mapOverflowModeParam(S, kSettings);
  const int rounding = entry::mapRoundingModeParam(S, kSettings);
  const bool c0 = tqGetInputPortComplexSignal(S, 0) == 1;
  const int in0W = DSPTesCommon::dspGetInputPortWordLength(S, 0), in0F = DSPTesCommon::dspGetInputPortFracLength(S, 0);
  const int in1W = DSPTesCommon::dspGetInputPortWordLength(S, 1), in1F = DSPTesCommon::dspGetInputPortFracLength(S, 1);
  const unsigned aw = static_cast<unsigned>(accW), pw = static_cast<unsigned>(prodW);

  DSPDataAttributesHandle inputH, outputH, delayH, coefH;
  entry::makeInputPortDataAttributes(inputH, S, 0, "Input", 0, 0, 0, 0, "Product output", "Accumulator", 0, 3,
                                     kSettings);
  entry::makeOutputPortDataAttributes(outputH, S, 0, "Output", 0, 0, 0, 0, "Product output", "Accumulator", 0, 3,
                                      kOverride, kSettings);
  entry::makeInputPortDataAttributes(delayH, S, 1, "Input", 0, 0, 0, 0, "Product output", "Accumulator", 0, 3,
                                     kSettings);
  const DSPDataAttributesHandle accH(aw, accF, aw, accF, pw, prodF, S, overflow, rounding, c0, true, "Accumulator",
                                     "Product output", "Accumulator", kOverride, true);
  const DSPDataAttributesHandle accInH(static_cast<unsigned>(in0W), in0F, aw, accF, pw, prodF, S, overflow, rounding,
                                       c0, true, "AccumulatorIn", "Product output", "Accumulator", kOverride, true);
  const DSPDataAttributesHandle accInDlyH(static_cast<unsigned>(in1W), in1F, static_cast<unsigned>(in1W), in1F,
                                          static_cast<unsigned>(in1W), in1F, S, overflow, rounding, false, true,
                                          "AccumulatorInDly", "Product output", "Accumulator", kOverride, true);
  const DSPDataAttributesHandle fracWorkH(aw, accF, aw, accF, pw, prodF, S, overflow, rounding, false, true,
                                          "Accumulator", "Product output", "Accumulator", kOverride, true);
  const DSPDataAttributesHandle holdH(static_cast<unsigned>(in1W), 0, aw, accF, pw, prodW - in1W + in1F, S, 1, 3,
                                      false, DSPTesCommon::isInputPortSigned(S, 1), "HoldIntegers", "Product output",
                                      "Accumulator", kOverride, true);
  if (mode != kLinear)
    entry::makeRTPDataAttributes(coefH, S, 1, "Coefficients", 0, 0, 0, 0, "Product output", "Accumulator", 0, 3,
                                 kOverride, kSettings);
  if (hasError(S)) return nullptr;
  int coefW = 0, coefF = 0;
  getCoefficientWordFracLength(S, 1.0, true, &coefW, &coefF);
  if (!usable(S, coefW, "first coefficient")) return nullptr;
  const DSPDataAttributesHandle fracH(static_cast<unsigned>(coefW), coefW, aw, accF, pw, prodF, S, 0, rounding, false,
                                      false, "Coefficients", "Product output", "Accumulator", kOverride, true);
  getFixptParamWordFracLength(S, param::kAccumPolyValMode, &paccW, &paccF);
  getFixptParamWordFracLength(S, param::kProdPolyValMode, &pprodW, &pprodF);
  getFixptParamWordFracLength(S, param::kMultiplicandPolyValMode, &multW, &multF);
  if (mode == kFarrow && (!usable(S, paccW, "second coefficient") || !usable(S, pprodW, "intermediate product") ||
                          !usable(S, multW, "state")))
    return nullptr;
  const unsigned qa = static_cast<unsigned>(paccW), qp = static_cast<unsigned>(pprodW);
  const DSPDataAttributesHandle polyValH(qa, paccF, qa, paccF, qp, pprodF, S, overflow, rounding, c0, true,
                                         "Accumulator polyval", "Product output polyval", "Accumulator polyval",
                                         kOverride, true);
  const DSPDataAttributesHandle polyProdH(qp, pprodF, qa, paccF, qp, pprodF, S, overflow, rounding, c0, true,
                                          "Product output polyval", "Product output polyval", "Accumulator polyval",
                                          kOverride, true);
  const DSPDataAttributesHandle multH(static_cast<unsigned>(multW), multF, qa, paccF, qp, pprodF, S, overflow,
                                      rounding, c0, true, "Multiplicand polyval", "Product output polyval",
                                      "Accumulator polyval", kOverride, true);
  const DSPDataAttributesHandle prodH(pw, prodF, pw, prodF, pw, prodF, S, overflow, rounding, c0, true, "Product",
                                      "Product output", "Accumulator", kOverride, true);
  if (hasError(S)) return nullptr;

  std::vector<std::unique_ptr<Fixpt>> owned;
  auto keep = [&](Fixpt *f) {
    owned.emplace_back(f);
    return f;
  };
  auto scalar = [&](const DSPDataAttributesHandle &h) { return keep(FixptFactory::createFixpt(h, 1, 0)); };
  Views v{};
  v.input = keep(FixptFactory::createFixpt(inputH, a.input, tqGetInputPortWidth(S, 0)));
  v.buff = keep(FixptFactory::createFixpt(inputH, a.buff, tqGetDWorkWidth(S, 1)));
  v.output = keep(FixptFactory::createFixpt(outputH, a.output, tqGetOutputPortWidth(S, 0)));
  v.delay = keep(FixptFactory::createFixpt(delayH, a.delayInput, tqGetInputPortWidth(S, 1)));
  v.prod = scalar(accH);
  v.accum = scalar(accH);
  if (mode == kFarrow) v.polyCoeffs = keep(FixptFactory::createFixpt(accH, a.polyCoeffs, tqGetDWorkWidth(S, 2)));
  v.accumIn = scalar(accInH);
  v.accumInDly = scalar(accInDlyH);
  v.fracWork = scalar(fracWorkH);
  v.holdInt = scalar(holdH);
  v.minDelayVal = scalar(holdH);
  v.maxDelayVal = scalar(holdH);
  if (mode != kLinear)
    v.coeffs = keep(FixptFactory::createFixpt(coefH, a.coeffs, DSPTesCommon::GetRTPNumElements(S, 1)));
  v.fracVect = keep(FixptFactory::createFixpt(fracH, a.numTaps > 0 ? a.numTaps : 1, 0));
  v.polyVal = scalar(polyValH);
  v.polyProd = scalar(polyProdH);
  v.multiplicand = scalar(multH);
  if (hasError(S)) return nullptr;

  const DSPDataAttributesHandle *const handles[7] = {&fracH, &polyProdH, &polyValH, &multH, &prodH, &accH, &outputH};
  if (VFDlyUserData *u = userDataOf(S)) {
    for (int i = 0; i < 7; ++i)
      u->compiledTypes[i] = {handles[i]->isSigned(), static_cast<int>(handles[i]->getWordLength()),
                             handles[i]->getFracLength()};
    u->hasCompiledTypes = true;
    if constexpr (!kSystemObject) registerCompiledTypes(S, u->compiledTypes);
  }
  return new VFDlyFixptCache(std::move(owned), v, a, S);
}

}  // namespace vardelay
