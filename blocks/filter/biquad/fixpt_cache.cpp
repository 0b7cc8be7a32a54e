// The fixed-point caches: the data-attribute handles of every quantity of the filter, the
// DSPFixpt values bound to the port, work-vector and run-time-parameter storage, the kernel pair
// of the structure and processing mode, and at destruction the minimum and maximum logs merged
// per label. The block build reaches the settings through the block entry layer, the
// system-object build through the adaptor (the same popups and fallback settings).
#include "fixpt_cache.h"

#include "build_messages.h"

#include <DSPTesCommon.h>
#include <entry/fixpt_settings.h>
#include <fixpt_value.h>

#ifdef BIQUAD_SYSTEM_OBJECT
#include <sysobj/adaptor.h>
#include <sysobj_entry/fixpt_settings.h>
#else
#include <entry/data_attributes.h>
#endif

#include <qy.h>
#include <zeb.h>

#include <fixpt_fast.h>

#include <array>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "biquad_cache.h"
#include "biquad_params.h"
#include "block_methods.h"
#include "column_coefficients.h"
#include "kernels/fixpt_fast_frame_kernel.h"
#include "kernels/fixpt_kernels.h"
#include "type_rules.h"

namespace biquad {

namespace {

using DSPFixpt::DSPDataAttributesHandle;
using DSPFixpt::Fixpt;
using DSPFixpt::FixptFactory;

constexpr entry::FixptSettingsLayout kBiquadSettings{
    {param::kCoefficientMode, 28, 29, "first coefficient"},
    {param::kProductMode, 31, 32, "product output"},
    {param::kAccumulatorMode, 34, 35, "accumulator"},
    {param::kStateMode, 37, 38, "state"},
    {param::kOutputMode, 40, 41, "output"},
    param::kRoundingMode,
    param::kOverflowMode,
    param::kInputProcessing};

constexpr int kOverride = 2;

}  // namespace

#ifdef BIQUAD_SYSTEM_OBJECT
// The entry layer's attribute builders and readers, answered through the adaptor.
namespace fx {

using sysobj_entry::logDataAttributesMinMax;
using sysobj_entry::MinMaxLogMap;
using sysobj_entry::saveMinMaxLogs;
using Layout = entry::FixptSettingsLayout;

inline sysobj::SysObjAdaptorYFun *adaptor(TesStruct *S) { return sysobj::SysObjAdaptorYFun::ofRecord(S); }
inline const sysobj_entry::AttributeSettings kSettings{param::kOverflowMode, param::kRoundingMode, param::kProductMode,
                                                       param::kAccumulatorMode};

inline DSPDataAttributesHandle &makeDataAttributesHandle(DSPDataAttributesHandle &h, TesStruct *S, int id,
                                                         int complexity, const char *label, int pw, int pf, int aw,
                                                         int af, const char *pl, const char *al, int overflow,
                                                         int rounding, int overrideKind, const Layout &) {
  h = sysobj_entry::makeDataAttributesHandle(adaptor(S), kSettings, id, complexity == 1, label, pw, pf, aw, af, pl, al,
                                             overflow, rounding, overrideKind);
  return h;
}
inline DSPDataAttributesHandle &makeDWorkDataAttributes(DSPDataAttributesHandle &h, TesStruct *S, int index,
                                                        const char *label, int pw, int pf, int aw, int af,
                                                        const char *pl, const char *al, int overflow, int rounding,
                                                        int overrideKind, const Layout &) {
  h = sysobj_entry::makeDWorkDataAttributes(adaptor(S), kSettings, index, label, pw, pf, aw, af, pl, al, overflow,
                                            rounding, overrideKind);
  return h;
}
inline DSPDataAttributesHandle &makeInputPortDataAttributes(DSPDataAttributesHandle &h, TesStruct *S, int port,
                                                            const char *label, int pw, int pf, int aw, int af,
                                                            const char *pl, const char *al, int overflow,
                                                            int rounding, const Layout &) {
  h = sysobj_entry::makeInputPortDataAttributes(adaptor(S), kSettings, port, label, pw, pf, aw, af, pl, al, overflow,
                                                rounding);
  return h;
}
inline DSPDataAttributesHandle &makeOutputPortDataAttributes(DSPDataAttributesHandle &h, TesStruct *S, int port,
                                                             const char *label, int pw, int pf, int aw, int af,
                                                             const char *pl, const char *al, int overflow,
                                                             int rounding, int overrideKind, const Layout &) {
  h = sysobj_entry::makeOutputPortDataAttributes(adaptor(S), kSettings, port, label, pw, pf, aw, af, pl, al, overflow,
                                                 rounding, overrideKind);
  return h;
}
inline DSPDataAttributesHandle &makeRTPDataAttributes(DSPDataAttributesHandle &h, TesStruct *S, int index,
                                                      const char *label, int pw, int pf, int aw, int af,
                                                      const char *pl, const char *al, int overflow, int rounding,
                                                      int overrideKind, const Layout &) {
  h = sysobj_entry::makeRTPDataAttributes(adaptor(S), kSettings, index, label, pw, pf, aw, af, pl, al, overflow,
                                          rounding, overrideKind);
  return h;
}
inline int mapOverflowModeParam(TesStruct *S, const Layout &) {
  return sysobj_entry::getOverflowModeParam(adaptor(S), param::kOverflowMode);
}
inline int mapRoundingModeParam(TesStruct *S, const Layout &) {
  return sysobj_entry::getRoundingModeParam(adaptor(S), param::kRoundingMode);
}

}  // namespace fx
#else
namespace fx = entry;
#endif

namespace {

// The system-object build's L x 3 coefficient matrices (ports with source 2, parameters with
// source 5) and the buffers in the kernels' layout that the coefficient values are bound to.
struct ColumnCoefficients {
  const void *num = nullptr, *den = nullptr;
  std::vector<unsigned char> kernelNum, kernelDen;
  int sections = 0;
  size_t elementBytes = 0;
  bool active() const { return num != nullptr; }
  void copy() { columnsToKernelLayout(num, den, kernelNum.data(), kernelDen.data(), sections, elementBytes); }
};

// Owns the values in creation order; each is logged (its own record or only its results) when
// the cache is destroyed, in the order the structure lists them.
class FixptValues {
 public:
  ColumnCoefficients columns;
  ~FixptValues() {
    for (Fixpt *v : values_) delete v;
  }
  Fixpt *own(Fixpt *v) {
    values_.push_back(v);
    return v;
  }
  void log(const Fixpt *v, bool own) {
    if (v) fx::logDataAttributesMinMax(v, logs_, own);
  }
  void save() { fx::saveMinMaxLogs(logs_); }

