// Paths that must agree bit for bit, one table over the eight type sets: a frame split over
// several calls against one call (both structures), the transposed form with and without the
// vector primitives, the direct form's scalar kernel against the accelerated library (every
// starting phase, frames that are and are not multiples of D), the accelerated path serial
// against parallel, and the long-frame kernels (outputs side by side in vector lanes) of both
// structures against the sample-by-sample ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "accelerated_driver.h"
#include "channel_runners.h"
#include "kernels/df_frame_fast.h"
#include "kernels/df_frame_kernels.h"
#include "kernels/tdf_frame_kernels.h"
#include "kernels/tdf_frame_lanes.h"
#include "kernels/type_sets.h"

namespace firdecim {
namespace {

template <class T>
T randomValue(std::mt19937 &g) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  if constexpr (isComplex<T>) {
    using R = RealOf<T>;
    return T{static_cast<R>(u(g)), static_cast<R>(u(g))};
  } else {
    return static_cast<T>(u(g));
  }
}

template <class T>
std::vector<T> randomVector(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::vector<T> v(n);
  for (auto &x : v) x = randomValue<T>(g);
  return v;
}

template <class T>
bool sameBits(const std::vector<T> &a, const std::vector<T> &b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

// Channel c's samples [from, from + n) of a C x F signal, as a C x n signal.
template <class T>
std::vector<T> slice(const std::vector<T> &x, int C, int F, int from, int n) {
  std::vector<T> s(static_cast<size_t>(C) * n);
  for (int c = 0; c < C; ++c)
    for (int i = 0; i < n; ++i) s[static_cast<size_t>(c) * n + i] = x[static_cast<size_t>(c) * F + from + i];
  return s;
}

struct Shape {
  int C, D, m, F;
  std::vector<int> pieces;  // a split of F
};

// Direct form (the kernel of the phase length, or the many-periods one), from phase p0 (offset),
// in the given frame pieces; returns the outputs (C x total, buffered), then the sums, rows and
// indices the run leaves.
template <class In, class Coef, class Out>
std::vector<Out> runDF(const Shape &s, int p0, const std::vector<int> &pieces, unsigned seed, bool fast = false,
                       Out carried = zero<Out>()) {
  const int S = s.m - 1, total = s.F;
  const auto x = randomVector<In>(static_cast<size_t>(s.C) * total, seed);
  const auto h = randomVector<Coef>(static_cast<size_t>(s.D) * s.m, seed + 1);
  std::vector<In> states(static_cast<size_t>(s.C) * s.D * (s.m == 2 ? 1 : S), zero<In>());
  std::vector<Out> sums(s.C, carried), out(static_cast<size_t>(s.C) * total, zero<Out>());
  int32_t p = p0, k = p0 * s.m, t = p0 * S, o = 0;
  int at = 0;
  for (int n : pieces) {
    const auto piece = slice(x, s.C, total, at, n);
    if (fast) {
      std::vector<In> scratch(static_cast<size_t>(dfFastScratchSize(s.D, S, n)));
      decimateDFFrameFast(piece.data(), h.data(), states.data(), sums.data(), out.data(), &t, &k, &p, &o, s.C, S, s.D,
                          n, total, scratch.data());
    } else if (s.m == 1) {
      decimateDFOneTapFrame(piece.data(), h.data(), sums.data(), out.data(), &k, &p, &o, s.C, s.D, n, total);
    } else if (s.m == 2) {
      decimateDFTwoTapFrame(piece.data(), h.data(), states.data(), sums.data(), out.data(), &k, &p, &o, s.C, s.D, n,
                            total);
    } else {
      decimateDFFrame(piece.data(), h.data(), states.data(), sums.data(), out.data(), &t, &k, &p, &o, s.C, S, s.D, n,
                      total);
    }
    at += n;
  }
  out.insert(out.end(), sums.begin(), sums.end());
  // The rows and indices too: later frames must continue alike.
  using digitalfilter::kernels::widen;
  for (const In &v : states) out.push_back(widen<Out>(v));
  for (int32_t v : {p, k, t, o}) out.push_back(widen<Out>(static_cast<RealOf<In>>(v)));
  return out;
}

enum class TDFKernel { plain, vectorPrimitives, lanes };

// Transposed form from phase p0 over the pieces: outputs, then states and partial sums.
template <class In, class Coef, class Out>
std::vector<Out> runTDF(const Shape &s, TDFKernel kernel, const std::vector<int> &pieces, unsigned seed,
                        int p0 = 0) {
  const int total = s.F;
  const auto x = randomVector<In>(static_cast<size_t>(s.C) * total, seed);
  const auto h = randomVector<Coef>(static_cast<size_t>(s.D) * s.m, seed + 1);
  std::vector<Out> states(static_cast<size_t>(s.C) * (s.m - 1), zero<Out>()), sums(static_cast<size_t>(s.C) * s.m),
      scratch(s.m), out(static_cast<size_t>(s.C) * total, zero<Out>());
  std::vector<In> laneScratch(static_cast<size_t>(tdfFastScratchSize(s.D, s.m)));
  int32_t p = p0, o = 0;
  int at = 0;
  for (int n : pieces) {
    const auto piece = slice(x, s.C, total, at, n);
    if (kernel == TDFKernel::vectorPrimitives)
      decimateTDFFrameIpp(piece.data(), h.data(), states.data(), sums.data(), out.data(), scratch.data(), &p, &o, s.C,
                          s.m, s.D, n, total);
    else if (kernel == TDFKernel::lanes)
      decimateTDFFrameFast(piece.data(), h.data(), states.data(), sums.data(), out.data(), &p, &o, s.C, s.m, s.D, n,
                           total, laneScratch.data());
    else
      decimateTDFFrame(piece.data(), h.data(), states.data(), sums.data(), out.data(), &p, &o, s.C, s.m, s.D, n,
                       total);
    at += n;
  }
  out.insert(out.end(), states.begin(), states.end());
  out.insert(out.end(), sums.begin(), sums.end());
  for (int32_t v : {p, o}) out.push_back(digitalfilter::kernels::widen<Out>(static_cast<RealOf<In>>(v)));
  return out;
}

// The accelerated path over the same pieces; each call writes the outputs it completes (stride:
// their count), which are gathered into one C x total output.
template <class In, class Coef, class Out>
std::vector<Out> runAccelerated(const Shape &s, int p0, const std::vector<int> &pieces, unsigned seed,
                                int channelsPerTask, Out carried = zero<Out>()) {
  const int total = s.F;
  const auto x = randomVector<In>(static_cast<size_t>(s.C) * total, seed);
  auto h = randomVector<Coef>(static_cast<size_t>(s.D) * s.m, seed + 1);
  std::vector<Coef> flipped(h.size());
  std::vector<In> context(static_cast<size_t>(s.C) * (2 * s.D * s.m - 2), zero<In>());
  std::vector<Out> sums(s.C, carried), out(static_cast<size_t>(s.C) * total, zero<Out>());
  std::vector<int32_t> selector(s.D);
  int32_t p = p0, k = p0 * s.m, written = 0;
  int at = 0;
  for (int n : pieces) {
    const auto piece = slice(x, s.C, total, at, n);
    std::vector<Out> chunk(static_cast<size_t>(s.C) * (n + 1), zero<Out>());
    int32_t o = 0;
    decimateDFFrameHalide(piece.data(), h.data(), flipped.data(), context.data(), chunk.data(),
                          static_cast<In *>(nullptr), sums.data(), selector.data(), s.D, n, s.C, s.m, &p, &k, &o,
                          false, p0 != s.D - 1, channelsPerTask);
    for (int c = 0; c < s.C; ++c)
      for (int32_t i = 0; i < o; ++i)
        out[static_cast<size_t>(c) * total + written + i] = chunk[static_cast<size_t>(c) * o + i];
    written += o;
    at += n;
  }
  out.insert(out.end(), sums.begin(), sums.end());
  return out;
}

using Check = std::function<bool()>;

template <int Index>
void addCases(std::vector<std::pair<std::string, Check>> &cases) {
  using T = FIRDnTypeSet<Index>;
  using In = typename T::In;
  using Coef = typename T::Coef;
  using Out = typename T::Out;
  const std::string label = kTypeSetLabels[Index];
  const Shape df{3, 4, 5, 40, {}};
  const std::vector<int> whole{40}, split{7, 1, 13, 0, 19};
  for (int p0 = 0; p0 < df.D; ++p0) {
    cases.push_back({label + " direct form split frames, phase " + std::to_string(p0), [=] {
                       return sameBits(runDF<In, Coef, Out>(df, p0, whole, 11), runDF<In, Coef, Out>(df, p0, split, 11));
                     }});
    cases.push_back({label + " direct form scalar against accelerated, phase " + std::to_string(p0), [=] {
                       // Outputs and sums: the accelerated path keeps its history in its context.
                       auto a = runDF<In, Coef, Out>(df, p0, split, 12);
                       auto b = runAccelerated<In, Coef, Out>(df, p0, split, 12, 0);
                       a.resize(b.size());
                       return sameBits(a, b);
                     }});
    const Shape longFrames{3, 4, 5, 300, {}};
    cases.push_back({label + " direct form plain against many periods at once, phase " + std::to_string(p0), [=] {
                       const std::vector<int> pieces{37, 100, 64, 99};
                       return sameBits(runDF<In, Coef, Out>(longFrames, p0, pieces, 16),
                                       runDF<In, Coef, Out>(longFrames, p0, pieces, 16, true));
                     }});
  }
  // Long frames: real data of one type takes the lane kernel there (several blocks of periods per
  // lane, periods left over by the split, runs reaching back into the history when the frame is
  // shorter than it), the other type sets their period groups.
  struct LongFrames {
    Shape shape;
    std::vector<int> pieces;
  };
  const std::vector<LongFrames> longFrames{
      {{3, 4, 17, 2178, {}}, {40, 33, 2100, 5}}, {{3, 3, 4, 3302, {}}, {1201, 7, 2094}},
      {{2, 1, 3, 1001, {}}, {700, 301}},         {{1, 7, 5, 2213, {}}, {2200, 13}},
      {{4, 2, 3, 2050, {}}, {2050}},             {{3, 4, 1, 2000, {}}, {999, 1001}},
      {{3, 5, 2, 2010, {}}, {1000, 1010}},
      // Enough blocks per lane that the rows move down several times, and runs a whole number of
      // vectors long (their later blocks transposed from a vector boundary), in every width.
      {{2, 4, 5, 4400, {}}, {4400}},
      // Phases longer than the rows' two blocks: the earlier periods moved down overlap their
      // old place.
      {{1, 2, 140, 3000, {}}, {3000}},
      // Runs long enough that a few periods go first to put the outputs on vector boundaries,
      // and the periods left over take a second, shorter pass through the lanes.
      {{1, 2, 5, 4200, {}}, {4200}},
  };
  for (const auto &[shape, pieces] : longFrames) {
    for (int p0 : {0, shape.D / 2, shape.D - 1}) {
      if (shape.m >= 2)
        cases.push_back({label + " long frames, transposed plain against lanes, D " + std::to_string(shape.D) +
                             " m " + std::to_string(shape.m) + " phase " + std::to_string(p0),
                         [=] {
                           return sameBits(runTDF<In, Coef, Out>(shape, TDFKernel::plain, pieces, 19, p0),
                                           runTDF<In, Coef, Out>(shape, TDFKernel::lanes, pieces, 19, p0));
                         }});
      const std::string what = " D " + std::to_string(shape.D) + " m " + std::to_string(shape.m) + " phase " +
                               std::to_string(p0);
      if (shape.m > 2)
        cases.push_back({label + " long frames, plain against many periods at once," + what, [=] {
                           return sameBits(runDF<In, Coef, Out>(shape, p0, pieces, 17),
                                           runDF<In, Coef, Out>(shape, p0, pieces, 17, true));
                         }});
      cases.push_back({label + " long frames, scalar against accelerated," + what, [=] {
                         auto a = runDF<In, Coef, Out>(shape, p0, pieces, 18);
                         auto b = runAccelerated<In, Coef, Out>(shape, p0, pieces, 18, 0);
                         a.resize(b.size());
                         return sameBits(a, b);
                       }});
    }
  }
  // A sum carried into a period boundary (phase 0): a -0 or a value left in the sums goes into
  // the first period as the sample-by-sample kernel adds it, in short frames and in long ones.
  using R = RealOf<Out>;
  for (const auto &[value, name] : std::vector<std::pair<R, std::string>>{{R(-0.0), "-0"}, {R(0.25), "0.25"}}) {
    const Out carried = digitalfilter::kernels::widen<Out>(value);
    for (const auto &[shape, pieces] :
         std::vector<LongFrames>{{{3, 4, 17, 2178, {}}, {40, 33, 2100, 5}}, {{2, 3, 4, 70, {}}, {70}}}) {
      const std::string what = " D " + std::to_string(shape.D) + " carried " + name;
      cases.push_back({label + " carried sum, plain against many periods at once," + what, [=] {
                         return sameBits(runDF<In, Coef, Out>(shape, 0, pieces, 20, false, carried),
                                         runDF<In, Coef, Out>(shape, 0, pieces, 20, true, carried));
                       }});
      cases.push_back({label + " carried sum, scalar against accelerated," + what, [=] {
                         auto a = runDF<In, Coef, Out>(shape, 0, pieces, 21, false, carried);
                         auto b = runAccelerated<In, Coef, Out>(shape, 0, pieces, 21, 0, carried);
                         a.resize(b.size());
                         return sameBits(a, b);
                       }});
    }
  }
  const Shape tdf{3, 3, 12, 36, {}};
  cases.push_back({label + " transposed split frames", [=] {
                     return sameBits(runTDF<In, Coef, Out>(tdf, TDFKernel::plain, {36}, 13),
                                     runTDF<In, Coef, Out>(tdf, TDFKernel::plain, {5, 11, 20}, 13));
                   }});
  cases.push_back({label + " transposed plain against vector primitives", [=] {
                     return sameBits(runTDF<In, Coef, Out>(tdf, TDFKernel::plain, {5, 11, 20}, 14),
                                     runTDF<In, Coef, Out>(tdf, TDFKernel::vectorPrimitives, {5, 11, 20}, 14));
                   }});
  const Shape wide{16, 3, 6, 30, {}};
  cases.push_back({label + " accelerated serial against parallel", [=] {
                     return sameBits(runAccelerated<In, Coef, Out>(wide, 2, {30}, 15, 0),
                                     runAccelerated<In, Coef, Out>(wide, 2, {30}, 15, 1));
                   }});
  // Frames back to back on the channel runners, held as a cache holds them, more channels than
  // threads, frame lengths that leave a phase part way through.
  const Shape many{40, 3, 6, 102, {}};
  cases.push_back({label + " accelerated serial against runners, frames back to back", [=] {
                     const std::vector<int> pieces{30, 12, 10, 20, 30};
                     const channelrunners::ChannelRunnerUse use(true);
                     return sameBits(runAccelerated<In, Coef, Out>(many, 2, pieces, 17, 0),
                                     runAccelerated<In, Coef, Out>(many, 2, pieces, 17, 1));
                   }});
}

TEST(FirDecimKernels, PathsThatMustAgreeAgreeBitForBit) {
  std::vector<std::pair<std::string, Check>> cases;
  addCases<0>(cases);
  addCases<1>(cases);
  addCases<2>(cases);
  addCases<3>(cases);
  addCases<4>(cases);
  addCases<5>(cases);
  addCases<6>(cases);
  addCases<7>(cases);
  // The lane kernels in each vector width this processor has (the narrower one is what processors
  // without the wider run), and without vector lanes.
  for (int bytes : {64, 32, 0}) {
    polyphase::lanes::vectorBytesLimit() = bytes;
    for (const auto &[name, check] : cases) EXPECT_TRUE(check()) << name << ", vectors of " << bytes << " bytes";
  }
  polyphase::lanes::vectorBytesLimit() = polyphase::kLaneMaxBytes;
}

}  // namespace
}  // namespace firdecim
