// The accelerated direct-form frame step: the coefficient rows reversed for the kernel library,
// then one library call per channel, spread over worker threads for disjoint channel ranges
// when the cache allows a split. Each channel's state triple (phase, coefficient index, output
// index) starts from the shared values; channel 0's end values are stored back.
#pragma once

#include <iHalideFIRDecimator.h>

#include <cstdint>
#include <vector>

#include "kernels/element_ops.h"
#include "runner_ranges.h"

namespace firdecim {

// The library entry point of the type set.
inline void halideDecimate(const float *in, const float *h, int F, int m, int D, float *out, float *ctx, float *sum,
                           int32_t *p, int32_t *k, int32_t *sel, uint32_t *o, bool mr, bool mis) {
  processHalide_firDecimatorRRS(in, h, F, m, 1, D, nullptr, out, ctx, sum, p, k, sel, o, mr, mis);
}
inline void halideDecimate(const double *in, const double *h, int F, int m, int D, double *out, double *ctx,
                           double *sum, int32_t *p, int32_t *k, int32_t *sel, uint32_t *o, bool mr, bool mis) {
  processHalide_firDecimatorRRD(in, h, F, m, 1, D, nullptr, out, ctx, sum, p, k, sel, o, mr, mis);
}

#define FIRDN_HALIDE_OVERLOAD(suffix, In, Coef, Out, LIn, LCoef, LOut)                                          \
  inline void halideDecimate(const In *in, const Coef *h, int F, int m, int D, Out *out, In *ctx, Out *sum,     \
                             int32_t *p, int32_t *k, int32_t *sel, uint32_t *o, bool mr, bool mis) {            \
    processHalide_firDecimator##suffix(reinterpret_cast<const LIn *>(in), reinterpret_cast<const LCoef *>(h), F, \
                                       m, 1, D, nullptr, reinterpret_cast<LOut *>(out),                         \
                                       reinterpret_cast<LIn *>(ctx), reinterpret_cast<LOut *>(sum), p, k, sel,   \
                                       o, mr, mis);                                                             \
  }
FIRDN_HALIDE_OVERLOAD(RCS, float, Complex<float>, Complex<float>, float, HalideComplex32, HalideComplex32)
FIRDN_HALIDE_OVERLOAD(CRS, Complex<float>, float, Complex<float>, HalideComplex32, float, HalideComplex32)
FIRDN_HALIDE_OVERLOAD(CCS, Complex<float>, Complex<float>, Complex<float>, HalideComplex32, HalideComplex32,
                      HalideComplex32)
FIRDN_HALIDE_OVERLOAD(RCD, double, Complex<double>, Complex<double>, double, HalideComplex64, HalideComplex64)
FIRDN_HALIDE_OVERLOAD(CRD, Complex<double>, double, Complex<double>, HalideComplex64, double, HalideComplex64)
FIRDN_HALIDE_OVERLOAD(CCD, Complex<double>, Complex<double>, Complex<double>, HalideComplex64, HalideComplex64,
                      HalideComplex64)
#undef FIRDN_HALIDE_OVERLOAD

template <class In, class Coef, class Out>
struct HalideChannelRange {
  const In *input;
  const Coef *flipped;
  In *context;
  Out *workOutput;
  Out *sums;
  int D, F, m;
  int32_t *selector;
  bool multirate, misaligned;
  int32_t *triples;  // phase, coefficient index, output index per channel
  long long stride;

  void operator()(int first, int end) const {
    const long long contextStride = 2LL * D * m - 2;
    for (int c = first; c < end; ++c) {
      int32_t *t = triples + 3 * c;
      halideDecimate(input + c * static_cast<long long>(F), flipped, F, m, D, workOutput + c * stride,
                     context + c * contextStride, sums + c, t, t + 1, selector, reinterpret_cast<uint32_t *>(t + 2),
                     multirate, misaligned);
    }
  }
};

template <class In, class Coef, class Out>
void decimateDFFrameHalide(const In *input, const Coef *coeffs, Coef *flipped, In *context, Out *workOutput,
                           In * /*dfStates*/, Out *sums, int32_t *selector, int D, int F, int C, int m,
                           int32_t *phaseIdx, int32_t *coeffIdx, int32_t *outIdx, bool multirate, bool misaligned,
                           int grain) {
  if (F == 0) return;
  std::vector<int32_t> triples(3 * static_cast<size_t>(C));
  for (int c = 0; c < C; ++c) {
    triples[3 * c] = *phaseIdx;
    triples[3 * c + 1] = *coeffIdx;
    triples[3 * c + 2] = *outIdx;
  }
  for (int i = 0; i < D; ++i)
    for (int k = 0; k < m; ++k) flipped[i * m + k] = coeffs[i * m + m - 1 - k];
  // Output stride per channel: the frame when buffered, else the outputs this frame completes.
  long long stride;
  if (multirate) {
    stride = F;
  } else if (F % D == 0 && !misaligned) {
    stride = F / D;
  } else {
    stride = 0;
    for (int n = 0, p = *phaseIdx; n < F; ++n)
      if (++p >= D) ++stride, p = 0;
  }
  const HalideChannelRange<In, Coef, Out> body{input, flipped, context, workOutput, sums, D, F, m,
                                               selector, multirate, misaligned, triples.data(), stride};
  // grain 0: serial; otherwise single channels go to whichever threads are free (larger fixed
  // shares left the frame waiting on a worker that joined late or shared its core).
  if (C > 1 && grain != 0) {
    channelrunners::runRanges(C, body);
  } else {
    body(0, C);
  }
  if (C > 0) {
    *phaseIdx = triples[0];
    *coeffIdx = triples[1];
    *outIdx = triples[2];
  }
  if (F % D != 0 || misaligned) {
    const int first = m > 0 ? *coeffIdx / m : 0;
    for (int k = 0; k < D; ++k) selector[k] = (first + k + 1) % D;
  }
}

}  // namespace firdecim
