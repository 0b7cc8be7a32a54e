// Fixed-point caches of cascades of second-order sections in the four direct forms. The
// coefficients come from run-time parameters 1 (b0 b1 b2 per section), 2 (a1 a2 per section) and
// 3 (the sections + 1 scale values); two states per section and channel, section k of channel c
// at 2t and 2t + 1 with t = c * sections + k. Products take the coefficient or scale value as
// their left operand.
#pragma once

#include "fixpt_cache_base.h"

namespace digitalfilter::fixpt {

struct SosShape {
  int numSections = 0;
  int frameLength = 0;
  int numChannels = 0;
};

// Members every section form has; the forms add their state views and scratch values.
class FixptSosCache : public FixptFilterCache {
 public:
  // Splits the dialog's section matrix again, converts it into run-time parameters 1 and 2 and
  // re-points the coefficient and scale-value views. Nothing is rebound when the matrix cannot be
  // read, or when the run-time parameters no longer have the fixed-point layout.
  void refresh(TesStruct *S) override;

 protected:
  FixptSosCache(FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs, FixptPtr scaleValues,
                FixptPtr output, FixptPtr sectionInput, FixptPtr sectionOutput,
                FixptPtr numAccumulator, FixptPtr denAccumulator, SosShape shape);
  // The form's integer kernel over these values and the form's states and scratch value.
  void setSectionKernel(fast::SosForm form, const Fixpt *states, const Fixpt *states2,
                        const Fixpt *scratch);
  // Every sample of every channel through the sections: u = g[0] x; per section, section(k, t)
  // leaves the section's output in v and updates its states (t = c * sections + k), then
  // u = g[k + 1] v; the output is g[S] v.
  template <class Section>
  void runSections(Section section) {
    const int S = shape_.numSections, L = shape_.frameLength;
    Fixpt &g = scaleValues_, &u = sectionInput_, &v = sectionOutput_;
    for (int c = 0; c < shape_.numChannels; ++c) {
      for (int j = 0; j < L; ++j) {
        const int n = c * L + j;
        u = g[0] * input_[n];
        for (int k = 0; k < S; ++k) {
          section(k, c * S + k);
          u = g[k + 1] * v;
        }
        output_[n] = g[S] * v;
      }
    }
  }
  Fixpt &input_, &numCoeffs_, &denCoeffs_, &scaleValues_, &output_, &sectionInput_,
      &sectionOutput_, &numAccumulator_, &denAccumulator_;
  SosShape shape_;
};

class FilterFixptSOSDF1YFcnCache : public FixptSosCache {
 public:
  FilterFixptSOSDF1YFcnCache(FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs,
                             FixptPtr scaleValues, FixptPtr inputStates, FixptPtr outputStates,
                             FixptPtr output, FixptPtr sectionInput, FixptPtr sectionOutput,
                             FixptPtr numAccumulator, FixptPtr denAccumulator, SosShape shape);
  void run() override;

 private:
  Fixpt &inputStates_, &inputStatesAlt_, &outputStates_, &outputStatesAlt_;
};

class FilterFixptSOSDF1TYFcnCache : public FixptSosCache {
 public:
  FilterFixptSOSDF1TYFcnCache(FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs,
                              FixptPtr scaleValues, FixptPtr numStates, FixptPtr denStates,
                              FixptPtr output, FixptPtr multiplicand, FixptPtr sectionInput,
                              FixptPtr sectionOutput, FixptPtr numAccumulator,
                              FixptPtr denAccumulator, SosShape shape);
  void run() override;

 private:
  Fixpt &numStates_, &denStates_, &multiplicand_;
};

class FilterFixptSOSDF2YFcnCache : public FixptSosCache {
 public:
  FilterFixptSOSDF2YFcnCache(FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs,
                             FixptPtr scaleValues, FixptPtr states, FixptPtr output,
                             FixptPtr sectionInput, FixptPtr sectionOutput, FixptPtr stateScratch,
                             FixptPtr numAccumulator, FixptPtr denAccumulator, SosShape shape);
  void run() override;

 private:
  Fixpt &states_, &statesAlt_, &stateScratch_;
};

class FilterFixptSOSDF2TYFcnCache : public FixptSosCache {
 public:
  FilterFixptSOSDF2TYFcnCache(FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs,
                              FixptPtr scaleValues, FixptPtr states, FixptPtr output,
                              FixptPtr sectionInput, FixptPtr sectionOutput,
                              FixptPtr numAccumulator, FixptPtr denAccumulator, SosShape shape);
  void run() override;

 private:
  Fixpt &states_;
};

}  // namespace digitalfilter::fixpt
