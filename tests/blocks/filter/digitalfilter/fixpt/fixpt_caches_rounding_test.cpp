// Fixed-point caches where values round and saturate, against a reference computed with the
// fixed-point library's own conversions (fixpt_core.h) in the order the forms fix: which value
// receives each intermediate result decides the bits. Also complex data and coefficients against
// complex integer models.
#include <gtest/gtest.h>

#include <memory>

#include "fixpt_fir_caches.h"
#include "fixpt_iir_caches.h"
#include "fixpt_sos_caches.h"
#include "fixpt_test_support.h"

namespace dffixpt_test {
namespace {

using namespace digitalfilter::fixpt;

fxp_type ty(Ty t) { return fxp_make_type(t.wl, t.fl, 1); }

// A typed value of the reference: its stored integer and type.
struct V {
  fxp_s128 v;
  Ty t;
};
V convert(V a, Ty to, Modes m) {
  return {fxp_convert(a.v, ty(a.t), ty(to), m.rounding, m.overflow, nullptr), to};
}
V multiply(V a, V b, Ty product, Modes m) {
  return {fxp_mul(a.v, ty(a.t), b.v, ty(b.t), ty(product), m.rounding, m.overflow, nullptr),
          product};
}
// acc += b: b converted into the accumulator's type, then the sum in that type.
V add(V acc, V b, Modes m, bool subtract = false) {
  const V c = convert(b, acc.t, m);
  const fxp_s128 r = subtract ? fxp_sub(acc.v, ty(acc.t), c.v, ty(acc.t), ty(acc.t), m.rounding,
                                        m.overflow, nullptr)
                              : fxp_add(acc.v, ty(acc.t), c.v, ty(acc.t), ty(acc.t), m.rounding,
                                        m.overflow, nullptr);
  return {r, acc.t};
}

const int64_t kInput[] = {30000, 32767, 32767, -32768, 12345, -20000, 5, -7, 32000, 31000,
                          -31000, 1000, 0, 0, 17, -1};
constexpr int kLength = sizeof(kInput) / sizeof(kInput[0]);

const Modes kModes[] = {{FXP_ROUND_NEAREST, FXP_OVERFLOW_SATURATE},
                        {FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP},
                        {FXP_ROUND_CONVERGENT, FXP_OVERFLOW_SATURATE},
                        {FXP_ROUND_ZERO, FXP_OVERFLOW_WRAP}};

// One channel, the whole signal in one frame.
struct Signal {
  Buffer input{{16, 15}, kLength};
  Buffer output;
  explicit Signal(Ty out) : output(out, kLength) {
    for (int n = 0; n < kLength; ++n) input.set(n, kInput[n]);
  }
};

Buffer coefficients(Ty t, std::initializer_list<int64_t> stored) {
  Buffer b(t, static_cast<int>(stored.size()));
  int i = 0;
  for (int64_t s : stored) b.set(i++, s);
  return b;
}

// All-pole direct form: the delay line takes the output after its conversion, so the output's
// rounding and saturation feed back.
TEST(FixptCachesRounding, AllPoleDirectFormFeedsBackTheStoredOutput) {
  const Ty in{16, 15}, coef{16, 14}, out{16, 15}, prod{32, 29}, acc{40, 29};
  const int64_t a[] = {16384, -14746, 4915};  // 1, -0.9, 0.3
  for (const Modes &m : kModes) {
    Signal s(out);
    Buffer c = coefficients(coef, {a[0], a[1], a[2]});
    Buffer states(out, 3);
    int32_t position = 0;
    FilterFixptAllPoleDFYFcnCache cache(
        s.input.view(attrs(in, prod, acc, "Input", false, m)),
        c.view(attrs(coef, prod, acc, "Denominator coefficients", false, m)),
        states.view(attrs(out, prod, acc, "State", false, m)),
        s.output.view(attrs(out, prod, acc, "Output", false, m)),
        scalar(attrs(acc, prod, acc, "Accumulator", false, m)), 3, {kLength, 1, true}, 3,
        &position);
    cache.run();
    std::vector<V> y;
    for (int n = 0; n < kLength; ++n) {
      V sum = convert({kInput[n], in}, acc, m);
      for (int k = 1; k <= 2 && k <= n; ++k)
        sum = add(sum, multiply({a[k], coef}, y[n - k], prod, m), m, true);
      y.push_back(convert(sum, out, m));
      EXPECT_EQ(s.output.get(n), static_cast<int64_t>(y.back().v))
          << "sample " << n << " rounding " << m.rounding;
    }
  }
}

// IIR direct form II: b0 multiplies the new w as stored in the (coarser) state type.
TEST(FixptCachesRounding, DirectFormTwoReadsTheNewStateBack) {
  const Ty in{16, 15}, coef{16, 14}, state{16, 12}, out{16, 15}, prod{40, 26}, acc{48, 26};
  const int64_t b[] = {8192, 12000, -3000}, a[] = {16384, -9830, 3277};
  for (const Modes &m : kModes) {
    Signal s(out);
    Buffer num = coefficients(coef, {b[0], b[1], b[2]});
    Buffer den = coefficients(coef, {a[0], a[1], a[2]});
    Buffer states(state, 3);
    int32_t position = 0;
    FilterFixptIIRDF2YFcnCache cache(
        s.input.view(attrs(in, prod, acc, "Input", false, m)),
        num.view(attrs(coef, prod, acc, "Numerator coefficients", false, m)),
        den.view(attrs(coef, prod, acc, "Denominator coefficients", false, m)),
        states.view(attrs(state, prod, acc, "State", false, m)),
        s.output.view(attrs(out, prod, acc, "Output", false, m)),
        scalar(attrs(acc, prod, acc, "Accumulator", false, m)),
        scalar(attrs(acc, prod, acc, "Accumulator", false, m)), 3, {kLength, 1, true}, 3, 3,
        &position);
    cache.run();
    std::vector<V> w;
    for (int n = 0; n < kLength; ++n) {
      V d = convert({kInput[n], in}, acc, m);
      for (int k = 1; k <= 2 && k <= n; ++k)
        d = add(d, multiply({a[k], coef}, w[n - k], prod, m), m, true);
      w.push_back(convert(d, state, m));
      V y = convert(multiply({b[0], coef}, w[n], prod, m), acc, m);
      for (int k = 1; k <= 2 && k <= n; ++k) y = add(y, multiply({b[k], coef}, w[n - k], prod, m), m);
      EXPECT_EQ(s.output.get(n), static_cast<int64_t>(convert(y, out, m).v))
          << "sample " << n << " rounding " << m.rounding;
    }
    EXPECT_EQ(position, ((-kLength) % 3 + 3) % 3);
  }
}

// Sections in direct form II transposed with numerator and denominator accumulators of different
// fraction lengths: the a1 term is subtracted in the denominator accumulator after the numerator
// partial sum was converted into it, the a2 term in the numerator accumulator.
TEST(FixptCachesRounding, SectionDirectFormTwoTransposedAccumulatorSides) {
  const Ty in{16, 15}, coef{16, 14}, io{16, 13}, state{24, 16}, prod{32, 24};
  const Ty numAcc{24, 14}, denAcc{24, 18};
  const int64_t num[] = {9000, -15000, 7000}, den[] = {-20000, 9000}, g[] = {12000, 20000};
  for (const Modes &m : kModes) {
    Signal s(io);
    Buffer bn = coefficients(coef, {num[0], num[1], num[2]});
    Buffer bd = coefficients(coef, {den[0], den[1]});
    Buffer bg = coefficients(coef, {g[0], g[1]});
    Buffer states(state, 2);
    FilterFixptSOSDF2TYFcnCache cache(
        s.input.view(attrs(in, prod, numAcc, "Input", false, m)),
        bn.view(attrs(coef, prod, numAcc, "Numerator coefficients", false, m)),
        bd.view(attrs(coef, prod, denAcc, "Denominator coefficients", false, m)),
        bg.view(attrs(coef, prod, numAcc, "Scale values", false, m)),
        states.view(attrs(state, prod, numAcc, "State", false, m)),
        s.output.view(attrs(io, prod, numAcc, "Output", false, m)),
        scalar(attrs(io, prod, numAcc, "Section input", false, m)),
        scalar(attrs(io, prod, numAcc, "Section output", false, m)),
        scalar(attrs(numAcc, prod, numAcc, "Accumulator", false, m)),
        scalar(attrs(denAcc, prod, denAcc, "Accumulator", false, m)), {1, kLength, 1});
    cache.run();
    V s1{0, state}, s2{0, state};
    for (int n = 0; n < kLength; ++n) {
      const V u = convert(multiply({g[0], coef}, {kInput[n], in}, prod, m), io, m);
      V acc = add(convert(s1, numAcc, m), multiply({num[0], coef}, u, prod, m), m);
      const V v = convert(acc, io, m);
      acc = add(convert(s2, numAcc, m), multiply({num[1], coef}, u, prod, m), m);
      V d = add(convert(acc, denAcc, m), multiply({den[0], coef}, v, prod, m), m, true);
      s1 = convert(d, state, m);
      acc = add(convert(multiply({num[2], coef}, u, prod, m), numAcc, m),
                multiply({den[1], coef}, v, prod, m), m, true);
      s2 = convert(acc, state, m);
      const V y = convert(multiply({g[1], coef}, v, prod, m), io, m);
      EXPECT_EQ(s.output.get(n), static_cast<int64_t>(y.v))
          << "sample " << n << " rounding " << m.rounding;
    }
  }
}

// Complex data and complex reflection coefficients: the backward path multiplies the conjugate,
// the forward path the coefficient itself. Whole-number coefficients keep everything exact.
TEST(FixptCachesRounding, ComplexLatticeConjugatesTheBackwardPath) {
  const Ty in{24, 15}, coef{24, 14}, prod{64, 29}, acc{64, 29};
  // k1 = 1 + i, k2 = -1 (as complex); input (re, im) pairs.
  const int64_t k[] = {16384, 16384, -16384, 0};
  const int64_t x[][2] = {{3, 1}, {-2, 4}, {5, 0}, {0, -3}, {1, 1}};
  constexpr int N = 5;
  for (bool allPole : {false, true}) {
    Buffer input(in, N, true), output(in, N, true), coeffs(coef, 2, true), states(in, 2, true);
    for (int i = 0; i < 4; ++i) coeffs.set(i, k[i]);
    for (int n = 0; n < N; ++n) {
      input.set(2 * n, x[n][0]);
      input.set(2 * n + 1, x[n][1]);
    }
    FilterFixptLatticeYFcnCache cache(
        input.view(attrs(in, prod, acc, "Input", true)),
        coeffs.view(attrs(coef, prod, acc, "Numerator coefficients", true)),
        states.view(attrs(in, prod, acc, "State", true)),
        output.view(attrs(in, prod, acc, "Output", true)),
        scalar(attrs(acc, prod, acc, "Accumulator", true), 2), N, 1, 2, allPole, true);
    cache.run();
    // Reference recursions in complex integers.
    using C = std::pair<int64_t, int64_t>;
    auto mul = [](C a, C b) { return C{a.first * b.first - a.second * b.second, a.first * b.second + a.second * b.first}; };
    auto addc = [](C a, C b) { return C{a.first + b.first, a.second + b.second}; };
    auto sub = [](C a, C b) { return C{a.first - b.first, a.second - b.second}; };
    auto conj = [](C a) { return C{a.first, -a.second}; };
    const C k1{1, 1}, k2{-1, 0};
    C s0{0, 0}, s1{0, 0};
    for (int n = 0; n < N; ++n) {
      const C xn{x[n][0], x[n][1]};
      C y;
      if (!allPole) {
        const C f1 = addc(xn, mul(s0, k1)), g1 = addc(s0, mul(conj(k1), xn));
        y = addc(f1, mul(k2, s1));
        s0 = xn;
        s1 = g1;
      } else {
        const C f1 = sub(xn, mul(k2, s1));
        const C f0 = sub(f1, mul(k1, s0));
        s1 = addc(s0, mul(f0, conj(k1)));
        s0 = f0;
        y = f0;
      }
      EXPECT_EQ(output.get(2 * n), y.first) << (allPole ? "AR" : "MA") << " sample " << n;
      EXPECT_EQ(output.get(2 * n + 1), y.second) << (allPole ? "AR" : "MA") << " sample " << n;
    }
  }
}

}  // namespace
}  // namespace dffixpt_test

