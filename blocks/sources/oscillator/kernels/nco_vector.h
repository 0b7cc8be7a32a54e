// The oscillator's integer-accumulator frame on the 512-bit vector unit: the same outputs, bit
// for bit, as runFixed. The accumulator of sample n is acc + n*inc, so samples are independent
// of one another. Without offset, dither or error output a channel reads whole-period tables
// directly from its accumulators (eight samples from windows of 12 or 16 entries where the
// increment is at most five entries a sample, the sine from its half period; else four
// accumulators at a time). Otherwise a frame is walked in blocks: the dither of a block first
// (eight samples at a time from tables), then the table addresses in vector lanes, then the
// lookups (windows on the whole-period tables where dither alone moves the addresses, else one
// load per sample; or gathers from the quarter wave with the folding done on index and sign).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "kernels/nco_kernels.h"

namespace nco::kernels {

// Sine and cosine over the whole period, entry k for the address k (k - 2N from N on): the
// quarter-wave lookups of every address done once, so that a sample is one load. The first
// kWindow entries repeat after the period, so that a window of kWindow entries from any address
// is contiguous. Built when the tables are small enough to stay in cache; a table the mode does
// not use stays empty.
// For floating sine tables where every entry of the second half period is the first half's
// negated (so always for the sine of the quarter-wave folding), the first half alone as well,
// padded the same way: half the cache footprint, the sign taken from the address.
template <class E>
struct FullPeriod {
  static constexpr int64_t kWindow = 16;
  std::vector<E> sine, cosine, half;
  uint32_t mask = 0;  // 2N - 1
  bool built() const { return !sine.empty() || !cosine.empty(); }
};

// Whether b is a with its sign bit flipped (and nothing else).
template <class E>
bool signFlipped(E a, E b) {
  using U = std::conditional_t<sizeof(E) == 8, uint64_t, uint32_t>;
  return (std::bit_cast<U>(a) ^ std::bit_cast<U>(b)) == U{1} << (8 * sizeof(E) - 1);
}

inline constexpr size_t kFullPeriodMaxBytes = size_t{512} << 10;  // per table: within L2

template <class E>
void buildFullPeriod(const Layout &g, const E *table, FullPeriod<E> &f) {
  f = {};
  const int64_t entries = 2 * g.N;
  if (g.N < 1 || g.N > (int64_t{1} << 30) || (g.N & (g.N - 1)) != 0 ||
      static_cast<size_t>(entries) * sizeof(E) > kFullPeriodMaxBytes)
    return;
  const Lookup<E> lut{table, g.N, g.Q};
  const int64_t padded = entries + FullPeriod<E>::kWindow;
  if (g.mode != 2) f.sine.resize(static_cast<size_t>(padded));
  if (g.mode != 1) f.cosine.resize(static_cast<size_t>(padded));
  for (int64_t k = 0; k < padded; ++k) {
    const int64_t a = k % entries < g.N ? k % entries : k % entries - entries;
    if (!f.sine.empty()) f.sine[k] = lut.sine(a);
    if (!f.cosine.empty()) f.cosine[k] = lut.cosine(a);
  }
  f.mask = static_cast<uint32_t>(entries - 1);
  if constexpr (std::is_floating_point_v<E>) {
    if (g.mode != 1) return;
    for (int64_t k = 0; k < g.N; ++k)
      if (!signFlipped(f.sine[k], f.sine[k + g.N])) return;
    f.half.resize(static_cast<size_t>(g.N + FullPeriod<E>::kWindow));
    for (int64_t k = 0; k < g.N + FullPeriod<E>::kWindow; ++k) f.half[k] = f.sine[k % g.N];
  }
}

// The dither generator eight samples at a time. While the register holds no bit at or above
// `order` (so from any such start: the feedback enters at bit order - 1) and the draws of a
// sample do not fold (at most 32), a sample's draws are linear over GF(2) in the register: its
// dither value is V s and the next register M s. Byte-sliced tables of V, V M, ..., V M^7 (the
// eight values of one register byte side by side) and of M^8 give eight samples from one
// register; they are the images of the unit registers under drawDither itself.
struct DitherJump {
  static constexpr int kWays = 8, kChains = 4;
  alignas(32) uint32_t value[4][256][kWays];
  alignas(16) uint16_t value16[4][256][kWays];  // the same values where they fit 16 or 8 bits
  alignas(8) uint8_t value8[4][256][kWays];
  int valueBits = 32;
  uint32_t next[4][256];
  uint32_t nextChains[4][256];  // M^(8 kChains): kChains registers eight samples apart advance at once
  uint32_t limit = 0;           // registers below this take the tables; 0: the tables do not apply