 private:
  std::vector<Fixpt *> values_;
  fx::MinMaxLogMap logs_;
};

template <class Data>
struct FixptKernels;
template <>
struct FixptKernels<DF1FixptData> {
  using Fn = void (*)(const DF1FixptData &);
  static constexpr Fn frame = &biquadDF1FrameOutputs;
  static constexpr Fn sample = &biquadDF1SampleOutputs;
  static constexpr Fn update = &biquadDF1SampleUpdate;
};
template <>
struct FixptKernels<DF1TFixptData> {
  using Fn = void (*)(const DF1TFixptData &);
  static constexpr Fn frame = &biquadDF1TFrameOutputs;
  static constexpr Fn sample = &biquadDF1TSampleOutputs;
  static constexpr Fn update = &biquadDF1TSampleUpdate;
};
template <>
struct FixptKernels<DF2FixptData> {
  using Fn = void (*)(const DF2FixptData &);
  static constexpr Fn frame = &biquadDF2FrameOutputs;
  static constexpr Fn sample = &biquadDF2SampleOutputs;
  static constexpr Fn update = &biquadDF2SampleUpdate;
};
template <>
struct FixptKernels<DF2TFixptData> {
  using Fn = void (*)(const DF2TFixptData &);
  static constexpr Fn frame = &biquadDF2TFrameOutputs;
  static constexpr Fn sample = &biquadDF2TSampleOutputs;
  static constexpr Fn update = &biquadDF2TSampleUpdate;
};

template <class Data>
class BiquadFixptCache : public TunableBiquadYFcnCache {
 public:
  using LogOrder = void (*)(FixptValues &, const Data &, bool sampleBased);
  // portColumns: the coefficient ports' L x 3 matrices are copied into the kernels' layout at every
  // step (system-object build, source 2).
  BiquadFixptCache(std::unique_ptr<FixptValues> values, const Data &data, bool frameBased, LogOrder order,
                   bool portColumns)
      : values_(std::move(values)), data_(data), frameBased_(frameBased), order_(order), portColumns_(portColumns) {
    outputs_ = frameBased ? FixptKernels<Data>::frame : FixptKernels<Data>::sample;
    update_ = frameBased ? &noUpdate : FixptKernels<Data>::update;
    fast_ = FastFrames<Data>::make(data_);
  }
  ~BiquadFixptCache() override {
    order_(*values_, data_, !frameBased_);
    values_->save();
  }
  void refreshCoefficients(TesStruct *S) override {
    refreshBiquadRunTimeParams(S);
    if (hasError(S) || coeffsFromPorts(S)) return;
    if (values_->columns.active()) {
      values_->columns.num = DSPTesCommon::GetRTPDataPtr(S, 1);
      values_->columns.den = DSPTesCommon::GetRTPDataPtr(S, 2);
      values_->columns.copy();
    } else {
      data_.numCoeffs->setValPtr(DSPTesCommon::GetRTPDataPtr(S, 1));
      data_.denCoeffs->setValPtr(DSPTesCommon::GetRTPDataPtr(S, 2));
    }
    if (data_.scaleValues) data_.scaleValues->setValPtr(DSPTesCommon::GetRTPDataPtr(S, 3));
  }
  void setFrameLength(int frameLength) override { data_.frameLength = frameLength; }
  void outputs() override {
    if (portColumns_) values_->columns.copy();
    if (fast_ && DSPFixpt::fast::kernelsEnabled() && (frameBased_ ? fast_->run(data_) : fast_->runSample(data_)))
      return;
    outputs_(data_);
  }
  void update() override {
    if (!frameBased_ && fast_ && DSPFixpt::fast::kernelsEnabled() && fast_->runUpdate(data_)) return;
    update_(data_);
  }

