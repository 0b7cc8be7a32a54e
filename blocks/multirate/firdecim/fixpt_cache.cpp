// The fixed-point cache: the data-attribute handles of the block's quantities (input,
// coefficients, product, accumulator, output), the DSPFixpt values bound to the port, work-vector
// and run-time-parameter storage, the steps of the structure and processing mode, and at
// destruction the minimum and maximum logs merged per label.
//
// Every multiply, accumulate and store is one operator of the fixed-point library: a product is
// formed in the product type of its left operand (the data in the direct form, the coefficient
// in the transposed form), `a += b` adds in a's type, `a = b` converts into a's type with a's
// rounding and overflow modes.
#include "fixpt_cache.h"

#include "kernels/df_frame_kernels.h"

#include <DSPTesCommon.h>
#include <entry/data_attributes.h>
#include <fixpt_value.h>
#include <multirate/fir_fixpt_attributes.h>
#include <multirate/multirate_common.h>
#include <qy.h>
#include <zeb.h>

#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "block_messages.h"
#include "firdecim_params.h"
#include "type_rules.h"
#include "work_layout.h"

namespace firdecim {

namespace {

using DSPFixpt::DSPDataAttributesHandle;
using DSPFixpt::Fixpt;
using DSPFixpt::FixptFactory;

constexpr int kOverride = 2;

struct FixptViews {
  Fixpt *input = nullptr;
  Fixpt *coeffs = nullptr;
  Fixpt *coeffSource = nullptr;
  Fixpt *workOutput = nullptr;
  Fixpt *dfStates = nullptr;
  Fixpt *tdfStates = nullptr;
  Fixpt *sums = nullptr;
  Fixpt *tapAccums = nullptr;
  Fixpt *accumScratch = nullptr;
  Fixpt *output = nullptr;
  int32_t *phaseIdx = nullptr;
  int32_t *coeffIdx = nullptr;
  int32_t *tapDelayIdx = nullptr;
  int32_t *outIdx = nullptr;
};

class FIRDnFixptCache final : public MultiRateDSPYFcnCache {
 public:
  FIRDnFixptCache(std::vector<std::unique_ptr<Fixpt>> owned, const FixptViews &v, const CacheConfig &cfg,
                  bool coefficientLeads)
      : owned_(std::move(owned)), v_(v), cfg_(cfg), coefficientLeads_(coefficientLeads) {}
  ~FIRDnFixptCache() override;

  void outputs() override {
    if (cfg_.numChannels == 0) return;
    int32_t local = 0;
    int32_t *idx = cfg_.multirate && !cfg_.sampleBased ? v_.outIdx : &local;
    if (cfg_.coeffsFromPort) rebuild();
    if (cfg_.sampleBased) return outputsSample(idx);
    if (direct()) return stepDFFrame(idx);
    stepTDFFrame(idx);
  }
  void update() override {
    if (cfg_.numChannels == 0 || !cfg_.multirate) return;
    int32_t local = 0;
    copyWorkOutput(cfg_.sampleBased ? &local : v_.outIdx);
  }
  void advance() override;
  void setFrameLengths(int inFrame, int outFrame) override {
    cfg_.inFrameLength = inFrame;
    cfg_.outFrameLength = outFrame;
    cfg_.outputLength = outFrame * cfg_.numChannels;
  }
  int getInFrameLength() const override { return cfg_.inFrameLength; }
  void bindHalideWorkVectors(TesStruct *) override {}

 private:
  bool direct() const { return cfg_.algorithmCode == kDF || cfg_.algorithmCode == kDFOneTap; }
  void rebuild();
  void stepDFFrame(int32_t *idx);
  void stepTDFFrame(int32_t *idx);
  void outputsSample(int32_t *idx);
  void copyWorkOutput(int32_t *idx);
  // A = terms[first] + terms[first + stride] + ... (count terms, in that order).
  void sumInto(Fixpt &A, Fixpt &terms, long long first, long long stride, int count);
  // A direct-form product of a data value and a coefficient (multirate::integerDataOverridden).
  Fixpt &product(Fixpt &data, Fixpt &coefficient) const {
    return coefficientLeads_ ? coefficient * data : data * coefficient;
  }

