// The oscillator's vector frame against the scalar frame: the same outputs, error outputs,
// accumulators and dither register, bit for bit, over several frames in a row, for every output
// mode and accumulator class, with and without offset, dither and error output. Frames of 1027
// samples cross two block boundaries and end in a partial vector; frames of 5 are all tail.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kernels/nco_kernels.h"
#include "kernels/nco_vector.h"
#include "nco_params.h"

namespace {

using namespace nco::kernels;

struct Case {
  const char *name;
  int W, P;  // P = 0: no quantization (the table spans all W bits)
  int mode;
  bool dither;
  int ditherBits;
  int offsetKind;  // -1 none, 0 double, 2 stored 16-bit fixed point with 3 fraction bits
  int qerrKind;    // -1 none, 0 double, 2 stored fixed point of L + 1 bits
  int32_t channels, samples;
};

template <class E>
E randomEntry(std::mt19937_64 &rng) {
  if constexpr (std::is_floating_point_v<E>) {
    return static_cast<E>(std::uniform_real_distribution<double>(-1.0, 1.0)(rng));
  } else {
    // Narrow types include their most negative value, whose negation (in int) wraps back to it.
    // Wider entries stay clear of it: quarter-wave entries are never negative.
    const uint64_t r = rng();
    if (sizeof(E) < sizeof(int) && r % 7 == 0) return static_cast<E>(static_cast<u128>(1) << (8 * sizeof(E) - 1));
    if (sizeof(E) >= sizeof(int)) return static_cast<E>(static_cast<int64_t>(r >> 34) - static_cast<int64_t>(rng() >> 34));
    return static_cast<E>(static_cast<s128>(r) - static_cast<s128>(rng() >> 1));
  }
}

// Byte equality: -0 and 0 differ, and so would NaN payloads.
template <class T>
bool sameBits(const std::vector<T> &a, const std::vector<T> &b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// One side's state and buffers; both sides start from copies of the same values.
template <class S, class E>
struct Run {
  std::vector<S> accum;
  uint32_t shiftRegister = 1;
  std::vector<E> out0, out1;
  std::vector<unsigned char> qerr;
};

template <class S, class E>
void compareFrames(const Case &c, bool precomputed) {
  using Wide = typename FixedAccumulator<S>::Wide;
  using UWide = typename FixedAccumulator<S>::UWide;
  Layout g;
  g.channels = c.channels;
  g.samples = c.samples;
  g.mode = c.mode;
  g.W = c.W;
  const int P = c.P ? c.P : c.W;
  g.quantize = c.P != 0;
  g.L = g.quantize ? c.W - c.P : 0;
  g.N = int64_t{1} << (P - 1);
  g.Q = int64_t{1} << (P - 2);
  g.qerr = c.qerrKind >= 0;
  g.dither = c.dither;
  g.ditherBits = c.ditherBits;
  g.order = 19;
  const uint32_t pattern = nco::pnPolynomialBitPattern(g.order);

  std::mt19937_64 rng(static_cast<uint64_t>(c.W * 1000 + P * 10 + c.mode));
  auto randomWide = [&] {
    const UWide r = (static_cast<UWide>(rng()) << 32 << 32) | static_cast<UWide>(rng());
    return FixedAccumulator<S>::wrap(r, c.W);
  };
  std::vector<E> table(static_cast<size_t>(g.Q + 1));
  for (E &e : table) e = randomEntry<E>(rng);
  std::vector<Wide> inc(c.channels);
  for (Wide &v : inc) v = randomWide();
  inc[0] = 1;  // a slow channel walks every address
  // Address steps (in addresses per sample) at the window limits: eight samples within 12 and 16
  // addresses (11/7, 15/7), four within 12 and 16 (11/3, 5); on both sides of each, forward and
  // backward. Ratios are exact where the accumulator holds them.
  const struct {
    double value;
    int num, den;  // exact: num/den; den 0: value
  } steps[] = {{-4.4, 0, 0},     {4.5, 0, 0}, {0, 15, 7},  {-5.0, 0, 0}, {5.0 + 1.0 / 64, 0, 0},
               {2.2, 0, 0},      {0, 11, 3},  {0, -11, 7}, {1.6, 0, 0},  {3.7, 0, 0}};
  for (int32_t i = 1; i < c.channels && i <= 10; ++i) {
    const auto &st = steps[i - 1];
    const bool exact = st.den != 0 && g.L + 4 < FixedAccumulator<S>::kBits;
    const UWide ratio = exact ? (UWide{static_cast<unsigned>(st.num < 0 ? -st.num : st.num)} << g.L) / st.den : 0;
    inc[i] = exact ? static_cast<Wide>(st.num < 0 ? UWide{0} - ratio : ratio)
                   : static_cast<Wide>(std::ldexp(st.den ? static_cast<double>(st.num) / st.den : st.value, g.L));
  }
  const size_t outputs = static_cast<size_t>(c.channels) * c.samples;
  FramePrecomputed<E> pre;
  if (precomputed) buildFramePrecomputed(g, table.data(), pattern, pre);

  std::vector<double> offsetDouble(outputs);
  std::vector<int16_t> offsetFixed(outputs);
  ElementReader offsetReader;
  if (c.offsetKind == 0) {
    for (double &v : offsetDouble) v = std::uniform_real_distribution<double>(-1e6, 1e6)(rng);
    offsetReader.data = offsetDouble.data();
  } else if (c.offsetKind == 2) {
    for (int16_t &v : offsetFixed) v = static_cast<int16_t>(rng());
    offsetReader.data = offsetFixed.data();
    offsetReader.kind = 2;
    offsetReader.wordLength = 16;
    offsetReader.fracLength = 3;
  }
  ErrorWriter errorWriter;
  errorWriter.kind = c.qerrKind;
  errorWriter.wordLength = g.L + 1;

  Run<S, E> scalar, vector;
  scalar.accum.resize(c.channels);
  for (S &a : scalar.accum) a = static_cast<S>(randomWide());
  scalar.accum[0] = static_cast<S>(-1);  // the slow channel crosses zero: a carry through every word
  for (Run<S, E> *r : {&scalar, &vector}) {
    if (r == &vector) vector.accum = scalar.accum;
    r->out0.assign(outputs * (c.mode == 3 ? 2 : 1), E{});
    r->out1.assign(c.mode == 4 ? outputs : 0, E{});
    r->qerr.assign(outputs * 16, 0);
  }

  for (int frame = 0; frame < 3; ++frame) {
    for (Run<S, E> *r : {&scalar, &vector}) {
      errorWriter.data = r->qerr.data();
      const ElementReader *offset = c.offsetKind >= 0 ? &offsetReader : nullptr;
      const ErrorWriter *qerr = c.qerrKind >= 0 ? &errorWriter : nullptr;
      E *out1 = c.mode == 4 ? r->out1.data() : nullptr;
      if (r == &scalar) {
        runFixed<S, E>(g, r->accum.data(), inc.data(), offset, &r->shiftRegister, pattern, qerr, table.data(),
                       r->out0.data(), out1);
      } else {
        ASSERT_TRUE((runFixedVector<S, E>(g, r->accum.data(), inc.data(), offset, &r->shiftRegister, pattern, qerr,
                                         table.data(), precomputed ? &pre : nullptr, r->out0.data(), out1)));
      }
    }
    const std::string where =
        std::string(c.name) + (precomputed ? ", precomputed" : "") + ", frame " + std::to_string(frame);
    ASSERT_TRUE(sameBits(scalar.out0, vector.out0)) << where;
    ASSERT_TRUE(sameBits(scalar.out1, vector.out1)) << where;
    ASSERT_EQ(scalar.qerr, vector.qerr) << where;
    ASSERT_TRUE(sameBits(scalar.accum, vector.accum)) << where;
    ASSERT_EQ(scalar.shiftRegister, vector.shiftRegister) << where;
  }
}

struct TypedCase {
  Case c;
  void (*run)(const Case &, bool);
};

const TypedCase kCases[] = {
    {{"W8 P6 sine double", 8, 6, 1, false, 0, -1, -1, 3, 1027}, compareFrames<int8_t, double>},
    {{"W8 unquantized cosine single", 8, 0, 2, false, 0, -1, -1, 3, 1027}, compareFrames<int8_t, float>},
    {{"W16 P12 exp double dither", 16, 12, 3, true, 5, -1, -1, 3, 1027}, compareFrames<int16_t, double>},
    {{"W32 P12 sine double", 32, 12, 1, false, 0, -1, -1, 11, 1024}, compareFrames<int32_t, double>},
    {{"W32 P12 sine double dither", 32, 12, 1, true, 19, -1, -1, 11, 1027}, compareFrames<int32_t, double>},
    {{"W24 P12 sine double dither 12 bits", 24, 12, 1, true, 12, -1, -1, 11, 1027}, compareFrames<int32_t, double>},
    {{"W16 P11 sine double dither 3 bits", 16, 11, 1, true, 3, -1, -1, 11, 300}, compareFrames<int16_t, double>},
    {{"W32 P16 both int16 fixed offset fixed error", 32, 16, 4, false, 0, 2, 2, 3, 1027},
     compareFrames<int32_t, int16_t>},
    {{"W32 P10 exp int32 double offset", 32, 10, 3, false, 0, 0, -1, 3, 1027}, compareFrames<int32_t, int32_t>},
    {{"W32 P10 both single dither and offset", 32, 10, 4, true, 3, 0, -1, 3, 1027}, compareFrames<int32_t, float>},
    {{"W20 unquantized sine double", 20, 0, 1, false, 0, -1, -1, 2, 1027}, compareFrames<int32_t, double>},
    {{"W32 P12 sine double short frames", 32, 12, 1, true, 7, -1, 0, 3, 5}, compareFrames<int32_t, double>},
    {{"W64 P14 sine int64 dither", 64, 14, 1, true, 12, -1, -1, 3, 1027}, compareFrames<int64_t, int64_t>},
    {{"W64 P12 both single double error", 64, 12, 4, false, 0, -1, 0, 3, 1027}, compareFrames<int64_t, float>},
    {{"W64 P12 cosine int8", 64, 12, 2, false, 0, -1, -1, 3, 1027}, compareFrames<int64_t, int8_t>},
    {{"W100 P12 exp double", 100, 12, 3, false, 0, -1, -1, 3, 1027}, compareFrames<s128, double>},
    {{"W100 P12 sine double dither 40 bits", 100, 12, 1, true, 40, -1, -1, 3, 1027}, compareFrames<s128, double>},
    {{"W128 P16 both int32", 128, 16, 4, false, 0, -1, -1, 3, 1027}, compareFrames<s128, int32_t>},
    {{"W128 P12 cosine s128 offset error", 128, 12, 2, false, 0, 2, 2, 3, 1027}, compareFrames<s128, s128>},
    {{"W128 P2 sine double", 128, 2, 1, false, 0, -1, -1, 3, 1027}, compareFrames<s128, double>},
    {{"W128 P12 exp single", 128, 12, 3, false, 0, -1, -1, 3, 1027}, compareFrames<s128, float>},
    {{"W128 P12 sine double", 128, 12, 1, false, 0, -1, -1, 11, 1027}, compareFrames<s128, double>},
    {{"W64 P3 sine int64", 64, 3, 1, false, 0, -1, -1, 7, 1027}, compareFrames<int64_t, int64_t>},
    {{"W16 P5 both double", 16, 5, 4, false, 0, -1, -1, 11, 1027}, compareFrames<int16_t, double>},
};

TEST(OscillatorVectorFrame, EqualsTheScalarFrame) {
  if (!hasVectorFrame()) GTEST_SKIP() << "no 512-bit vector unit";
  for (const TypedCase &t : kCases) {
    SCOPED_TRACE(t.c.name);
    t.run(t.c, false);
    if (HasFatalFailure()) return;
  }
}

// The same cases with what the cache builds: whole-period tables (where they are small enough)
// and the dither eight samples at a time (where the draws do not fold).
TEST(OscillatorVectorFrame, PrecomputedTablesEqualTheScalarFrame) {
  if (!hasVectorFrame()) GTEST_SKIP() << "no 512-bit vector unit";
  for (const TypedCase &t : kCases) {
    SCOPED_TRACE(t.c.name);
    t.run(t.c, true);
    if (HasFatalFailure()) return;
  }
}

TEST(OscillatorVectorFrame, WholePeriodTablesOnlyWhenSmall) {
  Layout g;
  g.mode = 4;
  g.N = int64_t{1} << 16;
  g.Q = int64_t{1} << 15;
  std::vector<double> table(static_cast<size_t>(g.Q + 1), 0.5);
  FullPeriod<double> full;
  buildFullPeriod(g, table.data(), full);
  EXPECT_FALSE(full.built());  // 2^17 doubles: above the cache budget
  g.N >>= 4;
  g.Q >>= 4;
  buildFullPeriod(g, table.data(), full);
  ASSERT_TRUE(full.built());
  EXPECT_EQ(full.mask, static_cast<uint32_t>(2 * g.N - 1));
  EXPECT_EQ(full.sine[2 * g.N - 1], -0.5);  // address -1
  EXPECT_EQ(full.cosine[g.N], -0.5);       // address -N
  EXPECT_TRUE(full.half.empty());          // the half period serves the sine alone
  g.mode = 1;
  buildFullPeriod(g, table.data(), full);
  ASSERT_EQ(full.half.size(), static_cast<size_t>(g.N + FullPeriod<double>::kWindow));
  EXPECT_EQ(full.half[g.N + 1], full.sine[1]);  // the padding repeats the half period
}

TEST(OscillatorDitherJump, EightSamplesEqualTheirDraws) {
  std::mt19937 rng(7);
  for (int order = 2; order <= 31; ++order) {
    const uint32_t pattern = nco::pnPolynomialBitPattern(order);
    for (int bits : {1, 5, 8, 9, 16, 17, order, 32}) {
      auto jump = std::make_unique<DitherJump>();
      buildDitherJump(pattern, order, bits, *jump);
      // The narrow tables the frame reads hold the values whole.
      for (int slice = 0; slice < 4; ++slice)
        for (int x = 0; x < 256; ++x)
          for (int w = 0; w < DitherJump::kWays; ++w) {
            const uint32_t v = jump->value[slice][x][w];
            const uint32_t narrow = jump->valueBits == 8    ? jump->value8[slice][x][w]
                                    : jump->valueBits == 16 ? jump->value16[slice][x][w]
                                                            : v;
            ASSERT_EQ(narrow, v) << "order " << order << " bits " << bits;
          }
      for (int trial = 0; trial < 4; ++trial) {
        const uint32_t start = trial == 0 ? 1u : (static_cast<uint32_t>(rng()) >> (32 - order));
        ASSERT_TRUE(jump->applies(start));
        uint32_t s = start, t = start;
        int32_t d[DitherJump::kWays];
        jump->draw(s, d);
        for (int w = 0; w < DitherJump::kWays; ++w)
          ASSERT_EQ(d[w], drawDither(t, pattern, order, bits)) << "order " << order << " bits " << bits << " way " << w;
        ASSERT_EQ(s, t) << "order " << order << " bits " << bits;
      }
      EXPECT_FALSE(jump->applies(uint32_t{1} << order));  // a high bit would carry into the feedback
    }
  }
  // Draws beyond 32 bits fold by addition, which is not linear: no tables.
  auto jump = std::make_unique<DitherJump>();
  buildDitherJump(nco::pnPolynomialBitPattern(17), 17, 33, *jump);
  EXPECT_FALSE(jump->applies(1));
}

TEST(OscillatorVectorFrame, DeclinesMoreThan32AddressBits) {
  Layout g;
  g.W = 40;
  g.N = int64_t{1} << 39;
  g.Q = int64_t{1} << 38;
  int64_t accum = 0, inc = 1;
  double out = 0;
  EXPECT_FALSE(
      (runFixedVector<int64_t, double>(g, &accum, &inc, nullptr, nullptr, 0, nullptr, nullptr, nullptr, &out,
                                       nullptr)));
  EXPECT_EQ(out, 0.0);
}

}  // namespace
