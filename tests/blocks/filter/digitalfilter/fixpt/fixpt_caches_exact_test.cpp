// Every fixed-point cache against an exact integer model. Coefficients are whole numbers on a
// Q14 grid and every type is wide enough, so no operation rounds or overflows: the caches must
// reproduce the integer difference equation bit for bit, with two channels, frames split across
// calls, and the states and delay-line positions carried between calls.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "fixpt_cache_base.h"
#include "fixpt_fir_caches.h"
#include "fixpt_iir_caches.h"
#include "fixpt_sos_caches.h"
#include "fixpt_test_support.h"

namespace dffixpt_test {
namespace {

using namespace digitalfilter::fixpt;

constexpr Ty kIn{40, 15}, kCoef{40, 14}, kState{40, 15}, kOut{40, 15}, kProd{64, 29},
    kAcc{64, 29};
constexpr int kChannels = 2, kFrame = 3, kCalls = 4, kSamples = kFrame * kCalls;
constexpr int64_t kOne = 1 << 14;  // 1.0 in the coefficient type

// Input: stored integers of sample j of channel c.
int64_t inputSample(int c, int j) {
  static const int64_t x[kChannels][kSamples] = {{3, -1, 4, 1, -5, 9, 2, -6, 5, 3, -5, 8},
                                                  {-7, 2, 0, 1, 8, -2, -8, 1, 8, 2, -8, 4}};
  return x[c][j];
}

// The host-owned storage of one filter and the views the caches are built from.
struct Rig {
  Buffer input{kIn, kChannels * kFrame};
  Buffer output{kOut, kChannels * kFrame};
  std::vector<std::unique_ptr<Buffer>> buffers;
  int32_t circBuffIdx[2] = {0, 0};

  Buffer &buffer(Ty t, int count) {
    buffers.push_back(std::make_unique<Buffer>(t, count));
    return *buffers.back();
  }
  // Coefficients given as whole numbers.
  FixptPtr coefficients(const std::vector<int64_t> &c, const char *label) {
    Buffer &b = buffer(kCoef, static_cast<int>(c.size()));
    for (size_t i = 0; i < c.size(); ++i) b.set(static_cast<int>(i), c[i] * kOne);
    return b.view(attrs(kCoef, kProd, kAcc, label));
  }
  FixptPtr states(int count, const char *label = "State") {
    return buffer(kState, count).view(attrs(kState, kProd, kAcc, label));
  }
  FixptPtr in() { return input.view(attrs(kIn, kProd, kAcc, "Input")); }
  FixptPtr out() { return output.view(attrs(kOut, kProd, kAcc, "Output")); }
  static FixptPtr value(Ty t, const char *label, int count = 1) {
    return scalar(attrs(t, kProd, kAcc, label), count);
  }
  static FixptPtr acc() { return value(kAcc, "Accumulator"); }

