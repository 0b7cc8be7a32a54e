// Integer kernels of the caches whose data or coefficients are complex, beside those declared in
// fixpt_fast_kernels.h (FIR direct and transposed, IIR direct forms I and II transposed). Each
// takes real and complex values as they come (complex data with real or complex coefficients,
// real data with complex coefficients) and returns null when a value falls outside the plans.
#pragma once

#include "fixpt_fast_kernels.h"

namespace digitalfilter::fixpt::fast {

// IIR direct form I (circular delay lines of inputs and outputs).
KernelPtr makeIirDF1Complex(const Fixpt &input, const Fixpt &numCoeffs, const Fixpt &denCoeffs,
                            const Fixpt &inputStates, const Fixpt &outputStates,
                            const Fixpt &output, const Fixpt &numAccumulator,
                            const Fixpt &denAccumulator, Shape shape, int numLength,
                            int denLength, int32_t *circBuffIdx);
// IIR direct form II (circular buffer of w per channel, one shared position).
KernelPtr makeIirDF2Complex(const Fixpt &input, const Fixpt &numCoeffs, const Fixpt &denCoeffs,
                            const Fixpt &states, const Fixpt &output, const Fixpt &numAccumulator,
                            const Fixpt &denAccumulator, int statesPerChannel, Shape shape,
                            int numLength, int denLength, int32_t *circBuffIdx);
// All-pole direct form (circular line of N - 1 outputs, shared position) or, with transposed,
// direct form transposed (N partial sums; circBuffIdx unused).
KernelPtr makeAllPoleComplex(bool transposed, const Fixpt &input, const Fixpt &coeffs,
                             const Fixpt &states, const Fixpt &output, const Fixpt &accumulator,
                             int statesPerChannel, Shape shape, int32_t *circBuffIdx);
// Symmetric or antisymmetric folded FIR of coeffCount taps (circular line of coeffCount - 1
// inputs, shared position); a gain when coeffCount is 1.
KernelPtr makeFirSymmetricComplex(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                                  const Fixpt &output, const Fixpt &tapSum,
                                  const Fixpt &accumulator, int frameLength, int numChannels,
                                  int coeffCount, int32_t *circBuffIdx, bool antisymmetric);
// Moving-average or autoregressive lattice of coeffCount reflection coefficients per set.
KernelPtr makeLatticeComplex(const LatticeValues &v, Shape shape, int coeffCount, bool allPole);
// Second-order sections in any of the four forms.
KernelPtr makeSosComplex(SosForm form, const SosValues &v, SosDims dims);

}  // namespace digitalfilter::fixpt::fast
