// The caches' integer kernels against their Fixpt operators: random types
// (signed and unsigned, fraction lengths below zero and beyond the word
// length), every rounding and overflow mode, random stored integers, several
// channels, frame lengths that leave partial vector blocks, per sample
// coefficient sets, three calls. Each cache is built twice over equal buffers,
// one run on its kernel and one on the exact path; outputs, states, delay-line
// positions and the saved min/max logs must agree.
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
#include "kernels/vector_target.h"

namespace {

using namespace digitalfilter::fixpt;
using DSPFixpt::DSPDataAttributesHandle;
using DSPFixpt::FixptFactory;

struct Types {
  fxp_type in, coef, state, state2, out, prod, acc, acc2, io;
  int rounding, overflow;
};

class Random {
 public:
  explicit Random(unsigned seed) : rng_(seed) {}
  int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  fxp_type type(int minWl, int maxWl, bool allowUnsigned = true) {
    const int wl = uniform(minWl, maxWl);
    return fxp_make_type(wl, uniform(-4, wl + 4), allowUnsigned ? uniform(0, 3) != 0 : 1);
  }
  fxp_s128 stored(fxp_type t) {
    // Extremes now and then, so that saturation and wrapping happen.
    switch (uniform(0, 7)) {
      case 0:
        return fxp_min_stored(t);
      case 1:
        return fxp_max_stored(t);
      default:
        if (t.wl > 63) {
          const fxp_u128 bits = (static_cast<fxp_u128>(rng_()) << 64) | rng_();
          return fxp_canonical(static_cast<fxp_s128>(bits), t);
        }
        return std::uniform_int_distribution<int64_t>(static_cast<int64_t>(fxp_min_stored(t)),
                                                      static_cast<int64_t>(fxp_max_stored(t)))(rng_);
    }
  }
  Types types() {
    Types t;
    t.in = type(2, 20);
    t.coef = type(2, 20);
    t.state = type(2, 24);
    t.state2 = type(2, 24);
    t.out = type(2, 20);
    t.io = type(2, 20);
    t.prod = type(2, 44, false);
    t.acc = type(2, 48, false);
    t.acc2 = fxp_make_type(t.acc.wl, uniform(-4, t.acc.wl + 4), 1);
    t.rounding = uniform(0, 7);  // 7: an unknown code, which acts as floor
    t.overflow = uniform(0, 2);  // 2: an unknown code, which saturates
    return t;
  }

 private:
  std::mt19937_64 rng_;
};

DSPDataAttributesHandle attrs(fxp_type own, fxp_type prod, fxp_type acc, const char *label,
                              const Types &t, bool complex = false) {
  return DSPDataAttributesHandle(
      static_cast<unsigned>(own.wl), own.fl, static_cast<unsigned>(acc.wl), acc.fl,
      static_cast<unsigned>(prod.wl), prod.fl, nullptr, t.overflow, t.rounding, complex,
      own.is_signed != 0, label, "Product output", "Accumulator", 2, true);
}

// Stored integers of one type, filled at random.
struct Store {
  fxp_type type;
  int count;
  std::vector<unsigned char> bytes;
  Store(fxp_type t, int n)
      : type(t), count(n), bytes(static_cast<size_t>(fxp_container_bytes(t.wl)) * n + 16) {}
  fxp_s128 get(int i) const { return fxp_load_stored(bytes.data(), i, type.wl, type.is_signed); }
  void set(int i, fxp_s128 v) { fxp_store_stored(bytes.data(), i, type.wl, type.is_signed, v); }
};

// One cache over its own stores; the same seed gives the same contents.
struct Rig {
  Types t;
  std::vector<std::unique_ptr<Store>> stores;
  int32_t position[2] = {0, 0};

