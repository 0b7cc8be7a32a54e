// What the biquad kernels read and write: borrowed views of the host's port, coefficient,
// scale-value and work-vector buffers, and the counts. The run-time cache of each structure
// holds one of these and passes it to its kernels.
//
// Layouts: a frame holds channel after channel (element of channel c, sample n at c*L + n); a
// sample step holds one value per channel (at c). Section k reads b0 b1 b2 at 3k..3k+2 and a1 a2
// at 2k, 2k+1 (a0 is not stored and taken as 1). Scale value k (M + 1 of them) multiplies the
// input of section k; the last one multiplies the output. The state pair of channel c, section k
// is at 2(c*M + k); a temporary of a sample step at c*M + k.
#pragma once

#include <cstdint>
#include <type_traits>

#include "complex_value.h"

namespace biquad {

template <class In, class Coef, class Scale, class Out>
struct CascadeData {
  static_assert(std::is_same_v<RealOf<In>, Scale> && std::is_same_v<RealOf<Coef>, Scale> &&
                    std::is_same_v<RealOf<Out>, Scale>,
                "one precision throughout");
  static_assert(isComplex<Out> == (isComplex<In> || isComplex<Coef>),
                "the output is complex exactly when the input or the coefficients are");
  using InType = In;
  using CoefType = Coef;
  using ScaleType = Scale;
  using OutType = Out;

  const In* input = nullptr;
  const Coef* numCoeffs = nullptr;
  const Coef* denCoeffs = nullptr;
  const Scale* scaleValues = nullptr;  // may be null only when no scale value is applied
  Out* output = nullptr;
  // Set: scale value k is applied only where scaleValueFlags[k] is non-zero, and none when there
  // are no flags. Clear: every scale value is applied.
  bool gateScaleValues = false;
  const std::uint8_t* scaleValueFlags = nullptr;
  int numSections = 0;
  int numChannels = 0;
  int frameLength = 0;  // samples per channel in one frame; the sample kernels ignore it
};


// Direct form I: zero states hold the last two (scaled) section inputs, pole states the last two
// section outputs before scaling.
template <class In, class Coef, class Scale, class Out>
struct DF1Data : CascadeData<In, Coef, Scale, Out> {
  Out* zeroStates = nullptr;
  Out* poleStates = nullptr;
  Out* tempZeroStates = nullptr;  // sample-based only: section inputs of the step
  Out* tempPoleStates = nullptr;  // sample-based only: section outputs of the step
};

// Direct form I transposed: numerator-side and denominator-side state pairs.
template <class In, class Coef, class Scale, class Out>
struct DF1TData : CascadeData<In, Coef, Scale, Out> {
  Out* zeroStates = nullptr;
  Out* poleStates = nullptr;
  Out* tempMultiplicand = nullptr;  // sample-based only: w = u - p0 of the step
};

// Direct form II: the last two values of the section's internal signal w.
template <class In, class Coef, class Scale, class Out>
struct DF2Data : CascadeData<In, Coef, Scale, Out> {
  Out* states = nullptr;
  Out* tempStates = nullptr;  // sample-based only: w of the step
};

// Direct form II transposed.
template <class In, class Coef, class Scale, class Out>
struct DF2TData : CascadeData<In, Coef, Scale, Out> {
  Out* states = nullptr;
  Out* tempStageIn = nullptr;   // sample-based only: section inputs of the step
  Out* tempStageOut = nullptr;  // sample-based only: section outputs of the step
  // Frame-based only: channels per parallel task, 0 = always serial (see channelsPerTask()).
  int channelsPerTask = 0;
};

}  // namespace biquad
