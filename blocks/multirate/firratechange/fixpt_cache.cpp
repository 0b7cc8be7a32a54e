// The fixed-point cache: the data-attribute handles of input, coefficients, product, accumulator
// and output, DSPFixpt values bound to the port, history and FILTER storage, the serial loop of
// the plain kernel, and at destruction the minimum and maximum logs merged per label.
//
// Every operation is one operator of the fixed-point library: the product coefficient x sample is
// formed in the coefficient's product type, `acc += p` adds in the accumulator type, and the
// output takes the accumulator with the output's rounding and overflow modes.
#include <DSPTesCommon.h>
#include <entry/data_attributes.h>
#include <entry/fixpt_settings.h>
#include <fixpt_value.h>
#include <multirate/fir_fixpt_attributes.h>
#include <multirate/multirate_common.h>

#include <memory>
#include <vector>

#include "build_messages.h"
#include "firsrc_params.h"
#include "polyphase_tables.h"
#include "type_rules.h"
#include "upfirdn_cache.h"
#include "work_vectors.h"

namespace firsrc {

namespace {

using DSPFixpt::DSPDataAttributesHandle;
using DSPFixpt::Fixpt;
using DSPFixpt::FixptFactory;


struct Views {
  Fixpt *input, *coefficients, *output, *inBuf, *accumulator;
  Fixpt *secondSegment;  // the second ring segment's sum, in the accumulator's type
};

class UpFIRDnFixptCache final : public CommonYFcnCache {
 public:
  UpFIRDnFixptCache(std::vector<std::unique_ptr<Fixpt>> owned, const Views &v, const UpFIRDnCacheConfig &s)
      : owned_(std::move(owned)), v_(v), s_(s) {
    outFrameLength_ = static_cast<int>((static_cast<long long>(s.frameLength) * s.interpFactor + s.decimFactor - 1) /
                                       s.decimFactor);
    outCount_ = outFrameLength_;
  }

  ~UpFIRDnFixptCache() override {
    entry::MinMaxLogMap logs;
    entry::logDataAttributesMinMax(v_.input, logs, false);
    entry::logDataAttributesMinMax(v_.coefficients, logs, false);
    entry::logDataAttributesMinMax(v_.inBuf, logs, false);
    entry::logDataAttributesMinMax(v_.accumulator, logs, true);
    entry::logDataAttributesMinMax(v_.output, logs, true);
    entry::saveMinMaxLogs(logs);
  }

  void bindWorkVectors(TesStruct *S) override {
    selector_ = static_cast<const int32_t *>(DSPTesCommon::GetRTPDataPtr(S, rtp::kPolyphaseSelector));
    startIdx_ = static_cast<const int32_t *>(DSPTesCommon::GetRTPDataPtr(S, rtp::kStartIdx));
    stopIdx_ = static_cast<const int32_t *>(DSPTesCommon::GetRTPDataPtr(S, rtp::kStopIdx));
    inBufIdx_ = static_cast<int32_t *>(tqGetDWork(S, work::kInBufIdx));
    moduloIdx_ = static_cast<int32_t *>(tqGetDWork(S, work::kModuloIdx));
  }

  bool updateOutputSize(TesStruct *S) override {
    const bool variable = isInputVariableSize(S);
    if (variable) {
      if (!takeCurrentFrameLength(S, &s_)) return false;
    }
    outCount_ = outFrameLength_;
    if (!variable && !s_.arbitraryFrameLength) return true;
    outCount_ = static_cast<int>(outputCount(startIdx_, stopIdx_, s_.decimFactor, *moduloIdx_, s_.frameLength));
    tqSetCurrentOutputPortDimensions(S, 0, 0, outCount_);
    if (tqGetInputPortNumDimensions(S, 0) >= 2)
      tqSetCurrentOutputPortDimensions(S, 0, 1, tqGetCurrentInputPortDimensions(S, 0, 1));
    return true;
  }

