// Fixed-point members of the twelve kernel families: the same walk, gating and state layouts as
// the floating-point kernels, with every intermediate held in a DSPFixpt::Fixpt value of its own
// type. A product is formed in the product type of its left operand and assigned at once to a
// scratch value; `a = b` converts into a's type with a's rounding and overflow modes; `a += b`
// and `a -= b` accumulate in a's type. The order of these steps fixes the result and is written
// out below for each structure. These kernels never run in parallel: the scratch values are
// shared by the whole cache.
//
// Element k of a view is selected with view[k] (a complex view counts complex elements).
#pragma once

#include <fixpt_value.h>

#include <cstddef>
#include <cstdint>

#include "cascade_data.h"
#include "kernel_sets.h"

namespace biquad {

using DSPFixpt::Fixpt;

// Views and scratch values every structure uses.
struct FixptCascadeData {
  Fixpt* input = nullptr;
  Fixpt* numCoeffs = nullptr;    // b0 b1 b2 per section
  Fixpt* denCoeffs = nullptr;    // a1 a2 per section
  Fixpt* scaleValues = nullptr;  // M + 1; null only when no scale value is applied
  Fixpt* output = nullptr;
  Fixpt* sectionInFx = nullptr;   // U, section input type
  Fixpt* sectionOutFx = nullptr;  // Y, section output type
  Fixpt* numAccFx = nullptr;      // NA, numerator accumulator type
  Fixpt* numAcc2Fx = nullptr;     // NA2
  Fixpt* denAccFx = nullptr;      // DA, denominator accumulator type
  Fixpt* denAcc2Fx = nullptr;     // DA2
  bool gateScaleValues = false;
  const std::uint8_t* scaleValueFlags = nullptr;
  int numSections = 0;
  int numChannels = 0;
  int frameLength = 0;