 private:
  static void noUpdate(const Data &) {}
  std::unique_ptr<FixptValues> values_;
  Data data_;
  bool frameBased_;
  LogOrder order_;
  bool portColumns_;
  void (*outputs_)(const Data &) = nullptr;
  void (*update_)(const Data &) = nullptr;
  std::unique_ptr<FastFrames<Data>> fast_;  // frames or sample steps on integers
};

// The compiled fixed-point types, by setting name, in the order they are recorded: [signed, word
// length, fraction length].
struct CompiledTypes {
  std::vector<std::string> names;
  std::vector<std::array<double, 3>> rows;
  void add(const char *name, const DSPDataAttributesHandle &h) {
    names.emplace_back(name);
    rows.push_back({h.isSigned() ? 1.0 : 0.0, static_cast<double>(h.getWordLength()),
                    static_cast<double>(h.getFracLength())});
  }
};

#ifndef BIQUAD_SYSTEM_OBJECT
// Tells the host the compiled types (a struct of names and the block path), when the host
// offers "registerCompiledFixedPointInfo".
void registerFixptDataTypes(const CompiledTypes &types, TesStruct *S) {
  if (!zeb::hasOrvaneFunction("registerCompiledFixedPointInfo")) return;
  std::vector<const char *> fields;
  for (const std::string &n : types.names) fields.push_back(n.c_str());
  qyArray *info = qyCreateStructMatrix(1, 1, static_cast<int>(fields.size()), fields.data());
  for (size_t i = 0; i < types.rows.size(); ++i) {
    qyArray *row = qyCreateDoubleMatrix(1, 3, qyREAL);
    for (int j = 0; j < 3; ++j) qyGetPr(row)[j] = types.rows[i][j];
    qySetFieldByNumber(info, 0, static_cast<int>(i), row);
  }
  qyArray *path = qyCreateString(tqGetPath(S));
  qyArray *args[] = {info, path};
  zebCallOrvane(0, nullptr, 2, args, "registerCompiledFixedPointInfo");
  qyDestroyArray(info);
  qyDestroyArray(path);
}
#endif

struct Settings {
  Triple product, accumulator;
  int overflow = 0, rounding = 0;
  bool outputComplex = false;
};

DSPDataAttributesHandle handle(TesStruct *S, const Settings &s, int wl, int fl, int accWl, int accFl, int prodWl,
                               int prodFl, bool isComplex, const char *label, const char *prodLabel,
                               const char *accLabel) {
  return DSPDataAttributesHandle(static_cast<unsigned>(wl), fl, static_cast<unsigned>(accWl), accFl,
                                 static_cast<unsigned>(prodWl), prodFl, S, s.overflow, s.rounding, isComplex, true,
                                 label, prodLabel, accLabel, kOverride, true);
}

// The section input (which 0) or output (1) handle.
DSPDataAttributesHandle sectionHandle(TesStruct *S, const Settings &s, int which) {
  WordFrac in, out;
  getSectionInOutWordFracLength(S, &in, &out);
  const WordFrac own = which == 0 ? in : out;
  const char *label = which == 0 ? "Section input" : "Section output";
  const bool denSide = which == 1 && structureCode(S) != 0;
  const int accFl = denSide ? s.accumulator.denFracLength : s.accumulator.numFracLength;
  if (which == 0)
    return handle(S, s, own.wordLength, own.fracLength, s.accumulator.wordLength, accFl, s.product.wordLength,
                  s.product.numFracLength, s.outputComplex, label, label, "Accumulator");
  return handle(S, s, own.wordLength, own.fracLength, s.accumulator.wordLength, accFl,
                DSPTesCommon::dspGetOutputPortWordLength(S, 0), DSPTesCommon::dspGetOutputPortFracLength(S, 0),
                s.outputComplex, label, label, "Accumulator");
}

struct Builder {
  TesStruct *S;
  Settings s;
  FixptValues *values;
  CompiledTypes *types;