  void outputs() override {
    const int F = s_.frameLength, Lp = s_.phaseLength, M = s_.decimFactor;
    Fixpt &x = *v_.input, &h = *v_.coefficients, &y = *v_.output, &ring = *v_.inBuf, &acc = *v_.accumulator;
    int j = *inBufIdx_, a = *moduloIdx_;
    int out = 0;
    // Floating data with large work (range logging): the segments summed apart, as the floating
    // cache's dot products sum them.
    const DSPFixpt::ValueKind kind = acc.getKind();
    const bool segments = (s_.dotProductIndex & 8) != 0 &&
                          (kind == DSPFixpt::ValueKind::Double || kind == DSPFixpt::ValueKind::Single);
    for (int c = 0; c < s_.numChans; ++c) {
      j = *inBufIdx_;
      a = *moduloIdx_;
      out = c * outCount_;
      const int base = c * Lp;
      for (int n = 0; n < F; ++n) {
        ring[base + j] = x[c * F + n];
        for (int k = startIdx_[a]; k < stopIdx_[a]; ++k) {
          const int P = selector_[k] * Lp;
          acc = static_cast<int64_t>(0);
          for (int t = 0; t < Lp - j; ++t) acc += h[P + t] * ring[base + j + t];
          if (segments) {
            Fixpt &second = *v_.secondSegment;
            second = static_cast<int64_t>(0);
            for (int t = 0; t < j; ++t) second += h[P + Lp - j + t] * ring[base + t];
            acc += second;
          } else {
            for (int t = 0; t < j; ++t) acc += h[P + Lp - j + t] * ring[base + t];
          }
          y[out++] = acc;
        }
        j = j == 0 ? Lp - 1 : j - 1;
        a = a + 1 == M ? 0 : a + 1;
      }
    }
    *inBufIdx_ = j;
    *moduloIdx_ = a;
  }

 private:
  std::vector<std::unique_ptr<Fixpt>> owned_;
  Views v_;
  UpFIRDnCacheConfig s_;
  int outFrameLength_ = 0, outCount_ = 0;
  const int32_t *selector_ = nullptr, *startIdx_ = nullptr, *stopIdx_ = nullptr;
  int32_t *inBufIdx_ = nullptr, *moduloIdx_ = nullptr;
};

}  // namespace

CommonYFcnCache *createFixptUpFIRDnCache(TesStruct *S, const UpFIRDnCacheConfig &config) {
  multirate::FirFixptAttributes a;
  if (!multirate::firFixptLengths(S, kTypeRules, &a)) return nullptr;
  multirate::registerInternalTypes(S, a);
  const bool cplxAcc = tqGetInputPortComplexSignal(S, 0) == 1 || areCoefficientsComplex(S);
  // The coefficients are always FILTER's.
  if (!multirate::makeFirFixptHandles(S, kTypeRules, cplxAcc, DSPTesCommon::GetRTPDTypeId(S, rtp::kFilter),
                                      DSPTesCommon::GetRTPIsComplex(S, rtp::kFilter), &a))
    return nullptr;

  std::vector<std::unique_ptr<Fixpt>> owned;
  auto bind = [&](const DSPDataAttributesHandle &h, void *data, int count) {
    owned.emplace_back(FixptFactory::createFixpt(h, data, count));
    return owned.back().get();
  };
  Views v{};
  v.input = bind(a.input, const_cast<void *>(tqGetInputPortSignal(S, 0)), tqGetInputPortWidth(S, 0));
  v.coefficients = bind(a.coefficients, DSPTesCommon::GetRTPDataPtr(S, rtp::kFilter),
                        DSPTesCommon::GetRTPNumElements(S, rtp::kFilter));
  v.output = bind(a.output, tqGetOutputPortSignal(S, 0), tqGetOutputPortWidth(S, 0));
  v.inBuf = bind(a.input, tqGetDWork(S, work::kInBuf), tqGetDWorkWidth(S, work::kInBuf));
  owned.emplace_back(FixptFactory::createFixpt(a.accumulator, 1, 0));
  v.accumulator = owned.back().get();
  owned.emplace_back(FixptFactory::createFixpt(a.accumulator, 1, 0));
  v.secondSegment = owned.back().get();
  if (hasError(S)) return nullptr;
  multirate::registerCompiledTypes(S, a);
  return new UpFIRDnFixptCache(std::move(owned), v, config);
}

}  // namespace firsrc
