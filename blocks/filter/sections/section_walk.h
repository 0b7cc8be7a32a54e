// The walk of a cascade of second-order sections, shared by the four forms and by the biquad and
// digital filter blocks: filters a range of channels of one frame through the cascade, W channels
// side by side in vector registers.
//
// Channels never mix: lane j of a block only ever touches channel c0 + j, and each channel sees
// exactly the operations of the per-element walk in the same order. The walk goes a tile of
// samples at a time and runs a group of sections over the tile before the next group; a
// section's outputs depend only on its own inputs and states, so this changes no operation and
// no result, only which independent operations sit next to each other.
//
// Three builds of the walk exist: one with 16-byte vectors that every x86-64 runs, one with 32-byte
// vectors for processors with AVX2 and one for AVX-512, chosen at run time. The operations are the
// same IEEE operations in all three (no contraction, no fused multiply-add), so all give the same
// bits.
// Nothing here allocates: the tile and the lane states live on the stack.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "element_ops.h"
#include "digitalfilter/kernels/vector_target.h"
#include "section_forms.h"
#include "section_packs.h"
#include "simd/lane_transpose.h"

#define SECTIONS_ALWAYS_INLINE [[gnu::always_inline]] inline

namespace sections {

// Everything one frame's channel walk reads and writes. Section k reads b0 b1 b2 at
// numCoeffs[k * numStride] ... and a1 a2 at denCoeffs[k * denStride] ...: the biquad keeps separate
// lists (strides 3 and 2), the digital filter five coefficients per section in one list (stride 5
// from b0 and from a1). Scale value k multiplies the input of section k (the last one the output)
// where applies(k); Scale is real, or complex for the digital filter's complex coefficients.
template <class In, class Coef, class Scale, class Out>
struct FrameJob {
  int frameLength = 0;
  int numSections = 0;
  bool gateScaleValues = false;
  const std::uint8_t* scaleValueFlags = nullptr;
  const In* input = nullptr;
  const Coef* numCoeffs = nullptr;
  const Coef* denCoeffs = nullptr;
  int numStride = 3;
  int denStride = 2;
  const Scale* scaleValues = nullptr;
  Out* firstStates = nullptr;   // z0 z1 (DF1, DF1T) or s0 s1 (DF2, DF2T) pairs
  Out* secondStates = nullptr;  // p0 p1 pairs (DF1, DF1T); null otherwise
  Out* output = nullptr;

  bool applies(int k) const { return scaleValueApplied(gateScaleValues, scaleValueFlags, k); }
};

// Samples per tile.
inline constexpr int kTileSamples = 128;

// The values passed from one section group to the next: per part (real, imaginary), sample, lane.
template <class Out, int W>
struct TileBuffer {
  using R = RealOf<Out>;
  using P = PackOf<Out, W>;
  static constexpr int kParts = isComplex<Out> ? 2 : 1;
  alignas(64) R part[kParts][kTileSamples][W];

