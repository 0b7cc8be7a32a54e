// The frame walk shared by the four structures: filters a range of channels of one frame through
// the cascade, several channels side by side so that the compiler vectorises across channels.
//
// Channels never mix: lane j of a block only ever touches channel c0 + j, and each channel sees
// exactly the operations of the per-element walk in the same order. A tile of samples goes
// through section 0, then section 1, and so on; a section's outputs depend only on its own
// inputs and states, so this changes no operation and no result, only the memory traffic.
// Nothing here allocates: the tile and the lane states live on the stack.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cascade_data.h"
#include "channel_packs.h"
#include "complex_value.h"
#include "section_recurrences.h"

namespace biquad {

// Everything one frame's channel walk reads and writes.
template <class In, class Coef, class Scale, class Out>
struct FrameJob {
  int frameLength = 0;
  int numSections = 0;
  bool gateScaleValues = false;
  const std::uint8_t* scaleValueFlags = nullptr;
  const In* input = nullptr;
  const Coef* numCoeffs = nullptr;
  const Coef* denCoeffs = nullptr;
  const Scale* scaleValues = nullptr;
  Out* firstStates = nullptr;   // z0 z1 (DF1, DF1T) or s0 s1 (DF2, DF2T) pairs
  Out* secondStates = nullptr;  // p0 p1 pairs (DF1, DF1T); null otherwise
  Out* output = nullptr;

  bool applies(int k) const { return scaleValueApplied(gateScaleValues, scaleValueFlags, k); }
};

// Channels filtered side by side: W values of the precision make one 64-byte vector.
template <class Out>
inline constexpr int kChannelLanes = int(32 / sizeof(RealOf<Out>));
// Samples per tile.
inline constexpr int kTileSamples = 128;

// The section inputs and outputs of a tile: per part (real, imaginary), sample, lane.
template <class Out, int W>
struct TileBuffer {
  using R = RealOf<Out>;
  using P = PackOf<Out, W>;
  static constexpr int kParts = isComplex<Out> ? 2 : 1;
  alignas(64) R part[kParts][kTileSamples][W];

  void set(int t, int j, Out v) {
    if constexpr (isComplex<Out>) {
      part[0][t][j] = v.re;
      part[1][t][j] = v.im;
    } else {
      part[0][t][j] = v;
    }
  }
  Out get(int t, int j) const {
    if constexpr (isComplex<Out>) {
      return Out{part[0][t][j], part[1][t][j]};
    } else {
      return part[0][t][j];
    }
  }
  P load(int t) const {
    P p{};
    if constexpr (W == 1) {
      p = get(t, 0);
    } else if constexpr (isComplex<Out>) {
      std::memcpy(&p.re, part[0][t], sizeof p.re);
      std::memcpy(&p.im, part[1][t], sizeof p.im);
    } else {
      std::memcpy(&p.v, part[0][t], sizeof p.v);
    }
    return p;
  }
  void store(int t, const P& p) {
    if constexpr (W == 1) {
      set(t, 0, p);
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

// Runs one section over a tile of W channels by nt samples, in place.
template <bool Scaled, class Section, class Out, int W, class Scale>
inline void runSectionOverTile(const Section& sec, PackOf<Out, W>* st, TileBuffer<Out, W>& buf, int nt, Scale s) {
  using P = PackOf<Out, W>;
  for (int t = 0; t < nt; ++t) {
    const P y = stepSection(sec, PackStates<P>{st}, buf.load(t));
    if constexpr (Scaled) {
      buf.store(t, scale(y, s));
    } else {
      buf.store(t, y);
    }
  }
}

// Filters exactly W channels c0 .. c0 + W - 1 of the frame.
template <int W, template <class, class, class> class SectionT, class In, class Coef, class Scale, class Out>
void filterChannelBlock(const FrameJob<In, Coef, Scale, Out>& f, std::ptrdiff_t c0) {
  using P = PackOf<Out, W>;
  using Section = SectionT<Coef, Out, P>;
  constexpr int kStates = Section::kStates;
  const std::ptrdiff_t L = f.frameLength;
  const std::ptrdiff_t M = f.numSections;
  TileBuffer<Out, W> buf;
  P st[kStates];

  for (std::ptrdiff_t n0 = 0; n0 < L; n0 += kTileSamples) {
    const int nt = int(std::min<std::ptrdiff_t>(kTileSamples, L - n0));

    // Section inputs of the tile: x, times s0 where applied.
    const bool scaleInput = f.applies(0);
    for (int j = 0; j < W; ++j) {
      const In* x = f.input + (c0 + j) * L + n0;
      if (scaleInput) {
        const Scale s0 = f.scaleValues[0];
        for (int t = 0; t < nt; ++t) buf.set(t, j, scale(toOut<Out>(x[t]), s0));
      } else {
        for (int t = 0; t < nt; ++t) buf.set(t, j, toOut<Out>(x[t]));
      }
    }

    for (std::ptrdiff_t k = 0; k < M; ++k) {
      const Section sec(f.numCoeffs, f.denCoeffs, int(k));
      for (int j = 0; j < W; ++j) {
        const std::ptrdiff_t p = 2 * ((c0 + j) * M + k);
        Lanes<P>::set(st[0], j, f.firstStates[p]);
        Lanes<P>::set(st[1], j, f.firstStates[p + 1]);
        if constexpr (kStates == 4) {
          Lanes<P>::set(st[2], j, f.secondStates[p]);
          Lanes<P>::set(st[3], j, f.secondStates[p + 1]);
        }
      }
      if (f.applies(int(k) + 1)) {
        runSectionOverTile<true>(sec, st, buf, nt, f.scaleValues[k + 1]);
      } else {
        runSectionOverTile<false>(sec, st, buf, nt, Scale(1));
      }
      for (int j = 0; j < W; ++j) {
        const std::ptrdiff_t p = 2 * ((c0 + j) * M + k);
        f.firstStates[p] = Lanes<P>::get(st[0], j);
        f.firstStates[p + 1] = Lanes<P>::get(st[1], j);
        if constexpr (kStates == 4) {
          f.secondStates[p] = Lanes<P>::get(st[2], j);
          f.secondStates[p + 1] = Lanes<P>::get(st[3], j);
        }
      }
    }

    for (int j = 0; j < W; ++j) {
      Out* y = f.output + (c0 + j) * L + n0;
      for (int t = 0; t < nt; ++t) y[t] = buf.get(t, j);
    }
  }
}

// Filters channels [first, end): blocks of W, the rest in blocks of W/2, W/4, ... 1.
template <int W, template <class, class, class> class SectionT, class In, class Coef, class Scale, class Out>
void filterChannels(const FrameJob<In, Coef, Scale, Out>& f, std::ptrdiff_t first, std::ptrdiff_t end) {
  std::ptrdiff_t c = first;
  for (; end - c >= W; c += W) filterChannelBlock<W, SectionT>(f, c);
  if constexpr (W > 1) {
    if (c < end) filterChannels<W / 2, SectionT>(f, c, end);
  }
}

template <template <class, class, class> class SectionT, class In, class Coef, class Scale, class Out>
void filterFrameChannels(const FrameJob<In, Coef, Scale, Out>& f, std::ptrdiff_t first, std::ptrdiff_t end) {
  if (f.frameLength <= 0 || first >= end) return;
  filterChannels<kChannelLanes<Out>, SectionT>(f, first, end);
}

}  // namespace biquad
