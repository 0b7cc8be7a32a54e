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

// The values every IIR form has: input, numerator and denominator coefficients, output and the
// two accumulators (owned in that order), with the shape and the polynomial lengths.
class FixptNumDenCache : public FixptFilterCache {
 public:
  void refresh(TesStruct *S) override { refreshNumDenCoefficients(S, numCoeffs_, denCoeffs_); }

 protected:
  FixptNumDenCache(FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs, FixptPtr output,
                   FixptPtr numAccumulator, FixptPtr denAccumulator, FrameShape shape,
                   int numLength, int denLength);
  Fixpt &input_, &numCoeffs_, &denCoeffs_, &output_, &numAccumulator_, &denAccumulator_;
  FrameShape shape_;
  int numLength_, denLength_;
};

// Direct form I: circular delay lines of Nb - 1 inputs and Na - 1 outputs per channel, with
// positions circBuffIdx[0] and [1] shared by all channels. Needs Nb >= 2 and Na >= 2.
class FilterFixptIIRDF1YFcnCache : public FixptNumDenCache {
 public:
  FilterFixptIIRDF1YFcnCache(FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs,
                             FixptPtr inputStates, FixptPtr outputStates, FixptPtr output,
                             FixptPtr numAccumulator, FixptPtr denAccumulator, FrameShape shape,
                             int numLength, int denLength, int32_t *circBuffIdx);
  void run() override;

 private:
  Fixpt &inputStates_, &outputStates_;
  int numOrder_, denOrder_;
  int32_t *circBuffIdx_;
};

// Direct form I transposed: Nb numerator and Na denominator partial sums per channel, both
// labelled "State"; the last of each block is read, never written.
class FilterFixptIIRDF1TYFcnCache : public FixptNumDenCache {
 public:
  FilterFixptIIRDF1TYFcnCache(FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs,
                              FixptPtr numStates, FixptPtr denStates, FixptPtr output,
                              FixptPtr multiplicand, FixptPtr numAccumulator,
                              FixptPtr denAccumulator, FrameShape shape, int numLength,
                              int denLength);
  void run() override;

 private:
  Fixpt &numStates_, &denStates_, &multiplicand_;
};

// Direct form II (circular buffer of max(Nb, Na) values w per channel, one shared position) and
// direct form II transposed (max(Nb, Na) partial sums per channel).
class FilterFixptIIRDF2YFcnCache : public FixptNumDenCache {
 public:
  FilterFixptIIRDF2YFcnCache(FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs,
                             FixptPtr states, FixptPtr output, FixptPtr numAccumulator,
                             FixptPtr denAccumulator, int statesPerChannel, FrameShape shape,
                             int numLength, int denLength, int32_t *circBuffIdx);
  void run() override;

 private:
  Fixpt &states_;
  int statesPerChannel_;
  int32_t *circBuffIdx_;
};

class FilterFixptIIRDF2TYFcnCache : public FixptNumDenCache {
 public:
  FilterFixptIIRDF2TYFcnCache(FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs,
                              FixptPtr states, FixptPtr output, FixptPtr numAccumulator,
                              FixptPtr denAccumulator, int statesPerChannel, FrameShape shape,
                              int numLength, int denLength);
  void run() override;

 private:
  Fixpt &states_;
  int statesPerChannel_;
};

}  // namespace digitalfilter::fixpt
