// The integer kernels of the caches with complex data or complex coefficients against the
// caches' Fixpt operators: for each structure, complex data with complex coefficients, real data
// with complex coefficients and complex data with real coefficients; random types (word lengths
// up to 64, fraction lengths past both ends, signed and unsigned), every rounding and overflow
// mode, extreme values now and then, several channels, per-sample coefficient sets, three calls.
// Each cache is built twice over equal buffers, one run on its kernel and one on the exact path;
// outputs, states, positions and the saved min/max logs must agree.
#include <gtest/gtest.h>

#include <algorithm>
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
  int64_t stored(fxp_type t) {
    const int64_t lo = static_cast<int64_t>(fxp_min_stored(t)),
                  hi = static_cast<int64_t>(fxp_max_stored(t));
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

TEST(FixptComplexKernels, MatchTheExactPathWithTheirLogs) {
  fixpt::MinMaxLogs::clear();
  Random pick(20261218);
  int trial = 0;
  const Cplx cases[] = {{true, true}, {false, true}, {true, false}};
  for (const Structure &s : structures()) {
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

}  // namespace
