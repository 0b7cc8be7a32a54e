// The interpolator's accelerated frame step on the accelerated kernel library: the size rule,
// the phase reversal, the context built from the tap delay line (newest first) and the tap delay
// line restored from it afterwards, around one library call for every channel.
#pragma once

#include <iHalideFIRInterpolator.hpp>

#include <cstdint>
#include <type_traits>

#include "kernels/element_ops.h"

namespace firinterp {

// false: the plain loop serves this size (index 4*single + 2*complex input + complex coefficients,
// n the tap-delay length, f the frame length).
bool useHalideFrameKernel(int index, int n, int f);
// true: the vector-primitive frame kernel serves this size (same index; n the phase length).
bool useIppFrameKernel(int index, int n, int f);

template <class In, class Coef>
struct InterpolatorEntry;

#define FIRINTERP_ENTRY(In, Coef, HIn, HCoef, HOut, suffix)                                                  \
  template <>                                                                                                \
  struct InterpolatorEntry<In, Coef> {                                                                       \
    static void call(const In *x, const Coef *g, int F, int P, int C, int L, In *d, void *y, In *ctx, int grain, \
                     int outIdx) {                                                                           \
      processHalide_firInterpolator##suffix(reinterpret_cast<const HIn *>(x), reinterpret_cast<const HCoef *>(g), \
                                            F, P, C, L, reinterpret_cast<HIn *>(d), static_cast<HOut *>(y),     \
                                            reinterpret_cast<HIn *>(ctx), grain, outIdx);                       \
    }                                                                                                        \
  };
using firdecim::Complex;
FIRINTERP_ENTRY(double, double, double, double, double, RRD)
FIRINTERP_ENTRY(double, Complex<double>, double, HalideComplex64, HalideComplex64, RCD)
FIRINTERP_ENTRY(Complex<double>, double, HalideComplex64, double, HalideComplex64, CRD)
FIRINTERP_ENTRY(Complex<double>, Complex<double>, HalideComplex64, HalideComplex64, HalideComplex64, CCD)
FIRINTERP_ENTRY(float, float, float, float, float, RRS)
FIRINTERP_ENTRY(float, Complex<float>, float, HalideComplex32, HalideComplex32, RCS)
FIRINTERP_ENTRY(Complex<float>, float, HalideComplex32, float, HalideComplex32, CRS)
FIRINTERP_ENTRY(Complex<float>, Complex<float>, HalideComplex32, HalideComplex32, HalideComplex32, CCS)
#undef FIRINTERP_ENTRY

// One step through the library: phases reversed into flipped, the context from the tap delay
// line, the call, and the tap delay line back from the context.
template <class In, class Coef, class Out>
void upFIRHalideStep(int F, int C, int L, int P, const In *x, In *d, const Coef *h, Coef *flipped, In *context,
                     Out *y, int outIdx, int grain) {
  const int S = P - 1;
  for (long long j = 0; j < L; ++j)
    for (int i = 0; i < P; ++i) flipped[j * P + i] = h[j * P + (P - 1 - i)];
  for (long long c = 0; c < C; ++c)
    for (int k = 0; k < S; ++k) context[c * S + k] = d[c * S + (S - 1 - k)];
  InterpolatorEntry<In, Coef>::call(x, flipped, F, P, C, L, d, y, context, grain, outIdx);
  for (long long c = 0; c < C; ++c)
    for (int k = 0; k < S; ++k) d[c * S + (S - 1 - k)] = context[c * S + k];
}

}  // namespace firinterp