  // Runs kCalls frames; returns the output of channel c over all calls.
  std::vector<std::vector<int64_t>> run(DSPYFcnCache &cache) {
    std::vector<std::vector<int64_t>> y(kChannels);
    for (int call = 0; call < kCalls; ++call) {
      for (int c = 0; c < kChannels; ++c)
        for (int j = 0; j < kFrame; ++j) input.set(c * kFrame + j, inputSample(c, call * kFrame + j));
      cache.run();
      for (int c = 0; c < kChannels; ++c)
        for (int j = 0; j < kFrame; ++j) y[c].push_back(output.get(c * kFrame + j));
    }
    return y;
  }
};

const FrameShape kShape{kFrame, kChannels, true};

struct Case {
  const char *name;
  std::function<std::unique_ptr<DSPYFcnCache>(Rig &)> make;
  // The integer filter of one channel's input.
  std::function<std::vector<int64_t>(const std::vector<int64_t> &)> reference;
};

std::vector<int64_t> fir(const std::vector<int64_t> &h, const std::vector<int64_t> &x) {
  return lfilter(h, {1}, x);
}

// Symmetric and antisymmetric filters read the first half and mirror it.
std::vector<int64_t> mirrored(const std::vector<int64_t> &h, bool anti) {
  std::vector<int64_t> full(h);
  const size_t n = h.size();
  for (size_t k = 0; k < n / 2; ++k) full[n - 1 - k] = anti ? -h[k] : h[k];
  return full;
}

std::vector<int64_t> sos(const std::vector<int64_t> &num, const std::vector<int64_t> &den,
                         const std::vector<int64_t> &g, const std::vector<int64_t> &x) {
  const size_t S = den.size() / 2;
  std::vector<int64_t> u(x.size());
  for (size_t n = 0; n < x.size(); ++n) u[n] = g[0] * x[n];
  for (size_t k = 0; k < S; ++k) {
    u = lfilter({num[3 * k], num[3 * k + 1], num[3 * k + 2]}, {1, den[2 * k], den[2 * k + 1]}, u);
    for (auto &v : u) v *= g[k + 1];
  }
  return u;
}

std::vector<Case> cases() {
  const std::vector<int64_t> h5{1, -2, 3, 1, -1}, h6{2, -1, 1, 3, 0, -2};
  const std::vector<int64_t> b{1, 2, -1}, a{1, -1, 1}, b4{2, 0, 1, -1}, a2{1, 1};
  const std::vector<int64_t> k3{1, -1, 1};
  const std::vector<int64_t> sosNum{1, 2, 1, 2, -1, 0}, sosDen{-1, 1, 1, 0}, g{1, 2, -1};
  std::vector<Case> v;
  for (auto [name, h] : {std::pair{"FIR DF N=5", h5}, std::pair{"FIR DF N=1", std::vector<int64_t>{3}}}) {
    v.push_back({name,
                 [h](Rig &r) {
                   const int N = static_cast<int>(h.size());
                   return std::make_unique<FilterFixptFIRDFYFcnCache>(
                       r.in(), r.coefficients(h, "Numerator coefficients"), r.states(kChannels * N),
                       r.out(), r.acc(), N, kShape, r.circBuffIdx);
                 },
                 [h](const auto &x) { return fir(h, x); }});
  }
  v.push_back({"FIR TDF N=6",
               [h6](Rig &r) {
                 return std::make_unique<FilterFixptFIRTDFYFcnCache>(
                     r.in(), r.coefficients(h6, "Numerator coefficients"), r.states(kChannels * 6),
                     r.out(), r.acc(), 6, kShape);
               },
               [h6](const auto &x) { return fir(h6, x); }});
  for (int structure : {7, 8}) {
    for (const auto &h : {h5, h6, std::vector<int64_t>{2, 3}, std::vector<int64_t>{4}}) {
      const bool anti = structure == 8;
      const int N = static_cast<int>(h.size());
      static std::vector<std::string> names;
      names.push_back(std::string(anti ? "FIR antisymmetric N=" : "FIR symmetric N=") +
                      std::to_string(N));
      v.push_back({names.back().c_str(),
                   [h, N, structure](Rig &r) {
                     return std::make_unique<FilterFixptFIRDFSymYFcnCache>(
                         r.in(), r.coefficients(h, "Numerator coefficients"),
                         r.states(kChannels * std::max(N - 1, 1)), r.out(),
                         Rig::value({41, 15}, "Tap sum"), r.acc(), kFrame, kChannels, N,
                         r.circBuffIdx, structure);
                   },
                   [h, anti, N](const auto &x) { return fir(N == 1 ? h : mirrored(h, anti), x); }});
    }
  }
  v.push_back({"all-pole DF",
               [a](Rig &r) {
                 return std::make_unique<FilterFixptAllPoleDFYFcnCache>(
                     r.in(), r.coefficients(a, "Denominator coefficients"), r.states(kChannels * 3),
                     r.out(), r.acc(), 3, kShape, 3, r.circBuffIdx);
               },
               [a](const auto &x) { return lfilter({1}, a, x); }});
  v.push_back({"all-pole TDF",
               [a](Rig &r) {
                 return std::make_unique<FilterFixptAllPoleTDFYFcnCache>(
                     r.in(), r.coefficients(a, "Denominator coefficients"), r.states(kChannels * 3),
                     r.out(), r.acc(), 3, kShape, 3);
               },
               [a](const auto &x) { return lfilter({1}, a, x); }});
  for (bool allPole : {false, true}) {
    v.push_back({allPole ? "autoregressive lattice" : "moving-average lattice",
                 [k3, allPole](Rig &r) {
                   return std::make_unique<FilterFixptLatticeYFcnCache>(
                       r.in(), r.coefficients(k3, "Numerator coefficients"),
                       r.states(kChannels * 3), r.out(), Rig::value(kAcc, "Accumulator", 2),
                       kFrame, kChannels, 3, allPole, true);
                 },
                 [k3, allPole](const auto &x) {
                   return allPole ? lfilter({1}, stepUp(k3), x) : fir(stepUp(k3), x);
                 }});
  }
  auto iirRef = [](std::vector<int64_t> bb, std::vector<int64_t> aa) {
    return [bb, aa](const std::vector<int64_t> &x) { return lfilter(bb, aa, x); };
  };
  // Numerator longer, then denominator longer, for the forms that treat the tails apart.
  for (auto [bb, aa] : {std::pair{b, a}, std::pair{b4, a2}, std::pair{a2, b4}}) {
    const int Nb = static_cast<int>(bb.size()), Na = static_cast<int>(aa.size());
    const std::string lengths = " Nb=" + std::to_string(Nb) + " Na=" + std::to_string(Na);
    static std::vector<std::string> names;
    names.push_back("IIR DF1" + lengths);
    v.push_back({names.back().c_str(),
                 [=](Rig &r) {
                   return std::make_unique<FilterFixptIIRDF1YFcnCache>(
                       r.in(), r.coefficients(bb, "Numerator coefficients"),
                       r.coefficients(aa, "Denominator coefficients"),
                       r.states(kChannels * (Nb - 1), "Input state"),
                       r.states(kChannels * (Na - 1), "Output state"), r.out(), r.acc(), r.acc(),
                       kShape, Nb, Na, r.circBuffIdx);
                 },
                 iirRef(bb, aa)});
    names.push_back("IIR DF1T" + lengths);
    v.push_back({names.back().c_str(),
                 [=](Rig &r) {
                   return std::make_unique<FilterFixptIIRDF1TYFcnCache>(
                       r.in(), r.coefficients(bb, "Numerator coefficients"),
                       r.coefficients(aa, "Denominator coefficients"), r.states(kChannels * Nb),
                       r.states(kChannels * Na), r.out(), Rig::value(kState, "Multiplicand"),
                       r.acc(), r.acc(), kShape, Nb, Na);
                 },
                 iirRef(bb, aa)});
    const int W = std::max(Nb, Na);
    names.push_back("IIR DF2" + lengths);
    v.push_back({names.back().c_str(),
                 [=](Rig &r) {
                   return std::make_unique<FilterFixptIIRDF2YFcnCache>(
                       r.in(), r.coefficients(bb, "Numerator coefficients"),
                       r.coefficients(aa, "Denominator coefficients"), r.states(kChannels * W),
                       r.out(), r.acc(), r.acc(), W, kShape, Nb, Na, r.circBuffIdx);
                 },
                 iirRef(bb, aa)});
    names.push_back("IIR DF2T" + lengths);
    v.push_back({names.back().c_str(),
                 [=](Rig &r) {
                   return std::make_unique<FilterFixptIIRDF2TYFcnCache>(
                       r.in(), r.coefficients(bb, "Numerator coefficients"),
                       r.coefficients(aa, "Denominator coefficients"), r.states(kChannels * W),
                       r.out(), r.acc(), r.acc(), W, kShape, Nb, Na);
                 },
                 iirRef(bb, aa)});
  }
  const SosShape sosShape{2, kFrame, kChannels};
  auto sosRef = [=](const std::vector<int64_t> &x) { return sos(sosNum, sosDen, g, x); };
  auto sosCoeffs = [=](Rig &r) {
    return std::make_tuple(r.coefficients(sosNum, "Numerator coefficients"),
                           r.coefficients(sosDen, "Denominator coefficients"),
                           r.coefficients(g, "Scale values"));
  };
  auto io = [] { return std::make_pair(Rig::value(kState, "Section input"), Rig::value(kState, "Section output")); };
  v.push_back({"SOS DF1",
               [=](Rig &r) {
                 auto [n, d, s] = sosCoeffs(r);
                 auto [u, w] = io();
                 return std::make_unique<FilterFixptSOSDF1YFcnCache>(
                     r.in(), std::move(n), std::move(d), std::move(s), r.states(8, "Input state"),
                     r.states(8, "Output state"), r.out(), std::move(u), std::move(w), r.acc(),
                     r.acc(), sosShape);
               },
               sosRef});
  v.push_back({"SOS DF1T",
               [=](Rig &r) {
                 auto [n, d, s] = sosCoeffs(r);
                 auto [u, w] = io();
                 return std::make_unique<FilterFixptSOSDF1TYFcnCache>(
                     r.in(), std::move(n), std::move(d), std::move(s), r.states(8), r.states(8),
                     r.out(), Rig::value(kState, "Multiplicand"), std::move(u), std::move(w),
                     r.acc(), r.acc(), sosShape);
               },
               sosRef});
  v.push_back({"SOS DF2",
               [=](Rig &r) {
                 auto [n, d, s] = sosCoeffs(r);
                 auto [u, w] = io();
                 return std::make_unique<FilterFixptSOSDF2YFcnCache>(
                     r.in(), std::move(n), std::move(d), std::move(s), r.states(8), r.out(),
                     std::move(u), std::move(w), Rig::value(kState, "State"), r.acc(), r.acc(),
                     sosShape);
               },
               sosRef});
  v.push_back({"SOS DF2T",
               [=](Rig &r) {
                 auto [n, d, s] = sosCoeffs(r);
                 auto [u, w] = io();
                 return std::make_unique<FilterFixptSOSDF2TYFcnCache>(
                     r.in(), std::move(n), std::move(d), std::move(s), r.states(8), r.out(),
                     std::move(u), std::move(w), r.acc(), r.acc(), sosShape);
               },
               sosRef});
  return v;
}

TEST(FixptCachesExact, EveryStructureMatchesTheIntegerFilter) {
  for (const Case &c : cases()) {
    SCOPED_TRACE(c.name);
    Rig rig;
    auto cache = c.make(rig);
    const auto y = rig.run(*cache);
    for (int ch = 0; ch < kChannels; ++ch) {
      std::vector<int64_t> x;
      for (int j = 0; j < kSamples; ++j) x.push_back(inputSample(ch, j));
      // Input stored integers times whole-number coefficients stay on the input's grid.
      EXPECT_EQ(y[ch], c.reference(x)) << "channel " << ch;
    }
  }
}

// With one coefficient set per sample, sample j of every channel uses set j.
TEST(FixptCachesExact, PerSampleCoefficientSets) {
  const std::vector<std::vector<int64_t>> firSets{{1, 2}, {-1, 3}, {2, 0}};
  const std::vector<std::vector<int64_t>> numSets{{1, 1, 2}, {2, -1, 0}, {1, 0, 1}};
  const std::vector<std::vector<int64_t>> denSets{{1, 1}, {1, -1}, {1, 0}};
  auto flat = [](const std::vector<std::vector<int64_t>> &sets) {
    std::vector<int64_t> f;
    for (const auto &s : sets) f.insert(f.end(), s.begin(), s.end());
    return f;
  };
  // Per-sample references. The direct-form FIR weighs the delayed inputs with the set of the
  // output's sample; the transposed IIR forms each product when its operand enters, so the
  // delayed multiplicand w(n - m) meets the coefficients of sample n - m:
  //   w(n) = x(n) - sum a_m(n - m) w(n - m),  y(n) = sum b_m(n - m) w(n - m).
  auto set = [](size_t n) { return n % kFrame; };
  auto reference = [&](const std::vector<int64_t> &x, bool iir) {
    std::vector<int64_t> y(x.size(), 0), w(x.size(), 0);
    for (size_t n = 0; n < x.size(); ++n) {
      if (!iir) {
        for (size_t m = 0; m < firSets[set(n)].size() && m <= n; ++m)
          y[n] += firSets[set(n)][m] * x[n - m];
        continue;
      }
      w[n] = x[n];
      for (size_t m = 1; m < 2 && m <= n; ++m) w[n] -= denSets[set(n - m)][m] * w[n - m];
      for (size_t m = 0; m < 3 && m <= n; ++m) y[n] += numSets[set(n - m)][m] * w[n - m];
    }
    return y;
  };
  const FrameShape perSample{kFrame, kChannels, false};
  for (bool iir : {false, true}) {
    SCOPED_TRACE(iir ? "IIR DF1T, Nb=3 Na=2" : "FIR DF");
    Rig r;
    std::unique_ptr<DSPYFcnCache> cache;
    if (iir)
      cache = std::make_unique<FilterFixptIIRDF1TYFcnCache>(
          r.in(), r.coefficients(flat(numSets), "Numerator coefficients"),
          r.coefficients(flat(denSets), "Denominator coefficients"), r.states(kChannels * 3),
          r.states(kChannels * 2), r.out(), Rig::value(kState, "Multiplicand"), r.acc(), r.acc(),
          perSample, 3, 2);
    else
      cache = std::make_unique<FilterFixptFIRDFYFcnCache>(
          r.in(), r.coefficients(flat(firSets), "Numerator coefficients"), r.states(kChannels * 2),
          r.out(), r.acc(), 2, perSample, r.circBuffIdx);
    const auto y = r.run(*cache);
    for (int ch = 0; ch < kChannels; ++ch) {
      std::vector<int64_t> x;
      for (int j = 0; j < kSamples; ++j) x.push_back(inputSample(ch, j));
      EXPECT_EQ(y[ch], reference(x, iir)) << "channel " << ch;
    }
  }
}

// The folded FIR picks its kernel from the length and the structure.
TEST(FixptCachesExact, SymmetricKernelChoice) {
  using K = FilterFixptFIRDFSymYFcnCache::Kernel;
  const struct {
    int n, structure;
    K kind;
  } table[] = {{1, 7, K::Gain},          {1, 8, K::Gain},
               {5, 7, K::SymmetricOdd},  {4, 7, K::SymmetricEven},
               {5, 8, K::AntisymmetricOdd}, {6, 8, K::AntisymmetricEven}};
  for (const auto &t : table) {
    Rig r;
    FilterFixptFIRDFSymYFcnCache cache(r.in(), r.coefficients(std::vector<int64_t>(t.n, 1), "N"),
                                       r.states(kChannels * t.n), r.out(),
                                       Rig::value(kState, "Tap sum"), r.acc(), kFrame, kChannels,
                                       t.n, r.circBuffIdx, t.structure);
    EXPECT_EQ(cache.kernelKind(), t.kind) << "N=" << t.n << " structure " << t.structure;
  }
}

}  // namespace
}  // namespace dffixpt_test