namespace dffixpt_test {
namespace {

using digitalfilter::fixpt::FilterFixptIIRDF2TYFcnCache;
using digitalfilter::fixpt::FilterFixptSOSDF1YFcnCache;

struct Cx {
  int64_t re = 0, im = 0;
  Cx operator*(Cx o) const { return {re * o.re - im * o.im, re * o.im + im * o.re}; }
  Cx operator+(Cx o) const { return {re + o.re, im + o.im}; }
  Cx operator-(Cx o) const { return {re - o.re, im - o.im}; }
};

// y = filter(b, a, x), a[0] = 1, complex integers.
std::vector<Cx> lfilterComplex(const std::vector<Cx> &b, const std::vector<Cx> &a,
                               const std::vector<Cx> &x) {
  std::vector<Cx> y(x.size());
  for (size_t n = 0; n < x.size(); ++n) {
    Cx acc;
    for (size_t m = 0; m < b.size() && m <= n; ++m) acc = acc + b[m] * x[n - m];
    for (size_t m = 1; m < a.size() && m <= n; ++m) acc = acc - a[m] * y[n - m];
    y[n] = acc;
  }
  return y;
}

constexpr Ty kWide{48, 15}, kWideCoef{48, 14}, kWideProd{96, 29}, kWideAcc{100, 29};
const std::vector<Cx> kComplexInput = {{3, -1}, {0, 2}, {-4, 1}, {5, 5}, {1, 0}, {-2, -3}, {0, 0}, {7, -1}};

Buffer complexBuffer(Ty t, const std::vector<Cx> &v, int64_t scale = 1) {
  Buffer b(t, static_cast<int>(v.size()), true);
  for (size_t i = 0; i < v.size(); ++i) {
    b.set(2 * static_cast<int>(i), v[i].re * scale);
    b.set(2 * static_cast<int>(i) + 1, v[i].im * scale);
  }
  return b;
}

// Complex input and complex coefficients (whole numbers, exact types): the complex products of
// the feedback and feedforward paths reproduce the complex integer filter.
TEST(FixptCachesComplex, DirectFormTwoTransposedComplexCoefficients) {
  const std::vector<Cx> b = {{1, 1}, {2, 0}, {0, -1}}, a = {{1, 0}, {0, 1}, {1, 0}};
  const int N = static_cast<int>(kComplexInput.size());
  Buffer in = complexBuffer(kWide, kComplexInput), out(kWide, N, true), states(kWide, 3, true);
  Buffer num = complexBuffer(kWideCoef, b, 1 << 14), den = complexBuffer(kWideCoef, a, 1 << 14);
  FilterFixptIIRDF2TYFcnCache cache(
      in.view(attrs(kWide, kWideProd, kWideAcc, "Input", true)),
      num.view(attrs(kWideCoef, kWideProd, kWideAcc, "Numerator coefficients", true)),
      den.view(attrs(kWideCoef, kWideProd, kWideAcc, "Denominator coefficients", true)),
      states.view(attrs(kWide, kWideProd, kWideAcc, "State", true)),
      out.view(attrs(kWide, kWideProd, kWideAcc, "Output", true)),
      scalar(attrs(kWideAcc, kWideProd, kWideAcc, "Accumulator", true)),
      scalar(attrs(kWideAcc, kWideProd, kWideAcc, "Accumulator", true)), 3, {N, 1, true}, 3, 3);
  cache.run();
  const std::vector<Cx> y = lfilterComplex(b, a, kComplexInput);
  for (int n = 0; n < N; ++n) {
    EXPECT_EQ(out.get(2 * n), y[n].re) << n;
    EXPECT_EQ(out.get(2 * n + 1), y[n].im) << n;
  }
}

// Complex input through real sections: section k of channel c keeps its two complex states at
// storage positions 4t and 4t + 2 (t = c * sections + k).
TEST(FixptCachesComplex, SectionsWithComplexInputAndRealCoefficients) {
  const int N = static_cast<int>(kComplexInput.size()), sections = 2;
  Buffer in = complexBuffer(kWide, kComplexInput), out(kWide, N, true);
  Buffer inputStates(kWide, 2 * sections, true), outputStates(kWide, 2 * sections, true);
  const int64_t numV[] = {1, 2, 1, 2, -1, 0}, denV[] = {-1, 1, 1, 0}, gV[] = {1, 2, -1};
  Buffer num(kWideCoef, 6), den(kWideCoef, 4), g(kWideCoef, 3);
  for (int i = 0; i < 6; ++i) num.set(i, numV[i] << 14);
  for (int i = 0; i < 4; ++i) den.set(i, denV[i] << 14);
  for (int i = 0; i < 3; ++i) g.set(i, gV[i] << 14);
  FilterFixptSOSDF1YFcnCache cache(
      in.view(attrs(kWide, kWideProd, kWideAcc, "Input", true)),
      num.view(attrs(kWideCoef, kWideProd, kWideAcc, "Numerator coefficients")),
      den.view(attrs(kWideCoef, kWideProd, kWideAcc, "Denominator coefficients")),
      g.view(attrs(kWideCoef, kWideProd, kWideAcc, "Scale values")),
      inputStates.view(attrs(kWide, kWideProd, kWideAcc, "Input state", true)),
      outputStates.view(attrs(kWide, kWideProd, kWideAcc, "Output state", true)),
      out.view(attrs(kWide, kWideProd, kWideAcc, "Output", true)),
      scalar(attrs(kWide, kWideProd, kWideAcc, "Section input", true)),
      scalar(attrs(kWide, kWideProd, kWideAcc, "Section output", true)),
      scalar(attrs(kWideAcc, kWideProd, kWideAcc, "Accumulator", true)),
      scalar(attrs(kWideAcc, kWideProd, kWideAcc, "Accumulator", true)), {sections, N, 1});
  cache.run();
  std::vector<Cx> u;
  for (const Cx &x : kComplexInput) u.push_back(Cx{gV[0], 0} * x);
  std::vector<std::vector<Cx>> sectionInputs;
  for (int k = 0; k < sections; ++k) {
    sectionInputs.push_back(u);
    u = lfilterComplex({{numV[3 * k], 0}, {numV[3 * k + 1], 0}, {numV[3 * k + 2], 0}},
                       {{1, 0}, {denV[2 * k], 0}, {denV[2 * k + 1], 0}}, u);
    for (Cx &v : u) v = Cx{gV[k + 1], 0} * v;
  }
  for (int n = 0; n < N; ++n) {
    EXPECT_EQ(out.get(2 * n), u[n].re) << n;
    EXPECT_EQ(out.get(2 * n + 1), u[n].im) << n;
  }
  // Each section's last two inputs, as complex pairs at storage positions 4t and 4t + 2.
  for (int t = 0; t < sections; ++t) {
    const Cx last = sectionInputs[t][N - 1], before = sectionInputs[t][N - 2];
    EXPECT_EQ(inputStates.get(4 * t), last.re) << "section " << t;
    EXPECT_EQ(inputStates.get(4 * t + 1), last.im) << "section " << t;
    EXPECT_EQ(inputStates.get(4 * t + 2), before.re) << "section " << t;
    EXPECT_EQ(inputStates.get(4 * t + 3), before.im) << "section " << t;
  }
}

}  // namespace
}  // namespace dffixpt_test
