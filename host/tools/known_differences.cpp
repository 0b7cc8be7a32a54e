#include "known_differences.h"

namespace tools {

const std::vector<KnownDifference> &knownDifferences() {
  // One row per deliverable: {"blk_name", tolerance, "reason"}. Empty while every block's
  // generated code reproduces its simulation bit for bit.
  static const std::vector<KnownDifference> table = {
      {"blk_digitalfilter", 1e-12,
       "floating-point IIR filters whose leading denominator coefficient is not one divide by it in generated "
       "code and multiply by its reciprocal in the simulation; the floating-point IIR direct form II sums its "
       "terms in another order; an all-pole filter's complex leading coefficient is divided out through "
       "|a0|^2 and conj(a0) instead of a complex quotient"},
      {"blk_lmsfilter", 1e-5,
       "the floating-point weight updates of short filters round the step term as (u*e)*mu in the simulation "
       "and (mu*e)*u in generated code, the long filters' dot products sum in partial sums, and generated "
       "normalized LMS keeps a running buffer energy where the simulation sums it afresh for every sample "
       "(single precision shows these most)"},
      {"blk_blocklms", 1e-5,
       "the weight update forms each term as mu*(e*x) in generated code and (mu*e)*x in the simulation, and "
       "complex terms are conjugate products before the step size there, after it in the simulation"},
      {"blk_lufactor", 1e-5,
       "the multipliers of a complex LU factorization are conj(d) a / |d|^2 in generated code and a scaled "
       "complex quotient in the simulation (last-bit differences, carried through the elimination; single "
       "precision gives the widest)"},
      {"blk_ldlfactor", 1e-5,
       "generated code divides the column below a pivot by it where the simulation multiplies by its "
       "reciprocal, and forms conj(l) d as a complex-by-real product (last-bit and signed-zero differences)"},
      {"blk_convcorr", 1e-5,
       "in the frequency domain the generated radix-2 FFTs leave the first butterfly of each group without "
       "the multiply by the table's factor (1, cos(pi/2)) that the run-time kernels apply (last-bit "
       "differences, widest in single precision); the time domain matches bit for bit"},
      {"blk_autocorr", 1e-5,
       "the simulation's radix-2 kernels multiply the first butterfly of every group by the table's factor "
       "(1, cos(pi/2)) where generated code leaves it unmultiplied, and unity-at-zero-lag scaling in the time "
       "domain divides by the lag-0 sum in generated code where the simulation multiplies by its reciprocal "
       "(last-bit differences; single precision gives the widest)"},
  };
  return table;
}

const KnownDifference *findKnownDifference(const std::vector<KnownDifference> &table, const std::string &deliverable) {
  for (const KnownDifference &k : table)
    if (k.deliverable == deliverable) return &k;
  return nullptr;
}

}  // namespace tools
