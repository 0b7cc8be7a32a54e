// The integer kernels of the caches with complex data or complex coefficients against the
// caches' Fixpt operators: for each structure, complex data with complex coefficients, real data
// with complex coefficients and complex data with real coefficients; random types (word lengths
// up to 64, fraction lengths past both ends, signed and unsigned), every rounding and overflow
// mode, extreme values now and then, several channels, per-sample coefficient sets, three calls.
// Each cache is built twice over equal buffers, one run on its kernel and one on the exact path;
// outputs, states, positions and the saved min/max logs must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fixpt_fir_caches.h"
#include "fixpt_iir_caches.h"
#include "fixpt_sos_caches.h"

namespace {

using namespace digitalfilter::fixpt;
using DSPFixpt::DSPDataAttributesHandle;
using DSPFixpt::FixptFactory;

struct Types {
  fxp_type in, coef, coef2, state, state2, out, prod, prod2, acc, acc2, io;
  int rounding, overflow;
};

class Random {
 public:
  explicit Random(uint64_t seed) : rng_(seed) {}
  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // Mostly types the 64-bit plans take, now and then one up to 64 bits (the exact path then).
  fxp_type type(int maxWl, bool allowUnsigned = true) {
    const int wl = uniform(0, 9) == 0 ? uniform(2, 64) : uniform(2, maxWl);
    return fxp_make_type(wl, uniform(-4, wl + 4), allowUnsigned ? uniform(0, 3) != 0 : 1);
  }
  // Stored integers of t within int64 (an unsigned 64-bit type up to 2^63 - 1).
  int64_t stored(fxp_type t) {
    const fxp_s128 top = fxp_max_stored(t);
    const int64_t lo = static_cast<int64_t>(fxp_min_stored(t)),
                  hi = top > INT64_MAX ? INT64_MAX : static_cast<int64_t>(top);
    switch (uniform(0, 7)) {
      case 0: return lo;
      case 1: return hi;
      default: return std::uniform_int_distribution<int64_t>(lo, hi)(rng_);
    }
  }
  Types types() {
    Types t;
    t.in = type(20);
    t.coef = type(18);
    t.coef2 = type(18);
    t.state = type(24);
    t.state2 = type(24);
    t.out = type(20);
    t.io = type(20);
    t.prod = type(44, false);
    t.prod2 = type(44, false);
    t.acc = type(48, false);
    t.acc2 = type(48, false);
    t.rounding = uniform(0, 7);  // 7: an unknown code, which acts as floor
    t.overflow = uniform(0, 2);  // 2: an unknown code, which saturates
    return t;
  }

 private:
  std::mt19937_64 rng_;
};

// Which values are complex: the data (input), the coefficients, and what follows from them.
struct Cplx {
  bool data, coef;
  bool out() const { return data || coef; }
};

struct Store {
  fxp_type type;
  int count;
  std::vector<unsigned char> bytes;
  Store(fxp_type t, int n)
      : type(t), count(n), bytes(static_cast<size_t>(fxp_container_bytes(t.wl)) * n + 16) {}
  int64_t get(int i) const {
    return static_cast<int64_t>(fxp_load_stored(bytes.data(), i, type.wl, type.is_signed));
  }
  void set(int i, int64_t v) { fxp_store_stored(bytes.data(), i, type.wl, type.is_signed, v); }
};

// One cache over its own stores; the same seed gives the same contents. Values are the left
// operand of products in the product type `prod` and accumulator type `acc` given with them.
struct Rig {
  Types t;
  std::vector<std::unique_ptr<Store>> stores;
  int32_t position[2] = {0, 0};

