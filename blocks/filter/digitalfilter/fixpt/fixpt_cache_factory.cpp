// createFixptFilterCache: builds the fixed-point run-time cache of the configured filter type and
// structure from the ports, work vectors and run-time parameters that the work widths declared,
// and stores it in the user-data slot. On any error nothing is stored.
#include <DSPTesCommon.h>

#include <memory>

#include "../block_messages.h"
#include "../filter_layout.h"
#include "../filter_params.h"
#include "../filter_shared.h"
#include "../fixpt_cache_hook.h"
#include "fixpt_fir_caches.h"
#include "fixpt_iir_caches.h"
#include "fixpt_quantities.h"
#include "fixpt_sos_caches.h"

namespace digitalfilter {

namespace {

using namespace fixpt;
using DSPFixpt::FixptFactory;

// Coefficients of one side: the whole buffer, and the length of one set.
struct Coefficients {
  const void *data = nullptr;  // a coefficient port, or a run-time parameter
  bool writable = false;       // run-time parameter data
  int bufferCount = 0;
  int setCount = 0;
};

class CacheBuilder {
 public:
  explicit CacheBuilder(TesStruct *S) : S_(S), p_(readFilterParams(S)) {
    shape_.numChannels = getNumChannels(S);
    shape_.frameLength = getFrameLength(S);
    shape_.singleCoeffSet = p_.singleCoeffSet();
  }

  TesStruct *record() const { return S_; }
  const FilterParams &params() const { return p_; }
  const FrameShape &shape() const { return shape_; }
  bool failed() const { return hasError(S_); }

  bool hasDWork(int index) const { return index < tqGetNumDWork(S_) && tqGetDWork(S_, index); }
  int statesPerChannel() const {
    return shape_.numChannels > 0 ? tqGetDWorkWidth(S_, 0) / shape_.numChannels : 0;
  }
  int32_t *circBuffIdx(int index) const { return static_cast<int32_t *>(tqGetDWork(S_, index)); }

  // Side 0: run-time parameter 1 or input port 1; side 1: parameter 2 or port 2. The fixed-point
  // FIR and all-pole runs take the set length from their states, so perSampleSets decides only
  // whether the set count is divided by the frame length.
  Coefficients coefficients(int side, bool perSampleSets) const {
    Coefficients c;
    const int index = side + 1;
    if (p_.coeffsFromRtp()) {
      c.data = DSPTesCommon::GetRTPDataPtr(S_, index);
      c.writable = true;
      c.bufferCount = DSPTesCommon::GetRTPNumElements(S_, index);
    } else {
      c.data = tqGetInputPortSignal(S_, index);
      c.bufferCount = tqGetInputPortWidth(S_, index);
    }
    c.setCount = c.bufferCount;
    if (perSampleSets && !shape_.singleCoeffSet && shape_.frameLength > 0)
      c.setCount = c.bufferCount / shape_.frameLength;
    return c;
  }

  FixptPtr input() const {
    return readOnlyView(inputPortAttributes(S_, 0, label::kInput), tqGetInputPortSignal(S_, 0),
                        tqGetInputPortWidth(S_, 0));
  }
  FixptPtr output() const {
    return view(outputPortAttributes(S_, label::kOutput), tqGetOutputPortSignal(S_, 0),
                tqGetOutputPortWidth(S_, 0));
  }
  FixptPtr dwork(int index, const char *name) const {
    return view(dworkAttributes(S_, index, name), tqGetDWork(S_, index),
                tqGetDWorkWidth(S_, index));
  }
  // The coefficient view over the whole buffer, with the dialog's product and accumulator pairs.
  FixptPtr coefficientView(int side, const Coefficients &c, const char *name) const {
    return coefficientView(side, c, name, SidePairs{});
  }
  FixptPtr coefficientView(int side, const Coefficients &c, const char *name,
                           const SidePairs &pairs) const {
    const int index = side + 1;
    DSPDataAttributesHandle h =
        p_.coeffsFromRtp()
            ? rtpAttributes(S_, index, name, pairs.prodWordLength, pairs.prodFracLength,
                            pairs.accWordLength, pairs.accFracLength)
            : inputPortAttributes(S_, index, name, pairs.prodWordLength, pairs.prodFracLength,
                                  pairs.accWordLength, pairs.accFracLength);
    if (c.writable) return view(h, const_cast<void *>(c.data), c.bufferCount);
    return readOnlyView(h, c.data, c.bufferCount);
  }
  FixptPtr rtp(int index, const char *name, const SidePairs &pairs = {}) const {
    return view(rtpAttributes(S_, index, name, pairs.prodWordLength, pairs.prodFracLength,
                              pairs.accWordLength, pairs.accFracLength),
                DSPTesCommon::GetRTPDataPtr(S_, index), DSPTesCommon::GetRTPNumElements(S_, index));
  }
  static FixptPtr value(const DSPDataAttributesHandle &h, int count = 1) {
    return FixptPtr(FixptFactory::createFixpt(h, count, 0));
  }
  bool outputComplex() const { return DSPTesCommon::isOutputComplex(S_, 0); }

