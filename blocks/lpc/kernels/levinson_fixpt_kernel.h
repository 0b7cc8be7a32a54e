// The Levinson-Durbin recursion on fixed-point values: every assignment converts to its
// destination's type with the block's rounding and overflow modes; products are formed in the
// product-output type and sums in the accumulator's. One view per buffer; an element is chosen
// by its index.
#pragma once

#include <fixpt.h>

#include <cstdint>

namespace lpc::kernels {

struct LevinsonFixptViews {
  DSPFixpt::Fixpt *in = nullptr;     // N x channels
  DSPFixpt::Fixpt *a = nullptr;      // N x channels, or N (the work vector)
  DSPFixpt::Fixpt *k = nullptr;      // (N-1) x channels, or null
  DSPFixpt::Fixpt *p = nullptr;      // channels, or null
  DSPFixpt::Fixpt *acc = nullptr;    // accumulator scalar
  DSPFixpt::Fixpt *e = nullptr;      // error power, in P's type
  DSPFixpt::Fixpt *saved = nullptr;  // one polynomial element, in A's type
  DSPFixpt::Fixpt *kj = nullptr;     // reflection coefficient, in K's type
  DSPFixpt::Fixpt *aZero = nullptr;  // 1 in A's type
};

inline void levinsonFixptChannels(const LevinsonFixptViews &v, int32_t n, int32_t channels, bool aIsOutput,
                                  bool zeroPowerCheck) {
  DSPFixpt::Fixpt &in = *v.in, &a = *v.a, &acc = *v.acc, &e = *v.e, &saved = *v.saved, &k = *v.kj;
  for (int32_t c = 0; c < channels; ++c) {
    const int32_t r0 = c * n, a0 = aIsOutput ? c * n : 0, k0 = c * (n - 1);
    if (zeroPowerCheck && in[r0].isZero()) {
      if (aIsOutput) {
        a[a0] = (*v.aZero)[0];
        for (int32_t i = 1; i < n; ++i) a[a0 + i].reset();
      }
      if (v.k)
        for (int32_t i = 0; i + 1 < n; ++i) (*v.k)[k0 + i].reset();
      if (v.p) (*v.p)[c].reset();
      continue;
    }
    e[0] = in[r0];
    for (int32_t j = 1; j < n; ++j) {
      acc[0] = in[r0 + j];
      for (int32_t i = 1; i < j; ++i) acc[0] += a[a0 + i] * in[r0 + j - i];
      k.divide(-acc[0], e[0], 0);
      acc[0] = e[0];
      acc[0] -= e[0] * k[0].square();
      e[0] = acc[0];
      for (int32_t i = 1; i <= (j - 1) / 2; ++i) {
        saved[0] = a[a0 + i];
        acc[0] = a[a0 + i];
        acc[0] += k[0] * a[a0 + j - i];
        a[a0 + i] = acc[0];
        acc[0] = a[a0 + j - i];
        acc[0] += k[0] * saved[0];
        a[a0 + j - i] = acc[0];
      }
      if (j % 2 == 0) {
        const int32_t m = a0 + j / 2;
        acc[0] = a[m];
        acc[0] += k[0] * a[m];
        a[m] = acc[0];
      }
      a[a0 + j] = k[0];
      if (v.k) (*v.k)[k0 + j - 1] = k[0];
    }
    a[a0] = (*v.aZero)[0];
    if (v.p) (*v.p)[c] = e[0];
  }
}

}  // namespace lpc::kernels
