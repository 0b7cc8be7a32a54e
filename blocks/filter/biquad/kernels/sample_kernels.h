// Sample-based kernels: every element of the input is a channel. The outputs kernel computes one
// value per channel from the current states, leaves the states alone and keeps what the update
// needs in the temporaries (one per channel and section, at c*M + k); the update kernel then
// advances the states from the temporaries.
#pragma once

#include <cstddef>

#include "cascade_data.h"
#include "complex_value.h"
#include "sections/section_forms.h"

namespace biquad {

// The state pairs of one channel and section in the work vectors.
template <class Out>
struct PairStates {
  Out* first;
  Out* second;  // null for the one-pair structures
  Out& operator[](int i) const { return i < 2 ? first[i] : second[i - 2]; }
};

template <template <class, class, class> class SectionT, class In, class Coef, class Scale, class Out>
void cascadeSampleOutputs(const CascadeData<In, Coef, Scale, Out>& d, Out* firstStates, Out* secondStates,
                          Out* const* temps) {
  using Section = SectionT<Coef, Out, Out>;
  const std::ptrdiff_t C = d.numChannels;
  const std::ptrdiff_t M = d.numSections;
  const bool scaleInput = scaleValueApplied(d.gateScaleValues, d.scaleValueFlags, 0);
  for (std::ptrdiff_t c = 0; c < C; ++c) {
    Out u = toOut<Out>(d.input[c]);
    if (scaleInput) u = scale(u, d.scaleValues[0]);
    for (std::ptrdiff_t k = 0; k < M; ++k) {
      const Section sec(d.numCoeffs, d.denCoeffs, int(k));
      const std::ptrdiff_t p = 2 * (c * M + k);
      Out t[Section::kTemps];
      const Out y = sec.output(PairStates<Out>{firstStates + p, secondStates ? secondStates + p : nullptr}, u, t);
      for (int i = 0; i < Section::kTemps; ++i) temps[i][c * M + k] = t[i];
      u = scaleValueApplied(d.gateScaleValues, d.scaleValueFlags, int(k) + 1) ? scale(y, d.scaleValues[k + 1]) : y;
    }
    d.output[c] = u;
  }
}

template <template <class, class, class> class SectionT, class In, class Coef, class Scale, class Out>
void cascadeSampleUpdate(const CascadeData<In, Coef, Scale, Out>& d, Out* firstStates, Out* secondStates,
                         const Out* const* temps) {
  using Section = SectionT<Coef, Out, Out>;
  const std::ptrdiff_t C = d.numChannels;
  const std::ptrdiff_t M = d.numSections;
  for (std::ptrdiff_t c = 0; c < C; ++c) {
    for (std::ptrdiff_t k = 0; k < M; ++k) {
      const Section sec(d.numCoeffs, d.denCoeffs, int(k));
      const std::ptrdiff_t p = 2 * (c * M + k);
      Out t[Section::kTemps];
      for (int i = 0; i < Section::kTemps; ++i) t[i] = temps[i][c * M + k];
      sec.update(PairStates<Out>{firstStates + p, secondStates ? secondStates + p : nullptr}, t);
    }
  }
}

template <class In, class Coef, class Scale, class Out>
void biquadDF1SampleOutputs(const DF1Data<In, Coef, Scale, Out>& d) {
  Out* const temps[] = {d.tempZeroStates, d.tempPoleStates};
  cascadeSampleOutputs<DF1Section>(d, d.zeroStates, d.poleStates, temps);
}
template <class In, class Coef, class Scale, class Out>
void biquadDF1SampleUpdate(const DF1Data<In, Coef, Scale, Out>& d) {
  const Out* const temps[] = {d.tempZeroStates, d.tempPoleStates};
  cascadeSampleUpdate<DF1Section>(d, d.zeroStates, d.poleStates, temps);
}

template <class In, class Coef, class Scale, class Out>
void biquadDF1TSampleOutputs(const DF1TData<In, Coef, Scale, Out>& d) {
  Out* const temps[] = {d.tempMultiplicand};
  cascadeSampleOutputs<DF1TSection>(d, d.zeroStates, d.poleStates, temps);
}
template <class In, class Coef, class Scale, class Out>
void biquadDF1TSampleUpdate(const DF1TData<In, Coef, Scale, Out>& d) {
  const Out* const temps[] = {d.tempMultiplicand};
  cascadeSampleUpdate<DF1TSection>(d, d.zeroStates, d.poleStates, temps);
}

template <class In, class Coef, class Scale, class Out>
void biquadDF2SampleOutputs(const DF2Data<In, Coef, Scale, Out>& d) {
  Out* const temps[] = {d.tempStates};
  cascadeSampleOutputs<DF2Section>(d, d.states, static_cast<Out*>(nullptr), temps);
}
template <class In, class Coef, class Scale, class Out>
void biquadDF2SampleUpdate(const DF2Data<In, Coef, Scale, Out>& d) {
  const Out* const temps[] = {d.tempStates};
  cascadeSampleUpdate<DF2Section>(d, d.states, static_cast<Out*>(nullptr), temps);
}

template <class In, class Coef, class Scale, class Out>
void biquadDF2TSampleOutputs(const DF2TData<In, Coef, Scale, Out>& d) {
  Out* const temps[] = {d.tempStageIn, d.tempStageOut};
  cascadeSampleOutputs<DF2TSection>(d, d.states, static_cast<Out*>(nullptr), temps);
}
template <class In, class Coef, class Scale, class Out>
void biquadDF2TSampleUpdate(const DF2TData<In, Coef, Scale, Out>& d) {
  const Out* const temps[] = {d.tempStageIn, d.tempStageOut};
  cascadeSampleUpdate<DF2TSection>(d, d.states, static_cast<Out*>(nullptr), temps);
}

}  // namespace biquad
