// The rate converter's per-channel kernel on raw buffers, over the eight floating-point type
// sets. Each channel keeps a ring of Lp inputs (newest at position j, older ones after it,
// wrapping); each input is pushed, then the outputs StartIdx[a] .. StopIdx[a] - 1 of its cycle
// position a are formed, each an inner product of branch PolyphaseSelector[k] with the ring in
// two segments. Every channel is independent, so channels may run on any thread with the same
// bits.
#pragma once

#include <vkipp/ipps.h>

#include <type_traits>

#include <cstdint>

#include "kernels/element_ops.h"

namespace firsrc {

using firdecim::add;
using firdecim::Complex;
using firdecim::mul;
using firdecim::zero;

// Plain loop: the first segment (coef[P + t] * ring[S + j + t], t = 0 .. Lp-1-j), then the second
// (coef[P + Lp - j + t] * ring[S + t], t = 0 .. j-1), each term added to the running sum.
template <class In, class Coef, class Out>
void dotProductPlain(uint32_t j, uint32_t Lp, uint32_t coefOffset, uint32_t chanOffset, const In *ring,
                     const Coef *coef, Out *result) {
  Out sum = zero<Out>();
  const Coef *c = coef + coefOffset;
  const In *r = ring + chanOffset;
  for (uint32_t t = 0; t < Lp - j; ++t) sum = add(sum, mul(c[t], r[j + t]));
  for (uint32_t t = 0; t < j; ++t) sum = add(sum, mul(c[Lp - j + t], r[t]));
  *result = sum;
}

namespace detail {

// The vector primitives' dot product of the two segments' operand pairs.
template <class In, class Coef, class Out>
void vectorDot(const In *r, const Coef *c, int n, Out *out) {
  if constexpr (std::is_same_v<In, double> && std::is_same_v<Coef, double>) {
    ippsDotProd_64f(c, r, n, out);
  } else if constexpr (std::is_same_v<In, float> && std::is_same_v<Coef, float>) {
    ippsDotProd_32f(c, r, n, out);
  } else if constexpr (std::is_same_v<In, double>) {
    ippsDotProd_64f64fc(r, reinterpret_cast<const Ipp64fc *>(c), n, reinterpret_cast<Ipp64fc *>(out));
  } else if constexpr (std::is_same_v<In, float>) {
    ippsDotProd_32f32fc(r, reinterpret_cast<const Ipp32fc *>(c), n, reinterpret_cast<Ipp32fc *>(out));
  } else if constexpr (std::is_same_v<Coef, double>) {
    ippsDotProd_64f64fc(c, reinterpret_cast<const Ipp64fc *>(r), n, reinterpret_cast<Ipp64fc *>(out));
  } else if constexpr (std::is_same_v<Coef, float>) {
    ippsDotProd_32f32fc(c, reinterpret_cast<const Ipp32fc *>(r), n, reinterpret_cast<Ipp32fc *>(out));
  } else if constexpr (std::is_same_v<Coef, Complex<double>>) {
    ippsDotProd_64fc(reinterpret_cast<const Ipp64fc *>(c), reinterpret_cast<const Ipp64fc *>(r), n,
                     reinterpret_cast<Ipp64fc *>(out));
  } else {
    ippsDotProd_32fc(reinterpret_cast<const Ipp32fc *>(c), reinterpret_cast<const Ipp32fc *>(r), n,
                     reinterpret_cast<Ipp32fc *>(out));
  }
}

}  // namespace detail

// Vector primitives: one dot product per segment, the second (zero when empty) added after.
template <class In, class Coef, class Out>
void dotProductIpp(uint32_t j, uint32_t Lp, uint32_t coefOffset, uint32_t chanOffset, const In *ring,
                   const Coef *coef, Out *result) {
  const Coef *c = coef + coefOffset;
  const In *r = ring + chanOffset;
  detail::vectorDot(r + j, c, static_cast<int>(Lp - j), result);
  Out second = zero<Out>();
  if (j > 0) detail::vectorDot(r, c + (Lp - j), static_cast<int>(j), &second);
  *result = add(*result, second);
}

template <class In, class Coef, class Out>
using DotProductKernel = void (*)(uint32_t, uint32_t, uint32_t, uint32_t, const In *, const Coef *, Out *);

// One channel of one call: F inputs from x, outputs appended at y; ring position j and cycle
// position a start from the shared values and the final ones are returned through them.
template <class In, class Coef, class Out>
void convertChannel(DotProductKernel<In, Coef, Out> dot, const In *x, int F, In *ring, int c, int Lp, int M,
                    const Coef *coef, const int32_t *selector, const int32_t *startIdx, const int32_t *stopIdx,
                    int *jInOut, int *aInOut, Out *y) {
  int j = *jInOut, a = *aInOut;
  const uint32_t chanOffset = static_cast<uint32_t>(c) * static_cast<uint32_t>(Lp);
  for (int n = 0; n < F; ++n) {
    ring[chanOffset + static_cast<uint32_t>(j)] = x[n];
    for (int k = startIdx[a]; k < stopIdx[a]; ++k) {
      Out acc = zero<Out>();
      dot(static_cast<uint32_t>(j), static_cast<uint32_t>(Lp), static_cast<uint32_t>(selector[k]) * Lp, chanOffset,
          ring, coef, &acc);
      *y++ = acc;
    }
    j = j == 0 ? Lp - 1 : j - 1;
    a = a + 1 == M ? 0 : a + 1;
  }
  *jInOut = j;
  *aInOut = a;
}

}  // namespace firsrc
