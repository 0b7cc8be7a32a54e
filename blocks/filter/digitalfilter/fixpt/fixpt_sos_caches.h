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
                SosShape shape);
  // The values an integer kernel of the form reads and writes.
  fast::SosValues sosValues(const Fixpt *states, const Fixpt *states2, const Fixpt *scratch,
                            const Fixpt &output, const Fixpt &sectionInput,
                            const Fixpt &sectionOutput, const Fixpt &numAccumulator,
                            const Fixpt &denAccumulator) const {
    return {&input_, &numCoeffs_, &denCoeffs_, &scaleValues_, &output, &sectionInput,
            &sectionOutput, &numAccumulator, &denAccumulator, states, states2, scratch};
  }
  fast::SosDims fastDims() const {
    return {shape_.numSections, shape_.frameLength, shape_.numChannels};
  }
  Fixpt &input_, &numCoeffs_, &denCoeffs_, &scaleValues_;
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
  Fixpt &inputStates_, &inputStatesAlt_, &outputStates_, &outputStatesAlt_, &output_,
      &sectionInput_, &sectionOutput_, &numAccumulator_, &denAccumulator_;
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
  Fixpt &numStates_, &denStates_, &output_, &multiplicand_, &sectionInput_, &sectionOutput_,
      &numAccumulator_, &denAccumulator_;
};

class FilterFixptSOSDF2YFcnCache : public FixptSosCache {
 public:
  FilterFixptSOSDF2YFcnCache(FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs,
                             FixptPtr scaleValues, FixptPtr states, FixptPtr output,
                             FixptPtr sectionInput, FixptPtr sectionOutput, FixptPtr stateScratch,
                             FixptPtr numAccumulator, FixptPtr denAccumulator, SosShape shape);
  void run() override;

 private:
  Fixpt &states_, &statesAlt_, &output_, &sectionInput_, &sectionOutput_, &stateScratch_,
      &numAccumulator_, &denAccumulator_;
};

class FilterFixptSOSDF2TYFcnCache : public FixptSosCache {
 public:
  FilterFixptSOSDF2TYFcnCache(FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs,
                              FixptPtr scaleValues, FixptPtr states, FixptPtr output,
                              FixptPtr sectionInput, FixptPtr sectionOutput,
                              FixptPtr numAccumulator, FixptPtr denAccumulator, SosShape shape);
  void run() override;

 private:
  Fixpt &states_, &output_, &sectionInput_, &sectionOutput_, &numAccumulator_, &denAccumulator_;
};

}  // namespace digitalfilter::fixpt
