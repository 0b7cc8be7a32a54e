// The fixed-point run time of the LMS filter block: every quantity of the algorithm is a
// fixed-point value whose attributes (types, rounding, overflow, labels) come from the dialog's
// settings; the cache runs one frame per step and, when it is destroyed, saves the minimum and
// maximum logs of its values, one per label. It also serves double and single inputs while the
// host's range logging asks for it: it then logs the ranges of a floating run, whose normalized
// step divides by the energy plus the floating kernels' epsilon.
#include "run_time.h"


#include <DSPTesCommon.h>
#include <fixpt_attributes.h>
#include <fixpt_minmax_log.h>
#include <fixpt_value.h>

#include <map>
#include <string>
#include <vector>

#include "lms_block.h"
#include "lms_params.h"

namespace lms {

namespace {

using DSPFixpt::DSPDataAttributesHandle;
using DSPFixpt::Fixpt;
using DSPFixpt::FixptFactory;

constexpr int kOverride = 2;

struct Pair {
  int wl = 0, fl = 0;
};

// The seven product and accumulator settings; all (0, 0) for a floating input, whose
// intermediate values then stay floating.
struct Settings {
  Pair prodUU, prodWU, prodMuE, prodQU, quotient, accUU, accWU;
  int rounding = 3, overflow = 0;
  bool complex = false;
};

int roundingOfPopup(int popup) {
  static const int table[] = {2, 6, 3, 1, 5, 4, 0};
  return popup >= 1 && popup <= 7 ? table[popup - 1] : 3;
}

Settings readSettings(TesStruct *S) {
  Settings s;
  s.rounding = roundingOfPopup(paramInt(S, param::kRounding));
  s.overflow = paramInt(S, param::kOverflow) - 1;
  s.complex = DSPTesCommon::isInputComplex(S, 0);
  if (!takesFixedPointTypes(S)) return s;
  auto get = [&](int mode) {
    Pair p;
    resolveSetting(S, mode, &p.wl, &p.fl);
    return p;
  };
  s.prodUU = get(param::kProductUU);
  s.prodWU = get(param::kProductWU);
  s.prodMuE = get(param::kProductMuE);
  s.prodQU = get(param::kProductQU);
  s.quotient = get(param::kQuotient);
  s.accUU = get(param::kAccumulatorUU);
  s.accWU = get(param::kAccumulatorWU);
  // Known to the host, as the compiled types of the block.
  for (const Pair &p : {s.accUU, s.prodUU, s.prodQU, s.prodMuE, s.accWU, s.prodWU, s.quotient})
    DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, 1, p.wl, p.fl, DSPTesCommon::OVERRIDE_DTYPE_INTERNAL);
  return s;
}


// The attributes of a quantity held in a port, work vector or run-time parameter of type id: its
// own lengths and signedness; the block's rounding and overflow for a fixed-point or integer type
// (else the defaults); for types other than double and single the given product and accumulator pairs,
// a zero word length standing for the "product output" or "accumulator" setting.
DSPDataAttributesHandle makeLmsDataAttributesHandle(TesStruct *S, const Settings &s, int id, bool cplx,
                                                    const char *label, Pair prod, Pair acc, const char *prodLabel,
                                                    const char *accLabel) {
  using namespace DSPTesCommon;
  // A built-in integer is fixed point of its width with fraction length 0: it takes the block's
  // rounding and overflow as that fixed-point type does.
  const bool isFixpt = isDataTypeFixpt(S, id) || (id >= tes::kTypeInt8 && id <= tes::kTypeUint32);
  const bool isFloat = id == tes::kTypeDouble || id == tes::kTypeSingle;
  if (isFloat) {
    prod = acc = {};
  } else {
    if (acc.wl == 0) resolveSetting(S, param::kAccumulatorUU, &acc.wl, &acc.fl);
    if (prod.wl == 0) resolveSetting(S, param::kProductUU, &prod.wl, &prod.fl);
  }
  DSPDataAttributesHandle h(static_cast<unsigned>(dspGetDataTypeWordLength(S, id)), dspGetDataTypeFracLength(S, id),
                            static_cast<unsigned>(acc.wl), acc.fl, static_cast<unsigned>(prod.wl), prod.fl, S,
                            isFixpt ? s.overflow : 0, isFixpt ? s.rounding : 3, cplx,
                            dspGetDataTypeSignedStatus(S, id) == 1, label, prodLabel, accLabel, kOverride, true);
  // Word length 0 alone reads as double: a single buffer must say so.
  if (isFloat) h.setFloatingDataType(id);
  return h;
}

using MinMaxLogMap = std::map<std::string, fxpBlockProperties *>;

// The value's internal results (the first four logged, the fifth walked only), then, with log,
// the value's own record: entered under its label or merged into the record already there.
void logMinMax(const Fixpt *v, MinMaxLogMap &map, bool log) {
  if (!v) return;
  for (int i = 0; i < Fixpt::kNumInternalResults; ++i) logMinMax(v->getInternalResult(i), map, i < 4);
  if (!log) return;
  const std::string &label = v->getAttributes().getLabel();
  auto it = map.find(label);
  if (it == map.end()) map.emplace(label, v->getFxpBlockProperties());
  else fxpLogUpdateMinMax(it->second, v->getFxpBlockProperties());
}

class LmsFixptCacheImpl final : public LmsFixptCache {
 public:
  LmsFixptCacheImpl(TesStruct *S, const LmsRunTime &rt) : algorithm_(algorithm(S)) {
    const Settings s = readSettings(S);
    const LmsFltRunTimeData &r = rt.rec;
    L_ = r.filterLength;
    startIndex_ = r.bufferStartIndex;
    weightsOutputEnabled_ = r.weightsOutput != nullptr;
    const int N = r.frameLength;
    const int in1Wl = DSPTesCommon::dspGetInputPortWordLength(S, 1), in1Fl = DSPTesCommon::dspGetInputPortFracLength(S, 1);
    auto port = [&](int id, bool cplx, const char *label, Pair prod, Pair acc, const char *prodLabel,
                    const char *accLabel) {
      return makeLmsDataAttributesHandle(S, s, id, cplx, label, prod, acc, prodLabel, accLabel);
    };
    const bool c = s.complex;
    const int inType = tqGetInputPortDataType(S, 0);
    const int bufType = tqGetDWorkDataType(S, kInputBufferDWork);
    const int wType = tqGetDWorkDataType(S, kWeightsDWork);
    const int muType = isStepSizeFromPort(S) ? tqGetInputPortDataType(S, 2) : DSPTesCommon::GetRTPDTypeId(S, kStepSizeRtp);
    const Pair in1{in1Wl, in1Fl};
    inputSignal_ = view(port(inType, c, "Input Signal", s.prodUU, s.accUU, "Product output u'u", "Accumulator u'u"),
                        r.inputSignal, N);
    desiredSignal_ = view(port(tqGetInputPortDataType(S, 1), c, "Desired Signal", in1, in1, "Product output", "Accumulator"),
                          r.desiredSignal, N);
    inputBuffer_ = view(port(bufType, c, "Input buffer", s.prodQU, s.prodQU, "Product output Q*u", "Product output Q*u"),
                        r.inputBuffer, L_);
    energyBuffer_ = view(port(bufType, c, "Input buffer2", s.prodUU, s.accUU, "Product output u'u", "Accumulator u'u"),
                         r.inputBuffer, L_);
    stepSize_ = view(port(muType, false, "Mu", s.prodMuE, s.prodMuE, "Product output mu*e", "Product output mu*e"),
                     r.stepSize, 1);
    leakage_ = view(port(DSPTesCommon::GetRTPDTypeId(S, kLeakageRtp), DSPTesCommon::GetRTPIsComplex(S, kLeakageRtp),
                         "Leakage Factor", s.prodQU, s.prodQU, "Product output Q*u", "Product output Q*u"),
                    r.leakage, 1);
    weights_ = view(port(wType, c, "Weights", s.prodWU, s.accWU, "Product output W'u", "Accumulator W'u"), r.weights, L_);
    outputSignal_ = view(port(tqGetOutputPortDataType(S, 0), c, "Output Signal", in1, in1, "Product output", "Accumulator"),
                         r.outputSignal, N);
    errorSignal_ = view(port(tqGetOutputPortDataType(S, 1), c, "Error Signal", in1, in1, "Product output", "Accumulator"),
                        r.errorSignal, N);
    const int wOutPort = weightsOutputEnabled_ ? 2 : 0;
    weightsOutput_ = view(port(tqGetOutputPortDataType(S, wOutPort), c, "Weights", {}, {}, "Product output", "Accumulator"),
                          r.weightsOutput, L_);
    auto scalarHandle = [&](Pair own, Pair prod, bool cplx, const char *label) {
      return DSPDataAttributesHandle(static_cast<unsigned>(own.wl), own.fl, static_cast<unsigned>(own.wl), own.fl,
                                     static_cast<unsigned>(prod.wl), prod.fl, S, s.overflow, s.rounding, cplx, true, label,
                                     "Product output", "Accumulator", kOverride, true);
    };
    accumulatorUu_ = scalar(scalarHandle(s.accUU, s.prodUU, false, "Accumulator u'u"));
    accumulatorWu_ = scalar(scalarHandle(s.accWU, s.prodWU, c, "Accumulator W'u"));
    productMuE_ = scalar(scalarHandle(s.prodMuE, s.prodMuE, c, "Product output mu*e"));
    productQu_ = scalar(scalarHandle(s.prodQU, s.prodQU, c, "Product output Q*u"));
    quotient_ = scalar(scalarHandle(s.quotient, s.quotient, c, "Quotient"));
    if (inType == tes::kTypeDouble || inType == tes::kTypeSingle) {
      // Floating data: the divisor is the energy plus the epsilon of the input's precision, as
      // in the floating kernels, so that a silent window gives a zero step and not 0/0. Both
      // values take the accumulator's attributes; neither is logged.
      const DSPDataAttributesHandle energy = scalarHandle(s.accUU, s.prodUU, false, "Accumulator u'u");
      epsilon_ = scalar(energy);
      epsilon_->assignDouble(inType == tes::kTypeSingle ? static_cast<double>(r.epsSingle) : r.epsDouble);
      guardedEnergy_ = scalar(energy);
    }
  }