  DSPDataAttributesHandle attrs(fxp_type own, fxp_type prod, fxp_type acc, const char *label,
                                bool complex) const {
    return DSPDataAttributesHandle(
        static_cast<unsigned>(own.wl), own.fl, static_cast<unsigned>(acc.wl), acc.fl,
        static_cast<unsigned>(prod.wl), prod.fl, nullptr, t.overflow, t.rounding, complex,
        own.is_signed != 0, label, "Product output", "Accumulator", 2, true);
  }
  FixptPtr view(fxp_type own, int count, const char *label, Random &r, bool complex,
                fxp_type prod, fxp_type acc) {
    const int slots = complex ? 2 * count : count;
    stores.push_back(std::make_unique<Store>(own, slots));
    for (int i = 0; i < slots; ++i) stores.back()->set(i, r.stored(own));
    return FixptPtr(FixptFactory::createFixpt(attrs(own, prod, acc, label, complex),
                                              static_cast<void *>(stores.back()->bytes.data()),
                                              count));
  }
  FixptPtr view(fxp_type own, int count, const char *label, Random &r, bool complex) {
    return view(own, count, label, r, complex, t.prod, t.acc);
  }
  FixptPtr scratch(fxp_type own, const char *label, bool complex) {
    return FixptPtr(
        FixptFactory::createFixpt(attrs(own, t.prod, t.acc, label, complex), 1, 0));
  }
  std::vector<int64_t> contents() const {
    std::vector<int64_t> all;
    for (const auto &s : stores)
      for (int i = 0; i < s->count; ++i) all.push_back(s->get(i));
    all.push_back(position[0]);
    all.push_back(position[1]);
    return all;
  }
};

struct Dims {
  int channels, frame, taps, numLength, denLength, sections;
  bool singleSet;
};

using Maker =
    std::function<std::unique_ptr<FixptFilterCache>(Rig &, Random &, const Dims &, Cplx)>;

struct Structure {
  const char *name;
  Maker make;
};

FrameShape shapeOf(const Dims &d) { return {d.frame, d.channels, d.singleSet}; }

std::vector<Structure> structures() {
  std::vector<Structure> v;
  v.push_back({"FIR direct form", [](Rig &g, Random &r, const Dims &d, Cplx x) {
                 const Types &t = g.t;
                 const int N = d.taps, C = d.channels, L = d.frame;
                 auto in = g.view(t.in, C * L, "Input", r, x.data);
                 auto h = g.view(t.coef, d.singleSet ? N : N * L, "Numerator coefficients", r,
                                 x.coef);
                 auto s = g.view(t.in, C * N, "State", r, x.data);
                 auto out = g.view(t.out, C * L, "Output", r, x.out());
                 g.position[0] = r.uniform(0, std::max(N - 2, 0));
                 return std::make_unique<FilterFixptFIRDFYFcnCache>(
                     std::move(in), std::move(h), std::move(s), std::move(out),
                     g.scratch(t.acc, "Accumulator", x.out()), N, shapeOf(d), g.position);
               }});
  v.push_back({"FIR transposed", [](Rig &g, Random &r, const Dims &d, Cplx x) {
                 const Types &t = g.t;
                 const int N = d.taps, C = d.channels, L = d.frame;
                 auto in = g.view(t.in, C * L, "Input", r, x.data);
                 auto h = g.view(t.coef, d.singleSet ? N : N * L, "Numerator coefficients", r,
                                 x.coef);
                 auto s = g.view(t.state, C * N, "State", r, x.out());
                 auto out = g.view(t.out, C * L, "Output", r, x.out());
                 return std::make_unique<FilterFixptFIRTDFYFcnCache>(
                     std::move(in), std::move(h), std::move(s), std::move(out),
                     g.scratch(t.acc, "Accumulator", x.out()), N, shapeOf(d));
               }});
  // Symmetric (7) and antisymmetric (8) folded FIR, odd and even tap counts, a single tap as gain;
  // the tap sum and the states have the input's complexity.
  for (int structure : {7, 8}) {
    v.push_back({structure == 7 ? "symmetric FIR" : "antisymmetric FIR",
                 [=](Rig &g, Random &r, const Dims &d, Cplx x) {
                   const Types &t = g.t;
                   const int N = d.taps, C = d.channels, L = d.frame, order = N - 1;
                   auto in = g.view(t.in, C * L, "Input", r, x.data);
                   auto h = g.view(t.coef, N, "Numerator coefficients", r, x.coef);
                   auto s = g.view(t.in, std::max(C * order, 1), "State", r, x.data);
                   auto out = g.view(t.out, C * L, "Output", r, x.out());
                   g.position[0] = r.uniform(0, std::max(order - 1, 0));
                   return std::make_unique<FilterFixptFIRDFSymYFcnCache>(
                       std::move(in), std::move(h), std::move(s), std::move(out),
                       g.scratch(t.state, "Tap sum", x.data),
                       g.scratch(t.acc, "Accumulator", x.out()), L, C, N, g.position, structure);
                 }});
  }
  // Lattices: the states, their scratch and the accumulators have the output's complexity.
  for (bool allPole : {false, true}) {
    v.push_back({allPole ? "all-pole lattice" : "FIR lattice",
                 [=](Rig &g, Random &r, const Dims &d, Cplx x) {
                   const Types &t = g.t;
                   const int K = d.taps, C = d.channels, L = d.frame;
                   auto in = g.view(t.in, C * L, "Input", r, x.data);
                   auto k = g.view(t.coef, d.singleSet ? K : K * L, "Numerator coefficients", r,
                                   x.coef);
                   auto s = g.view(t.state, C * K, "State", r, x.out());
                   auto out = g.view(t.out, C * L, "Output", r, x.out());
                   FixptPtr accs(FixptFactory::createFixpt(
                       g.attrs(t.acc, t.prod, t.acc, "Accumulator", x.out()), 2, 0));
                   return std::make_unique<FilterFixptLatticeYFcnCache>(
                       std::move(in), std::move(k), std::move(s), std::move(out), std::move(accs),
                       L, C, K, allPole, d.singleSet);
                 }});
  }
  for (bool transposed : {false, true}) {
    v.push_back({transposed ? "all-pole transposed" : "all-pole direct form",
                 [=](Rig &g, Random &r, const Dims &d,
                     Cplx x) -> std::unique_ptr<FixptFilterCache> {
                   const Types &t = g.t;
                   const int N = d.taps, C = d.channels, L = d.frame;
                   auto in = g.view(t.in, C * L, "Input", r, x.data);
                   auto h = g.view(t.coef, d.singleSet ? N : N * L, "Denominator coefficients", r,
                                   x.coef);
                   // The direct form's line holds outputs as stored.
                   auto s = g.view(transposed ? t.state : t.out, C * N, "State", r, x.out());
                   auto out = g.view(t.out, C * L, "Output", r, x.out());
                   auto acc = g.scratch(t.acc, "Accumulator", x.out());
                   if (transposed)
                     return std::make_unique<FilterFixptAllPoleTDFYFcnCache>(
                         std::move(in), std::move(h), std::move(s), std::move(out),
                         std::move(acc), N, shapeOf(d), N);
                   g.position[0] = r.uniform(0, std::max(N - 2, 0));
                   return std::make_unique<FilterFixptAllPoleDFYFcnCache>(
                       std::move(in), std::move(h), std::move(s), std::move(out), std::move(acc),
                       N, shapeOf(d), N, g.position);
                 }});
  }
  // The numerator's products and sums take prod and acc, the denominator's prod2 and acc2.
  struct NumDen {
    FixptPtr in, b, a, out;
  };
  auto numDen = [](Rig &g, Random &r, const Dims &d, Cplx x, int Nb, int Na) {
    const Types &t = g.t;
    const int C = d.channels, L = d.frame, sets = d.singleSet ? 1 : L;
    NumDen p;
    p.in = g.view(t.in, C * L, "Input", r, x.data);
    p.b = g.view(t.coef, Nb * sets, "Numerator coefficients", r, x.coef);
    p.a = g.view(t.coef2, Na * sets, "Denominator coefficients", r, x.coef, t.prod2, t.acc2);
    p.out = g.view(t.out, C * L, "Output", r, x.out());
    return p;
  };
  v.push_back({"IIR direct form I", [=](Rig &g, Random &r, const Dims &d, Cplx x) {
                 const Types &t = g.t;
                 const int Nb = std::max(d.numLength, 2), Na = std::max(d.denLength, 2);
                 NumDen p = numDen(g, r, d, x, Nb, Na);
                 auto xs = g.view(t.in, d.channels * (Nb - 1), "Input state", r, x.data);
                 auto ys = g.view(t.out, d.channels * (Na - 1), "Output state", r, x.out());
                 g.position[0] = r.uniform(0, Nb - 2);
                 g.position[1] = r.uniform(0, Na - 2);
                 return std::make_unique<FilterFixptIIRDF1YFcnCache>(
                     std::move(p.in), std::move(p.b), std::move(p.a), std::move(xs),
                     std::move(ys), std::move(p.out), g.scratch(t.acc, "Accumulator", x.out()),
                     g.scratch(t.acc2, "Accumulator", x.out()), shapeOf(d), Nb, Na, g.position);
               }});
  v.push_back({"IIR direct form I transposed", [=](Rig &g, Random &r, const Dims &d, Cplx x) {
                 const Types &t = g.t;
                 const int Nb = d.numLength, Na = d.denLength;
                 NumDen p = numDen(g, r, d, x, Nb, Na);
                 auto ns = g.view(t.state, d.channels * Nb, "State", r, x.out());
                 auto ds = g.view(t.state2, d.channels * Na, "State", r, x.out());
                 return std::make_unique<FilterFixptIIRDF1TYFcnCache>(
                     std::move(p.in), std::move(p.b), std::move(p.a), std::move(ns),
                     std::move(ds), std::move(p.out), g.scratch(t.io, "Multiplicand", x.out()),
                     g.scratch(t.acc, "Accumulator", x.out()),
                     g.scratch(t.acc2, "Accumulator", x.out()), shapeOf(d), Nb, Na);
               }});
  for (bool transposed : {false, true}) {
    v.push_back({transposed ? "IIR direct form II transposed" : "IIR direct form II",
                 [=](Rig &g, Random &r, const Dims &d,
                     Cplx x) -> std::unique_ptr<FixptFilterCache> {
                   const Types &t = g.t;
                   const int Nb = d.numLength, Na = d.denLength, W = std::max(Nb, Na);
                   NumDen p = numDen(g, r, d, x, Nb, Na);
                   auto s = g.view(t.state, d.channels * W, "State", r, x.out());
                   auto numAcc = g.scratch(t.acc, "Accumulator", x.out());
                   auto denAcc = g.scratch(t.acc2, "Accumulator", x.out());
                   if (transposed)
                     return std::make_unique<FilterFixptIIRDF2TYFcnCache>(
                         std::move(p.in), std::move(p.b), std::move(p.a), std::move(s),
                         std::move(p.out), std::move(numAcc), std::move(denAcc), W, shapeOf(d),
                         Nb, Na);
                   g.position[0] = r.uniform(0, W - 1);
                   return std::make_unique<FilterFixptIIRDF2YFcnCache>(
                       std::move(p.in), std::move(p.b), std::move(p.a), std::move(s),
                       std::move(p.out), std::move(numAcc), std::move(denAcc), W, shapeOf(d), Nb,
                       Na, g.position);
                 }});
  }
  // Sections: one coefficient set; the scale values are complex now and then with complex
  // coefficients.
  for (int form = 0; form < 4; ++form) {
    const char *names[] = {"sections direct form I", "sections direct form I transposed",
                           "sections direct form II", "sections direct form II transposed"};
    v.push_back({names[form], [=](Rig &g, Random &r, const Dims &d,
                                  Cplx x) -> std::unique_ptr<FixptFilterCache> {
                   const Types &t = g.t;
                   const int S = d.sections, C = d.channels, L = d.frame, n = 2 * C * S;
                   const bool cx = x.out();
                   auto in = g.view(t.in, C * L, "Input", r, x.data);
                   auto num = g.view(t.coef, 3 * S, "Numerator coefficients", r, x.coef);
                   auto den = g.view(t.coef2, 2 * S, "Denominator coefficients", r, x.coef,
                                     t.prod2, t.acc2);
                   auto gain = g.view(t.coef, S + 1, "Scale values", r,
                                      x.coef && r.uniform(0, 1) == 1);
                   auto out = g.view(t.io, C * L, "Output", r, cx);
                   auto u = g.scratch(t.io, "Section input", cx);
                   auto v = g.scratch(t.io, "Section output", cx);
                   auto numAcc = g.scratch(t.acc, "Accumulator", cx);
                   auto denAcc = g.scratch(t.acc2, "Accumulator", cx);
                   const SosShape shape{S, L, C};
                   switch (form) {
                     case 0: {
                       auto xs = g.view(t.io, n, "Input state", r, cx);
                       auto ys = g.view(t.io, n, "Output state", r, cx);
                       return std::make_unique<FilterFixptSOSDF1YFcnCache>(
                           std::move(in), std::move(num), std::move(den), std::move(gain),
                           std::move(xs), std::move(ys), std::move(out), std::move(u),
                           std::move(v), std::move(numAcc), std::move(denAcc), shape);
                     }
                     case 1: {
                       auto ns = g.view(t.state, n, "State", r, cx);
                       auto ds = g.view(t.state2, n, "State", r, cx);
                       return std::make_unique<FilterFixptSOSDF1TYFcnCache>(
                           std::move(in), std::move(num), std::move(den), std::move(gain),
                           std::move(ns), std::move(ds), std::move(out),
                           g.scratch(t.state, "Multiplicand", cx), std::move(u), std::move(v),
                           std::move(numAcc), std::move(denAcc), shape);
                     }
                     case 2: {
                       auto s = g.view(t.state, n, "State", r, cx);
                       return std::make_unique<FilterFixptSOSDF2YFcnCache>(
                           std::move(in), std::move(num), std::move(den), std::move(gain),
                           std::move(s), std::move(out), std::move(u), std::move(v),
                           g.scratch(t.state, "State", cx), std::move(numAcc), std::move(denAcc),
                           shape);
                     }
                     default: {
                       auto s = g.view(t.state, n, "State", r, cx);
                       return std::make_unique<FilterFixptSOSDF2TYFcnCache>(
                           std::move(in), std::move(num), std::move(den), std::move(gain),
                           std::move(s), std::move(out), std::move(u), std::move(v),
                           std::move(numAcc), std::move(denAcc), shape);
                     }
                   }
                 }});
  }
  return v;
}

std::string describe(const Types &t) {
  auto one = [](fxp_type x) {
    return std::string(x.is_signed ? "s" : "u") + std::to_string(x.wl) + "," + std::to_string(x.fl);
  };
  return "in " + one(t.in) + " coef " + one(t.coef) + "/" + one(t.coef2) + " state " +
         one(t.state) + "/" + one(t.state2) + " out " + one(t.out) + " prod " + one(t.prod) + "/" +
         one(t.prod2) + " acc " + one(t.acc) + "/" + one(t.acc2) + " io " + one(t.io) +
         " rounding " + std::to_string(t.rounding) + " overflow " + std::to_string(t.overflow);
}

struct Outcome {
  std::vector<int64_t> contents;
  std::vector<fixpt::SavedLog> logs;
  bool fast;
};

Outcome runOnce(const Structure &s, const Types &t, const Dims &d, Cplx x, unsigned seed,
                bool kernels, const std::string &path) {
  DSPFixpt::fast::kernelsEnabled() = kernels;
  Outcome o;
  {
    fixpt::MinMaxLogs::CurrentBlock block(path);
    Random r(seed);
    Rig g{t, {}, {0, 0}};
    auto cache = s.make(g, r, d, x);
    o.fast = cache->hasFastKernel();
    for (int call = 0; call < 3; ++call) {
      Store &in = *g.stores.front();
      for (int i = 0; i < in.count; ++i) in.set(i, r.stored(in.type));
      cache->run();
    }
    o.contents = g.contents();
    cache.reset();
  }
  o.logs = fixpt::MinMaxLogs::forBlock(path);
  DSPFixpt::fast::kernelsEnabled() = true;
  return o;
}

const std::vector<Structure> &allStructures() {
  static const std::vector<Structure> v = structures();
  return v;
}

class FixptComplexKernels : public ::testing::TestWithParam<size_t> {};

TEST_P(FixptComplexKernels, MatchTheExactPathWithTheirLogs) {
  const Structure &s = allStructures()[GetParam()];
  fixpt::MinMaxLogs::clear();
  Random pick(20261218 + GetParam());
  int trial = 0;
  const Cplx cases[] = {{true, true}, {false, true}, {true, false}};
  {
    for (const Cplx x : cases) {
      int fastRuns = 0;
      for (int i = 0; i < 120; ++i, ++trial) {
        const Types t = pick.types();
        const Dims d{pick.uniform(1, 3), pick.uniform(1, 13), pick.uniform(1, 9),
                     pick.uniform(1, 5), pick.uniform(1, 5),  pick.uniform(1, 3),
                     pick.uniform(0, 3) != 0};
        const unsigned seed = static_cast<unsigned>(pick.uniform(0, 1 << 30));
        const std::string tag = std::to_string(trial);
        const Outcome fast = runOnce(s, t, d, x, seed, true, "fast" + tag);
        const Outcome exact = runOnce(s, t, d, x, seed, false, "exact" + tag);
        fastRuns += fast.fast;
        SCOPED_TRACE(std::string(s.name) + (x.data ? ", complex data" : ", real data") +
                     (x.coef ? ", complex coefficients" : ", real coefficients") + " trial " +
                     tag + ": " + describe(t) + " channels " + std::to_string(d.channels) +
                     " frame " + std::to_string(d.frame));
        ASSERT_EQ(fast.contents, exact.contents);
        ASSERT_EQ(fast.logs.size(), exact.logs.size());
        for (size_t k = 0; k < fast.logs.size(); ++k) {
          EXPECT_EQ(fast.logs[k].label, exact.logs[k].label);
          EXPECT_EQ(fast.logs[k].minimum, exact.logs[k].minimum) << fast.logs[k].label;
          EXPECT_EQ(fast.logs[k].maximum, exact.logs[k].maximum) << fast.logs[k].label;
          EXPECT_EQ(fast.logs[k].overflows, exact.logs[k].overflows) << fast.logs[k].label;
        }
      }
      // Most random type sets fit the plans: the comparison must have exercised the kernels.
      EXPECT_GT(fastRuns, 40) << s.name << (x.data ? " complex data" : " real data")
                              << (x.coef ? " complex coefficients" : "");
    }
  }
  fixpt::MinMaxLogs::clear();
}

INSTANTIATE_TEST_SUITE_P(Structures, FixptComplexKernels,
                         ::testing::Range<size_t>(0, allStructures().size()),
                         [](const ::testing::TestParamInfo<size_t> &info) {
                           std::string name = allStructures()[info.param].name;
                           for (char &ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