  bool applies(uint32_t s) const { return s < limit; }
  static uint32_t apply(const uint32_t (&t)[4][256], uint32_t s) {
    return t[0][s & 255] ^ t[1][(s >> 8) & 255] ^ t[2][(s >> 16) & 255] ^ t[3][s >> 24];
  }
  // The dither of the next eight samples; s advances by their draws.
  void draw(uint32_t &s, int32_t *d) const {
    const uint32_t b[4] = {s & 255, (s >> 8) & 255, (s >> 16) & 255, s >> 24};
    for (int w = 0; w < kWays; ++w)
      d[w] = static_cast<int32_t>(value[0][b[0]][w] ^ value[1][b[1]][w] ^ value[2][b[2]][w] ^ value[3][b[3]][w]);
    s = next[0][b[0]] ^ next[1][b[1]] ^ next[2][b[2]] ^ next[3][b[3]];
  }
};

inline void buildDitherJump(uint32_t pattern, int order, int bits, DitherJump &j) {
  j.limit = 0;
  if (order < 2 || order > 31 || bits < 1 || bits > 32) return;
  uint32_t value[DitherJump::kWays][32] = {}, next[32] = {};
  for (int b = 0; b < order; ++b) {
    uint32_t s = uint32_t{1} << b;
    for (int w = 0; w < DitherJump::kWays; ++w)
      value[w][b] = static_cast<uint32_t>(drawDither(s, pattern, order, bits));
    next[b] = s;
  }
  for (int slice = 0; slice < 4; ++slice)
    for (uint32_t x = 0; x < 256; ++x) {
      uint32_t n = 0, v[DitherJump::kWays] = {};
      for (int bit = 0; bit < 8; ++bit) {
        const int b = 8 * slice + bit;
        if (!(x >> bit & 1u) || b >= order) continue;
        n ^= next[b];
        for (int w = 0; w < DitherJump::kWays; ++w) v[w] ^= value[w][b];
      }
      j.next[slice][x] = n;
      for (int w = 0; w < DitherJump::kWays; ++w) {
        j.value[slice][x][w] = v[w];
        j.value16[slice][x][w] = static_cast<uint16_t>(v[w]);
        j.value8[slice][x][w] = static_cast<uint8_t>(v[w]);
      }
    }
  j.valueBits = bits <= 8 ? 8 : bits <= 16 ? 16 : 32;  // values are below 2^bits
  for (int slice = 0; slice < 4; ++slice)
    for (uint32_t x = 0; x < 256; ++x) {
      uint32_t r = x << (8 * slice);
      if (8 * slice < order)
        for (int c = 0; c < DitherJump::kChains; ++c) r = DitherJump::apply(j.next, r);
      j.nextChains[slice][x] = 8 * slice < order ? r : 0;
    }
  j.limit = uint32_t{1} << order;
}

// What the vector frame reads besides the block's own buffers, built once per run.
template <class E>
struct FramePrecomputed {
  FullPeriod<E> period;
  DitherJump dither;
};

template <class E>
void buildFramePrecomputed(const Layout &g, const E *table, uint32_t pattern, FramePrecomputed<E> &p) {
  buildFullPeriod(g, table, p.period);
  p.dither.limit = 0;
  if (g.dither) buildDitherJump(pattern, g.order, g.ditherBits, p.dither);
}

// True when the processor has the vector unit the fast frame needs.
bool hasVectorFrame();

// Runs one frame like runFixed and returns true, or returns false without touching anything when
// the layout is one the vector frame does not cover (more than 32 address bits, or no vector
// unit); the caller then runs runFixed. pre: the whole-period tables and dither tables of this
// layout, table and polynomial, or null (the quarter wave is then folded per sample and the
// dither drawn bit by bit).
template <class S, class E>
bool runFixedVector(const Layout &g, S *accum, const typename FixedAccumulator<S>::Wide *inc,
                    const ElementReader *offset, uint32_t *shiftRegister, uint32_t pattern, const ErrorWriter *qerr,
                    const E *table, const FramePrecomputed<E> *pre, E *out0, E *out1);

}  // namespace nco::kernels