  Fixpt *bind(const DSPDataAttributesHandle &h, const void *storage, int count) {
    return values->own(FixptFactory::createFixpt(h, storage, count));
  }
  Fixpt *bind(const DSPDataAttributesHandle &h, void *storage, int count) {
    return values->own(FixptFactory::createFixpt(h, storage, count));
  }
  // The kernel-layout buffer of an L x 3 numerator (which 1) or denominator (2) held at source;
  // the values are copied in at the end of the build and, for ports, at every step.
  const void *columnBuffer(int which, const void *source, int typeId, int complexity) {
    ColumnCoefficients &c = values->columns;
    c.sections = getNumSections(S);
    c.elementBytes = static_cast<size_t>(tqGetDataTypeSize(S, typeId)) * (complexity == 1 ? 2 : 1);
    (which == 1 ? c.num : c.den) = source;
    std::vector<unsigned char> &buffer = which == 1 ? c.kernelNum : c.kernelDen;
    buffer.assign(static_cast<size_t>(which == 1 ? 3 : 2) * c.sections * c.elementBytes, 0);
    return buffer.data();
  }
  Fixpt *scalar(const DSPDataAttributesHandle &h) { return values->own(FixptFactory::createFixpt(h, 1, 0)); }
  Fixpt *copy(const Fixpt &v, int copyType) { return values->own(FixptFactory::createFixpt(v, copyType)); }

  // Side 0 numerator, 1 denominator.
  int prodFl(int side) const { return side ? s.product.denFracLength : s.product.numFracLength; }
  int accFl(int side) const { return side ? s.accumulator.denFracLength : s.accumulator.numFracLength; }
  const char *prodLabel(int side) const { return side ? "Denominator product output" : "Numerator product output"; }
  const char *accLabel(int side) const { return side ? "Denominator accumulator" : "Numerator accumulator"; }

