// The fixed-point cache: the data-attribute handles of input, coefficients, product, accumulator
// and output, DSPFixpt values bound to the port, work-vector and run-time-parameter storage, the
// frame and sample kernels in the plain loops' order, and at destruction the minimum and maximum
// logs merged per label.
//
// Every operation is one operator of the fixed-point library: the product sample x coefficient is
// formed in the sample's product type, `acc += p` adds in the accumulator type, and the output
// takes the accumulator with the output's rounding and overflow modes.
#include <DSPTesCommon.h>
#include <entry/data_attributes.h>
#include <entry/fixpt_settings.h>
#include <fixpt_value.h>
#include <multirate/block_messages.h>
#include <multirate/fir_fixpt_attributes.h>
#include <multirate/multirate_common.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "firinterp_params.h"
#include "type_rules.h"
#include "upfir_cache.h"
#include "work_layout.h"

namespace firinterp {

namespace {

using DSPFixpt::DSPDataAttributesHandle;
using DSPFixpt::Fixpt;
using DSPFixpt::FixptFactory;
using multirate::hasError;


class UpFIRFixptCache final : public TunableUpFIRYFcnCache {
 public:
  UpFIRFixptCache(const UpFIRBlockData &d, bool fromPort, bool elements, const DSPDataAttributesHandle &inputH,
                  const DSPDataAttributesHandle &coefH, const DSPDataAttributesHandle &accH,
                  const DSPDataAttributesHandle &outputH)
      : d_(d), fromPort_(fromPort), elements_(elements), inputH_(inputH), coefH_(coefH), outputH_(outputH) {
    accumulator_.reset(FixptFactory::createFixpt(accH, 1, 0));
  }

  ~UpFIRFixptCache() override {
    entry::MinMaxLogMap logs;
    auto log = [&](const std::unique_ptr<Fixpt> &v, bool own) {
      if (v) entry::logDataAttributesMinMax(v.get(), logs, own);
    };
    log(input_, false);
    log(coeffs_, false);
    log(tapDelay_, false);
    log(polyphase_, false);
    log(accumulator_, true);
    log(output_, true);
    entry::saveMinMaxLogs(logs);
  }

  void setFrameSize(int rows) override {
    d_.frameSize = rows;
    d_.outHalfLength = rows * d_.numChans * d_.interpFactor;
  }

  bool refresh(TesStruct *S) override {
    const WorkLayout w = workLayout(S);
    input_.reset(FixptFactory::createFixpt(inputH_, const_cast<void *>(tqGetInputPortSignal(S, 0)),
                                           tqGetInputPortWidth(S, 0)));
    if (fromPort_)
      coeffs_.reset(FixptFactory::createFixpt(coefH_, const_cast<void *>(tqGetInputPortSignal(S, 1)), d_.numCoeffs));
    else
      coeffs_.reset(FixptFactory::createFixpt(coefH_, DSPTesCommon::GetRTPDataPtr(S, 1),
                                              DSPTesCommon::GetRTPNumElements(S, 1)));
    if (w.tapDelayBuff >= 0) {
      tapDelay_.reset(FixptFactory::createFixpt(inputH_, tqGetDWork(S, w.tapDelayBuff), tqGetDWorkWidth(S, w.tapDelayBuff)));
      // A value has one current element, so z[a] = z[b] on one value reads and writes element a:
      // the shift of the delay line reads through a second view of the same storage.
      tapDelayRead_.reset(
          FixptFactory::createFixpt(inputH_, tqGetDWork(S, w.tapDelayBuff), tqGetDWorkWidth(S, w.tapDelayBuff)));
    }
    if (w.polyphaseBuffer >= 0) {
      polyphase_.reset(
          FixptFactory::createFixpt(coefH_, tqGetDWork(S, w.polyphaseBuffer), tqGetDWorkWidth(S, w.polyphaseBuffer)));
      for (int i = 0; i < tqGetDWorkWidth(S, w.polyphaseBuffer); ++i) (*polyphase_)[i] = static_cast<int64_t>(0);
    }
    if (d_.isMultirate) {
      output_.reset(FixptFactory::createFixpt(outputH_, tqGetDWork(S, w.outBuff), tqGetDWorkWidth(S, w.outBuff)));
      wrtBufIdx_ = static_cast<bool *>(tqGetDWork(S, w.wrtBufIdx));
    } else {
      output_.reset(FixptFactory::createFixpt(outputH_, tqGetOutputPortSignal(S, 0), tqGetOutputPortWidth(S, 0)));
    }
    tapDelayIndex_ = w.tapDelayIndex >= 0 ? static_cast<int32_t *>(tqGetDWork(S, w.tapDelayIndex)) : nullptr;
    coefficientLeads_ = multirate::integerDataOverridden(input_->getKind(), inputH_);
    return !hasError(S);
  }

