// Integer kernels of the digital filter's fixed-point caches. Each is planned
// once, when its cache is made (types do not change afterwards; tuning only
// rebinds the coefficient views), from the cache's DSPFixpt::Fixpt values, and
// reads and writes the same buffers through them, in int64 words or, where a
// value needs more than 62 bits, in 128-bit words. The make functions return
// null when a value falls outside both; the cache then runs its Fixpt
// operators.
#pragma once

#include <fixpt_fast_ops.h>

#include "../kernels/vector_target.h"

#include <cstdint>
#include <memory>
#include <type_traits>

namespace digitalfilter::fixpt::fast {

using namespace DSPFixpt::fast;
using DSPFixpt::Fixpt;

class Kernel {
 public:
  virtual ~Kernel() = default;
  // Runs one call; false when a run-time position is outside the plan (nothing
  // was done).
  virtual bool run() = 0;
};
using KernelPtr = std::unique_ptr<Kernel>;

// Whether kernels in word W run their lane loops now. The 128-bit lanes are compiled for the
// 512-bit unit alone: their base-instruction-set form takes minutes to compile and runs no faster
// than the kernels' loops on single values.
template <class W>
bool lanesNow() {
  return std::is_same_v<W, int64_t> ||
         kernels::activeVectorUnit() == kernels::VectorUnit::Bits512;
}

// Runs k.laneFrames() on the vector unit the filter kernels are allowed to use (in word W: the
// 512-bit unit only, see lanesNow()).
template <class W = int64_t, class K>
void runLaneFrames(K &k) {
  if constexpr (std::is_same_v<W, int64_t>)
    DSPFixpt::fast::runLaneFrames(k, kernels::activeVectorUnit() == kernels::VectorUnit::Bits512);
  else
    DSPFixpt::fast::laneFrames512(k);
}

// k when its plans cover every operation, else null.
template <class K>
KernelPtr keepIfValid(std::unique_ptr<K> k) {
  if (!k->valid()) return nullptr;
  return k;
}

// The kernel K planned in int64 words, else in 128-bit words (designs whose values need more
// than 62 bits), else null.
template <template <class> class K, class... Args>
KernelPtr inEitherWord(Args &&...args) {
  if (KernelPtr k = keepIfValid(std::make_unique<K<int64_t>>(args...))) return k;
  return keepIfValid(std::make_unique<K<DSPFixpt::fast::Wide>>(args...));
}

struct Shape {
  int frameLength = 0;
  int numChannels = 0;
  bool singleCoeffSet = true;
};

// FIR direct form (circular delay line of N - 1 inputs, stride N per channel).
KernelPtr makeFirDirectForm(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                            const Fixpt &output, const Fixpt &accumulator, int statesPerChannel,
                            Shape shape, int32_t *circBuffIdx);
// The same with complex data or coefficients (fixpt_fast_complex_kernels.h has the other forms).
KernelPtr makeFirDirectFormComplex(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                                   const Fixpt &output, const Fixpt &accumulator,
                                   int statesPerChannel, Shape shape, int32_t *circBuffIdx);
// FIR direct form transposed (N partial sums per channel).
KernelPtr makeFirTransposed(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                            const Fixpt &output, const Fixpt &accumulator, int statesPerChannel,
                            Shape shape);
// The same with complex data or coefficients.
KernelPtr makeFirTransposedComplex(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                                   const Fixpt &output, const Fixpt &accumulator,
                                   int statesPerChannel, Shape shape);
// Symmetric or antisymmetric folded FIR of coeffCount taps (circular line of coeffCount - 1
// inputs, shared position); a gain when coeffCount is 1.
KernelPtr makeFirSymmetric(const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                           const Fixpt &output, const Fixpt &tapSum, const Fixpt &accumulator,
                           int frameLength, int numChannels, int coeffCount, int32_t *circBuffIdx,
                           bool antisymmetric);
// Moving-average or autoregressive lattice of coeffCount real reflection coefficients (per
// channel coeffCount states), with the cache's scratch values.
struct LatticeValues {
  const Fixpt *input, *coeffs, *states, *stateScratch, *output, *accumulators,
      *accumulatorScratch;
};
KernelPtr makeLattice(const LatticeValues &v, Shape shape, int coeffCount, bool allPole);
// All-pole direct form (circular line of N - 1 outputs, shared position) or, with transposed,
// direct form transposed (N partial sums; circBuffIdx unused); real data, or complex input,
// states, accumulator and output with real coefficients.
KernelPtr makeAllPole(bool transposed, const Fixpt &input, const Fixpt &coeffs, const Fixpt &states,
                      const Fixpt &output, const Fixpt &accumulator, int statesPerChannel,
                      Shape shape, int32_t *circBuffIdx);
// IIR direct form II transposed.
KernelPtr makeIirDF2T(const Fixpt &input, const Fixpt &numCoeffs, const Fixpt &denCoeffs,
                      const Fixpt &states, const Fixpt &output, const Fixpt &numAccumulator,
                      const Fixpt &denAccumulator, int statesPerChannel, Shape shape, int numLength,
                      int denLength);
// The same with complex data or coefficients.
KernelPtr makeIirDF2TComplex(const Fixpt &input, const Fixpt &numCoeffs, const Fixpt &denCoeffs,
                             const Fixpt &states, const Fixpt &output, const Fixpt &numAccumulator,
                             const Fixpt &denAccumulator, int statesPerChannel, Shape shape,
                             int numLength, int denLength);
// IIR direct form I (circular delay lines of inputs and outputs).
KernelPtr makeIirDF1(const Fixpt &input, const Fixpt &numCoeffs, const Fixpt &denCoeffs,
                     const Fixpt &inputStates, const Fixpt &outputStates, const Fixpt &output,
                     const Fixpt &numAccumulator, const Fixpt &denAccumulator, Shape shape,
                     int numLength, int denLength, int32_t *circBuffIdx);

// IIR direct form I transposed (numerator and denominator partial sums, the multiplicand).
KernelPtr makeIirDF1T(const Fixpt &input, const Fixpt &numCoeffs, const Fixpt &denCoeffs,
                      const Fixpt &numStates, const Fixpt &denStates, const Fixpt &output,
                      const Fixpt &multiplicand, const Fixpt &numAccumulator,
                      const Fixpt &denAccumulator, Shape shape, int numLength, int denLength);
// The same with complex data or coefficients.
KernelPtr makeIirDF1TComplex(const Fixpt &input, const Fixpt &numCoeffs, const Fixpt &denCoeffs,
                             const Fixpt &numStates, const Fixpt &denStates, const Fixpt &output,
                             const Fixpt &multiplicand, const Fixpt &numAccumulator,
                             const Fixpt &denAccumulator, Shape shape, int numLength,
                             int denLength);
// IIR direct form II (circular buffer of w per channel, one shared position).
KernelPtr makeIirDF2(const Fixpt &input, const Fixpt &numCoeffs, const Fixpt &denCoeffs,
                     const Fixpt &states, const Fixpt &output, const Fixpt &numAccumulator,
                     const Fixpt &denAccumulator, int statesPerChannel, Shape shape, int numLength,
                     int denLength, int32_t *circBuffIdx);

// Second-order sections: the forms' scratch values and states.
struct SosValues {
  const Fixpt *input, *num, *den, *gain, *output, *sectionInput, *sectionOutput, *numAccumulator,
      *denAccumulator;
  // Direct form II transposed: states; direct form I: input states (states) and
  // output states (states2); direct form I transposed: numerator (states) and
  // denominator (states2) states with the multiplicand in scratch; direct form
  // II: states with w in scratch.
  const Fixpt *states, *states2, *scratch;
};
struct SosDims {
  int numSections = 0, frameLength = 0, numChannels = 0;
};
enum class SosForm { DF1, DF1T, DF2, DF2T };
KernelPtr makeSos(SosForm form, const SosValues &v, SosDims dims);

}  // namespace digitalfilter::fixpt::fast