  DSPDataAttributesHandle dwork(int index, const char *label, int side) {
    DSPDataAttributesHandle h;
    fx::makeDWorkDataAttributes(h, S, index, label, s.product.wordLength, prodFl(side), s.accumulator.wordLength,
                                   accFl(side), prodLabel(side), accLabel(side), s.overflow, s.rounding, kOverride,
                                   kBiquadSettings);
    return h;
  }
  Fixpt *dworkValue(int index, const char *label, int side) {
    return bind(dwork(index, label, side), tqGetDWork(S, index), tqGetDWorkWidth(S, index));
  }
};

// The elements a port's buffer holds: its compiled dimensions (a variable-size frame's largest),
// whatever the current size at start.
int compiledWidth(const int *dims, int numDims) {
  long long w = 1;
  for (int i = 0; dims && i < numDims; ++i) w *= dims[i];
  return static_cast<int>(w);
}

// Common members: ports, coefficients, scale values and the scratch values.
template <class Data>
bool buildCommon(Builder &b, Data &d) {
  TesStruct *S = b.S;
  const Settings &s = b.s;
  const bool complex = s.outputComplex;
  d.numSections = getNumSections(S);
  d.numAccFx = b.scalar(handle(S, s, s.accumulator.wordLength, s.accumulator.numFracLength, s.accumulator.wordLength,
                               s.accumulator.numFracLength, s.product.wordLength, s.product.numFracLength, complex,
                               "Numerator accumulator", "Numerator product output", "Numerator accumulator"));
  d.numAcc2Fx = b.scalar(d.numAccFx->getAttributes());
  d.denAccFx = b.scalar(handle(S, s, s.accumulator.wordLength, s.accumulator.denFracLength, s.accumulator.wordLength,
                               s.accumulator.denFracLength, s.product.wordLength, s.product.denFracLength, complex,
                               "Denominator accumulator", "Denominator product output", "Denominator accumulator"));
  d.denAcc2Fx = b.scalar(d.denAccFx->getAttributes());
  b.types->add("NumeratorAccumulatorDataType", d.numAccFx->getAttributes());
  b.types->add("DenominatorAccumulatorDataType", d.denAccFx->getAttributes());
  b.types->add("NumeratorProductDataType",
               handle(S, s, s.product.wordLength, s.product.numFracLength, s.accumulator.wordLength,
                      s.accumulator.numFracLength, s.product.wordLength, s.product.numFracLength, false, "NumProduct",
                      "Product output", "Accumulator"));
  b.types->add("DenominatorProductDataType",
               handle(S, s, s.product.wordLength, s.product.denFracLength, s.accumulator.wordLength,
                      s.accumulator.denFracLength, s.product.wordLength, s.product.denFracLength, false, "DenProduct",
                      "Product output", "Accumulator"));

  DSPDataAttributesHandle h;
  fx::makeInputPortDataAttributes(h, S, 0, "Input", s.product.wordLength, s.product.numFracLength,
                                     s.accumulator.wordLength, s.accumulator.numFracLength, "Numerator product output",
                                     "Numerator accumulator", s.overflow, s.rounding, kBiquadSettings);
  d.input = b.bind(h, tqGetInputPortSignal(S, 0), compiledWidth(tqGetInputPortDimensions(S, 0), tqGetInputPortNumDimensions(S, 0)));
  fx::makeOutputPortDataAttributes(h, S, 0, "Output", s.product.wordLength, s.product.denFracLength,
                                      s.accumulator.wordLength, s.accumulator.denFracLength,
                                      "Denominator product output", "Denominator accumulator", s.overflow, s.rounding,
                                      kOverride, kBiquadSettings);
  d.output = b.bind(h, tqGetOutputPortSignal(S, 0), compiledWidth(tqGetOutputPortDimensions(S, 0), tqGetOutputPortNumDimensions(S, 0)));
  b.types->add("OutputDataType", h);
  d.sectionInFx = b.scalar(sectionHandle(S, s, 0));
  d.sectionOutFx = b.scalar(sectionHandle(S, s, 1));
  if (hasError(S)) return false;

  WordFrac sectionIn, sectionOut;
  getSectionInOutWordFracLength(S, &sectionIn, &sectionOut);
  if (coeffsFromPorts(S)) {
    for (int port = 1; port < tqGetNumInputPorts(S); ++port) {
      const int side = port == 2 ? 1 : 0;
      const bool scale = port == 3;
      fx::makeInputPortDataAttributes(h, S, port, "Input", scale ? sectionIn.wordLength : s.product.wordLength,
                                         scale ? sectionIn.fracLength : b.prodFl(side), s.accumulator.wordLength,
                                         b.accFl(side), scale ? "Section input" : b.prodLabel(side), b.accLabel(side),
                                         s.overflow, s.rounding, kBiquadSettings);
      const void *storage = tqGetInputPortSignal(S, port);
      int count = tqGetInputPortWidth(S, port);
      if (kSystemObject && port < 3) {
        storage = b.columnBuffer(port, storage, tqGetInputPortDataType(S, port), tqGetInputPortComplexSignal(S, port));
        count = (port == 1 ? 3 : 2) * d.numSections;
      }
      Fixpt *v = b.bind(h, storage, count);
      (port == 1 ? d.numCoeffs : port == 2 ? d.denCoeffs : d.scaleValues) = v;
    }
  } else {
    const char *labels[] = {"Numerator coefficients", "Denominator coefficients", "Scale values"};
    const char *names[] = {"NumeratorCoefficientsDataType", "DenominatorCoefficientsDataType", "ScaleValuesDataType"};
    for (int rtp = 1; rtp <= 3; ++rtp) {
      const int side = rtp == 2 ? 1 : 0;
      const bool scale = rtp == 3;
      fx::makeRTPDataAttributes(h, S, rtp, labels[rtp - 1], scale ? sectionIn.wordLength : s.product.wordLength,
                                   scale ? sectionIn.fracLength : b.prodFl(side), s.accumulator.wordLength,
                                   b.accFl(side), scale ? "Section input" : b.prodLabel(side), b.accLabel(side),
                                   s.overflow, s.rounding, kOverride, kBiquadSettings);
      const void *storage = DSPTesCommon::GetRTPDataPtr(S, rtp);
      int count = DSPTesCommon::GetRTPNumElements(S, rtp);
      if (kSystemObject && coefficientSource(S) == 5 && rtp < 3) {
        storage = b.columnBuffer(rtp, storage, DSPTesCommon::GetRTPDTypeId(S, rtp), DSPTesCommon::GetRTPIsComplex(S, rtp));
        count = (rtp == 1 ? 3 : 2) * d.numSections;
      }
      Fixpt *v = b.bind(h, storage, count);
      b.types->add(names[rtp - 1], h);
      (rtp == 1 ? d.numCoeffs : rtp == 2 ? d.denCoeffs : d.scaleValues) = v;
    }
    if (scaleValueFlagsRegistered(S))
      d.scaleValueFlags = static_cast<const std::uint8_t *>(DSPTesCommon::GetRTPDataPtr(S, 4));
  }
  if (b.values->columns.active()) b.values->columns.copy();
  b.types->add("SectionInputDataType", d.sectionInFx->getAttributes());
  b.types->add("SectionOutputDataType", d.sectionOutFx->getAttributes());
  d.gateScaleValues = isScaleValueGatingOn(S);
  d.numSections = getNumSections(S);
  d.numChannels = getNumChannels(S);
  d.frameLength = getFrameLength(S);
  return !hasError(S);
}

bool scaled(const FixptCascadeData &d) {
  if (!d.gateScaleValues) return true;
  if (!d.scaleValueFlags) return false;
  for (int k = 0; k <= d.numSections; ++k)
    if (d.scaleValueFlags[k]) return true;
  return false;
}

void logCommonHead(FixptValues &v, const FixptCascadeData &d) {
  v.log(d.input, false);
  v.log(d.numCoeffs, false);
  v.log(d.denCoeffs, false);
}
bool scaleMemberPresent(const FixptCascadeData &d) { return !d.gateScaleValues || d.scaleValueFlags; }

void logDF1(FixptValues &v, const DF1FixptData &d, bool sampleBased) {
  logCommonHead(v, d);
  if (scaleMemberPresent(d)) v.log(d.scaleValues, false);
  if (sampleBased) {
    v.log(d.tempZeroStates, false);
    v.log(d.tempPoleStates, false);
  }
  v.log(d.zeroStates, false);
  v.log(d.poleStates, false);
  for (const Fixpt *x : {d.output, d.sectionInFx, d.sectionOutFx, d.numAccFx, d.numAcc2Fx, d.denAccFx, d.denAcc2Fx})
    v.log(x, true);
}

void logDF1T(FixptValues &v, const DF1TFixptData &d, bool sampleBased) {
  logCommonHead(v, d);
  if (scaleMemberPresent(d)) v.log(d.scaleValues, false);
  v.log(d.sectionInFx, sampleBased || scaled(d));
  v.log(d.sectionOutFx, sampleBased || scaled(d));
  if (sampleBased) v.log(d.tempMultiplicand, true);
  for (const Fixpt *x : {d.zeroStates, d.poleStates, d.output, d.multiplicandFx, d.numAccFx, d.numAcc2Fx, d.numAcc3Fx,
                         d.denAccFx, d.denAcc2Fx})
    v.log(x, true);
}

void logDF2(FixptValues &v, const DF2FixptData &d, bool sampleBased) {
  logCommonHead(v, d);
  v.log(d.sectionInFx, scaled(d));
  if (scaleMemberPresent(d)) {
    v.log(d.scaleValues, false);
    v.log(d.sectionOutFx, scaled(d));
  }
  if (sampleBased) v.log(d.tempStates, scaled(d));
  for (const Fixpt *x : {d.states, d.output, d.numAccFx, d.numAcc2Fx, d.denAccFx, d.denAcc2Fx}) v.log(x, true);
}

void logDF2T(FixptValues &v, const DF2TFixptData &d, bool sampleBased) {
  logCommonHead(v, d);
  if (scaleMemberPresent(d)) v.log(d.scaleValues, false);
  if (sampleBased) {
    v.log(d.tempStageIn, true);
    v.log(d.tempStageOut, true);
  }
  for (const Fixpt *x : {d.states, d.output, d.sectionInFx, d.sectionOutFx, d.numAccFx, d.numAcc2Fx, d.denAccFx,
                         d.denAcc2Fx})
    v.log(x, true);
}

template <class Data>
void store(TesStruct *S, std::unique_ptr<FixptValues> values, const Data &d, bool frameBased,
           typename BiquadFixptCache<Data>::LogOrder order) {
  const bool portColumns = values->columns.active() && coeffsFromPorts(S);
  auto *cache = new (std::nothrow) BiquadFixptCache<Data>(std::move(values), d, frameBased, order, portColumns);
  tqSetUserData(S, static_cast<BiquadCacheBase *>(cache));
  if (!cache) raiseSharedError(S, "memoryAllocationFailed");
}

void createCache(Builder &b, std::unique_ptr<FixptValues> values);

}  // namespace

void createFixptBiquadCache(TesStruct *S) {
  Settings s;
  s.product = getBiquadProductOutputWordFracLength(S);
  if (hasError(S)) return;
  s.accumulator = getBiquadAccumulatorWordFracLength(S);
  if (hasError(S)) return;
  s.overflow = fx::mapOverflowModeParam(S, kBiquadSettings);
  s.rounding = fx::mapRoundingModeParam(S, kBiquadSettings);
  s.outputComplex = tqGetOutputPortComplexSignal(S, 0) == 1;
  auto values = std::make_unique<FixptValues>();
  CompiledTypes types;
  Builder b{S, s, values.get(), &types};
  createCache(b, std::move(values));
#ifndef BIQUAD_SYSTEM_OBJECT
  // The system-object build answers mdlGetCompiledDataInfo instead.
  if (!hasError(S)) registerFixptDataTypes(types, S);
#endif
}

namespace {

void createCache(Builder &b, std::unique_ptr<FixptValues> values) {
  TesStruct *S = b.S;
  const Settings &s = b.s;
  const bool frameBased = isInputPortFrameBased(S, 0);
  const bool sampleBased = !frameBased;
  switch (structureCode(S)) {
    case 0: {
      DF1FixptData d;
      if (!buildCommon(b, d)) return;
      d.zeroStates = b.dworkValue(0, "Input state", 0);
      d.poleStates = b.dworkValue(1, "Output state", 1);
      d.zeroStatesView2 = b.copy(*d.zeroStates, 1);
      d.poleStatesView2 = b.copy(*d.poleStates, 1);
      if (sampleBased) {
        d.tempZeroStates = b.bind(b.dwork(0, "Input state", 0), tqGetDWork(S, 2), tqGetDWorkWidth(S, 2));
        d.tempPoleStates = b.bind(b.dwork(1, "Output state", 1), tqGetDWork(S, 3), tqGetDWorkWidth(S, 3));
      }
      return store(S, std::move(values), d, frameBased, logDF1);
    }
    case 1: {
      DF1TFixptData d;
      if (!buildCommon(b, d)) return;
      d.zeroStates = b.dworkValue(0, "State", 0);
      d.poleStates = b.dworkValue(1, "State", 1);
      b.types->add("NumeratorStateDataType", d.zeroStates->getAttributes());
      b.types->add("DenominatorStateDataType", d.poleStates->getAttributes());
      DSPDataAttributesHandle h;
      fx::makeDataAttributesHandle(h, S, getBiquadMultiplicandDataTypeId(S), s.outputComplex ? 1 : 0,
                                      "Multiplicand", s.product.wordLength, s.product.denFracLength,
                                      s.accumulator.wordLength, s.accumulator.denFracLength,
                                      "Denominator product output", "Denominator accumulator", s.overflow,
                                      s.rounding, kOverride, kBiquadSettings);
      if (hasError(S)) return;
      d.multiplicandFx = b.scalar(h);
      b.types->add("MultiplicandDataType", h);
      d.numAcc3Fx = b.scalar(d.numAccFx->getAttributes());
      if (sampleBased) d.tempMultiplicand = b.bind(h, tqGetDWork(S, 2), tqGetDWorkWidth(S, 2));
      return store(S, std::move(values), d, frameBased, logDF1T);
    }
    case 2: {
      DF2FixptData d;
      if (!buildCommon(b, d)) return;
      d.states = b.dworkValue(0, "State", 1);
      b.types->add("StateDataType", d.states->getAttributes());
      d.statesView2 = b.copy(*d.states, 1);
      d.stateFx = b.copy(*d.states, 0);
      if (sampleBased) d.tempStates = b.bind(b.dwork(0, "State", 1), tqGetDWork(S, 1), tqGetDWorkWidth(S, 1));
      return store(S, std::move(values), d, frameBased, logDF2);
    }
    case 3: {
      DF2TFixptData d;
      if (!buildCommon(b, d)) return;
      d.states = b.dworkValue(0, "State", 1);
      b.types->add("StateDataType", d.states->getAttributes());
      if (sampleBased) {
        d.tempStageIn = b.bind(sectionHandle(S, s, 0), tqGetDWork(S, 1), tqGetDWorkWidth(S, 1));
        d.tempStageOut = b.bind(sectionHandle(S, s, 1), tqGetDWork(S, 2), tqGetDWorkWidth(S, 2));
      }
      return store(S, std::move(values), d, frameBased, logDF2T);
    }
    default:
      return;
  }
}

}  // namespace

}  // namespace biquad