  std::vector<std::unique_ptr<Fixpt>> owned_;
  FixptViews v_;
  CacheConfig cfg_;
  bool coefficientLeads_;
};

void FIRDnFixptCache::rebuild() {
  const int N = cfg_.numCoeffs, D = cfg_.decimFactor, m = cfg_.phaseLength;
  Fixpt &P = *v_.coeffs, &H = *v_.coeffSource;
  for (int r = 0; r < D; ++r) {
    int pos = r * m;
    for (long long j = direct() ? D - 1 - r : r; j < N; j += D) P[pos++] = H[static_cast<int>(j)];
  }
}

void FIRDnFixptCache::sumInto(Fixpt &A, Fixpt &terms, long long first, long long stride, int count) {
  A = terms[static_cast<int>(first)];
  for (int i = 1; i < count; ++i) A += terms[static_cast<int>(first + i * stride)];
}

// The phase length from which the floating frame step sums each state span as a dot product of
// its own, for floating data of that kind and complexity; past every length for other data.
template <class R>
int floatingDotProductThreshold(bool complexInput, bool complexCoeffs) {
  using C = digitalfilter::kernels::Complex<R>;
  if (complexInput && complexCoeffs) return dfDotProductThreshold<C, C>();
  if (complexInput) return dfDotProductThreshold<C, R>();
  if (complexCoeffs) return dfDotProductThreshold<R, C>();
  return dfDotProductThreshold<R, R>();
}

int dotProductThreshold(const Fixpt &x, const Fixpt &h) {
  if (x.getKind() == DSPFixpt::ValueKind::Double) return floatingDotProductThreshold<double>(x.isComplex(), h.isComplex());
  if (x.getKind() == DSPFixpt::ValueKind::Single) return floatingDotProductThreshold<float>(x.isComplex(), h.isComplex());
  return std::numeric_limits<int>::max();
}

void FIRDnFixptCache::stepDFFrame(int32_t *idx) {
  const int C = cfg_.numChannels, D = cfg_.decimFactor, F = cfg_.inFrameLength, M = cfg_.outFrameLength;
  const int L = cfg_.phaseLength, S = L - 1, block = D * S;
  Fixpt &x = *v_.input, &h = *v_.coeffs, &acc = *v_.sums, &y = *v_.workOutput;
  // Floating data (range logging) sums as the floating step does: from that phase length on,
  // each state span from +0 on its own, then (span 1 + sum) + span 2.
  const bool spans = L > 2 && L >= dotProductThreshold(x, h);
  const int32_t p0 = *v_.phaseIdx, k0 = *v_.coeffIdx, o0 = *idx;
  const int32_t t0 = v_.tapDelayIdx ? *v_.tapDelayIdx : 0;
  int32_t p = p0, k = k0, o = o0, t = t0;
  for (int c = 0; c < C; ++c) {
    p = p0, k = k0, o = o0, t = t0;
    int e = (p + 1) * S;
    for (int n = 0; n < F; ++n) {
      const int xi = c * F + n;
      acc[c] += product(x[xi], h[k]);
      if (L == 2) {
        Fixpt &z = *v_.dfStates;
        acc[c] += product(z[c * D + p], h[k + 1]);
        z[c * D + p] = x[xi];
      } else if (L > 2) {
        Fixpt &z = *v_.dfStates;
        const int b = c * block;
        int next = k + 1;
        if (spans) {
          Fixpt &first = *v_.tapAccums, &second = *v_.accumScratch;
          first = static_cast<int64_t>(0);
          for (int j = t + 1; j < e; ++j) first += product(z[b + j], h[next++]);
          second = static_cast<int64_t>(0);
          for (int j = e - S; j <= t; ++j) second += product(z[b + j], h[next++]);
          acc[c] += first;
          acc[c] += second;
        } else {
          for (int j = t + 1; j < e; ++j) acc[c] += product(z[b + j], h[next++]);
          for (int j = e - S; j <= t; ++j) acc[c] += product(z[b + j], h[next++]);
        }
        z[b + t] = x[xi];
        t += S;
        if (t >= block) t -= block;
      }
      k += L;
      if (++p >= D) {
        y[c * M + o] = acc[c];
        ++o;
        acc[c] = static_cast<int64_t>(0);
        p = 0;
        k = 0;
        if (L > 2) {
          if (--t == -1) t = S - 1;
          e = S;
        }
      } else {
        e += S;
      }
    }
  }
  *v_.phaseIdx = p, *v_.coeffIdx = k, *idx = o;
  if (v_.tapDelayIdx) *v_.tapDelayIdx = t;
}

void FIRDnFixptCache::stepTDFFrame(int32_t *idx) {
  const int C = cfg_.numChannels, D = cfg_.decimFactor, n = cfg_.inFrameLength, r = cfg_.outFrameLength;
  const int m = cfg_.phaseLength;
  Fixpt &x = *v_.input, &P = *v_.coeffs, &S = *v_.sums, &y = *v_.workOutput, &A = *v_.accumScratch;
  const int32_t p0 = *v_.phaseIdx, j0 = *idx;
  int32_t p = p0, j = j0;
  for (int c = 0; c < C; ++c) {
    p = p0, j = j0;
    for (int i = 0; i < n; ++i) {
      const int xi = c * n + i;
      for (int t = 0; t < m; ++t) {
        if (p == D - 1)
          S[c * m + t] = P[p * m + t] * x[xi];
        else
          S[c * m + t] += P[p * m + t] * x[xi];
      }
      if (--p == -1) {
        if (m == 1) {
          y[c * r + j] = S[c];
        } else {
          Fixpt &Z = *v_.tdfStates;
          const int z = c * (m - 1);
          A = Z[z];
          A += S[c * m];
          y[c * r + j] = A;
          for (int t = 0; t + 2 < m; ++t) {
            A = Z[z + t + 1];
            A += S[c * m + t + 1];
            Z[z + t] = A;
          }
          Z[z + m - 2] = S[c * m + m - 1];
        }
        ++j;
        p = D - 1;
      }
    }
  }
  *v_.phaseIdx = p, *idx = j;
}

void FIRDnFixptCache::outputsSample(int32_t *idx) {
  const int C = cfg_.numChannels, D = cfg_.decimFactor, m = cfg_.phaseLength;
  Fixpt &x = *v_.input, &h = *v_.coeffs, &s = *v_.sums, &y = *v_.workOutput, &A = *v_.accumScratch;
  const int32_t p = *v_.phaseIdx;
  if (direct()) {
    const int32_t k = *v_.coeffIdx;
    if (m == 1) {
      if (cfg_.multirate) copyWorkOutput(idx);
      for (int c = 0; c < C; ++c) s[c * D + p] = product(x[c], h[k]);
    } else if (m == 2) {
      Fixpt &z = *v_.dfStates;
      for (int c = 0; c < C; ++c) {
        s[2 * (c * D + p)] = product(x[c], h[k]);
        s[2 * (c * D + p) + 1] = product(z[c * D + p], h[k + 1]);
      }
    } else {
      Fixpt &z = *v_.dfStates;
      const int S = m - 1, t = *v_.tapDelayIdx;
      for (int c = 0; c < C; ++c) {
        const int b = c * D * S, e = b + (p + 1) * S, q = b + t, base = (c * D + p) * m;
        int next = 0;
        s[base + next] = product(x[c], h[k + next]);
        ++next;
        for (int j = q + 1; j < e; ++j, ++next) s[base + next] = product(z[j], h[k + next]);
        for (int j = e - S; j <= q; ++j, ++next) s[base + next] = product(z[j], h[k + next]);
      }
    }
    if (p + 1 >= D)
      for (int c = 0; c < C; ++c) {
        sumInto(A, s, static_cast<long long>(c) * D * m, 1, D * m);
        y[c] = A;
      }
    return;
  }
  for (int c = 0; c < C; ++c)
    for (int t = 0; t < m; ++t) s[(c * D + p) * m + t] = h[p * m + t] * x[c];
  if (p != 0) return;
  for (int c = C - 1; c >= 0; --c) {
    sumInto(A, s, (static_cast<long long>(c) * D + D - 1) * m, -static_cast<long long>(m), D);
    if (m > 1) A += (*v_.tdfStates)[c * (m - 1)];
    y[c] = A;
  }
}

void FIRDnFixptCache::advance() {
  if (cfg_.numChannels == 0) return;
  const int C = cfg_.numChannels, D = cfg_.decimFactor, m = cfg_.phaseLength;
  int32_t &p = *v_.phaseIdx;
  if (!direct()) {
    const int32_t a = p;
    p = a - 1;
    if (a != 0) {
      return;
    }
    if (m > 1) {
      Fixpt &s = *v_.sums, &Z = *v_.tdfStates, &A = *v_.accumScratch;
      for (int c = 0; c < C; ++c) {
        const int z = c * (m - 1);
        for (int t = 1; t <= m - 2; ++t) {
          sumInto(A, s, (static_cast<long long>(c) * D + D - 1) * m + t, -static_cast<long long>(m), D);
          A += Z[z + t];
          Z[z + t - 1] = A;
        }
        sumInto(A, s, (static_cast<long long>(c) * D + D - 1) * m + m - 1, -static_cast<long long>(m), D);
        Z[z + m - 2] = A;
      }
    }
    p = D - 1;
    return;
  }
  int32_t &k = *v_.coeffIdx;
  if (m == 1) {
    if (++p < D) ++k;
    else p = 0, k = 0;
    return;
  }
  Fixpt &x = *v_.input, &z = *v_.dfStates;
  if (m == 2) {
    for (int c = 0; c < C; ++c) z[c * D + p] = x[c];
    if (++p < D) k += 2;
    else k = 0, p = 0;
    return;
  }
  const int B = (m - 1) * D;
  int32_t T = *v_.tapDelayIdx;
  for (int c = 0; c < C; ++c) z[c * B + T] = x[c];
  T += m - 1;
  if (T >= B) T -= B;
  if (++p < D) {
    k += m;
  } else {
    k = 0, p = 0;
    if (--T < 0) T += m - 1;
  }
  *v_.tapDelayIdx = T;
}

void FIRDnFixptCache::copyWorkOutput(int32_t *idx) {
  Fixpt &out = *v_.output, &w = *v_.workOutput;
  for (int i = 0; i < cfg_.outputLength; ++i) out[i] = w[i];
  *idx = 0;
}

FIRDnFixptCache::~FIRDnFixptCache() {
  entry::MinMaxLogMap logs;
  auto log = [&](const Fixpt *v, bool own) {
    if (v) entry::logDataAttributesMinMax(v, logs, own);
  };
  log(v_.input, false);
  log(v_.coeffs, false);
  log(v_.coeffSource, false);
  log(v_.tapAccums, false);
  log(cfg_.algorithmCode == kDF ? v_.dfStates : v_.tdfStates, false);
  log(v_.accumScratch, false);
  log(v_.sums, true);
  if (cfg_.multirate) log(v_.workOutput, false);
  log(v_.output, true);
  entry::saveMinMaxLogs(logs);
}

}  // namespace

MultiRateDSPYFcnCache *createFixptCache(TesStruct *S, const FIRDnInstanceData &record) {
  multirate::FirFixptAttributes a;
  if (!multirate::firFixptLengths(S, kTypeRules, &a)) return nullptr;
  const CacheConfig cfg = cacheConfig(S, record);
  const WorkLayout w = workLayout(S);
  const bool cplxOut = tqGetOutputPortComplexSignal(S, 0) == 1;
  if (hasFixedPointInput(S)) {
    // The internal types are registered with the model (the transposed states take the
    // accumulator type once more).
    multirate::registerInternalTypes(S, a);
    if (cfg.algorithmCode == kTDF) DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, 1, a.accW, a.accF, kOverride);
  }
  // Coefficients: the port's type, or FILT's; output: the port's.
  int coefType = 0;
  bool coefComplex = false;
  multirate::coefficientSource(S, cfg.coeffsFromPort, 1, &coefType, &coefComplex);
  if (!multirate::makeFirFixptHandles(S, kTypeRules, cplxOut, coefType, coefComplex, &a)) return nullptr;