  ~LmsFixptCacheImpl() override {
    MinMaxLogMap logs;
    const bool norm = algorithm_ == kNormalizedLms;
    for (Fixpt *v : {inputSignal_, desiredSignal_, stepSize_, leakage_, inputBuffer_}) logMinMax(v, logs, false);
    if (norm) logMinMax(energyBuffer_, logs, false);
    for (Fixpt *v : {weights_, outputSignal_, errorSignal_}) logMinMax(v, logs, true);
    if (weightsOutputEnabled_) logMinMax(weightsOutput_, logs, true);
    logMinMax(accumulatorWu_, logs, true);
    if (algorithm_ == kLms || algorithm_ == kSignData || norm) logMinMax(productMuE_, logs, true);
    logMinMax(productQu_, logs, true);
    if (norm) {
      logMinMax(quotient_, logs, true);
      logMinMax(accumulatorUu_, logs, true);
    }
    for (const auto &[label, record] : logs) fxpInstrumentLogSaveNamed(record, label.c_str());
    for (Fixpt *v : values_) delete v;
  }

  void run(const LmsRunTime &rt) override {
    const LmsFltRunTimeData &r = rt.rec;
    // µ and λ are read where the record points now (tuning may move the run-time parameters),
    // and the frame length is the current one (variable-size input).
    stepSize_->rebindValuePointer(r.stepSize);
    leakage_->rebindValuePointer(r.leakage);
    const int N = r.frameLength;
    const int L = L_;
    Fixpt &x = *inputSignal_, &d = *desiredSignal_, &b = *inputBuffer_, &w = *weights_;
    Fixpt &y = *outputSignal_, &e = *errorSignal_, &mu = *stepSize_, &lam = *leakage_;
    Fixpt &accWu = *accumulatorWu_, &accUu = *accumulatorUu_, &muE = *productMuE_, &qu = *productQu_;
    const bool norm = algorithm_ == kNormalizedLms;
    int s = static_cast<int>(*startIndex_);
    for (int i = 0; i < N; ++i) {
      if (norm) accUu.reset();
      b[s] = x[i];
      if (++s == L) s = 0;
      *startIndex_ = static_cast<uint32_t>(s);
      accWu.reset();
      forEach(s, [&](int k, int j) {
        accWu += w[k] * b[j];
        if (norm) accUu += (*energyBuffer_)[j].norm();
      });
      y[i] = accWu;
      e[i] = d[i];
      e[i] -= y[i];
      if (algorithm_ == kLms || algorithm_ == kSignData || norm) muE = mu[0] * e[i];
      if (norm) {
        if (guardedEnergy_) {
          *guardedEnergy_ = accUu;
          *guardedEnergy_ += *epsilon_;
          quotient_->divide(muE, *guardedEnergy_);
        } else {
          quotient_->divide(muE, accUu);
        }
      }
      if (!r.adaptFlag) continue;
      switch (algorithm_) {
        case kLms:
          forEach(s, [&](int k, int j) {
            qu = b[j].conj() * muE;
            qu += lam[0] * w[k];
            w[k] = qu;
          });
          break;
        case kNormalizedLms:
          forEach(s, [&](int k, int j) {
            qu = b[j].conj() * (*quotient_);
            qu += lam[0] * w[k];
            w[k] = qu;
          });
          break;
        case kSignError: {
          const bool zero = e[i].isZero(), positive = e[i].isPositive();
          forEach(s, [&](int k, int j) {
            if (zero) {
              qu = lam[0] * w[k];
            } else {
              qu = positive ? b[j] * mu[0] : b[j] * -mu[0];
              qu += lam[0] * w[k];
            }
            w[k] = qu;
          });
          break;
        }
        case kSignData:
          forEach(s, [&](int k, int j) {
            if (b[j].isZero()) {
              qu = lam[0] * w[k];
            } else {
              qu = b[j].isPositive() ? muE : -muE;
              qu += lam[0] * w[k];
            }
            w[k] = qu;
          });
          break;
        default: {  // sign-sign
          const bool eZero = e[i].isZero(), ePositive = e[i].isPositive(), eNegative = e[i].isNegative();
          forEach(s, [&](int k, int j) {
            if (b[j].isZero() || eZero) {
              qu = lam[0] * w[k];
            } else {
              const bool same = (b[j].isPositive() && ePositive) || (b[j].isNegative() && eNegative);
              qu = same ? mu[0] : -mu[0];
              qu += lam[0] * w[k];
            }
            w[k] = qu;
          });
          break;
        }
      }
    }
    if (weightsOutputEnabled_)
      for (int k = 0; k < L; ++k) (*weightsOutput_)[k] = w[L - 1 - k];
  }