  // A complex view holds two stored integers (real, imaginary) per element.
  FixptPtr view(fxp_type own, int count, const char *label, Random &r, fxp_type acc,
                bool complex = false) {
    const int slots = complex ? 2 * count : count;
    stores.push_back(std::make_unique<Store>(own, slots));
    for (int i = 0; i < slots; ++i) stores.back()->set(i, r.stored(own));
    return FixptPtr(FixptFactory::createFixpt(attrs(own, t.prod, acc, label, t, complex),
                                              static_cast<void *>(stores.back()->bytes.data()),
                                              count));
  }
  FixptPtr scratch(fxp_type own, const char *label, fxp_type acc, bool complex = false) {
    return FixptPtr(FixptFactory::createFixpt(attrs(own, t.prod, acc, label, t, complex), 1, 0));
  }
  std::vector<int64_t> contents() const {
    std::vector<int64_t> all;
    // Both words of every stored integer.
    for (const auto &s : stores)
      for (int i = 0; i < s->count; ++i) {
        all.push_back(static_cast<int64_t>(s->get(i)));
        all.push_back(static_cast<int64_t>(s->get(i) >> 64));
      }
    all.push_back(position[0]);
    all.push_back(position[1]);
    return all;
  }
};

struct Dims {
  int channels, frame, taps, numLength, denLength, sections;
  bool singleSet;
};

using Maker = std::function<std::unique_ptr<FixptFilterCache>(Rig &, Random &, const Dims &)>;

struct Structure {
  const char *name;
  Maker make;
};

std::vector<Structure> structures() {
  auto shape = [](const Dims &d) { return FrameShape{d.frame, d.channels, d.singleSet}; };
  std::vector<Structure> v;
  v.push_back({"FIR direct form", [=](Rig &g, Random &r, const Dims &d) {
                 const Types &t = g.t;
                 const int N = d.taps, C = d.channels, L = d.frame;
                 auto in = g.view(t.in, C * L, "Input", r, t.acc);
                 auto h =
                     g.view(t.coef, d.singleSet ? N : N * L, "Numerator coefficients", r, t.acc);
                 auto s = g.view(t.in, C * N, "State", r, t.acc);
                 auto out = g.view(t.out, C * L, "Output", r, t.acc);
                 g.position[0] = r.uniform(0, std::max(N - 2, 0));
                 return std::make_unique<FilterFixptFIRDFYFcnCache>(
                     std::move(in), std::move(h), std::move(s), std::move(out),
                     g.scratch(t.acc, "Accumulator", t.acc), N, shape(d), g.position);
               }});
  v.push_back({"FIR direct form, complex data", [=](Rig &g, Random &r, const Dims &d) {
                 const Types &t = g.t;
                 const int N = d.taps, C = d.channels, L = d.frame;
                 auto in = g.view(t.in, C * L, "Input", r, t.acc, true);
                 auto h =
                     g.view(t.coef, d.singleSet ? N : N * L, "Numerator coefficients", r, t.acc);
                 auto s = g.view(t.in, C * N, "State", r, t.acc, true);
                 auto out = g.view(t.out, C * L, "Output", r, t.acc, true);
                 g.position[0] = r.uniform(0, std::max(N - 2, 0));
                 return std::make_unique<FilterFixptFIRDFYFcnCache>(
                     std::move(in), std::move(h), std::move(s), std::move(out),
                     g.scratch(t.acc, "Accumulator", t.acc, true), N, shape(d), g.position);
               }});
  v.push_back({"FIR transposed", [=](Rig &g, Random &r, const Dims &d) {
                 const Types &t = g.t;
                 const int N = d.taps, C = d.channels, L = d.frame;
                 auto in = g.view(t.in, C * L, "Input", r, t.acc);
                 auto h =
                     g.view(t.coef, d.singleSet ? N : N * L, "Numerator coefficients", r, t.acc);
                 auto s = g.view(t.state, C * N, "State", r, t.acc);
                 auto out = g.view(t.out, C * L, "Output", r, t.acc);
                 return std::make_unique<FilterFixptFIRTDFYFcnCache>(
                     std::move(in), std::move(h), std::move(s), std::move(out),
                     g.scratch(t.acc, "Accumulator", t.acc), N, shape(d));
               }});
  v.push_back({"FIR transposed, complex data", [=](Rig &g, Random &r, const Dims &d) {
                 const Types &t = g.t;
                 const int N = d.taps, C = d.channels, L = d.frame;
                 auto in = g.view(t.in, C * L, "Input", r, t.acc, true);
                 auto h =
                     g.view(t.coef, d.singleSet ? N : N * L, "Numerator coefficients", r, t.acc);
                 auto s = g.view(t.state, C * N, "State", r, t.acc, true);
                 auto out = g.view(t.out, C * L, "Output", r, t.acc, true);
                 return std::make_unique<FilterFixptFIRTDFYFcnCache>(
                     std::move(in), std::move(h), std::move(s), std::move(out),
                     g.scratch(t.acc, "Accumulator", t.acc, true), N, shape(d));
               }});
  // Symmetric (7) and antisymmetric (8) folded FIR, odd and even tap counts, a single tap as gain.
  for (int structure : {7, 8}) {
    v.push_back({structure == 7 ? "symmetric FIR" : "antisymmetric FIR",
                 [=](Rig &g, Random &r, const Dims &d) {
                   const Types &t = g.t;
                   const int N = d.taps, C = d.channels, L = d.frame, order = N - 1;
                   auto in = g.view(t.in, C * L, "Input", r, t.acc);
                   auto h = g.view(t.coef, N, "Numerator coefficients", r, t.acc);
                   auto s = g.view(t.in, std::max(C * order, 1), "State", r, t.acc);
                   auto out = g.view(t.out, C * L, "Output", r, t.acc);
                   g.position[0] = r.uniform(0, std::max(order - 1, 0));
                   return std::make_unique<FilterFixptFIRDFSymYFcnCache>(
                       std::move(in), std::move(h), std::move(s), std::move(out),
                       g.scratch(t.state, "Tap sum", t.acc), g.scratch(t.acc, "Accumulator", t.acc),
                       L, C, N, g.position, structure);
                 }});
  }
  for (bool allPole : {false, true}) {
    v.push_back({allPole ? "all-pole lattice" : "FIR lattice", [=](Rig &g, Random &r, const Dims &d) {
                   const Types &t = g.t;
                   const int K = d.taps, C = d.channels, L = d.frame;
                   auto in = g.view(t.in, C * L, "Input", r, t.acc);
                   auto k = g.view(t.coef, d.singleSet ? K : K * L, "Numerator coefficients", r,
                                   t.acc);
                   auto s = g.view(t.state, C * K, "State", r, t.acc);
                   auto out = g.view(t.out, C * L, "Output", r, t.acc);
                   FixptPtr accs(
                       FixptFactory::createFixpt(attrs(t.acc, t.prod, t.acc, "Accumulator", t), 2, 0));
                   return std::make_unique<FilterFixptLatticeYFcnCache>(
                       std::move(in), std::move(k), std::move(s), std::move(out), std::move(accs), L,
                       C, K, allPole, d.singleSet);
                 }});
  }
  for (int kind = 0; kind < 4; ++kind) {
    const bool transposed = kind % 2 != 0, complex = kind >= 2;
    const char *names[] = {"all-pole direct form", "all-pole transposed",
                           "all-pole direct form, complex data",
                           "all-pole transposed, complex data"};
    v.push_back({names[kind],
                 [=](Rig &g, Random &r, const Dims &d) -> std::unique_ptr<FixptFilterCache> {
                   const Types &t = g.t;
                   const int N = d.taps, C = d.channels, L = d.frame;
                   auto in = g.view(t.in, C * L, "Input", r, t.acc, complex);
                   auto h = g.view(t.coef, d.singleSet ? N : N * L, "Denominator coefficients", r,
                                   t.acc);
                   auto s =
                       g.view(transposed ? t.state : t.out, C * N, "State", r, t.acc, complex);
                   auto out = g.view(t.out, C * L, "Output", r, t.acc, complex);
                   auto acc = g.scratch(t.acc, "Accumulator", t.acc, complex);
                   if (transposed)
                     return std::make_unique<FilterFixptAllPoleTDFYFcnCache>(
                         std::move(in), std::move(h), std::move(s), std::move(out), std::move(acc),
                         N, shape(d), N);
                   g.position[0] = r.uniform(0, std::max(N - 2, 0));
                   return std::make_unique<FilterFixptAllPoleDFYFcnCache>(
                       std::move(in), std::move(h), std::move(s), std::move(out), std::move(acc), N,
                       shape(d), N, g.position);
                 }});
  }
  v.push_back({"IIR direct form II transposed", [=](Rig &g, Random &r, const Dims &d) {
                 const Types &t = g.t;
                 const int Nb = d.numLength, Na = d.denLength, C = d.channels, L = d.frame;
                 const int W = std::max(Nb, Na), sets = d.singleSet ? 1 : L;
                 auto in = g.view(t.in, C * L, "Input", r, t.acc);
                 auto b = g.view(t.coef, Nb * sets, "Numerator coefficients", r, t.acc);
                 auto a = g.view(t.coef, Na * sets, "Denominator coefficients", r, t.acc2);
                 auto s = g.view(t.state, C * W, "State", r, t.acc);
                 auto out = g.view(t.out, C * L, "Output", r, t.acc2);
                 return std::make_unique<FilterFixptIIRDF2TYFcnCache>(
                     std::move(in), std::move(b), std::move(a), std::move(s), std::move(out),
                     g.scratch(t.acc, "Accumulator", t.acc),
                     g.scratch(t.acc2, "Accumulator", t.acc2), W, shape(d), Nb, Na);
               }});
  v.push_back({"IIR direct form II transposed, complex data", [=](Rig &g, Random &r,
                                                                  const Dims &d) {
                 const Types &t = g.t;
                 const int Nb = d.numLength, Na = d.denLength, C = d.channels, L = d.frame;
                 const int W = std::max(Nb, Na), sets = d.singleSet ? 1 : L;
                 auto in = g.view(t.in, C * L, "Input", r, t.acc, true);
                 auto b = g.view(t.coef, Nb * sets, "Numerator coefficients", r, t.acc);
                 auto a = g.view(t.coef, Na * sets, "Denominator coefficients", r, t.acc2);
                 auto s = g.view(t.state, C * W, "State", r, t.acc, true);
                 auto out = g.view(t.out, C * L, "Output", r, t.acc2, true);
                 return std::make_unique<FilterFixptIIRDF2TYFcnCache>(
                     std::move(in), std::move(b), std::move(a), std::move(s), std::move(out),
                     g.scratch(t.acc, "Numerator accumulator", t.acc, true),
                     g.scratch(t.acc2, "Denominator accumulator", t.acc2, true), W, shape(d), Nb,
                     Na);
               }});
  v.push_back({"IIR direct form I", [=](Rig &g, Random &r, const Dims &d) {
                 const Types &t = g.t;
                 const int Nb = std::max(d.numLength, 2), Na = std::max(d.denLength, 2);
                 const int C = d.channels, L = d.frame, sets = d.singleSet ? 1 : L;
                 auto in = g.view(t.in, C * L, "Input", r, t.acc);
                 auto b = g.view(t.coef, Nb * sets, "Numerator coefficients", r, t.acc);
                 auto a = g.view(t.coef, Na * sets, "Denominator coefficients", r, t.acc2);
                 auto xs = g.view(t.in, C * (Nb - 1), "Input state", r, t.acc);
                 auto ys = g.view(t.out, C * (Na - 1), "Output state", r, t.acc2);
                 auto out = g.view(t.out, C * L, "Output", r, t.acc2);
                 g.position[0] = r.uniform(0, Nb - 2);
                 g.position[1] = r.uniform(0, Na - 2);
                 return std::make_unique<FilterFixptIIRDF1YFcnCache>(
                     std::move(in), std::move(b), std::move(a), std::move(xs), std::move(ys),
                     std::move(out), g.scratch(t.acc, "Accumulator", t.acc),
                     g.scratch(t.acc2, "Accumulator", t.acc2), shape(d), Nb, Na, g.position);
               }});
  v.push_back({"IIR direct form I transposed", [=](Rig &g, Random &r, const Dims &d) {
                 const Types &t = g.t;
                 const int Nb = d.numLength, Na = d.denLength, C = d.channels, L = d.frame;
                 const int sets = d.singleSet ? 1 : L;
                 auto in = g.view(t.in, C * L, "Input", r, t.acc);
                 auto b = g.view(t.coef, Nb * sets, "Numerator coefficients", r, t.acc);
                 auto a = g.view(t.coef, Na * sets, "Denominator coefficients", r, t.acc2);
                 auto ns = g.view(t.state, C * Nb, "State", r, t.acc);
                 auto ds = g.view(t.state2, C * Na, "State", r, t.acc2);
                 auto out = g.view(t.out, C * L, "Output", r, t.acc);
                 return std::make_unique<FilterFixptIIRDF1TYFcnCache>(
                     std::move(in), std::move(b), std::move(a), std::move(ns), std::move(ds),
                     std::move(out), g.scratch(t.io, "Multiplicand", t.acc),
                     g.scratch(t.acc, "Accumulator", t.acc),
                     g.scratch(t.acc2, "Accumulator", t.acc2), shape(d), Nb, Na);
               }});
  v.push_back({"IIR direct form I transposed, complex data", [=](Rig &g, Random &r,
                                                                const Dims &d) {
                 const Types &t = g.t;
                 const int Nb = d.numLength, Na = d.denLength, C = d.channels, L = d.frame;
                 const int sets = d.singleSet ? 1 : L;
                 auto in = g.view(t.in, C * L, "Input", r, t.acc, true);
                 auto b = g.view(t.coef, Nb * sets, "Numerator coefficients", r, t.acc);
                 auto a = g.view(t.coef, Na * sets, "Denominator coefficients", r, t.acc2);
                 auto ns = g.view(t.state, C * Nb, "Numerator state", r, t.acc, true);
                 auto ds = g.view(t.state2, C * Na, "Denominator state", r, t.acc2, true);
                 auto out = g.view(t.out, C * L, "Output", r, t.acc, true);
                 return std::make_unique<FilterFixptIIRDF1TYFcnCache>(
                     std::move(in), std::move(b), std::move(a), std::move(ns), std::move(ds),
                     std::move(out), g.scratch(t.io, "Multiplicand", t.acc, true),
                     g.scratch(t.acc, "Numerator accumulator", t.acc, true),
                     g.scratch(t.acc2, "Denominator accumulator", t.acc2, true), shape(d), Nb, Na);
               }});
  v.push_back({"IIR direct form II", [=](Rig &g, Random &r, const Dims &d) {
                 const Types &t = g.t;
                 const int Nb = d.numLength, Na = d.denLength, C = d.channels, L = d.frame;
                 const int W = std::max(Nb, Na), sets = d.singleSet ? 1 : L;
                 auto in = g.view(t.in, C * L, "Input", r, t.acc);
                 auto b = g.view(t.coef, Nb * sets, "Numerator coefficients", r, t.acc);
                 auto a = g.view(t.coef, Na * sets, "Denominator coefficients", r, t.acc2);
                 auto s = g.view(t.state, C * W, "State", r, t.acc);
                 auto out = g.view(t.out, C * L, "Output", r, t.acc);
                 g.position[0] = r.uniform(0, W - 1);
                 return std::make_unique<FilterFixptIIRDF2YFcnCache>(
                     std::move(in), std::move(b), std::move(a), std::move(s), std::move(out),
                     g.scratch(t.acc, "Accumulator", t.acc),
                     g.scratch(t.acc2, "Accumulator", t.acc2), W, shape(d), Nb, Na, g.position);
               }});
  // Sections: numerator accumulator acc, denominator accumulator acc2.
  struct SosParts {
    FixptPtr in, num, den, gain, out, u, v;
  };
  // With `complex`, the data (input, section values, output) is complex.
  auto sosParts = [](Rig &g, Random &r, const Dims &d, bool complex = false) {
    const Types &t = g.t;
    const int S = d.sections, C = d.channels, L = d.frame;
    SosParts p;
    p.in = g.view(t.in, C * L, "Input", r, t.acc, complex);
    p.num = g.view(t.coef, 3 * S, "Numerator coefficients", r, t.acc);
    p.den = g.view(t.coef, 2 * S, "Denominator coefficients", r, t.acc2);
    p.gain = g.view(t.coef, S + 1, "Scale values", r, t.acc);
    p.out = g.view(t.io, C * L, "Output", r, t.acc, complex);
    p.u = g.scratch(t.io, "Section input", t.acc, complex);
    p.v = g.scratch(t.io, "Section output", t.acc, complex);
    return p;
  };
  v.push_back({"sections direct form II transposed, complex data",
               [=](Rig &g, Random &r, const Dims &d) {
                 SosParts p = sosParts(g, r, d, true);
                 auto s = g.view(g.t.state, 2 * d.channels * d.sections, "State", r, g.t.acc,
                                 true);
                 return std::make_unique<FilterFixptSOSDF2TYFcnCache>(
                     std::move(p.in), std::move(p.num), std::move(p.den), std::move(p.gain),
                     std::move(s), std::move(p.out), std::move(p.u), std::move(p.v),
                     g.scratch(g.t.acc, "Numerator accumulator", g.t.acc, true),
                     g.scratch(g.t.acc2, "Denominator accumulator", g.t.acc2, true),
                     SosShape{d.sections, d.frame, d.channels});
               }});
  v.push_back({"sections direct form I", [=](Rig &g, Random &r, const Dims &d) {
                 SosParts p = sosParts(g, r, d);
                 const int n = 2 * d.channels * d.sections;
                 auto xs = g.view(g.t.io, n, "Input state", r, g.t.acc);
                 auto ys = g.view(g.t.io, n, "Output state", r, g.t.acc);
                 return std::make_unique<FilterFixptSOSDF1YFcnCache>(
                     std::move(p.in), std::move(p.num), std::move(p.den), std::move(p.gain),
                     std::move(xs), std::move(ys), std::move(p.out), std::move(p.u), std::move(p.v),
                     g.scratch(g.t.acc, "Accumulator", g.t.acc),
                     g.scratch(g.t.acc2, "Accumulator", g.t.acc2),
                     SosShape{d.sections, d.frame, d.channels});
               }});
  v.push_back({"sections direct form I transposed", [=](Rig &g, Random &r, const Dims &d) {
                 SosParts p = sosParts(g, r, d);
                 const int n = 2 * d.channels * d.sections;
                 auto ns = g.view(g.t.state, n, "State", r, g.t.acc);
                 auto ds = g.view(g.t.state2, n, "State", r, g.t.acc2);
                 return std::make_unique<FilterFixptSOSDF1TYFcnCache>(
                     std::move(p.in), std::move(p.num), std::move(p.den), std::move(p.gain),
                     std::move(ns), std::move(ds), std::move(p.out),
                     g.scratch(g.t.state, "Multiplicand", g.t.acc), std::move(p.u), std::move(p.v),
                     g.scratch(g.t.acc, "Accumulator", g.t.acc),
                     g.scratch(g.t.acc2, "Accumulator", g.t.acc2),
                     SosShape{d.sections, d.frame, d.channels});
               }});
  v.push_back({"sections direct form II", [=](Rig &g, Random &r, const Dims &d) {
                 SosParts p = sosParts(g, r, d);
                 auto s = g.view(g.t.state, 2 * d.channels * d.sections, "State", r, g.t.acc);
                 return std::make_unique<FilterFixptSOSDF2YFcnCache>(
                     std::move(p.in), std::move(p.num), std::move(p.den), std::move(p.gain),
                     std::move(s), std::move(p.out), std::move(p.u), std::move(p.v),
                     g.scratch(g.t.state, "State", g.t.acc),
                     g.scratch(g.t.acc, "Accumulator", g.t.acc),
                     g.scratch(g.t.acc2, "Accumulator", g.t.acc2),
                     SosShape{d.sections, d.frame, d.channels});
               }});
  v.push_back({"sections direct form II transposed", [=](Rig &g, Random &r, const Dims &d) {
                 SosParts p = sosParts(g, r, d);
                 auto s = g.view(g.t.state, 2 * d.channels * d.sections, "State", r, g.t.acc);
                 return std::make_unique<FilterFixptSOSDF2TYFcnCache>(
                     std::move(p.in), std::move(p.num), std::move(p.den), std::move(p.gain),
                     std::move(s), std::move(p.out), std::move(p.u), std::move(p.v),
                     g.scratch(g.t.acc, "Accumulator", g.t.acc),
                     g.scratch(g.t.acc2, "Accumulator", g.t.acc2),
                     SosShape{d.sections, d.frame, d.channels});
               }});
  return v;
}

std::string describe(const Types &t) {
  auto one = [](fxp_type x) {
    return std::string(x.is_signed ? "s" : "u") + std::to_string(x.wl) + "," + std::to_string(x.fl);
  };
  return "in " + one(t.in) + " coef " + one(t.coef) + " state " + one(t.state) + " out " +
         one(t.out) + " prod " + one(t.prod) + " acc " + one(t.acc) + "/" + one(t.acc2) + " io " +
         one(t.io) + " rounding " + std::to_string(t.rounding) + " overflow " +
         std::to_string(t.overflow);
}

// Runs three calls on one rig, with fresh random inputs before each; returns
// the final contents of every store and the logs saved under `path`.
struct Outcome {
  std::vector<int64_t> contents;
  std::vector<fixpt::SavedLog> logs;
  bool fast;
};

Outcome runOnce(const Structure &s, const Types &t, const Dims &d, unsigned seed, bool kernels,
                const std::string &path) {
  DSPFixpt::fast::kernelsEnabled() = kernels;
  Outcome o;
  {
    fixpt::MinMaxLogs::CurrentBlock block(path);
    Random r(seed);
    Rig g{t, {}, {0, 0}};
    auto cache = s.make(g, r, d);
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

TEST(FixptFastKernels, MatchTheExactPathWithTheirLogs) {
  fixpt::MinMaxLogs::clear();
  Random pick(20261218);
  int trial = 0;
  for (const Structure &s : structures()) {
    int fastRuns = 0;
    for (int i = 0; i < 150; ++i, ++trial) {
      const Types t = pick.types();
      // Up to ten channels: full groups of eight lanes, partial groups and a channel alone.
      Dims d{pick.uniform(0, 4) == 0 ? pick.uniform(8, 10) : pick.uniform(1, 3),
             pick.uniform(1, 19),
             pick.uniform(1, 12),
             pick.uniform(1, 5),
             pick.uniform(1, 5),
             pick.uniform(1, 3),
             pick.uniform(0, 3) != 0};
      const unsigned seed = static_cast<unsigned>(pick.uniform(0, 1 << 30));
      const std::string tag = std::to_string(trial);
      const Outcome fast = runOnce(s, t, d, seed, true, "fast" + tag);
      const Outcome exact = runOnce(s, t, d, seed, false, "exact" + tag);
      fastRuns += fast.fast;
      SCOPED_TRACE(std::string(s.name) + " trial " + tag + ": " + describe(t) + " channels " +
                   std::to_string(d.channels) + " frame " + std::to_string(d.frame));
      ASSERT_EQ(fast.contents, exact.contents);
      ASSERT_EQ(fast.logs.size(), exact.logs.size());
      for (size_t k = 0; k < fast.logs.size(); ++k) {
        EXPECT_EQ(fast.logs[k].label, exact.logs[k].label);
        EXPECT_EQ(fast.logs[k].minimum, exact.logs[k].minimum) << fast.logs[k].label;
        EXPECT_EQ(fast.logs[k].maximum, exact.logs[k].maximum) << fast.logs[k].label;
        EXPECT_EQ(fast.logs[k].overflows, exact.logs[k].overflows) << fast.logs[k].label;
      }
    }
    // Most random type sets fit the kernels; the comparison must have exercised
    // them.
    EXPECT_GT(fastRuns, 50) << s.name;
  }
  fixpt::MinMaxLogs::clear();
}

// Full-precision designs, where products, conversions into the accumulators and into the states
// are exact (the kernels' loops specialised for those plan classes), each kind now and then made
// inexact by one fraction bit, with extreme inputs so that the sums overflow.
TEST(FixptFastKernels, FullPrecisionDesignsMatchTheExactPath) {
  fixpt::MinMaxLogs::clear();
  Random pick(20261219);
  int trial = 0;
  for (const Structure &s : structures()) {
    for (int i = 0; i < 40; ++i, ++trial) {
      Types t = pick.types();
      const int wi = pick.uniform(2, 16), wc = pick.uniform(2, 16), guard = pick.uniform(0, 8);
      t.in = fxp_make_type(wi, pick.uniform(-2, wi + 2), 1);
      t.coef = fxp_make_type(wc, pick.uniform(-2, wc + 2), 1);
      const int pfl = t.in.fl + t.coef.fl + (pick.uniform(0, 3) == 0 ? 1 : 0);
      t.prod = fxp_make_type(wi + wc, pfl, 1);
      t.acc = fxp_make_type(wi + wc + guard, pfl + (pick.uniform(0, 3) == 0 ? -1 : 0), 1);
      t.acc2 = pick.uniform(0, 1) ? t.acc : fxp_make_type(t.acc.wl, t.acc.fl - 1, 1);
      t.state = pick.uniform(0, 3) == 0 ? t.out : t.acc;
      Dims d{pick.uniform(0, 3) == 0 ? pick.uniform(2, 9) : 1,
             pick.uniform(1, 19),
             pick.uniform(1, 12),
             pick.uniform(1, 5),
             pick.uniform(1, 5),
             pick.uniform(1, 3),
             pick.uniform(0, 3) != 0};
      const unsigned seed = static_cast<unsigned>(pick.uniform(0, 1 << 30));
      const std::string tag = "full" + std::to_string(trial);
      const Outcome fast = runOnce(s, t, d, seed, true, "fast" + tag);
      const Outcome exact = runOnce(s, t, d, seed, false, "exact" + tag);
      SCOPED_TRACE(std::string(s.name) + " trial " + tag + ": " + describe(t) + " channels " +
                   std::to_string(d.channels) + " frame " + std::to_string(d.frame));
      ASSERT_EQ(fast.contents, exact.contents);
      ASSERT_EQ(fast.logs.size(), exact.logs.size());
      for (size_t k = 0; k < fast.logs.size(); ++k) {
        EXPECT_EQ(fast.logs[k].minimum, exact.logs[k].minimum) << fast.logs[k].label;
        EXPECT_EQ(fast.logs[k].maximum, exact.logs[k].maximum) << fast.logs[k].label;
        EXPECT_EQ(fast.logs[k].overflows, exact.logs[k].overflows) << fast.logs[k].label;
      }
    }
  }
  fixpt::MinMaxLogs::clear();
}

// Designs whose sums need more than 62 bits (data and coefficients up to 40 bits, products up
// to 96, signed accumulators up to 127), which run in 128-bit words: random types as above
// within those widths, on the 512-bit lanes and on the base instruction set (single values).
// Factors of 64 bits or more, or wider states, fall back to the exact core now and then.
TEST(FixptFastKernels, WideDesignsMatchTheExactPath) {
  fixpt::MinMaxLogs::clear();
  using digitalfilter::kernels::VectorUnit;
  using digitalfilter::kernels::vectorUnitLimit;
  // The structures that run in 128-bit words.
  const std::vector<std::string> wide = {"FIR direct form",
                                         "FIR transposed",
                                         "IIR direct form II transposed",
                                         "IIR direct form I",
                                         "IIR direct form I transposed",
                                         "IIR direct form II",
                                         "sections direct form I",
                                         "sections direct form I transposed",
                                         "sections direct form II",
                                         "sections direct form II transposed"};
  Random pick(20261220);
  int trial = 0;
  for (const Structure &s : structures()) {
    int fastRuns = 0;
    for (int i = 0; i < 60; ++i, ++trial) {
      Types t = pick.types();
      t.in = pick.type(2, pick.uniform(0, 9) == 0 ? 66 : 40);
      t.coef = pick.type(2, 40);
      t.state = pick.type(2, pick.uniform(0, 4) == 0 ? 90 : 60);
      t.state2 = pick.type(2, 60);
      t.out = pick.type(2, 64);
      t.io = pick.type(2, 60);
      t.prod = pick.type(40, 96, false);
      t.acc = pick.type(pick.uniform(0, 4) == 0 ? 40 : 63, 127, false);
      t.acc2 = fxp_make_type(t.acc.wl, pick.uniform(-4, t.acc.wl + 4), 1);
      Dims d{pick.uniform(0, 2) == 0 ? pick.uniform(8, 10) : pick.uniform(1, 3),
             pick.uniform(1, 19),
             pick.uniform(1, 12),
             pick.uniform(1, 5),
             pick.uniform(1, 5),
             pick.uniform(1, 3),
             pick.uniform(0, 3) != 0};
      const bool base = i % 3 == 0;
      const unsigned seed = static_cast<unsigned>(pick.uniform(0, 1 << 30));
      const std::string tag = "wide" + std::to_string(trial);
      vectorUnitLimit() = base ? VectorUnit::Base : VectorUnit::Bits512;
      const Outcome fast = runOnce(s, t, d, seed, true, "fast" + tag);
      vectorUnitLimit() = VectorUnit::Bits512;
      const Outcome exact = runOnce(s, t, d, seed, false, "exact" + tag);
      fastRuns += fast.fast;
      SCOPED_TRACE(std::string(s.name) + " trial " + tag + ": " + describe(t) + " channels " +
                   std::to_string(d.channels) + " frame " + std::to_string(d.frame) +
                   (base ? " base" : ""));
      ASSERT_EQ(fast.contents, exact.contents);
      ASSERT_EQ(fast.logs.size(), exact.logs.size());
      for (size_t k = 0; k < fast.logs.size(); ++k) {
        EXPECT_EQ(fast.logs[k].minimum, exact.logs[k].minimum) << fast.logs[k].label;
        EXPECT_EQ(fast.logs[k].maximum, exact.logs[k].maximum) << fast.logs[k].label;
        EXPECT_EQ(fast.logs[k].overflows, exact.logs[k].overflows) << fast.logs[k].label;
      }
    }
    if (std::find(wide.begin(), wide.end(), s.name) != wide.end()) {
      EXPECT_GT(fastRuns, 20) << s.name;
    }
  }
  fixpt::MinMaxLogs::clear();
}

}  // namespace