  bool applies(int k) const { return scaleValueApplied(gateScaleValues, scaleValueFlags, k); }
};

struct DF1FixptData : FixptCascadeData {
  Fixpt* zeroStates = nullptr;       // input state type
  Fixpt* zeroStatesView2 = nullptr;  // a second binding of the zero states
  Fixpt* poleStates = nullptr;       // output state type
  Fixpt* poleStatesView2 = nullptr;
  Fixpt* tempZeroStates = nullptr;  // sample based only
  Fixpt* tempPoleStates = nullptr;
};

struct DF1TFixptData : FixptCascadeData {
  Fixpt* zeroStates = nullptr;        // numerator state type
  Fixpt* poleStates = nullptr;        // denominator state type
  Fixpt* multiplicandFx = nullptr;    // MU
  Fixpt* numAcc3Fx = nullptr;         // NA3
  Fixpt* tempMultiplicand = nullptr;  // sample based only
};

struct DF2FixptData : FixptCascadeData {
  Fixpt* states = nullptr;       // state type
  Fixpt* statesView2 = nullptr;  // a second binding of the states
  Fixpt* stateFx = nullptr;      // W
  Fixpt* tempStates = nullptr;   // sample based only
};

struct DF2TFixptData : FixptCascadeData {
  Fixpt* states = nullptr;
  Fixpt* tempStageIn = nullptr;   // sample based only, section input type
  Fixpt* tempStageOut = nullptr;  // sample based only, section output type
};

namespace fixpt_detail {

inline Fixpt& at(Fixpt* v, std::ptrdiff_t k) { return (*v)[int(k)]; }

// U := s0 x where scale value 0 is applied, else U := x.
inline void sectionInput(const FixptCascadeData& d, Fixpt& x) {
  if (d.applies(0)) {
    *d.sectionInFx = at(d.scaleValues, 0) * x;
  } else {
    *d.sectionInFx = x;
  }
}

// out := Y sM where the last scale value is applied, else out := last (Y or NA by structure).
inline void writeOutput(const FixptCascadeData& d, std::ptrdiff_t e, Fixpt& last) {
  const int M = d.numSections;
  if (d.applies(M)) {
    at(d.output, e) = *d.sectionOutFx * at(d.scaleValues, M);
  } else {
    at(d.output, e) = last;
  }
}

// Calls run(c, element) for every element of the step: frames c*L + n, sample steps c.
template <class Run>
void forEachElement(const FixptCascadeData& d, bool frame, Run run) {
  const std::ptrdiff_t C = d.numChannels;
  const std::ptrdiff_t L = frame ? d.frameLength : 1;
  for (std::ptrdiff_t c = 0; c < C; ++c)
    for (std::ptrdiff_t n = 0; n < L; ++n) run(c, frame ? c * L + n : c);
}

// Calls run(k, t) for section k of every channel c in channel order, t = c * sections + k.
template <class Run>
void forEachSection(const FixptCascadeData& d, Run run) {
  const std::ptrdiff_t M = d.numSections;
  for (std::ptrdiff_t c = 0; c < d.numChannels; ++c)
    for (std::ptrdiff_t k = 0; k < M; ++k) run(k, c * M + k);
}

// Direct form I; `frame` advances the states, otherwise the temporaries are written.
inline void df1Outputs(const DF1FixptData& d, bool frame) {
  const std::ptrdiff_t M = d.numSections;
  Fixpt &U = *d.sectionInFx, &Y = *d.sectionOutFx, &NA = *d.numAccFx, &NA2 = *d.numAcc2Fx, &DA = *d.denAccFx,
        &DA2 = *d.denAcc2Fx;
  forEachElement(d, frame, [&](std::ptrdiff_t c, std::ptrdiff_t e) {
    sectionInput(d, at(d.input, e));
    if (M == 0) {
      at(d.output, e) = U;
      return;
    }
    for (std::ptrdiff_t k = 0; k < M; ++k) {
      const std::ptrdiff_t p = 2 * (c * M + k);
      NA = at(d.numCoeffs, 3 * k) * U;
      NA2 = at(d.numCoeffs, 3 * k + 1) * at(d.zeroStates, p);
      NA += NA2;
      NA2 = at(d.numCoeffs, 3 * k + 2) * at(d.zeroStates, p + 1);
      NA += NA2;
      DA = NA;
      DA2 = at(d.denCoeffs, 2 * k) * at(d.poleStates, p);
      DA -= DA2;
      DA2 = at(d.denCoeffs, 2 * k + 1) * at(d.poleStates, p + 1);
      DA -= DA2;
      Y = DA;
      if (frame) {
        at(d.zeroStates, p + 1) = at(d.zeroStatesView2, p);
        at(d.zeroStates, p) = U;
        at(d.poleStates, p + 1) = at(d.poleStatesView2, p);
        at(d.poleStates, p) = Y;
      } else {
        at(d.tempZeroStates, c * M + k) = U;
        at(d.tempPoleStates, c * M + k) = Y;
      }
      if (k + 1 < M) {
        if (d.applies(int(k) + 1)) {
          U = at(d.scaleValues, k + 1) * Y;
        } else {
          U = Y;
        }
      }
    }
    writeOutput(d, e, Y);
  });
}

// Direct form I transposed. The numerator accumulator of a section flows straight into the
// next section's denominator accumulator where no scale value is applied between them.
inline void df1tUpdate(const DF1TFixptData& d, std::ptrdiff_t p, std::ptrdiff_t k, Fixpt& MU, Fixpt& product) {
  Fixpt &NA2 = *d.numAcc2Fx, &DA = *d.denAccFx, &DA2 = *d.denAcc2Fx;
  NA2 = at(d.zeroStates, p + 1);
  product = at(d.numCoeffs, 3 * k + 1) * MU;
  NA2 += product;
  at(d.zeroStates, p) = NA2;
  NA2 = at(d.numCoeffs, 3 * k + 2) * MU;
  at(d.zeroStates, p + 1) = NA2;
  DA = at(d.poleStates, p + 1);
  DA2 = at(d.denCoeffs, 2 * k) * MU;
  DA += DA2;
  at(d.poleStates, p) = DA;
  DA = at(d.denCoeffs, 2 * k + 1) * MU;
  at(d.poleStates, p + 1) = DA;
}

inline void df1tOutputs(const DF1TFixptData& d, bool frame) {
  const std::ptrdiff_t M = d.numSections;
  Fixpt &U = *d.sectionInFx, &Y = *d.sectionOutFx, &NA = *d.numAccFx, &NA2 = *d.numAcc2Fx, &DA = *d.denAccFx,
        &MU = *d.multiplicandFx;
  forEachElement(d, frame, [&](std::ptrdiff_t c, std::ptrdiff_t e) {
    Fixpt& x = at(d.input, e);
    if (d.applies(0)) U = at(d.scaleValues, 0) * x;
    if (M == 0) {
      at(d.output, e) = d.applies(0) ? U : x;
      return;
    }
    for (std::ptrdiff_t k = 0; k < M; ++k) {
      const std::ptrdiff_t p = 2 * (c * M + k);
      if (d.applies(int(k))) {
        DA = U;
      } else if (k > 0) {
        DA = NA;
      } else {
        DA = x;
      }
      DA -= at(d.poleStates, p);
      MU = DA;
      NA = at(d.zeroStates, p);
      NA2 = at(d.numCoeffs, 3 * k) * MU;
      NA += NA2;
      if (d.applies(int(k) + 1)) {
        Y = NA;
        if (k + 1 < M) U = at(d.scaleValues, k + 1) * Y;
      }
      if (frame) {
        df1tUpdate(d, p, k, MU, *d.numAcc3Fx);
      } else {
        at(d.tempMultiplicand, c * M + k) = MU;
      }
    }
    writeOutput(d, e, NA);
  });
}

// Direct form II.
inline void df2Outputs(const DF2FixptData& d, bool frame) {
  const std::ptrdiff_t M = d.numSections;
  Fixpt &U = *d.sectionInFx, &Y = *d.sectionOutFx, &NA = *d.numAccFx, &NA2 = *d.numAcc2Fx, &DA = *d.denAccFx,
        &DA2 = *d.denAcc2Fx;
  forEachElement(d, frame, [&](std::ptrdiff_t c, std::ptrdiff_t e) {
    Fixpt& x = at(d.input, e);
    if (d.applies(0)) U = at(d.scaleValues, 0) * x;
    if (M == 0) {
      at(d.output, e) = d.applies(0) ? U : x;
      return;
    }
    for (std::ptrdiff_t k = 0; k < M; ++k) {
      const std::ptrdiff_t p = 2 * (c * M + k);
      if (d.applies(int(k))) {
        DA = U;
      } else if (k > 0) {
        DA = NA;
      } else {
        DA = x;
      }
      DA2 = at(d.denCoeffs, 2 * k) * at(d.states, p);
      DA -= DA2;
      DA2 = at(d.denCoeffs, 2 * k + 1) * at(d.states, p + 1);
      DA -= DA2;
      Fixpt& W = frame ? *d.stateFx : at(d.tempStates, c * M + k);
      W = DA;
      NA = at(d.numCoeffs, 3 * k) * W;
      NA2 = at(d.numCoeffs, 3 * k + 1) * at(d.states, p);
      NA += NA2;
      NA2 = at(d.numCoeffs, 3 * k + 2) * at(d.states, p + 1);
      NA += NA2;
      if (frame) {
        at(d.states, p + 1) = at(d.statesView2, p);
        at(d.states, p) = W;
      }
      if (d.applies(int(k) + 1)) {
        Y = NA;
        if (k + 1 < M) U = at(d.scaleValues, k + 1) * Y;
      }
    }
    writeOutput(d, e, NA);
  });
}

// Direct form II transposed: the state update from U and Y.
inline void df2tUpdate(const DF2TFixptData& d, std::ptrdiff_t p, std::ptrdiff_t k) {
  Fixpt &U = *d.sectionInFx, &Y = *d.sectionOutFx, &NA = *d.numAccFx, &NA2 = *d.numAcc2Fx, &DA = *d.denAccFx,
        &DA2 = *d.denAcc2Fx;
  NA = at(d.states, p + 1);
  NA2 = at(d.numCoeffs, 3 * k + 1) * U;
  NA += NA2;
  DA = NA;
  DA2 = at(d.denCoeffs, 2 * k) * Y;
  DA -= DA2;
  at(d.states, p) = DA;
  NA = at(d.numCoeffs, 3 * k + 2) * U;
  DA = NA;
  DA2 = at(d.denCoeffs, 2 * k + 1) * Y;
  DA -= DA2;
  at(d.states, p + 1) = DA;
}

inline void df2tOutputs(const DF2TFixptData& d, bool frame) {
  const std::ptrdiff_t M = d.numSections;
  Fixpt &U = *d.sectionInFx, &Y = *d.sectionOutFx, &NA = *d.numAccFx, &NA2 = *d.numAcc2Fx;
  forEachElement(d, frame, [&](std::ptrdiff_t c, std::ptrdiff_t e) {
    sectionInput(d, at(d.input, e));
    if (M == 0) {
      at(d.output, e) = U;
      return;
    }
    for (std::ptrdiff_t k = 0; k < M; ++k) {
      const std::ptrdiff_t p = 2 * (c * M + k);
      NA = at(d.states, p);
      NA2 = at(d.numCoeffs, 3 * k) * U;
      NA += NA2;
      Y = NA;
      if (frame) {
        df2tUpdate(d, p, k);
      } else {
        at(d.tempStageIn, c * M + k) = U;
        at(d.tempStageOut, c * M + k) = Y;
      }
      if (k + 1 < M) {
        if (d.applies(int(k) + 1)) {
          U = at(d.scaleValues, k + 1) * Y;
        } else {
          U = Y;
        }
      }
    }
    writeOutput(d, e, Y);
  });
}

}  // namespace fixpt_detail

inline void biquadDF1FrameOutputs(const DF1FixptData& d) { fixpt_detail::df1Outputs(d, true); }
inline void biquadDF1SampleOutputs(const DF1FixptData& d) { fixpt_detail::df1Outputs(d, false); }
inline void biquadDF1SampleUpdate(const DF1FixptData& d) {
  using fixpt_detail::at;
  fixpt_detail::forEachSection(d, [&](std::ptrdiff_t, std::ptrdiff_t t) {
    const std::ptrdiff_t p = 2 * t;
    at(d.zeroStates, p + 1) = at(d.zeroStatesView2, p);
    at(d.zeroStates, p) = at(d.tempZeroStates, t);
    at(d.poleStates, p + 1) = at(d.poleStatesView2, p);
    at(d.poleStates, p) = at(d.tempPoleStates, t);
  });
}

inline void biquadDF1TFrameOutputs(const DF1TFixptData& d) { fixpt_detail::df1tOutputs(d, true); }
inline void biquadDF1TSampleOutputs(const DF1TFixptData& d) { fixpt_detail::df1tOutputs(d, false); }
inline void biquadDF1TSampleUpdate(const DF1TFixptData& d) {
  using fixpt_detail::at;
  fixpt_detail::forEachSection(d, [&](std::ptrdiff_t k, std::ptrdiff_t t) {
    Fixpt& MU = *d.multiplicandFx;
    MU = at(d.tempMultiplicand, t);
    // The product b1 MU goes through NA here; NA and NA3 have the same type.
    fixpt_detail::df1tUpdate(d, 2 * t, k, MU, *d.numAccFx);
  });
}

inline void biquadDF2FrameOutputs(const DF2FixptData& d) { fixpt_detail::df2Outputs(d, true); }
inline void biquadDF2SampleOutputs(const DF2FixptData& d) { fixpt_detail::df2Outputs(d, false); }
inline void biquadDF2SampleUpdate(const DF2FixptData& d) {
  using fixpt_detail::at;
  fixpt_detail::forEachSection(d, [&](std::ptrdiff_t, std::ptrdiff_t t) {
    at(d.states, 2 * t + 1) = at(d.statesView2, 2 * t);
    at(d.states, 2 * t) = at(d.tempStates, t);
  });
}

inline void biquadDF2TFrameOutputs(const DF2TFixptData& d) { fixpt_detail::df2tOutputs(d, true); }
inline void biquadDF2TSampleOutputs(const DF2TFixptData& d) { fixpt_detail::df2tOutputs(d, false); }
inline void biquadDF2TSampleUpdate(const DF2TFixptData& d) {
  using fixpt_detail::at;
  fixpt_detail::forEachSection(d, [&](std::ptrdiff_t k, std::ptrdiff_t t) {
    *d.sectionInFx = at(d.tempStageIn, t);
    *d.sectionOutFx = at(d.tempStageOut, t);
    fixpt_detail::df2tUpdate(d, 2 * t, k);
  });
}

// The fixed-point member of each family, for chooseBiquadKernels.
template <>
struct BiquadKernelFamilies<DF1FixptData> {
  static constexpr BiquadKernel<DF1FixptData> frameOutputs = &biquadDF1FrameOutputs;
  static constexpr BiquadKernel<DF1FixptData> sampleOutputs = &biquadDF1SampleOutputs;
  static constexpr BiquadKernel<DF1FixptData> sampleUpdate = &biquadDF1SampleUpdate;
};
template <>
struct BiquadKernelFamilies<DF1TFixptData> {
  static constexpr BiquadKernel<DF1TFixptData> frameOutputs = &biquadDF1TFrameOutputs;
  static constexpr BiquadKernel<DF1TFixptData> sampleOutputs = &biquadDF1TSampleOutputs;
  static constexpr BiquadKernel<DF1TFixptData> sampleUpdate = &biquadDF1TSampleUpdate;
};
template <>
struct BiquadKernelFamilies<DF2FixptData> {
  static constexpr BiquadKernel<DF2FixptData> frameOutputs = &biquadDF2FrameOutputs;
  static constexpr BiquadKernel<DF2FixptData> sampleOutputs = &biquadDF2SampleOutputs;
  static constexpr BiquadKernel<DF2FixptData> sampleUpdate = &biquadDF2SampleUpdate;
};
template <>
struct BiquadKernelFamilies<DF2TFixptData> {
  static constexpr BiquadKernel<DF2TFixptData> frameOutputs = &biquadDF2TFrameOutputs;
  static constexpr BiquadKernel<DF2TFixptData> sampleOutputs = &biquadDF2TSampleOutputs;
  static constexpr BiquadKernel<DF2TFixptData> sampleUpdate = &biquadDF2TSampleUpdate;
};

}  // namespace biquad