 private:
  template <class F>
  void forEach(int s, F &&f) {
    int k = 0;
    for (int j = s; j < L_; ++j) f(k++, j);
    for (int j = 0; j < s; ++j) f(k++, j);
  }
  // Read-only views of the inputs and parameters, writable ones of the outputs and work vectors.
  Fixpt *view(const DSPDataAttributesHandle &h, const void *storage, int count) {
    values_.push_back(FixptFactory::createFixpt(h, storage, count));
    return values_.back();
  }
  Fixpt *view(const DSPDataAttributesHandle &h, void *storage, int count) {
    values_.push_back(FixptFactory::createFixpt(h, storage, count));
    return values_.back();
  }
  Fixpt *scalar(const DSPDataAttributesHandle &h) {
    values_.push_back(FixptFactory::createFixpt(h, 1, 0));
    return values_.back();
  }

  int algorithm_;
  int L_ = 0;
  uint32_t *startIndex_ = nullptr;
  bool weightsOutputEnabled_ = false;
  std::vector<Fixpt *> values_;
  Fixpt *inputSignal_, *desiredSignal_, *inputBuffer_, *energyBuffer_, *stepSize_, *leakage_, *weights_;
  Fixpt *outputSignal_, *errorSignal_, *weightsOutput_;
  Fixpt *accumulatorUu_, *accumulatorWu_, *productMuE_, *productQu_, *quotient_;
  Fixpt *epsilon_ = nullptr, *guardedEnergy_ = nullptr;  // floating data only
};

}  // namespace

std::unique_ptr<LmsFixptCache> createLmsFixptCache(TesStruct *S, LmsRunTime &rt) {
  auto cache = std::make_unique<LmsFixptCacheImpl>(S, rt);
  if (hasError(S)) return nullptr;
  return cache;
}

}  // namespace lms

