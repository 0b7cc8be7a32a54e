// Shared helpers of the digital filter kernel tests: type combinations, random buffers and
// bit-for-bit comparison (any NaN matches any NaN, since payloads are not part of the contract).
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <vector>

#include "kernels/element_arith.h"

namespace digitalfilter::kernels::testing {

template <class TT, bool I, bool C>
struct Combo {
  using T = TT;
  static constexpr bool inputComplex = I;
  static constexpr bool coeffsComplex = C;
  using In = Elem<T, I>;
  using Coef = Elem<T, C>;
  using Out = Elem<T, I || C>;
  // Place within a kernel-table group (double first) and in a factory table (single first).
  static constexpr int tableOffset = 4 * std::is_same_v<T, float> + 2 * I + C;
  static constexpr int factoryPosition = 4 * std::is_same_v<T, double> + 2 * I + C;
};

using AllCombos =
    ::testing::Types<Combo<double, false, false>, Combo<double, false, true>,
                     Combo<double, true, false>, Combo<double, true, true>,
                     Combo<float, false, false>, Combo<float, false, true>,
                     Combo<float, true, false>, Combo<float, true, true>>;

struct ComboNames {
  template <class C>
  static std::string GetName(int) {
    std::string name = std::is_same_v<typename C::T, double> ? "double" : "single";
    name += C::inputComplex ? "_cplxIn" : "_realIn";
    name += C::coeffsComplex ? "_cplxCoef" : "_realCoef";
    return name;
  }
};

template <class T>
bool sameBits(T a, T b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::bit_cast<std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>>(a) ==
         std::bit_cast<std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>>(b);
}
template <class T>
bool sameBits(Complex<T> a, Complex<T> b) {
  return sameBits(a.re, b.re) && sameBits(a.im, b.im);
}

template <class T>
std::string show(T v) {
  std::ostringstream os;
  os.precision(17);
  os << v;
  return os.str();
}
template <class T>
std::string show(Complex<T> v) {
  return "(" + show(v.re) + ", " + show(v.im) + ")";
}

template <class X>
::testing::AssertionResult sameBuffers(const std::vector<X>& expected, const std::vector<X>& actual) {
  if (expected.size() != actual.size())
    return ::testing::AssertionFailure() << "sizes " << expected.size() << " and " << actual.size();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (!sameBits(expected[i], actual[i]))
      return ::testing::AssertionFailure()
             << "element " << i << ": expected " << show(expected[i]) << ", got " << show(actual[i]);
  }
  return ::testing::AssertionSuccess();
}

// Equal values, part by part (+0 equals -0: the sign of a zero follows the order of the sums).
template <class X>
::testing::AssertionResult sameValues(const std::vector<X>& expected, const std::vector<X>& actual) {
  auto equal = [](X a, X b) {
    if constexpr (isComplex<X>) {
      return a.re == b.re && a.im == b.im;
    } else {
      return a == b;
    }
  };
  if (expected.size() != actual.size())
    return ::testing::AssertionFailure() << "sizes " << expected.size() << " and " << actual.size();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (!equal(expected[i], actual[i]))
      return ::testing::AssertionFailure()
             << "element " << i << ": expected " << show(expected[i]) << ", got " << show(actual[i]);
  }
  return ::testing::AssertionSuccess();
}

template <class X>
X randomValue(std::mt19937& gen) {
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  if constexpr (isComplex<X>) {
    using T = decltype(X{}.re);
    return X{static_cast<T>(dist(gen)), static_cast<T>(dist(gen))};
  } else {
    return static_cast<X>(dist(gen));
  }
}

template <class X>
std::vector<X> randomValues(std::size_t n, std::mt19937& gen) {
  std::vector<X> v(n);
  for (auto& x : v) x = randomValue<X>(gen);
  return v;
}

// A real value as an element of type X (imaginary part +0 when X is complex).
template <class X>
X elem(double re, double im = 0) {
  if constexpr (isComplex<X>) {
    using T = decltype(X{}.re);
    return X{static_cast<T>(re), static_cast<T>(im)};
  } else {
    return static_cast<X>(re);
  }
}

}  // namespace digitalfilter::kernels::testing
