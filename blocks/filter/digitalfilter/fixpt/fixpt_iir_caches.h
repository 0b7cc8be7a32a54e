// Fixed-point caches of the IIR filter (one numerator and one denominator): direct forms I,
// I transposed, II and II transposed. Products take the coefficient as their left operand, so
// numerator products are formed in the numerator product type and denominator products in the
// denominator one; a0 is never read (taken as one).
#pragma once

#include <cstdint>

#include "fixpt_cache_base.h"
#include "fixpt_fir_caches.h"

namespace digitalfilter::fixpt {

// Re-points both coefficient views after tuning (run-time parameters 1 and 2).
void refreshNumDenCoefficients(TesStruct *S, Fixpt &numCoeffs, Fixpt &denCoeffs);

// Direct form I: circular delay lines of Nb - 1 inputs and Na - 1 outputs per channel, with
// positions circBuffIdx[0] and [1] shared by all channels. Needs Nb >= 2 and Na >= 2.
class FilterFixptIIRDF1YFcnCache : public FixptFilterCache {
 public:
  FilterFixptIIRDF1YFcnCache(FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs,
                             FixptPtr inputStates, FixptPtr outputStates, FixptPtr output,
                             FixptPtr numAccumulator, FixptPtr denAccumulator, FrameShape shape,
                             int numLength, int denLength, int32_t *circBuffIdx);
  void run() override;
  void refresh(TesStruct *S) override { refreshNumDenCoefficients(S, numCoeffs_, denCoeffs_); }

 private:
  Fixpt &input_, &numCoeffs_, &denCoeffs_, &inputStates_, &outputStates_, &output_,
      &numAccumulator_, &denAccumulator_;
  int numOrder_, denOrder_;
  FrameShape shape_;
  int numLength_, denLength_;
  int32_t *circBuffIdx_;
};

// Direct form I transposed: Nb numerator and Na denominator partial sums per channel, both
// labelled "State"; the last of each block is read, never written.
class FilterFixptIIRDF1TYFcnCache : public FixptFilterCache {
 public:
  FilterFixptIIRDF1TYFcnCache(FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs,
                              FixptPtr numStates, FixptPtr denStates, FixptPtr output,
                              FixptPtr multiplicand, FixptPtr numAccumulator,
                              FixptPtr denAccumulator, FrameShape shape, int numLength,
                              int denLength);
  void run() override;
  void refresh(TesStruct *S) override { refreshNumDenCoefficients(S, numCoeffs_, denCoeffs_); }

 private:
  Fixpt &input_, &numCoeffs_, &denCoeffs_, &numStates_, &denStates_, &output_, &multiplicand_,
      &numAccumulator_, &denAccumulator_;
  FrameShape shape_;
  int numLength_, denLength_;
};

// Direct form II (circular buffer of max(Nb, Na) values w per channel, one shared position) and
// direct form II transposed (max(Nb, Na) partial sums per channel).
class FilterFixptIIRDF2YFcnCache : public FixptFilterCache {
 public:
  FilterFixptIIRDF2YFcnCache(FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs,
                             FixptPtr states, FixptPtr output, FixptPtr numAccumulator,
                             FixptPtr denAccumulator, int statesPerChannel, FrameShape shape,
                             int numLength, int denLength, int32_t *circBuffIdx);
  void run() override;
  void refresh(TesStruct *S) override { refreshNumDenCoefficients(S, numCoeffs_, denCoeffs_); }

 private:
  Fixpt &input_, &numCoeffs_, &denCoeffs_, &states_, &output_, &numAccumulator_,
      &denAccumulator_;
  int statesPerChannel_;
  FrameShape shape_;
  int numLength_, denLength_;
  int32_t *circBuffIdx_;
};

class FilterFixptIIRDF2TYFcnCache : public FixptFilterCache {
 public:
  FilterFixptIIRDF2TYFcnCache(FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs,
                              FixptPtr states, FixptPtr output, FixptPtr numAccumulator,
                              FixptPtr denAccumulator, int statesPerChannel, FrameShape shape,
                              int numLength, int denLength);
  void run() override;
  void refresh(TesStruct *S) override { refreshNumDenCoefficients(S, numCoeffs_, denCoeffs_); }

 private:
  Fixpt &input_, &numCoeffs_, &denCoeffs_, &states_, &output_, &numAccumulator_,
      &denAccumulator_;
  int statesPerChannel_;
  FrameShape shape_;
  int numLength_, denLength_;
};

}  // namespace digitalfilter::fixpt