  SECTIONS_ALWAYS_INLINE P load(int t) const {
    P p{};
    if constexpr (W == 1) {
      if constexpr (isComplex<Out>) {
        p = Out{part[0][t][0], part[1][t][0]};
      } else {
        p = part[0][t][0];
      }
    } else if constexpr (isComplex<Out>) {
      std::memcpy(&p.re, part[0][t], sizeof p.re);
      std::memcpy(&p.im, part[1][t], sizeof p.im);
    } else {
      std::memcpy(&p.v, part[0][t], sizeof p.v);
    }
    return p;
  }
  SECTIONS_ALWAYS_INLINE void store(int t, const P& p) {
    if constexpr (W == 1) {
      if constexpr (isComplex<Out>) {
        part[0][t][0] = p.re;
        part[1][t][0] = p.im;
      } else {
        part[0][t][0] = p;
      }
    } else if constexpr (isComplex<Out>) {
      std::memcpy(part[0][t], &p.re, sizeof p.re);
      std::memcpy(part[1][t], &p.im, sizeof p.im);
    } else {
      std::memcpy(part[0][t], &p.v, sizeof p.v);
    }
  }
};

template <class P>
struct PackStates {
  P* st;
  P& operator[](int i) const { return st[i]; }
};

// Copies samples n0 .. n0 + nt - 1 of channels c0 .. c0 + W - 1 into the tile, lane j for channel
// c0 + j, times s0 where it applies: the tile holds every section's inputs and outputs lane by
// lane, so the sections load and store whole registers. W x W blocks move through registers
// (whole-vector loads, a transpose, whole-vector stores; complex values split into their real and
// imaginary parts on the way); the rest goes value by value.
template <int W, class In, class Coef, class Scale, class Out>
SECTIONS_ALWAYS_INLINE void loadTile(const FrameJob<In, Coef, Scale, Out>& f, std::ptrdiff_t c0, std::ptrdiff_t n0,
                                     int nt, TileBuffer<Out, W>& buf) {
  const std::ptrdiff_t L = f.frameLength;
  const bool scaleInput = f.applies(0);
  const In* const input = f.input;  // (a local: the stores below could otherwise change f.input)
  int t0 = 0;
  if constexpr (W > 1 && std::is_same_v<In, Out> && !isComplex<Out>) {
    using Vec = typename VectorOf<Out, W>::type;
    const Out s0 = scaleInput ? Out(f.scaleValues[0]) : Out(1);
    for (; t0 + W <= nt; t0 += W) {
      Vec r[W];
      if constexpr (W == 8 && sizeof(Out) == 8) {  // only the 512-bit build has 8 double lanes
        simd::transposeDoubles8x8Avx512(input + c0 * L + n0 + t0, L, r);
      } else if constexpr (W == 4 && sizeof(Out) == 8) {
        simd::transposeDoubles4x4(input + c0 * L + n0 + t0, L, r);
      } else if constexpr (W == 8 && sizeof(Out) == 4) {
        simd::transposeFloats8x8(input + c0 * L + n0 + t0, L, r);
      } else {
#pragma GCC unroll 16
        for (int j = 0; j < W; ++j) std::memcpy(&r[j], input + (c0 + j) * L + n0 + t0, sizeof(Vec));
        simd::transposeSquare<W>(r);
      }
#pragma GCC unroll 16
      for (int i = 0; i < W; ++i) {
        if (scaleInput) r[i] = r[i] * s0;
        std::memcpy(buf.part[0][t0 + i], &r[i], sizeof(Vec));
      }
    }
  }
  if constexpr (W > 1 && isComplex<Out>) {
    using R = RealOf<Out>;
    using Vec = typename VectorOf<R, W>::type;
    using P = PackOf<Out, W>;
    // Each channel's run is loaded whole vectors of the output's real type.
    static_assert(std::is_same_v<RealOf<In>, R>, "input and output parts of one precision");
    for (; t0 + W <= nt; t0 += W) {
      Vec re[W], im[W];
#pragma GCC unroll 16
      for (int j = 0; j < W; ++j) {
        const In* x = input + (c0 + j) * L + n0 + t0;
        if constexpr (isComplex<In>) {
          Vec first, second;
          std::memcpy(&first, x, sizeof first);
          std::memcpy(&second, reinterpret_cast<const R*>(x) + W, sizeof second);
          simd::splitParts(first, second, re[j], im[j]);
        } else {
          std::memcpy(&re[j], x, sizeof re[j]);
          im[j] = Vec{};  // a real value enters complex arithmetic with imaginary part +0
        }
      }
      simd::transposeSquare<W>(re);
      if constexpr (isComplex<In>) simd::transposeSquare<W>(im);
#pragma GCC unroll 16
      for (int i = 0; i < W; ++i) {
        P u(re[i], im[i]);
        if (scaleInput) u = scale(u, f.scaleValues[0]);
        buf.store(t0 + i, u);
      }
    }
  }
  for (int j = 0; j < W; ++j) {
    const In* x = input + (c0 + j) * L + n0;
    for (int t = t0; t < nt; ++t) {
      Out u = toOut<Out>(x[t]);
      if (scaleInput) u = scale(u, f.scaleValues[0]);
      if constexpr (isComplex<Out>) {
        buf.part[0][t][j] = u.re;
        buf.part[1][t][j] = u.im;
      } else {
        buf.part[0][t][j] = u;
      }
    }
  }
}

// Writes the tile back to the output of channels c0 .. c0 + W - 1, by W x W blocks as loadTile.
template <int W, class In, class Coef, class Scale, class Out>
SECTIONS_ALWAYS_INLINE void storeTile(const FrameJob<In, Coef, Scale, Out>& f, std::ptrdiff_t c0, std::ptrdiff_t n0,
                                      int nt, const TileBuffer<Out, W>& buf) {
  const std::ptrdiff_t L = f.frameLength;
  Out* const output = f.output;  // (a local: the stores below could otherwise change f.output)
  int t0 = 0;
  if constexpr (W > 1 && !isComplex<Out>) {
    using Vec = typename VectorOf<Out, W>::type;
    for (; t0 + W <= nt; t0 += W) {
      Vec r[W];
      if constexpr (W == 8 && sizeof(Out) == 8) {  // only the 512-bit build has 8 double lanes
        simd::transposeDoubles8x8Avx512(buf.part[0][t0], W, r);
      } else if constexpr (W == 4 && sizeof(Out) == 8) {
        simd::transposeDoubles4x4(buf.part[0][t0], W, r);
      } else if constexpr (W == 8 && sizeof(Out) == 4) {
        simd::transposeFloats8x8(buf.part[0][t0], W, r);
      } else {
#pragma GCC unroll 16
        for (int i = 0; i < W; ++i) std::memcpy(&r[i], buf.part[0][t0 + i], sizeof(Vec));
        simd::transposeSquare<W>(r);
      }
#pragma GCC unroll 16
      for (int j = 0; j < W; ++j) std::memcpy(output + (c0 + j) * L + n0 + t0, &r[j], sizeof(Vec));
    }
  }
  if constexpr (W > 1 && isComplex<Out>) {
    using R = RealOf<Out>;
    using Vec = typename VectorOf<R, W>::type;
    for (; t0 + W <= nt; t0 += W) {
      Vec re[W], im[W];
#pragma GCC unroll 16
      for (int i = 0; i < W; ++i) {
        std::memcpy(&re[i], buf.part[0][t0 + i], sizeof re[i]);
        std::memcpy(&im[i], buf.part[1][t0 + i], sizeof im[i]);
      }
      simd::transposeSquare<W>(re);
      simd::transposeSquare<W>(im);
#pragma GCC unroll 16
      for (int j = 0; j < W; ++j) {
        Vec first, second;
        simd::joinParts(re[j], im[j], first, second);
        R* y = reinterpret_cast<R*>(output + (c0 + j) * L + n0 + t0);
        std::memcpy(y, &first, sizeof first);
        std::memcpy(y + W, &second, sizeof second);
      }
    }
  }
  for (int j = 0; j < W; ++j) {
    Out* y = output + (c0 + j) * L + n0;
    for (int t = t0; t < nt; ++t) {
      if constexpr (isComplex<Out>) {
        y[t] = Out{buf.part[0][t][j], buf.part[1][t][j]};
      } else {
        y[t] = buf.part[0][t][j];
      }
    }
  }
}

// The states of one channel block's sections in lanes, kept on the stack for the whole frame when
// there are few sections: gathered once and scattered once, instead of lane by lane for every
// tile (values put together lane by lane on the stack and read back as a vector wait for the
// stores to drain).
inline constexpr int kLaneStateSections = 16;

template <class P, int kStates>
struct LaneStates {
  alignas(64) P value[kLaneStateSections][kStates];
};

template <template <class, class, class> class SectionT, class Coef, class Out, int W>
using LaneStatesOf = LaneStates<PackOf<Out, W>, SectionT<Coef, Out, PackOf<Out, W>>::kStates>;

template <class P, int kStates, class In, class Coef, class Scale, class Out>
SECTIONS_ALWAYS_INLINE void gatherStates(const FrameJob<In, Coef, Scale, Out>& f, std::ptrdiff_t c0, std::ptrdiff_t k,
                                         int lanes, P (&st)[kStates]) {
  const std::ptrdiff_t M = f.numSections;
  for (int j = 0; j < lanes; ++j) {
    const std::ptrdiff_t p = 2 * ((c0 + j) * M + k);
    Lanes<P>::set(st[0], j, f.firstStates[p]);
    Lanes<P>::set(st[1], j, f.firstStates[p + 1]);
    if constexpr (kStates == 4) {
      Lanes<P>::set(st[2], j, f.secondStates[p]);
      Lanes<P>::set(st[3], j, f.secondStates[p + 1]);
    }
  }
}

template <class P, int kStates, class In, class Coef, class Scale, class Out>
SECTIONS_ALWAYS_INLINE void scatterStates(const FrameJob<In, Coef, Scale, Out>& f, std::ptrdiff_t c0, std::ptrdiff_t k,
                                          int lanes, const P (&st)[kStates]) {
  const std::ptrdiff_t M = f.numSections;
  for (int j = 0; j < lanes; ++j) {
    const std::ptrdiff_t p = 2 * ((c0 + j) * M + k);
    f.firstStates[p] = Lanes<P>::get(st[0], j);
    f.firstStates[p + 1] = Lanes<P>::get(st[1], j);
    if constexpr (kStates == 4) {
      f.secondStates[p] = Lanes<P>::get(st[2], j);
      f.secondStates[p + 1] = Lanes<P>::get(st[3], j);
    }
  }
}

// Runs sections k0 .. k0 + G - 1 over the nt samples of the tile, of channels c0 .. c0 + W - 1,
// in place. Each sample goes through the G sections in turn, so the sections of the group work
// on neighbouring samples at the same time, which hides the latency of each section's own
// recurrence. States come from `laneStates` when given, else from the frame's state lists.
// Reload: the coefficients are read from the stack for every sample instead of held in registers,
// for vector units with too few registers to hold G sections' coefficients and states (a load per
// product costs less than a second pass over the tile).
template <int G, template <class, class, class> class SectionT, bool Reload = false, int W, class In, class Coef,
          class Scale, class Out>
SECTIONS_ALWAYS_INLINE void runSectionGroup(const FrameJob<In, Coef, Scale, Out>& f, std::ptrdiff_t c0,
                                            std::ptrdiff_t k0, TileBuffer<Out, W>& buf, int nt,
                                            LaneStatesOf<SectionT, Coef, Out, W>* laneStates = nullptr) {
  using P = PackOf<Out, W>;
  using Section = SectionT<Coef, Out, P>;
  constexpr int kStates = Section::kStates;

  Section sec[G];
  bool scaled[G];
  Scale sv[G];
  P st[G][kStates];
  bool allScaled = true;
#pragma GCC unroll 16
  for (int g = 0; g < G; ++g) {
    const std::ptrdiff_t k = k0 + g;
    sec[g] = Section(f.numCoeffs + k * f.numStride, f.denCoeffs + k * f.denStride);
    scaled[g] = f.applies(int(k) + 1);
    allScaled = allScaled && scaled[g];
    sv[g] = scaled[g] ? f.scaleValues[k + 1] : Scale{};
    if (laneStates != nullptr) {
#pragma GCC unroll 4
      for (int i = 0; i < kStates; ++i) st[g][i] = laneStates->value[k][i];
    } else {
      gatherStates(f, c0, k, W, st[g]);
    }
  }

  const Section* coefficients = sec;
  if (allScaled) {  // the usual case, without a test per section and sample
    for (int t = 0; t < nt; ++t) {
      if constexpr (Reload) asm volatile("" : "+r"(coefficients));
      P u = buf.load(t);
#pragma GCC unroll 16
      for (int g = 0; g < G; ++g) u = scale(stepSection(coefficients[g], PackStates<P>{st[g]}, u), sv[g]);
      buf.store(t, u);
    }
  } else {
    for (int t = 0; t < nt; ++t) {
      if constexpr (Reload) asm volatile("" : "+r"(coefficients));
      P u = buf.load(t);
#pragma GCC unroll 16
      for (int g = 0; g < G; ++g) {
        const P y = stepSection(coefficients[g], PackStates<P>{st[g]}, u);
        u = scaled[g] ? scale(y, sv[g]) : y;
      }
      buf.store(t, u);
    }
  }

#pragma GCC unroll 16
  for (int g = 0; g < G; ++g) {
    const std::ptrdiff_t k = k0 + g;
    if (laneStates != nullptr) {
#pragma GCC unroll 4
      for (int i = 0; i < kStates; ++i) laneStates->value[k][i] = st[g][i];
    } else {
      scatterStates(f, c0, k, W, st[g]);
    }
  }
}

// Samples before the first output block of W values that starts on a vector-sized boundary
// (at most 64 bytes) in every row of the block, or 0 when the rows are not aligned alike. Vector
// stores that straddle cache lines cost about half again as much when the moves out of lanes
// write whole rows, so the walk starts its tiles there.
template <int W, class Out>
inline int alignedOutputHead(const Out* rows, std::ptrdiff_t frameLength) {
  constexpr std::size_t kAlign = std::min<std::size_t>(W * sizeof(RealOf<Out>), 64);
  const auto address = reinterpret_cast<std::uintptr_t>(rows);
  if (W == 1 || (std::size_t(frameLength) * sizeof(Out)) % kAlign != 0 || address % sizeof(Out) != 0) return 0;
  return int(((kAlign - address % kAlign) % kAlign) / sizeof(Out));
}

// Filters exactly W channels c0 .. c0 + W - 1 of the frame, a tile of samples at a time, G
// sections together: enough to overlap their recurrences, few enough that their states (and,
// without Reload, their coefficients) stay in registers. Frames of more than one tile start with
// a short tile up to the first aligned output block.
template <int W, int G, template <class, class, class> class SectionT, bool Reload = false, class In, class Coef,
          class Scale, class Out>
SECTIONS_ALWAYS_INLINE void filterChannelBlock(const FrameJob<In, Coef, Scale, Out>& f, std::ptrdiff_t c0) {
  const std::ptrdiff_t L = f.frameLength;
  const std::ptrdiff_t M = f.numSections;
  TileBuffer<Out, W> buf;
  LaneStatesOf<SectionT, Coef, Out, W> kept;
  auto* const laneStates = M <= kLaneStateSections && L > kTileSamples ? &kept : nullptr;
  if (laneStates != nullptr)
    for (std::ptrdiff_t k = 0; k < M; ++k) gatherStates(f, c0, k, W, kept.value[k]);
  const int head = L > kTileSamples ? alignedOutputHead<W>(f.output + c0 * L, L) : 0;

  for (std::ptrdiff_t n0 = 0; n0 < L;) {
    const int nt = int(std::min<std::ptrdiff_t>(n0 == 0 && head > 0 ? head : kTileSamples, L - n0));
    loadTile<W>(f, c0, n0, nt, buf);
    std::ptrdiff_t k = 0;
    for (; M - k >= G; k += G) runSectionGroup<G, SectionT, Reload>(f, c0, k, buf, nt, laneStates);
    if constexpr (G > 2) {
      if (M - k >= 2) {
        runSectionGroup<2, SectionT, Reload>(f, c0, k, buf, nt, laneStates);
        k += 2;
      }
    }
    if (M - k >= 1) runSectionGroup<1, SectionT, Reload>(f, c0, k, buf, nt, laneStates);
    storeTile<W>(f, c0, n0, nt, buf);  // with no section, the (scaled) input
    n0 += nt;
  }

  if (laneStates != nullptr)
    for (std::ptrdiff_t k = 0; k < M; ++k) scatterStates(f, c0, k, W, kept.value[k]);
}

// Filters channels [first, end): blocks of W, the rest in blocks of W/2, W/4, ... 1.
template <int W, int G, template <class, class, class> class SectionT, bool Reload = false, class In, class Coef,
          class Scale, class Out>
SECTIONS_ALWAYS_INLINE void filterChannels(const FrameJob<In, Coef, Scale, Out>& f, std::ptrdiff_t first,
                                           std::ptrdiff_t end) {
  std::ptrdiff_t c = first;
  for (; end - c >= W; c += W) filterChannelBlock<W, G, SectionT, Reload>(f, c);
  if constexpr (W > 1) {
    if (c < end) filterChannels<W / 2, G, SectionT, Reload>(f, c, end);
  }
}

// Channels side by side for a vector of the given size.
template <class Out>
constexpr int lanesFor(int vectorBytes) {
  return vectorBytes / int(sizeof(RealOf<Out>));
}

template <template <class, class, class> class SectionT, class In, class Coef, class Scale, class Out>
void filterFrameChannelsPortable(const FrameJob<In, Coef, Scale, Out>& f, std::ptrdiff_t first, std::ptrdiff_t end) {
  // Sixteen registers: real values four sections at a time with their coefficients read from
  // memory, complex values (twice the registers) two at a time.
  if constexpr (isComplex<Out>) {
    filterChannels<lanesFor<Out>(16), 2, SectionT>(f, first, end);
  } else {
    filterChannels<lanesFor<Out>(16), 4, SectionT, true>(f, first, end);
  }
}

template <template <class, class, class> class SectionT, class In, class Coef, class Scale, class Out>
__attribute__((target("avx2"))) void filterFrameChannelsAvx2(const FrameJob<In, Coef, Scale, Out>& f,
                                                             std::ptrdiff_t first, std::ptrdiff_t end) {
  // As the portable build: sixteen registers.
  if constexpr (isComplex<Out>) {
    filterChannels<lanesFor<Out>(32), 2, SectionT>(f, first, end);
  } else {
    filterChannels<lanesFor<Out>(32), 4, SectionT, true>(f, first, end);
  }
}

// The 512-bit unit has 32 registers: eight real channels a block (512-bit vectors in double
// precision, 256-bit in single) with four sections' states and coefficients in them, then a block
// of four (nearly as fast per channel: the unit does as many operations a cycle on half-width
// vectors); complex channels the same with two sections at a time. Channels left over after
// that run in the 256-bit build.
template <template <class, class, class> class SectionT, class In, class Coef, class Scale, class Out>
__attribute__((target("avx512f,avx512vl,avx512dq,avx512bw"))) void filterFrameChannelsAvx512(
    const FrameJob<In, Coef, Scale, Out>& f, std::ptrdiff_t first, std::ptrdiff_t end) {
  std::ptrdiff_t c = first;
  if constexpr (!isComplex<Out>) {
    for (; end - c >= 8; c += 8) filterChannelBlock<8, 4, SectionT>(f, c);
    if (end - c >= 4) {
      filterChannelBlock<4, 4, SectionT>(f, c);
      c += 4;
    }
  } else {
    // Complex values take twice the registers: two sections at a time.
    for (; end - c >= 8; c += 8) filterChannelBlock<8, 2, SectionT>(f, c);
    if (end - c >= 4) {
      filterChannelBlock<4, 2, SectionT>(f, c);
      c += 4;
    }
  }
  if (c < end) filterFrameChannelsAvx2<SectionT>(f, c, end);
}

// Which build of the frame walk runs: the widest this processor has (within the vector-unit limit
// of kernels/vector_target.h), or the portable one (tests compare them).
enum class FrameVectors { Widest, Portable };
inline std::atomic<FrameVectors>& frameVectorsChoice() {
  static std::atomic<FrameVectors> choice{FrameVectors::Widest};
  return choice;
}

template <template <class, class, class> class SectionT, class In, class Coef, class Scale, class Out>
void filterFrameChannels(const FrameJob<In, Coef, Scale, Out>& f, std::ptrdiff_t first, std::ptrdiff_t end) {
  using digitalfilter::kernels::VectorUnit;
  if (f.frameLength <= 0 || first >= end) return;
  const VectorUnit unit = frameVectorsChoice().load(std::memory_order_relaxed) == FrameVectors::Portable
                              ? VectorUnit::Base
                              : digitalfilter::kernels::activeVectorUnit();
  switch (unit) {
    case VectorUnit::Bits512: filterFrameChannelsAvx512<SectionT>(f, first, end); return;
    case VectorUnit::Bits256: filterFrameChannelsAvx2<SectionT>(f, first, end); return;
    case VectorUnit::Base: filterFrameChannelsPortable<SectionT>(f, first, end); return;
  }
}

}  // namespace sections

#undef SECTIONS_ALWAYS_INLINE