  void outputs() override {
    const int base = d_.isMultirate && *wrtBufIdx_ ? d_.outHalfLength : 0;
    Fixpt *h = coeffs_.get();
    if (fromPort_) {
      Fixpt &poly = *polyphase_, &src = *coeffs_;
      for (int j = 0; j < d_.interpFactor; ++j) {
        int pos = j * d_.phaseLength;
        for (long long k = j; k < d_.numCoeffs; k += d_.interpFactor) poly[pos++] = src[static_cast<int>(k)];
      }
      h = polyphase_.get();
    }
    if (elements_)
      sample(*h, base);
    else
      frame(*h, base);
    if (d_.isMultirate) *wrtBufIdx_ = !*wrtBufIdx_;
  }

  void update() override {
    const int S = d_.phaseLength - 1;
    if (!elements_ || S < 1) return;
    Fixpt &x = *input_, &z = *tapDelay_;
    if (S >= 2) {
      int r = *tapDelayIndex_ - 1;
      if (r < 0) r = S - 1;
      *tapDelayIndex_ = r;
      for (int c = 0; c < d_.numChans; ++c) z[c * S + r] = x[c];
    } else {
      for (int c = 0; c < d_.numChans; ++c) z[c] = x[c];
    }
  }

 private:
  // A product of a sample and a coefficient (multirate::integerDataOverridden).
  Fixpt &product(Fixpt &sample, Fixpt &coefficient) const {
    return coefficientLeads_ ? coefficient * sample : sample * coefficient;
  }

  void frame(Fixpt &h, int base) {
    const int F = d_.frameSize, L = d_.interpFactor, P = d_.phaseLength, S = P - 1;
    Fixpt &x = *input_, &y = *output_, &acc = *accumulator_;
    for (int c = 0; c < d_.numChans; ++c) {
      const int xb = c * F, zb = c * S, yb = base + c * F * L;
      for (int j = 0; j < L; ++j) {
        const int hb = j * P;
        for (int m = 0; m < std::min(F, S); ++m) {
          acc = product(x[xb + m], h[hb]);
          for (int t = 1; t <= m; ++t) acc += product(x[xb + m - t], h[hb + t]);
          for (int k = 0; k < S - m; ++k) acc += product((*tapDelay_)[zb + k], h[hb + m + 1 + k]);
          y[yb + m * L + j] = acc;
        }
        for (int m = S; m < F; ++m) {
          acc = product(x[xb + m], h[hb]);
          for (int t = 1; t <= S; ++t) acc += product(x[xb + m - t], h[hb + t]);
          y[yb + m * L + j] = acc;
        }
      }
      if (S == 0) continue;
      Fixpt &z = *tapDelay_;
      if (F > S) {
        for (int k = 0; k < S; ++k) z[zb + k] = x[xb + F - 1 - k];
      } else {
        Fixpt &older = *tapDelayRead_;
        for (int k = S - F - 1; k >= 0; --k) z[zb + k + F] = older[zb + k];
        for (int k = 0; k < F; ++k) z[zb + k] = x[xb + F - 1 - k];
      }
    }
  }

  void sample(Fixpt &h, int base) {
    const int L = d_.interpFactor, P = d_.phaseLength, S = P - 1;
    Fixpt &x = *input_, &y = *output_, &acc = *accumulator_;
    const int r = S >= 2 ? *tapDelayIndex_ : 0;
    for (int c = 0; c < d_.numChans; ++c) {
      for (int j = 0; j < L; ++j) {
        const int hb = j * P;
        acc = product(x[c], h[hb]);
        if (S >= 2) {
          Fixpt &z = *tapDelay_;
          for (int k = r; k < S; ++k) acc += product(z[c * S + k], h[hb + 1 + k - r]);
          for (int k = 0; k < r; ++k) acc += product(z[c * S + k], h[hb + 1 + (S - r) + k]);
        } else if (S == 1) {
          acc += product((*tapDelay_)[c], h[hb + 1]);
        }
        y[base + c * L + j] = acc;
      }
    }
  }

  UpFIRBlockData d_;
  bool fromPort_, elements_;
  DSPDataAttributesHandle inputH_, coefH_, outputH_;
  std::unique_ptr<Fixpt> input_, coeffs_, tapDelay_, tapDelayRead_, polyphase_, output_, accumulator_;
  bool *wrtBufIdx_ = nullptr;
  int32_t *tapDelayIndex_ = nullptr;
  bool coefficientLeads_ = false;
};

}  // namespace

TunableUpFIRYFcnCache *createUpFIRCacheFixpt(TesStruct *S, const UpFIRBlockData &data) {
  multirate::FirFixptAttributes a;
  if (!multirate::firFixptLengths(S, kTypeRules, &a)) return nullptr;
  multirate::registerInternalTypes(S, a);
  const bool fromPort = coeffsFromPort(S);
  const bool cplxAcc = tqGetInputPortComplexSignal(S, 0) == 1 || areCoefficientsComplex(S);
  int coefType = 0;
  bool coefComplex = false;
  multirate::coefficientSource(S, fromPort, 1, &coefType, &coefComplex);
  if (!multirate::makeFirFixptHandles(S, kTypeRules, cplxAcc, coefType, coefComplex, &a)) return nullptr;
  multirate::registerCompiledTypes(S, a);
  return new UpFIRFixptCache(data, fromPort, isElementsAsChannels(S), a.input, a.coefficients, a.accumulator,
                             a.output);
}

}  // namespace firinterp
