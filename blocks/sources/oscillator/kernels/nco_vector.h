// The oscillator's integer-accumulator frame on the 512-bit vector unit: the same outputs, bit
// for bit, as runFixed. A frame is walked channel by channel in blocks of samples: first the
// table addresses of a block (the accumulator of sample n is acc + n*inc, so vector lanes hold
// independent samples; offsets and dither are gathered into a block of addends beforehand), then
// the quarter-wave lookups of the block as gathers with the folding done on index and sign.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernels/nco_kernels.h"

namespace nco::kernels {

// Sine and cosine over the whole period, entry k for the address k (k - 2N from N on): the
// quarter-wave lookups of every address done once, so that a sample is one load. Built when the
// tables are small enough to stay in cache; a table the mode does not use stays empty.
template <class E>
struct FullPeriod {
  std::vector<E> sine, cosine;
  uint32_t mask = 0;  // 2N - 1
  bool built() const { return !sine.empty() || !cosine.empty(); }
};

inline constexpr size_t kFullPeriodMaxBytes = size_t{128} << 10;  // per table

template <class E>
void buildFullPeriod(const Layout &g, const E *table, FullPeriod<E> &f) {
  f = {};
  const int64_t entries = 2 * g.N;
  if (g.N < 1 || g.N > (int64_t{1} << 30) || (g.N & (g.N - 1)) != 0 || static_cast<size_t>(entries) * sizeof(E) > kFullPeriodMaxBytes) return;
  const Lookup<E> lut{table, g.N, g.Q};
  if (g.mode != 2) f.sine.resize(static_cast<size_t>(entries));
  if (g.mode != 1) f.cosine.resize(static_cast<size_t>(entries));
  for (int64_t k = 0; k < entries; ++k) {
    const int64_t a = k < g.N ? k : k - entries;
    if (!f.sine.empty()) f.sine[k] = lut.sine(a);
    if (!f.cosine.empty()) f.cosine[k] = lut.cosine(a);
  }
  f.mask = static_cast<uint32_t>(entries - 1);
}

// True when the processor has the vector unit the fast frame needs.
bool hasVectorFrame();

// Runs one frame like runFixed and returns true, or returns false without touching anything when
// the layout is one the vector frame does not cover (more than 32 address bits, or no vector
// unit); the caller then runs runFixed. full: the whole-period tables of this layout and table
// when built, else null (the quarter wave is folded per sample).
template <class S, class E>
bool runFixedVector(const Layout &g, S *accum, const typename FixedAccumulator<S>::Wide *inc,
                    const ElementReader *offset, uint32_t *shiftRegister, uint32_t pattern, const ErrorWriter *qerr,
                    const E *table, const FullPeriod<E> *full, E *out0, E *out1);

}  // namespace nco::kernels
