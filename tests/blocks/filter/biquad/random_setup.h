// Random, deterministic cascades for the kernel tests: stable sections, mixed scale values, and
// random states, in any type set.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "biquad_harness.h"

namespace biquad::test {

template <class T>
T randomValue(std::mt19937_64& rng, double lo = -1.0, double hi = 1.0) {
  std::uniform_real_distribution<double> u(lo, hi);
  if constexpr (isComplex<T>) {
    using R = RealOf<T>;
    const R re = R(u(rng));
    const R im = R(u(rng));
    return T{re, im};
  } else {
    return T(u(rng));
  }
}

template <class T>
std::vector<T> randomVector(std::mt19937_64& rng, std::size_t n, double lo = -1.0, double hi = 1.0) {
  std::vector<T> v(n);
  for (auto& e : v) e = randomValue<T>(rng, lo, hi);
  return v;
}

// |a1| + |a2| < 1 keeps every section stable.
template <int TS>
CascadeSetup<TS> randomSetup(Form form, bool frameBased, int numSections, int numChannels, Gating gating,
                             std::uint64_t seed) {
  using S = CascadeSetup<TS>;
  std::mt19937_64 rng(seed);
  S s;
  s.form = form;
  s.frameBased = frameBased;
  s.numSections = numSections;
  s.numChannels = numChannels;
  s.gating = gating;
  s.num = randomVector<typename S::Coef>(rng, 3 * std::size_t(numSections));
  s.den.resize(2 * std::size_t(numSections));
  for (int k = 0; k < numSections; ++k) {
    s.den[2 * k] = randomValue<typename S::Coef>(rng, -0.4, 0.4);
    s.den[2 * k + 1] = randomValue<typename S::Coef>(rng, -0.3, 0.3);
  }
  if (gating != Gating::NoneNoFlags) {
    s.scaleValues = randomVector<typename S::Scale>(rng, std::size_t(numSections) + 1, 0.5, 1.5);
  }
  if (gating == Gating::ByFlags) {
    // Every other scale value is flagged off, and NaN, so applying it by mistake shows.
    s.flags.resize(std::size_t(numSections) + 1);
    for (int k = 0; k <= numSections; ++k) {
      s.flags[k] = (k % 2 == 0) ? 1 : 0;
      if (!s.flags[k]) s.scaleValues[k] = std::numeric_limits<typename S::Scale>::quiet_NaN();
    }
  }
  s.sizeBuffers();
  for (auto& v : s.firstStates) v = randomValue<typename S::Out>(rng);
  for (auto& v : s.secondStates) v = randomValue<typename S::Out>(rng);
  return s;
}

}  // namespace biquad::test