  void store(std::unique_ptr<DSPYFcnCache> cache) const { tqSetUserData(S_, cache.release()); }

 private:
  static FixptPtr view(const DSPDataAttributesHandle &h, void *storage, int count) {
    return FixptPtr(FixptFactory::createFixpt(h, storage, count));
  }
  // Input ports: writes through the view are dropped.
  static FixptPtr readOnlyView(const DSPDataAttributesHandle &h, const void *storage, int count) {
    return FixptPtr(FixptFactory::createFixpt(h, storage, count));
  }

  TesStruct *S_;
  FilterParams p_;
  FrameShape shape_;
};

void createFixptFirCache(const CacheBuilder &b) {
  const FilterParams &p = b.params();
  const Coefficients c = b.coefficients(0, false);
  if (b.failed()) return;
  auto input = b.input();
  auto coeffs = b.coefficientView(0, c, label::kNumCoeffs);
  auto states = b.dwork(0, label::kState);
  auto output = b.output();
  if (b.failed()) return;
  TesStruct *S = b.record();
  if (p.isSymmetricFir()) {
    auto tapSum = b.value(makeTapSumAttributes(S));
    auto acc = b.value(makeAccumulatorAttributes(S, b.outputComplex()));
    if (b.failed() || !b.hasDWork(1)) return;
    b.store(std::make_unique<FilterFixptFIRDFSymYFcnCache>(
        std::move(input), std::move(coeffs), std::move(states), std::move(output),
        std::move(tapSum), std::move(acc), b.shape().frameLength, b.shape().numChannels,
        c.bufferCount, b.circBuffIdx(1), static_cast<int>(p.structure)));
    return;
  }
  auto acc = b.value(makeAccumulatorAttributes(S, b.outputComplex()));
  if (b.failed()) return;
  if (p.structure == Structure::DF) {
    if (!b.hasDWork(1)) return;
    b.store(std::make_unique<FilterFixptFIRDFYFcnCache>(
        std::move(input), std::move(coeffs), std::move(states), std::move(output), std::move(acc),
        b.statesPerChannel(), b.shape(), b.circBuffIdx(1)));
  } else {
    b.store(std::make_unique<FilterFixptFIRTDFYFcnCache>(std::move(input), std::move(coeffs),
                                                         std::move(states), std::move(output),
                                                         std::move(acc), b.statesPerChannel(),
                                                         b.shape()));
  }
}

void createFixptAllPoleCache(const CacheBuilder &b) {
  const FilterParams &p = b.params();
  const Coefficients c = b.coefficients(0, false);
  if (b.failed()) return;
  auto input = b.input();
  auto coeffs = b.coefficientView(0, c, label::kDenCoeffs);
  auto states = b.dwork(0, label::kState);
  auto output = b.output();
  auto acc = b.value(makeAccumulatorAttributes(b.record(), b.outputComplex()));
  if (b.failed()) return;
  if (p.structure == Structure::DF) {
    if (!b.hasDWork(1)) return;
    b.store(std::make_unique<FilterFixptAllPoleDFYFcnCache>(
        std::move(input), std::move(coeffs), std::move(states), std::move(output), std::move(acc),
        b.statesPerChannel(), b.shape(), c.bufferCount, b.circBuffIdx(1)));
  } else {
    b.store(std::make_unique<FilterFixptAllPoleTDFYFcnCache>(
        std::move(input), std::move(coeffs), std::move(states), std::move(output), std::move(acc),
        b.statesPerChannel(), b.shape(), c.bufferCount));
  }
}

void createFixptLatticeCache(const CacheBuilder &b) {
  const Coefficients c = b.coefficients(0, true);
  if (b.failed()) return;
  auto input = b.input();
  auto coeffs = b.coefficientView(0, c, label::kNumCoeffs);
  auto states = b.dwork(0, label::kState);
  auto output = b.output();
  auto accs = b.value(makeAccumulatorAttributes(b.record(), b.outputComplex()), 2);
  if (b.failed()) return;
  const bool allPole = b.params().filterType == FilterType::AllPole;
  b.store(std::make_unique<FilterFixptLatticeYFcnCache>(
      std::move(input), std::move(coeffs), std::move(states), std::move(output), std::move(accs),
      b.shape().frameLength, b.shape().numChannels, c.setCount, allPole,
      b.shape().singleCoeffSet));
}

void createFixptIirCache(const CacheBuilder &b) {
  TesStruct *S = b.record();
  const Structure structure = b.params().structure;
  const Coefficients num = b.coefficients(0, true);
  const Coefficients den = b.coefficients(1, true);
  if (b.failed()) return;
  // The direct form I delay lines hold Nb - 1 and Na - 1 values per channel.
  if (structure == Structure::DF1 && (num.setCount < 2 || den.setCount < 2)) {
    raiseBlockError(S, "scalarCoeffNotAllowFixptIIRDirI");
    return;
  }
  auto input = b.input();
  auto numCoeffs = b.coefficientView(0, num, label::kNumCoeffs, sidePairs(S, Side::Numerator));
  auto denCoeffs = b.coefficientView(1, den, label::kDenCoeffs, sidePairs(S, Side::Denominator));
  if (b.failed()) return;
  const bool cplx = b.outputComplex();
  switch (structure) {
    case Structure::DF1: {
      auto inputStates = b.dwork(0, label::kInputState);
      auto outputStates = b.dwork(1, label::kOutputState);
      auto output = b.output();
      auto numAcc = b.value(makeNumDenAccumulatorAttributes(S, Side::Numerator, cplx));
      auto denAcc = b.value(makeNumDenAccumulatorAttributes(S, Side::Denominator, cplx));
      if (b.failed() || !b.hasDWork(2)) return;
      b.store(std::make_unique<FilterFixptIIRDF1YFcnCache>(
          std::move(input), std::move(numCoeffs), std::move(denCoeffs), std::move(inputStates),
          std::move(outputStates), std::move(output), std::move(numAcc), std::move(denAcc),
          b.shape(), num.setCount, den.setCount, b.circBuffIdx(2)));
      return;
    }
    case Structure::DF1T: {
      auto numStates = b.dwork(0, label::kState);
      auto denStates = b.dwork(1, label::kState);
      auto output = b.output();
      auto multiplicand = b.value(makeMultiplicandAttributes(S));
      if (b.failed()) return;
      auto numAcc = b.value(makeNumDenAccumulatorAttributes(S, Side::Numerator, cplx));
      auto denAcc = b.value(makeNumDenAccumulatorAttributes(S, Side::Denominator, cplx));
      if (b.failed()) return;
      b.store(std::make_unique<FilterFixptIIRDF1TYFcnCache>(
          std::move(input), std::move(numCoeffs), std::move(denCoeffs), std::move(numStates),
          std::move(denStates), std::move(output), std::move(multiplicand), std::move(numAcc),
          std::move(denAcc), b.shape(), num.setCount, den.setCount));
      return;
    }
    case Structure::DF2:
    case Structure::DF2T: {
      auto states = b.dwork(0, label::kState);
      auto output = b.output();
      auto numAcc = b.value(makeNumDenAccumulatorAttributes(S, Side::Numerator, cplx));
      auto denAcc = b.value(makeNumDenAccumulatorAttributes(S, Side::Denominator, cplx));
      if (b.failed()) return;
      if (structure == Structure::DF2) {
        if (!b.hasDWork(1)) return;
        b.store(std::make_unique<FilterFixptIIRDF2YFcnCache>(
            std::move(input), std::move(numCoeffs), std::move(denCoeffs), std::move(states),
            std::move(output), std::move(numAcc), std::move(denAcc), b.statesPerChannel(),
            b.shape(), num.setCount, den.setCount, b.circBuffIdx(1)));
      } else {
        b.store(std::make_unique<FilterFixptIIRDF2TYFcnCache>(
            std::move(input), std::move(numCoeffs), std::move(denCoeffs), std::move(states),
            std::move(output), std::move(numAcc), std::move(denAcc), b.statesPerChannel(),
            b.shape(), num.setCount, den.setCount));
      }
      return;
    }
    default: raiseBlockError(S, "invalidIirFiltStruct2"); return;
  }
}

void createFixptSosCache(const CacheBuilder &b) {
  TesStruct *S = b.record();
  const Structure structure = b.params().structure;
  const SosShape shape{DSPTesCommon::GetRTPNumElements(S, kRtp1) / 3, b.shape().frameLength,
                       b.shape().numChannels};
  // The runs read sections + 1 scale values.
  if (DSPTesCommon::GetRTPNumElements(S, kRtp3) != shape.numSections + 1) {
    raiseBlockError(S, "scaleValuesWrongNum");
    return;
  }
  auto input = b.input();
  auto numCoeffs = b.rtp(kRtp1, label::kNumCoeffs, sidePairs(S, Side::Numerator));
  auto denCoeffs = b.rtp(kRtp2, label::kDenCoeffs, sidePairs(S, Side::Denominator));
  auto scaleValues = b.rtp(kRtp3, label::kScaleValues);
  if (b.failed()) return;
  const bool cplx = b.outputComplex();
  auto accumulators = [&] {
    return std::make_pair(b.value(makeNumDenAccumulatorAttributes(S, Side::Numerator, cplx)),
                          b.value(makeNumDenAccumulatorAttributes(S, Side::Denominator, cplx)));
  };
  switch (structure) {
    case Structure::DF1: {
      auto inputStates = b.dwork(0, label::kInputState);
      auto outputStates = b.dwork(1, label::kOutputState);
      auto output = b.output();
      auto sectionIn = b.value(makeSectionIOAttributes(S, 0));
      auto sectionOut = b.value(makeSectionIOAttributes(S, 1));
      auto [numAcc, denAcc] = accumulators();
      if (b.failed()) return;
      b.store(std::make_unique<FilterFixptSOSDF1YFcnCache>(
          std::move(input), std::move(numCoeffs), std::move(denCoeffs), std::move(scaleValues),
          std::move(inputStates), std::move(outputStates), std::move(output),
          std::move(sectionIn), std::move(sectionOut), std::move(numAcc), std::move(denAcc),
          shape));
      return;
    }
    case Structure::DF1T: {
      auto numStates = b.dwork(0, label::kState);
      auto denStates = b.dwork(1, label::kState);
      auto output = b.output();
      auto multiplicand = b.value(makeMultiplicandAttributes(S));
      if (b.failed()) return;
      auto sectionIn = b.value(makeSectionIOAttributes(S, 0));
      auto sectionOut = b.value(makeSectionIOAttributes(S, 1));
      auto [numAcc, denAcc] = accumulators();
      if (b.failed()) return;
      b.store(std::make_unique<FilterFixptSOSDF1TYFcnCache>(
          std::move(input), std::move(numCoeffs), std::move(denCoeffs), std::move(scaleValues),
          std::move(numStates), std::move(denStates), std::move(output), std::move(multiplicand),
          std::move(sectionIn), std::move(sectionOut), std::move(numAcc), std::move(denAcc),
          shape));
      return;
    }
    case Structure::DF2: {
      const DSPDataAttributesHandle stateAttributes = dworkAttributes(S, 0, label::kState);
      auto states = b.dwork(0, label::kState);
      auto output = b.output();
      auto sectionIn = b.value(makeSectionIOAttributes(S, 0));
      auto sectionOut = b.value(makeSectionIOAttributes(S, 1));
      auto stateScratch = b.value(stateAttributes);
      auto [numAcc, denAcc] = accumulators();
      if (b.failed()) return;
      b.store(std::make_unique<FilterFixptSOSDF2YFcnCache>(
          std::move(input), std::move(numCoeffs), std::move(denCoeffs), std::move(scaleValues),
          std::move(states), std::move(output), std::move(sectionIn), std::move(sectionOut),
          std::move(stateScratch), std::move(numAcc), std::move(denAcc), shape));
      return;
    }
    case Structure::DF2T: {
      auto states = b.dwork(0, label::kState);
      auto output = b.output();
      auto sectionIn = b.value(makeSectionIOAttributes(S, 0));
      auto sectionOut = b.value(makeSectionIOAttributes(S, 1));
      auto [numAcc, denAcc] = accumulators();
      if (b.failed()) return;
      b.store(std::make_unique<FilterFixptSOSDF2TYFcnCache>(
          std::move(input), std::move(numCoeffs), std::move(denCoeffs), std::move(scaleValues),
          std::move(states), std::move(output), std::move(sectionIn), std::move(sectionOut),
          std::move(numAcc), std::move(denAcc), shape));
      return;
    }
    default: raiseBlockError(S, "biquadFiltStructInvalid"); return;
  }
}

}  // namespace

void createFixptFilterCache(TesStruct *S) {
  const CacheBuilder b(S);
  const Structure s = b.params().structure;
  switch (b.params().filterType) {
    case FilterType::Iir: createFixptIirCache(b); return;
    case FilterType::Fir:
      if (s == Structure::DF || s == Structure::TDF || b.params().isSymmetricFir())
        createFixptFirCache(b);
      else if (s == Structure::Lattice)
        createFixptLatticeCache(b);
      else
        raiseBlockError(S, "invalidFirFiltStruct");
      return;
    case FilterType::AllPole:
      if (s == Structure::DF || s == Structure::TDF)
        createFixptAllPoleCache(b);
      else if (s == Structure::Lattice)
        createFixptLatticeCache(b);
      else
        raiseBlockError(S, "invalidIirFiltStruct1");
      return;
    case FilterType::Sos: createFixptSosCache(b); return;
  }
  raiseBlockError(S, "filterTypeFixptType");
}

}  // namespace digitalfilter
