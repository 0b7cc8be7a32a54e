#include "fixpt_iir_caches.h"

#include <algorithm>

#include "../filter_params.h"
#include "fixpt_fast_complex_kernels.h"

namespace digitalfilter::fixpt {

namespace {

// Offsets of sample j's numerator and denominator sets.
struct SetOffsets {
  int num = 0;
  int den = 0;
};
inline SetOffsets setOffsets(const FrameShape &shape, int j, int numLength, int denLength) {
  if (shape.singleCoeffSet) return {};
  return {j * numLength, j * denLength};
}

}  // namespace

void refreshNumDenCoefficients(TesStruct *S, Fixpt &numCoeffs, Fixpt &denCoeffs) {
  if (readFilterParams(S).coeffsFromPorts()) return;
  numCoeffs.setValPtr(refreshedRtpData(S, 1));
  denCoeffs.setValPtr(refreshedRtpData(S, 2));
}

FixptNumDenCache::FixptNumDenCache(FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs,
                                   FixptPtr output, FixptPtr numAccumulator,
                                   FixptPtr denAccumulator, FrameShape shape, int numLength,
                                   int denLength)
    : input_(own(std::move(input), false)),
      numCoeffs_(own(std::move(numCoeffs), false)),
      denCoeffs_(own(std::move(denCoeffs), false)),
      output_(own(std::move(output), true)),
      numAccumulator_(own(std::move(numAccumulator), true)),
      denAccumulator_(own(std::move(denAccumulator), true)),
      shape_(shape),
      numLength_(numLength),
      denLength_(denLength) {}

// ---- Direct form I ------------------------------------------------------------------------------

FilterFixptIIRDF1YFcnCache::FilterFixptIIRDF1YFcnCache(
    FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs, FixptPtr inputStates,
    FixptPtr outputStates, FixptPtr output, FixptPtr numAccumulator, FixptPtr denAccumulator,
    FrameShape shape, int numLength, int denLength, int32_t *circBuffIdx)
    : FixptNumDenCache(std::move(input), std::move(numCoeffs), std::move(denCoeffs),
                       std::move(output), std::move(numAccumulator), std::move(denAccumulator),
                       shape, numLength, denLength),
      inputStates_(own(std::move(inputStates), false)),
      outputStates_(own(std::move(outputStates), false)),
      numOrder_(numLength - 1),
      denOrder_(denLength - 1),
      circBuffIdx_(circBuffIdx) {
  auto kernel = fast::makeIirDF1(input_, numCoeffs_, denCoeffs_, inputStates_, outputStates_,
                                 output_, numAccumulator_, denAccumulator_, fastShape(shape),
                                 numLength, denLength, circBuffIdx);
  if (!kernel)
    kernel = fast::makeIirDF1Complex(input_, numCoeffs_, denCoeffs_, inputStates_, outputStates_,
                                     output_, numAccumulator_, denAccumulator_, fastShape(shape),
                                     numLength, denLength, circBuffIdx);
  setFastKernel(std::move(kernel));
}

void FilterFixptIIRDF1YFcnCache::run() {
  if (runFast()) return;
  const int nb = numOrder_, na = denOrder_;
  const int L = shape_.frameLength;
  int p1 = circBuffIdx_[0], p2 = circBuffIdx_[1];
  for (int c = 0; c < shape_.numChannels; ++c) {
    p1 = circBuffIdx_[0];
    p2 = circBuffIdx_[1];
    const int inBase = c * nb, outBase = c * na;
    for (int j = 0; j < L; ++j) {
      const int n = c * L + j;
      const SetOffsets o = setOffsets(shape_, j, numLength_, denLength_);
      numAccumulator_ = numCoeffs_[o.num] * input_[n];
      int m = 1;
      for (int q = p1; q < nb; ++q) numAccumulator_ += numCoeffs_[o.num + m++] * inputStates_[inBase + q];
      for (int q = 0; q < p1; ++q) numAccumulator_ += numCoeffs_[o.num + m++] * inputStates_[inBase + q];
      denAccumulator_ = numAccumulator_;
      m = 1;
      for (int q = p2; q < na; ++q) denAccumulator_ -= denCoeffs_[o.den + m++] * outputStates_[outBase + q];
      for (int q = 0; q < p2; ++q) denAccumulator_ -= denCoeffs_[o.den + m++] * outputStates_[outBase + q];
      output_[n] = denAccumulator_;
      p1 = p1 - 1 < 0 ? nb - 1 : p1 - 1;
      p2 = p2 - 1 < 0 ? na - 1 : p2 - 1;
      inputStates_[inBase + p1] = input_[n];
      // The output as stored, so its rounding and saturation feed back.
      outputStates_[outBase + p2] = output_[n];
    }
  }
  circBuffIdx_[0] = p1;
  circBuffIdx_[1] = p2;
}

// ---- Direct form I transposed -------------------------------------------------------------------

FilterFixptIIRDF1TYFcnCache::FilterFixptIIRDF1TYFcnCache(
    FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs, FixptPtr numStates,
    FixptPtr denStates, FixptPtr output, FixptPtr multiplicand, FixptPtr numAccumulator,
    FixptPtr denAccumulator, FrameShape shape, int numLength, int denLength)
    : FixptNumDenCache(std::move(input), std::move(numCoeffs), std::move(denCoeffs),
                       std::move(output), std::move(numAccumulator), std::move(denAccumulator),
                       shape, numLength, denLength),
      numStates_(own(std::move(numStates), true)),
      denStates_(own(std::move(denStates), true)),
      multiplicand_(own(std::move(multiplicand), true)) {
  auto kernel = fast::makeIirDF1T(input_, numCoeffs_, denCoeffs_, numStates_, denStates_, output_,
                                  multiplicand_, numAccumulator_, denAccumulator_,
                                  fastShape(shape), numLength, denLength);
  if (!kernel)
    kernel = fast::makeIirDF1TComplex(input_, numCoeffs_, denCoeffs_, numStates_, denStates_,
                                      output_, multiplicand_, numAccumulator_, denAccumulator_,
                                      fastShape(shape), numLength, denLength);
  setFastKernel(std::move(kernel));
}

void FilterFixptIIRDF1TYFcnCache::run() {
  if (runFast()) return;
  const int Nb = numLength_, Na = denLength_;
  const int common = std::min(Nb, Na);
  const int L = shape_.frameLength;
  for (int c = 0; c < shape_.numChannels; ++c) {
    const int numBase = c * Nb, denBase = c * Na;
    for (int j = 0; j < L; ++j) {
      const int n = c * L + j;
      const SetOffsets o = setOffsets(shape_, j, Nb, Na);
      auto numeratorStage = [&](int m) {
        numAccumulator_ = numStates_[numBase + m];
        numAccumulator_ += numCoeffs_[o.num + m] * multiplicand_;
        numStates_[numBase + m - 1] = numAccumulator_;
      };
      auto denominatorStage = [&](int m) {
        denAccumulator_ = denStates_[denBase + m];
        denAccumulator_ += denCoeffs_[o.den + m] * multiplicand_;
        denStates_[denBase + m - 1] = denAccumulator_;
      };
      denAccumulator_ = input_[n];
      denAccumulator_ -= denStates_[denBase];
      multiplicand_ = denAccumulator_;
      numAccumulator_ = numCoeffs_[o.num] * multiplicand_;
      numAccumulator_ += numStates_[numBase];
      output_[n] = numAccumulator_;
      for (int m = 1; m < common; ++m) {
        numeratorStage(m);
        denominatorStage(m);
      }
      for (int m = common; m < Nb; ++m) numeratorStage(m);
      for (int m = common; m < Na; ++m) denominatorStage(m);
    }
  }
}

// ---- Direct form II -----------------------------------------------------------------------------

FilterFixptIIRDF2YFcnCache::FilterFixptIIRDF2YFcnCache(
    FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs, FixptPtr states, FixptPtr output,
    FixptPtr numAccumulator, FixptPtr denAccumulator, int statesPerChannel, FrameShape shape,
    int numLength, int denLength, int32_t *circBuffIdx)
    : FixptNumDenCache(std::move(input), std::move(numCoeffs), std::move(denCoeffs),
                       std::move(output), std::move(numAccumulator), std::move(denAccumulator),
                       shape, numLength, denLength),
      states_(own(std::move(states), true)),
      statesPerChannel_(statesPerChannel),
      circBuffIdx_(circBuffIdx) {
  auto kernel = fast::makeIirDF2(input_, numCoeffs_, denCoeffs_, states_, output_, numAccumulator_,
                                 denAccumulator_, statesPerChannel, fastShape(shape), numLength,
                                 denLength, circBuffIdx);
  if (!kernel)
    kernel = fast::makeIirDF2Complex(input_, numCoeffs_, denCoeffs_, states_, output_,
                                     numAccumulator_, denAccumulator_, statesPerChannel,
                                     fastShape(shape), numLength, denLength, circBuffIdx);
  setFastKernel(std::move(kernel));
}

void FilterFixptIIRDF2YFcnCache::run() {
  if (runFast()) return;
  const int W = statesPerChannel_;
  const int L = shape_.frameLength;
  auto next = [W](int q) { return q + 1 > W - 1 ? 0 : q + 1; };
  int p = *circBuffIdx_;
  for (int c = 0; c < shape_.numChannels; ++c) {
    p = *circBuffIdx_;
    const int base = c * W;
    for (int j = 0; j < L; ++j) {
      const int n = c * L + j;
      const SetOffsets o = setOffsets(shape_, j, numLength_, denLength_);
      denAccumulator_ = input_[n];
      int q = p;
      for (int m = 1; m < denLength_; ++m) {
        q = next(q);
        denAccumulator_ -= denCoeffs_[o.den + m] * states_[base + q];
      }
      states_[base + p] = denAccumulator_;
      // The new w as stored in the state type.
      numAccumulator_ = numCoeffs_[o.num] * states_[base + p];
      q = p;
      for (int m = 1; m < numLength_; ++m) {
        q = next(q);
        numAccumulator_ += numCoeffs_[o.num + m] * states_[base + q];
      }
      output_[n] = numAccumulator_;
      p = p - 1 < 0 ? W - 1 : p - 1;
    }
  }
  *circBuffIdx_ = p;
}

// ---- Direct form II transposed ------------------------------------------------------------------

FilterFixptIIRDF2TYFcnCache::FilterFixptIIRDF2TYFcnCache(
    FixptPtr input, FixptPtr numCoeffs, FixptPtr denCoeffs, FixptPtr states, FixptPtr output,
    FixptPtr numAccumulator, FixptPtr denAccumulator, int statesPerChannel, FrameShape shape,
    int numLength, int denLength)
    : FixptNumDenCache(std::move(input), std::move(numCoeffs), std::move(denCoeffs),
                       std::move(output), std::move(numAccumulator), std::move(denAccumulator),
                       shape, numLength, denLength),
      states_(own(std::move(states), true)),
      statesPerChannel_(statesPerChannel) {
  auto kernel = fast::makeIirDF2T(input_, numCoeffs_, denCoeffs_, states_, output_,
                                  numAccumulator_, denAccumulator_, statesPerChannel,
                                  fastShape(shape), numLength, denLength);
  if (!kernel)
    kernel = fast::makeIirDF2TComplex(input_, numCoeffs_, denCoeffs_, states_, output_,
                                      numAccumulator_, denAccumulator_, statesPerChannel,
                                      fastShape(shape), numLength, denLength);
  setFastKernel(std::move(kernel));
}

void FilterFixptIIRDF2TYFcnCache::run() {
  if (runFast()) return;
  const int Nb = numLength_, Na = denLength_;
  const int common = std::min(Nb, Na);
  const int W = statesPerChannel_;
  const int L = shape_.frameLength;
  for (int c = 0; c < shape_.numChannels; ++c) {
    const int base = c * W;
    for (int j = 0; j < L; ++j) {
      const int n = c * L + j;
      const SetOffsets o = setOffsets(shape_, j, Nb, Na);
      numAccumulator_ = numCoeffs_[o.num] * input_[n];
      numAccumulator_ += states_[base];
      output_[n] = numAccumulator_;
      for (int m = 1; m < common; ++m) {
        numAccumulator_ = states_[base + m];
        numAccumulator_ += numCoeffs_[o.num + m] * input_[n];
        denAccumulator_ = numAccumulator_;
        denAccumulator_ -= denCoeffs_[o.den + m] * output_[n];
        states_[base + m - 1] = denAccumulator_;
      }
      for (int m = common; m < Na; ++m) {
        denAccumulator_ = states_[base + m];
        denAccumulator_ -= denCoeffs_[o.den + m] * output_[n];
        states_[base + m - 1] = denAccumulator_;
      }
      for (int m = common; m < Nb; ++m) {
        numAccumulator_ = states_[base + m];
        numAccumulator_ += numCoeffs_[o.num + m] * input_[n];
        states_[base + m - 1] = numAccumulator_;
      }
    }
  }
}

}  // namespace digitalfilter::fixpt
