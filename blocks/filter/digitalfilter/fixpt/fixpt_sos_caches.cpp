#include "fixpt_sos_caches.h"

#include <DSPTesCommon.h>
#include <entry/fixpt_settings.h>

#include <vector>

#include "../block_messages.h"
#include "../filter_layout.h"
#include "../type_rules.h"
#include "fixpt_fast_complex_kernels.h"

namespace digitalfilter::fixpt {

FixptSosCache::FixptSosCache(FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs,
                             FixptPtr scaleValues, FixptPtr output, FixptPtr sectionInput,
                             FixptPtr sectionOutput, FixptPtr numAccumulator,
                             FixptPtr denAccumulator, SosShape shape)
    : input_(own(std::move(input), false)),
      numCoeffs_(own(std::move(numCoeffs), false)),
      denCoeffs_(own(std::move(denCoeffs), false)),
      scaleValues_(own(std::move(scaleValues), false)),
      output_(own(std::move(output), true)),
      sectionInput_(own(std::move(sectionInput), true)),
      sectionOutput_(own(std::move(sectionOutput), true)),
      numAccumulator_(own(std::move(numAccumulator), true)),
      denAccumulator_(own(std::move(denAccumulator), true)),
      shape_(shape) {}

void FixptSosCache::setSectionKernel(fast::SosForm form, const Fixpt *states,
                                     const Fixpt *states2, const Fixpt *scratch) {
  const fast::SosValues v{&input_,          &numCoeffs_,     &denCoeffs_, &scaleValues_,
                          &output_,         &sectionInput_,  &sectionOutput_,
                          &numAccumulator_, &denAccumulator_, states, states2, scratch};
  const fast::SosDims dims{shape_.numSections, shape_.frameLength, shape_.numChannels};
  auto kernel = fast::makeSos(form, v, dims);
  if (!kernel) kernel = fast::makeSosComplex(form, v, dims);
  setFastKernel(std::move(kernel));
}

void FixptSosCache::refresh(TesStruct *S) {
  // With the floating-point path the parameters hold five coefficients per section and the
  // scale values in parameter 2: they do not fit these views.
  if (entry::useFloatingPointPath(S, 0)) return;
  SosSplit split;
  if (!splitSosMatrix(S, &split) || hasError(S)) return;
  if (split.numSections != shape_.numSections ||
      DSPTesCommon::GetRTPNumElements(S, kRtp1) != 3 * shape_.numSections ||
      DSPTesCommon::GetRTPNumElements(S, kRtp2) != 2 * shape_.numSections)
    return;
  const std::vector<double> num = split.numeratorHostLayout();
  const std::vector<double> den = split.denominatorHostLayout();
  if (!DSPTesCommon::ConvertDTypeAndUpdateRTP(S, kRtp1, num.data(), 0, -1)) return;
  numCoeffs_.setValPtr(DSPTesCommon::GetRTPDataPtr(S, kRtp1));
  if (!DSPTesCommon::ConvertDTypeAndUpdateRTP(S, kRtp2, den.data(), 0, -1)) return;
  denCoeffs_.setValPtr(DSPTesCommon::GetRTPDataPtr(S, kRtp2));
  scaleValues_.setValPtr(refreshedRtpData(S, kRtp3));
}

// ---- Direct form I ------------------------------------------------------------------------------

FilterFixptSOSDF1YFcnCache::FilterFixptSOSDF1YFcnCache(
    FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs, FixptPtr scaleValues,
    FixptPtr inputStates, FixptPtr outputStates, FixptPtr output, FixptPtr sectionInput,
    FixptPtr sectionOutput, FixptPtr numAccumulator, FixptPtr denAccumulator, SosShape shape)
    : FixptSosCache(std::move(input), std::move(numCoeffs), std::move(denCoeffs),
                    std::move(scaleValues), std::move(output), std::move(sectionInput),
                    std::move(sectionOutput), std::move(numAccumulator),
                    std::move(denAccumulator), shape),
      inputStates_(own(std::move(inputStates), false)),
      inputStatesAlt_(ownSecondView(inputStates_)),
      outputStates_(own(std::move(outputStates), false)),
      outputStatesAlt_(ownSecondView(outputStates_)) {
  setSectionKernel(fast::SosForm::DF1, &inputStates_, &outputStates_, nullptr);
}

void FilterFixptSOSDF1YFcnCache::run() {
  if (runFast()) return;
  Fixpt &b = numCoeffs_, &a = denCoeffs_, &u = sectionInput_, &v = sectionOutput_;
  runSections([&](int k, int t) {
    const int x1 = 2 * t, x2 = x1 + 1;
    numAccumulator_ = b[3 * k] * u;
    numAccumulator_ += b[3 * k + 1] * inputStates_[x1];
    numAccumulator_ += b[3 * k + 2] * inputStates_[x2];
    denAccumulator_ = numAccumulator_;
    denAccumulator_ -= a[2 * k] * outputStates_[x1];
    denAccumulator_ -= a[2 * k + 1] * outputStates_[x2];
    v = denAccumulator_;
    inputStates_[x2] = inputStatesAlt_[x1];
    inputStates_[x1] = u;
    outputStates_[x2] = outputStatesAlt_[x1];
    outputStates_[x1] = v;
  });
}

// ---- Direct form I transposed -------------------------------------------------------------------

FilterFixptSOSDF1TYFcnCache::FilterFixptSOSDF1TYFcnCache(
    FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs, FixptPtr scaleValues,
    FixptPtr numStates, FixptPtr denStates, FixptPtr output, FixptPtr multiplicand,
    FixptPtr sectionInput, FixptPtr sectionOutput, FixptPtr numAccumulator,
    FixptPtr denAccumulator, SosShape shape)
    : FixptSosCache(std::move(input), std::move(numCoeffs), std::move(denCoeffs),
                    std::move(scaleValues), std::move(output), std::move(sectionInput),
                    std::move(sectionOutput), std::move(numAccumulator),
                    std::move(denAccumulator), shape),
      numStates_(own(std::move(numStates), true)),
      denStates_(own(std::move(denStates), true)),
      multiplicand_(own(std::move(multiplicand), true)) {
  setSectionKernel(fast::SosForm::DF1T, &numStates_, &denStates_, &multiplicand_);
}

void FilterFixptSOSDF1TYFcnCache::run() {
  if (runFast()) return;
  Fixpt &b = numCoeffs_, &a = denCoeffs_, &u = sectionInput_, &v = sectionOutput_, &w = multiplicand_;
  runSections([&](int k, int t) {
    const int s1 = 2 * t, s2 = s1 + 1;
    denAccumulator_ = u;
    denAccumulator_ -= denStates_[s1];
    w = denAccumulator_;
    numAccumulator_ = b[3 * k] * w;
    numAccumulator_ += numStates_[s1];
    v = numAccumulator_;
    numAccumulator_ = numStates_[s2];
    numAccumulator_ += b[3 * k + 1] * w;
    numStates_[s1] = numAccumulator_;
    numAccumulator_ = b[3 * k + 2] * w;
    numStates_[s2] = numAccumulator_;
    denAccumulator_ = denStates_[s2];
    denAccumulator_ += a[2 * k] * w;
    denStates_[s1] = denAccumulator_;
    denAccumulator_ = a[2 * k + 1] * w;
    denStates_[s2] = denAccumulator_;
  });
}

// ---- Direct form II -----------------------------------------------------------------------------

FilterFixptSOSDF2YFcnCache::FilterFixptSOSDF2YFcnCache(
    FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs, FixptPtr scaleValues, FixptPtr states,
    FixptPtr output, FixptPtr sectionInput, FixptPtr sectionOutput, FixptPtr stateScratch,
    FixptPtr numAccumulator, FixptPtr denAccumulator, SosShape shape)
    : FixptSosCache(std::move(input), std::move(numCoeffs), std::move(denCoeffs),
                    std::move(scaleValues), std::move(output), std::move(sectionInput),
                    std::move(sectionOutput), std::move(numAccumulator),
                    std::move(denAccumulator), shape),
      states_(own(std::move(states), true)),
      statesAlt_(ownSecondView(states_)),
      stateScratch_(own(std::move(stateScratch), true)) {
  setSectionKernel(fast::SosForm::DF2, &states_, nullptr, &stateScratch_);
}

void FilterFixptSOSDF2YFcnCache::run() {
  if (runFast()) return;
  Fixpt &b = numCoeffs_, &a = denCoeffs_, &u = sectionInput_, &v = sectionOutput_, &w = stateScratch_;
  runSections([&](int k, int t) {
    const int w1 = 2 * t, w2 = w1 + 1;
    denAccumulator_ = u;
    denAccumulator_ -= a[2 * k] * states_[w1];
    denAccumulator_ -= a[2 * k + 1] * states_[w2];
    w = denAccumulator_;
    numAccumulator_ = b[3 * k] * w;
    numAccumulator_ += b[3 * k + 1] * states_[w1];
    numAccumulator_ += b[3 * k + 2] * states_[w2];
    v = numAccumulator_;
    states_[w2] = statesAlt_[w1];
    states_[w1] = w;
  });
}

// ---- Direct form II transposed ------------------------------------------------------------------

FilterFixptSOSDF2TYFcnCache::FilterFixptSOSDF2TYFcnCache(
    FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs, FixptPtr scaleValues, FixptPtr states,
    FixptPtr output, FixptPtr sectionInput, FixptPtr sectionOutput, FixptPtr numAccumulator,
    FixptPtr denAccumulator, SosShape shape)
    : FixptSosCache(std::move(input), std::move(numCoeffs), std::move(denCoeffs),
                    std::move(scaleValues), std::move(output), std::move(sectionInput),
                    std::move(sectionOutput), std::move(numAccumulator),
                    std::move(denAccumulator), shape),
      states_(own(std::move(states), true)) {
  setSectionKernel(fast::SosForm::DF2T, &states_, nullptr, nullptr);
}

// The a1 term is subtracted in the denominator accumulator after the numerator partial sum has
// been converted into it; the a2 term is subtracted in the numerator accumulator.
void FilterFixptSOSDF2TYFcnCache::run() {
  if (runFast()) return;
  Fixpt &b = numCoeffs_, &a = denCoeffs_, &u = sectionInput_, &v = sectionOutput_;
  runSections([&](int k, int t) {
    const int s1 = 2 * t, s2 = s1 + 1;
    numAccumulator_ = states_[s1];
    numAccumulator_ += b[3 * k] * u;
    v = numAccumulator_;
    numAccumulator_ = states_[s2];
    numAccumulator_ += b[3 * k + 1] * u;
    denAccumulator_ = numAccumulator_;
    denAccumulator_ -= a[2 * k] * v;
    states_[s1] = denAccumulator_;
    numAccumulator_ = b[3 * k + 2] * u;
    numAccumulator_ -= a[2 * k + 1] * v;
    states_[s2] = numAccumulator_;
  });
}

}  // namespace digitalfilter::fixpt
