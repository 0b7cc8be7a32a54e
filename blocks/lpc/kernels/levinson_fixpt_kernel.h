// The Levinson-Durbin recursion on fixed-point values: every assignment converts to its
// destination's type with the block's rounding and overflow modes; products are formed in the
// product-output type and sums in the accumulator's. One view per buffer; an element is chosen
// by its index.
#pragma once

#include <fixpt.h>

#include <cstdint>
#include <type_traits>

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

// Real floating data on these views (range logging): the floating kernel's operations
// (levinson_kernels.h) in precision R, each value written into the view that logs it.
template <class R>
void levinsonFloatingChannel(const LevinsonFixptViews &v, int32_t n, int32_t r0, int32_t a0, int32_t k0) {
  DSPFixpt::Fixpt &in = *v.in, &a = *v.a, &acc = *v.acc, &e = *v.e, &saved = *v.saved, &k = *v.kj;
  // A view has one current element: every value is read before the write that selects another.
  auto value = [](DSPFixpt::Fixpt &x, int32_t i) { return static_cast<R>(x[i].toDouble()); };
  auto put = [](DSPFixpt::Fixpt &x, int32_t i, R r) { x[i].assignDouble(r); };
  R power = value(in, r0);
  e[0].assignDouble(power);
  for (int32_t j = 1; j < n; ++j) {
    R sum = value(in, r0 + j);
    acc[0].assignDouble(sum);
    for (int32_t i = 1; i < j; ++i) {
      // The product through the views, so that its range is logged (one IEEE product).
      const R product = static_cast<R>((a[a0 + i] * in[r0 + j - i]).toDouble());
      sum = product + sum;
      acc[0].assignDouble(sum);
    }
    R s;
    if constexpr (std::is_same_v<R, float>)
      s = -static_cast<float>(1.0 / static_cast<double>(power));
    else
      s = -(R(1) / power);
    const R kj = s * sum;
    k[0].assignDouble(kj);
    const R square = static_cast<R>(k[0].square().toDouble());
    power = (R(1) - square) * power;
    e[0].assignDouble(power);
    for (int32_t i = 1; i <= (j - 1) / 2; ++i) {
      const R t = value(a, a0 + i), mirror = value(a, a0 + j - i);
      saved[0].assignDouble(t);
      put(a, a0 + i, mirror * kj + t);
      put(a, a0 + j - i, t * kj + mirror);
    }
    if (j % 2 == 0) {
      const R am = value(a, a0 + j / 2);
      put(a, a0 + j / 2, am * kj + am);
    }
    put(a, a0 + j, kj);
    if (v.k) put(*v.k, k0 + j - 1, kj);
  }
  put(a, a0, R(1));
  if (v.p) put(*v.p, r0 / n, power);
}

inline void levinsonFixptChannels(const LevinsonFixptViews &v, int32_t n, int32_t channels, bool aIsOutput,
                                  bool zeroPowerCheck) {
  DSPFixpt::Fixpt &in = *v.in, &a = *v.a, &acc = *v.acc, &e = *v.e, &saved = *v.saved, &k = *v.kj;
  const DSPFixpt::ValueKind kind = in.getKind();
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
    if (kind == DSPFixpt::ValueKind::Double && !in.isComplex()) {
      levinsonFloatingChannel<double>(v, n, r0, a0, k0);
      continue;
    }
    if (kind == DSPFixpt::ValueKind::Single && !in.isComplex()) {
      levinsonFloatingChannel<float>(v, n, r0, a0, k0);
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