  std::vector<std::unique_ptr<Fixpt>> owned;
  auto bind = [&](const DSPDataAttributesHandle &h, const void *data, int count) {
    owned.emplace_back(FixptFactory::createFixpt(h, data, count));
    return owned.back().get();
  };
  auto bindMutable = [&](const DSPDataAttributesHandle &h, void *data, int count) {
    owned.emplace_back(FixptFactory::createFixpt(h, data, count));
    return owned.back().get();
  };
  auto scalar = [&](const DSPDataAttributesHandle &h) {
    owned.emplace_back(FixptFactory::createFixpt(h, 1, 0));
    return owned.back().get();
  };
  auto dwork = [&](const DSPDataAttributesHandle &h, int index) {
    return bindMutable(h, tqGetDWork(S, index), tqGetDWorkWidth(S, index));
  };

  FixptViews v;
  v.sums = dwork(a.accumulator, w.sums);
  v.tapAccums = scalar(a.accumulator);
  v.accumScratch = scalar(a.accumulator);
  if (cfg.algorithmCode == kDF) v.dfStates = dwork(a.input, w.statesBuff);
  if (cfg.algorithmCode == kTDF) v.tdfStates = dwork(a.accumulator, w.statesBuff);
  v.input = bind(a.input, tqGetInputPortSignal(S, 0), tqGetInputPortWidth(S, 0));
  v.output = bindMutable(a.output, tqGetOutputPortSignal(S, 0), tqGetOutputPortWidth(S, 0));
  v.workOutput = cfg.multirate ? dwork(a.output, w.outBuff) : v.output;
  if (cfg.coeffsFromPort) {
    v.coeffSource = bind(a.coefficients, tqGetInputPortSignal(S, 1), cfg.numCoeffs);
    v.coeffs = dwork(a.coefficients, w.polyphaseBuffer);
    for (int i = 0; i < tqGetDWorkWidth(S, w.polyphaseBuffer); ++i) (*v.coeffs)[i] = static_cast<int64_t>(0);
  } else {
    v.coeffs = bindMutable(a.coefficients, DSPTesCommon::GetRTPDataPtr(S, 1), DSPTesCommon::GetRTPNumElements(S, 1));
  }
  auto intWork = [&](int index) { return index >= 0 ? static_cast<int32_t *>(tqGetDWork(S, index)) : nullptr; };
  v.phaseIdx = intWork(w.phaseIdx);
  v.coeffIdx = intWork(w.coeffIdx);
  v.tapDelayIdx = intWork(w.tapDelayIndex);
  v.outIdx = intWork(w.outIdx);
  if (hasError(S)) return nullptr;

  multirate::registerCompiledTypes(S, a);
  return new FIRDnFixptCache(std::move(owned), v, cfg, multirate::integerDataOverridden(v.input->getKind(), a.input));
}

}  // namespace firdecim
