#include "known_differences.h"

#include <tes.h>

namespace tools {

const std::vector<KnownDifference> &knownDifferences() {
  // One row per deliverable: {"blk_name", tolerance, "reason"}. A row stands only where the
  // block's description of its generated code fixes another order of operations than its
  // simulation's; every other difference is a fault of the generated code.
  static const std::vector<KnownDifference> table = {
      {"blk_digitalfilter", 1e-12,
       "the generated code's description fixes these steps: floating-point IIR filters whose leading denominator "
       "coefficient is not one divide by it (the simulation multiplies by its reciprocal), the floating-point IIR "
       "direct form II sums its terms in its own order, and a complex leading coefficient is divided out through "
       "|a0|^2 and then conj(a0) instead of a complex quotient"},
      {"blk_lmsfilter", 1e-5,
       "the generated code's description fixes its weight updates as (mu*e)*u where the simulation's short filters "
       "round (u*e)*mu, and a running buffer energy for normalized LMS where the simulation sums the energy afresh "
       "for every sample; the simulation's long filters sum their dot products in partial sums (single precision "
       "shows these most)"},
      {"blk_blocklms", 1e-5,
       "the generated code's description orders each weight-update term as mu*(e*x), with complex terms conjugated "
       "before the step size, where the simulation forms (mu*e)*x"},
      {"blk_lufactor", 1e-5,
       "the generated code's description fixes the multipliers of a complex factorization as conj(d)*a/|d|^2, "
       "without the scaling and the zero-imaginary shortcut of the simulation's complex quotient (last-bit "
       "differences, carried through the elimination; single precision gives the widest)"},
      {"blk_ldlfactor", 1e-5,
       "the generated code's description divides the column below a pivot by it where the simulation multiplies by "
       "its reciprocal, and forms conj(l)*d as a complex-by-real product (last-bit and signed-zero differences)"},
      {"blk_convcorr", 1e-5,
       "in the frequency domain the generated code's description fixes the butterflies at position 0 of every group "
       "of its radix-2 FFTs as multiplication-free, where the run-time kernels multiply them by the table's factor "
       "(1, cos(pi/2)), whose second part is not exactly 0 (last-bit differences, widest in single precision); the "
       "time domain matches bit for bit"},
      {"blk_autocorr", 1e-5,
       "in the frequency domain the generated code's description fixes the butterflies at position 0 of every group "
       "of its radix-2 FFTs as multiplication-free, where the run-time kernels multiply them by the table's factor "
       "(1, cos(pi/2)), whose second part is not exactly 0 (last-bit differences; single precision gives the "
       "widest); the time domain matches bit for bit"},
      {"blk_normalize", 1e-12,
       "for a fixed-point input stored as scaled doubles the generated code's description fixes the floating "
       "forms, which multiply by the reciprocal 1/(s + b), where the simulation's fixed-point kernel divides "
       "every element by s + b (last-bit differences)"},
      {"blk_polytolsf", 1e-6,
       "the generated code's description forms a line spectral frequency's arc cosine and its division by 2*pi in "
       "the data's precision, where the simulation forms both in double and rounds once (single-precision "
       "frequencies differ in the last bits; double matches bit for bit)"},
      {"blk_sinewave", 1e-4,
       "on a catch-up re-enable the generated code's description sets the differential state from the time, 2*pi "
       "times it and the frequency times that, each held in the output's precision, where the simulation rounds "
       "the angle once from double (single precision only; the rotation itself matches bit for bit)"},
  };
  return table;
}

namespace {

bool integerFixedPointOrComplexInput(const TesStruct *S) {
  const int id = tqGetInputPortDataType(S, 0);
  return (id != tes::kTypeDouble && id != tes::kTypeSingle) || tqGetInputPortComplexSignal(S, 0) == 1;
}

}  // namespace

const std::vector<KnownDifferenceAfterFlag> &knownDifferencesAfterFlag() {
  static const std::vector<KnownDifferenceAfterFlag> table = {
      {"blk_ldlfactor", "STATE", integerFixedPointOrComplexInput,
       "after a pivot that is not positive the output holds the columns finished before it; the generated code's "
       "description copies the input to the output first, where the simulation of an integer or fixed-point input "
       "leaves the elements it has not reached as the output held them (the last step's result), and the complex "
       "simulation makes every diagonal element real first where the generated code clears the imaginary part of "
       "each as it reaches its column"},
  };
  return table;
}

bool workVectorFlagSet(const TesStruct *S, const std::string &name) {
  for (int i = 0; i < tqGetNumDWork(S); ++i) {
    const char *n = tqGetDWorkName(S, i);
    if (!n || name != n) continue;
    const auto *p = static_cast<const uint8_t *>(tqGetDWork(S, i));
    return p && tqGetDWorkWidth(S, i) > 0 && p[0] != 0;
  }
  return false;
}

const KnownDifference *findKnownDifference(const std::vector<KnownDifference> &table, const std::string &deliverable) {
  for (const KnownDifference &k : table)
    if (k.deliverable == deliverable) return &k;
  return nullptr;
}

const std::vector<NoErrorPath> &noErrorPaths() {
  // One row per (deliverable, error id): {"blk_name", "catalog:key", "what the generated code does
  // instead"}. A row stands only where the block's description of its generated code gives it no
  // error path; a block whose generated code may stop must stop with the simulation's error.
  static const std::vector<NoErrorPath> table = {
      {"blk_cholesky", "dsp:block:inMatrixNotPosDef",
       "a pivot that is not positive ends the factorization silently, the columns already factored stay, and a "
       "1-by-1 input is not tested"},
      {"blk_ldlfactor", "dsp:block:inMatrixNotPosDef",
       "a pivot that is not positive ends the factorization silently, and the columns already factored stay"},
      {"blk_lpctocepstrum", "dsp:block:inputChanFirstElemNotOne",
       "under the error action the first coefficient is not looked at: the raw coefficients are converted, as "
       "with the action that ignores it"},
      {"blk_refltoautocorr", "dsp:block:inputChanFirstElemNotOne",
       "under the error action the first coefficient is neither checked nor normalized: a channel whose first "
       "coefficient is not 1 is converted from its raw coefficients"},
      {"blk_polytolsf", "dsp:block:inputChanFirstElemNotOne",
       "there is no first-coefficient check: the error action converts as the action that ignores the first "
       "coefficient does"},
      {"blk_sqdecoder", "dsp:block:indexNotGtZero",
       "every index is clipped into the table, whatever the action for invalid indices"},
      {"blk_sqdecoder", "dsp:block:indexQuantCodebkMismatch",
       "every index is clipped into the table, whatever the action for invalid indices"},
      {"blk_vqdecoder", "dsp:block:indexNotGtZero",
       "every index is clipped into the codebook, whatever the action for invalid indices"},
      {"blk_vqdecoder", "dsp:block:indexQuantCodebkMismatch",
       "every index is clipped into the codebook, whatever the action for invalid indices"},
      {"blk_sqencoder", "dsp:block:inputOutsideBdry",
       "an input outside the bounded range goes to the nearest cell (and sets the Clipped output), whatever the "
       "out-of-range action"},
      {"blk_sqencoder", "dsp:block:inMappedCloseBnd",
       "an input outside the bounded range goes to the nearest cell (and sets the Clipped output), whatever the "
       "out-of-range action"},
      {"blk_interpolate", "dsp:block:interpPtTooSmall",
       "points out of range are clipped silently, whatever the out-of-range setting"},
      {"blk_interpolate", "dsp:block:interpPtTooBig",
       "points out of range are clipped silently, whatever the out-of-range setting"},
      {"blk_g711codec", "dsp:block:sigOverflowDetect",
       "the encoder saturates the input and neither detects nor reports an overflow"},
  };
  return table;
}

const NoErrorPath *findNoErrorPath(const std::vector<NoErrorPath> &table, const std::string &deliverable,
                                   const std::string &id) {
  for (const NoErrorPath &n : table)
    if (n.deliverable == deliverable && n.id == id) return &n;
  return nullptr;
}

}  // namespace tools
