// Properties every kernel of the tables must have, checked bit for bit on random data: running a
// signal in one call or split across calls gives the same outputs, states and index; channels are
// independent (all at once equals one by one from the same stored index); the fast paths equal
// the written-order kernels on every vector unit of the processor, also when the output buffer is
// the input buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kernel_test_support.h"
#include "kernels/kernel_tables.h"

namespace digitalfilter::kernels::testing {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes randomBytesOf(std::size_t count, bool isDouble, std::mt19937& gen) {
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  Bytes b(count * (isDouble ? 8 : 4));
  for (std::size_t i = 0; i < count; ++i) {
    if (isDouble) {
      const double v = dist(gen);
      std::memcpy(b.data() + 8 * i, &v, 8);
    } else {
      const float v = static_cast<float>(dist(gen));
      std::memcpy(b.data() + 4 * i, &v, 4);
    }
  }
  return b;
}

// One kernel with its coefficients fixed, run on raw buffers. State view k of channel c is the
// block at c * stateBytes[k]; `indices` stored positions are shared by all channels.
struct KernelUnderTest {
  std::string name;
  std::size_t inBytes = 0, outBytes = 0;
  std::size_t stateBytes[2] = {0, 0};
  int indices = 0;
  int indexRange = 1;  // valid stored positions 0 .. indexRange - 1
  std::function<void(const void* in, void* out, int frame, int channels, void* s0, void* s1, std::int32_t* idx)> run;
};

struct Signal {
  Bytes input, states[2];
  std::int32_t idx[2] = {0, 0};
};

Signal makeSignal(const KernelUnderTest& k, bool isDouble, int frame, int channels, std::mt19937& gen) {
  Signal s;
  const std::size_t unit = isDouble ? 8 : 4;
  s.input = randomBytesOf(frame * channels * k.inBytes / unit, isDouble, gen);
  for (int v = 0; v < 2; ++v) s.states[v] = randomBytesOf(channels * k.stateBytes[v] / unit, isDouble, gen);
  std::uniform_int_distribution<int> pos(0, k.indexRange - 1);
  s.idx[0] = pos(gen);
  s.idx[1] = k.indices == 2 ? pos(gen) % k.indexRange : 0;
  return s;
}

// memcpy that accepts empty ranges of empty buffers.
void copyBytes(void* dst, const void* src, std::size_t n) {
  if (n > 0) std::memcpy(dst, src, n);
}

// Channel-major samples [from, from + count) of every channel.
Bytes slice(const Bytes& whole, std::size_t bytes, int frame, int channels, int from, int count) {
  Bytes part(static_cast<std::size_t>(count) * channels * bytes);
  for (int c = 0; c < channels; ++c)
    copyBytes(part.data() + c * count * bytes, whole.data() + (c * frame + from) * bytes, count * bytes);
  return part;
}

struct Result {
  Bytes output, states[2];
  std::int32_t idx[2];
  bool operator==(const Result&) const = default;
};

Result runWhole(const KernelUnderTest& k, Signal s, int frame, int channels) {
  Result r;
  r.output.assign(frame * channels * k.outBytes, 0xAB);
  k.run(s.input.data(), r.output.data(), frame, channels, s.states[0].data(), s.states[1].data(), s.idx);
  r.states[0] = s.states[0];
  r.states[1] = s.states[1];
  std::memcpy(r.idx, s.idx, sizeof r.idx);
  return r;
}

std::vector<KernelUnderTest> allKernels(bool isDouble, int order, std::mt19937& gen);

class KernelProperties : public ::testing::TestWithParam<bool> {};

TEST_P(KernelProperties, FrameSplitGivesTheSameBits) {
  const bool isDouble = GetParam();
  std::mt19937 gen(23);
  for (int order : {1, 3, 6})
    for (const auto& k : allKernels(isDouble, order, gen))
      for (int frame : {1, 7, 40})
        for (int channels : {1, 3}) {
          const Signal s = makeSignal(k, isDouble, frame, channels, gen);
          const Result whole = runWhole(k, s, frame, channels);
          for (int cut : {0, 1, frame / 2, frame - 1}) {
            Signal part = s;
            Bytes output;
            for (auto [from, count] : {std::pair{0, cut}, std::pair{cut, frame - cut}}) {
              const Bytes in = slice(s.input, k.inBytes, frame, channels, from, count);
              Bytes out(count * channels * k.outBytes);
              k.run(in.data(), out.data(), count, channels, part.states[0].data(), part.states[1].data(), part.idx);
              output.insert(output.end(), out.begin(), out.end());
            }
            Result split;
            // Back to channel-major order of the whole frame.
            split.output.resize(output.size());
            for (int c = 0; c < channels; ++c) {
              copyBytes(split.output.data() + c * frame * k.outBytes, output.data() + c * cut * k.outBytes, cut * k.outBytes);
              copyBytes(split.output.data() + (c * frame + cut) * k.outBytes,
                          output.data() + (channels * cut + c * (frame - cut)) * k.outBytes, (frame - cut) * k.outBytes);
            }
            split.states[0] = part.states[0];
            split.states[1] = part.states[1];
            std::memcpy(split.idx, part.idx, sizeof split.idx);
            ASSERT_TRUE(whole == split) << k.name << " order " << order << " frame " << frame
                                        << " channels " << channels << " cut " << cut;
          }
        }
}

TEST_P(KernelProperties, ChannelsAreIndependent) {
  const bool isDouble = GetParam();
  std::mt19937 gen(29);
  for (int order : {2, 5})
    for (const auto& k : allKernels(isDouble, order, gen))
      for (int frame : {1, 9, 70})
        for (int channels : {2, 5, 9}) {
          const Signal s = makeSignal(k, isDouble, frame, channels, gen);
          const Result all = runWhole(k, s, frame, channels);
          for (int c = 0; c < channels; ++c) {
            Signal one;
            one.input.assign(s.input.begin() + c * frame * k.inBytes, s.input.begin() + (c + 1) * frame * k.inBytes);
            for (int v = 0; v < 2; ++v)
              one.states[v].assign(s.states[v].begin() + c * k.stateBytes[v], s.states[v].begin() + (c + 1) * k.stateBytes[v]);
            std::memcpy(one.idx, s.idx, sizeof one.idx);
            const Result alone = runWhole(k, one, frame, 1);
            ASSERT_TRUE(std::equal(alone.output.begin(), alone.output.end(), all.output.begin() + c * frame * k.outBytes))
                << k.name << " channel " << c << " of " << channels << " frame " << frame;
            for (int v = 0; v < 2; ++v)
              ASSERT_TRUE(std::equal(alone.states[v].begin(), alone.states[v].end(), all.states[v].begin() + c * k.stateBytes[v]))
                  << k.name << " states of channel " << c;
            ASSERT_EQ(alone.idx[0], all.idx[0]) << k.name;
            ASSERT_EQ(alone.idx[1], all.idx[1]) << k.name;
          }
        }
}

INSTANTIATE_TEST_SUITE_P(Precision, KernelProperties, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "double" : "single"; });

// The fast table entries against the written-order kernels, over the block, pack and pass
// boundaries of the fast paths, and with the output written over the input. outputShift >= 0
// puts the output (and, in place, the input) that many values past a 64-byte boundary.
template <class T>
void checkSosFastAgainstWritten(int form, int sections, int frame, int channels, bool inPlace, std::mt19937& gen,
                                int outputShift = -1) {
  SosKernel written[4] = {&SosDF1Kernel<T, false, false>::run, &SosDF1TKernel<T, false, false>::run,
                          &SosDF2Kernel<T, false, false>::run, &SosDF2TKernel<T, false, false>::run};
  const auto x = randomValues<T>(static_cast<std::size_t>(frame) * channels, gen);
  const auto coeffs = randomValues<T>(5 * sections, gen);
  const auto gains = randomValues<T>(sections + 1, gen);
  const auto s0 = randomValues<T>(2 * sections * channels, gen), s1 = randomValues<T>(2 * sections * channels, gen);
  std::vector<T> results[2][3];
  for (int fast = 0; fast < 2; ++fast) {
    std::vector<T> in = x, out(x.size()), a = s0, b = s1;
    std::vector<T> shifted(outputShift < 0 ? 0 : x.size() + 64 / sizeof(T) + outputShift);
    T* inPtr = in.data();
    T* outPtr = inPlace ? in.data() : out.data();
    if (outputShift >= 0) {
      const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(shifted.data()) % 64;
      outPtr = shifted.data() + (misalignment == 0 ? 0 : (64 - misalignment) / sizeof(T)) + outputShift;
      std::copy(x.begin(), x.end(), outPtr);
      if (inPlace) inPtr = outPtr;
    }
    SosKernelArgs args{inPtr, coeffs.data(), gains.data(), a.data(), b.data(), outPtr, sections, frame, channels};
    (fast ? sosKernelTables[form][std::is_same_v<T, double> ? 4 : 0] : written[form])(args);
    results[fast][0].assign(outPtr, outPtr + x.size());
    results[fast][1] = a;
    results[fast][2] = b;
  }
  for (int k = 0; k < 3; ++k)
    ASSERT_TRUE(sameBuffers(results[0][k], results[1][k]))
        << "form " << form << " sections " << sections << " frame " << frame << " channels " << channels
        << " in place " << inPlace << " buffer " << k;
}

// Each vector unit this processor has, from the base instruction set up; the widest is put back
// at the end.
class EachVectorUnit {
 public:
  ~EachVectorUnit() { vectorUnitLimit().store(VectorUnit::Bits512); }
  template <class F>
  void run(F&& check) {
    for (VectorUnit unit : {VectorUnit::Base, VectorUnit::Bits256, VectorUnit::Bits512}) {
      if (static_cast<int>(unit) > static_cast<int>(processorVectorUnit())) break;
      vectorUnitLimit().store(unit);
      SCOPED_TRACE("vector unit " + std::to_string(static_cast<int>(unit)));
      check();
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
};

TEST(FastPaths, SecondOrderSectionsEqualWrittenOrder) {
  std::mt19937 gen(31);
  EachVectorUnit().run([&] {
    for (int form = 0; form < 4; ++form)
      for (int sections : {1, 2, 3, 4, 5, 9})
        for (int frame : {1, 3, 8, 63, 64, 65, 130})
          for (int channels : {1, 2, 4, 5, 8, 9, 17})
            for (bool inPlace : {false, true}) {
              checkSosFastAgainstWritten<double>(form, sections, frame, channels, inPlace, gen);
              checkSosFastAgainstWritten<float>(form, sections, frame, channels, inPlace, gen);
            }
  });
}

// Every channel count up to two blocks of the widest lanes plus one, and empty frames, on every
// vector unit: the wide blocks, the narrow tail block and the lanes left empty.
TEST(FastPaths, SecondOrderSectionsEqualWrittenOrderForEveryChannelCount) {
  std::mt19937 gen(43);
  EachVectorUnit().run([&] {
    for (int form = 0; form < 4; ++form)
      for (int sections : {1, 4, 6})
        for (int frame : {0, 2, 9, 17})
          for (int channels = 1; channels <= 17; ++channels) {
            checkSosFastAgainstWritten<double>(form, sections, frame, channels, false, gen);
            checkSosFastAgainstWritten<float>(form, sections, frame, channels, false, gen);
          }
  });
}

// Frames of several tiles whose last tile is not a whole number of vector blocks, on odd channel
// counts: the moves into and out of lanes by blocks, and the value-by-value rest; and a frame of
// whole tiles.
TEST(FastPaths, SecondOrderSectionsEqualWrittenOrderAcrossTiles) {
  std::mt19937 gen(53);
  EachVectorUnit().run([&] {
    for (int form = 0; form < 4; ++form)
      for (int sections : {1, 4, 5})
        for (int frame : {141, 263, 389, 512})
          for (int channels : {3, 8, 11, 23}) {
            checkSosFastAgainstWritten<double>(form, sections, frame, channels, form == 3, gen);
            checkSosFastAgainstWritten<float>(form, sections, frame, channels, form == 3, gen);
          }
  });
}

// Output rows that start anywhere within a cache line, on frames of whole vector blocks longer
// than a tile (the walk then runs a short first tile up to the first aligned output block), also
// in place and with more sections than stay in lanes for the whole frame.
TEST(FastPaths, SecondOrderSectionsEqualWrittenOrderAtEveryOutputAlignment) {
  std::mt19937 gen(71);
  EachVectorUnit().run([&] {
    for (int form = 0; form < 4; ++form)
      for (int shift = 0; shift < 16; ++shift)
        for (int frame : {136, 264})
          for (int channels : {5, 8, 13})
            for (int sections : {4, 17}) {
              const bool inPlace = shift % 3 == 0;
              checkSosFastAgainstWritten<double>(form, sections, frame, channels, inPlace, gen, shift);
              checkSosFastAgainstWritten<float>(form, sections, frame, channels, inPlace, gen, shift);
            }
  });
}

// Section counts that end in groups of two and one after groups of four, and more sections than
// the walk keeps in lanes for a whole frame (their states then go back to the state lists every
// tile), over several tiles.
TEST(FastPaths, SecondOrderSectionsEqualWrittenOrderForManySections) {
  std::mt19937 gen(67);
  EachVectorUnit().run([&] {
    for (int form = 0; form < 4; ++form)
      for (int sections : {2, 3, 6, 7, 16, 17, 23})
        for (int channels : {3, 8, 11}) {
          checkSosFastAgainstWritten<double>(form, sections, 263, channels, false, gen);
          checkSosFastAgainstWritten<float>(form, sections, 263, channels, false, gen);
        }
  });
}

// Every type combination (complex inputs, coefficients and gains) against the written-order
// kernels, over frames of several tiles with a partial last block, on each vector unit.
template <class Co>
class SosFastPathCombos : public ::testing::Test {};
TYPED_TEST_SUITE(SosFastPathCombos, AllCombos, ComboNames);

TYPED_TEST(SosFastPathCombos, EqualWrittenOrderAcrossTiles) {
  using Co = TypeParam;
  using T = typename Co::T;
  constexpr bool I = Co::inputComplex, C = Co::coeffsComplex;
  using In = typename Co::In;
  using Coef = typename Co::Coef;
  using Out = typename Co::Out;
  const SosKernel written[4] = {&SosDF1Kernel<T, I, C>::run, &SosDF1TKernel<T, I, C>::run,
                                &SosDF2Kernel<T, I, C>::run, &SosDF2TKernel<T, I, C>::run};
  std::mt19937 gen(61);
  EachVectorUnit().run([&] {
    for (int form = 0; form < 4; ++form)
      for (int sections : {1, 4, 5})
        for (int frame : {5, 141, 263})
          for (int channels : {3, 8, 11}) {
            const auto x = randomValues<In>(static_cast<std::size_t>(frame) * channels, gen);
            const auto coeffs = randomValues<Coef>(5 * sections, gen);
            const auto gains = randomValues<Coef>(sections + 1, gen);
            const auto s0 = randomValues<Out>(2 * sections * channels, gen);
            const auto s1 = randomValues<Out>(2 * sections * channels, gen);
            std::vector<Out> results[2][3];
            for (int fast = 0; fast < 2; ++fast) {
              std::vector<Out> y(x.size()), a = s0, b = s1;
              SosKernelArgs args{x.data(), coeffs.data(), gains.data(), a.data(), b.data(), y.data(), sections,
                                 frame, channels};
              (fast ? sosKernelTables[form][Co::factoryPosition] : written[form])(args);
              results[fast][0] = y;
              results[fast][1] = a;
              results[fast][2] = b;
            }
            for (int k = 0; k < 3; ++k)
              ASSERT_TRUE(sameBuffers(results[0][k], results[1][k]))
                  << "form " << form << " sections " << sections << " frame " << frame << " channels " << channels
                  << " buffer " << k;
          }
  });
}

template <class T>
void checkFirFastAgainstWritten(int order, int frame, int channels, bool inPlace, std::mt19937& gen) {
  const auto x = randomValues<T>(static_cast<std::size_t>(frame) * channels, gen);
  const auto h = randomValues<T>(order + 1, gen);
  const auto s = randomValues<T>(static_cast<std::size_t>(order + 1) * channels, gen);
  std::uniform_int_distribution<int> pos(0, std::max(order - 1, 0));
  const std::int32_t start = pos(gen);
  std::vector<T> results[2][2];
  std::int32_t ends[2];
  for (int fast = 0; fast < 2; ++fast) {
    std::vector<T> in = x, out(x.size()), st = s;
    std::int32_t idx = start;
    FirKernelArgs args{in.data(), h.data(), st.data(), inPlace ? in.data() : out.data(), order + 1, frame,
                       channels, order, true, &idx};
    (fast ? firKernelTable[std::is_same_v<T, float> ? 4 : 0] : &FirDFKernel<T, false, false>::run)(args);
    results[fast][0] = inPlace ? in : out;
    results[fast][1] = st;
    ends[fast] = idx;
  }
  ASSERT_EQ(ends[0], ends[1]);
  for (int k = 0; k < 2; ++k)
    ASSERT_TRUE(sameBuffers(results[0][k], results[1][k]))
        << "order " << order << " frame " << frame << " channels " << channels << " in place " << inPlace;
}

TEST(FastPaths, DirectFormFirEqualsWrittenOrderAlsoInPlace) {
  std::mt19937 gen(37);
  EachVectorUnit().run([&] {
    for (int order : {1, 2, 5, 31, 64, 200, 1024, 1025})
      for (int frame : {1, 2, 31, 32, 33, 64, 100, 513})
        for (int channels : {1, 2})
          for (bool inPlace : {false, true}) {
            checkFirFastAgainstWritten<double>(order, frame, channels, inPlace, gen);
            checkFirFastAgainstWritten<float>(order, frame, channels, inPlace, gen);
          }
  });
}

// Frames long enough for outputs laid out in stretches: one, several and a partial one, with the
// filter order at and past the stretch limit, and the outputs left below the stretches.
TEST(FastPaths, DirectFormFirStretchesEqualWrittenOrder) {
  std::mt19937 gen(47);
  EachVectorUnit().run([&] {
    for (int order : {1, 11, 12, 13, 64, 255, 256, 257})
      for (int frame : {0, 127, 128, 129, 511, 512, 1024, 2049, 4100})
        for (int channels : {1, 3})
          for (bool inPlace : {false, true}) {
            checkFirFastAgainstWritten<double>(order, frame, channels, inPlace, gen);
            checkFirFastAgainstWritten<float>(order, frame, channels, inPlace, gen);
          }
  });
}

// Stretches of 100, 108, 61 and 44 rows: blocks of 12, 8 and 4 output rows and single rows, rows
// moved by transposes and the rest value by value, also reading the stored past inputs.
TEST(FastPaths, DirectFormFirStretchRowBlocksEqualWrittenOrder) {
  std::mt19937 gen(59);
  EachVectorUnit().run([&] {
    for (int order : {3, 64, 100})
      for (int frame : {800, 864, 488, 352})
        for (int channels : {1, 5}) checkFirFastAgainstWritten<double>(order, frame, channels, false, gen);
  });
}

TEST(FastPaths, BaseInstructionSetLoopEqualsVectorLoop) {
  std::mt19937 gen(41);
  for (int order : {1, 7, 64})
    for (int count : {0, 1, 15, 16, 33, 100, 300}) {
      const auto x = randomValues<double>(order + count, gen);
      const auto h = randomValues<double>(order + 1, gen);
      std::vector<double> a(count), b(count), c(count);
      fir_fast::outputsBaseUnit(x.data() + order, h.data(), order, a.data(), count);
      if (processorVectorUnit() != VectorUnit::Base) {
        fir_fast::outputsVectorUnit(x.data() + order, h.data(), order, b.data(), count);
        ASSERT_TRUE(sameBuffers(a, b)) << "order " << order << " count " << count;
      }
      if (processorVectorUnit() == VectorUnit::Bits512) {
        fir_fast::outputsVectorUnit512(x.data() + order, h.data(), order, c.data(), count);
        ASSERT_TRUE(sameBuffers(a, c)) << "order " << order << " count " << count;
      }
    }
}

// The kernels of every table, with random coefficients of the given order.
template <class Co>
void addCombo(std::vector<KernelUnderTest>& out, int order, std::mt19937& gen) {
  using In = typename Co::In;
  using Coef = typename Co::Coef;
  using Out = typename Co::Out;
  const std::string type = ComboNames::GetName<Co>(0);
  auto coeffs = [&](int n) { return std::make_shared<std::vector<Coef>>(randomValues<Coef>(n, gen)); };
  const int n = order + 1;
  for (int code = 0; code < 3; ++code) {  // FIR direct, transposed, lattice
    KernelUnderTest k;
    k.name = "fir" + std::to_string(code) + "_" + type;
    k.inBytes = sizeof(In);
    k.outBytes = sizeof(Out);
    const int perChannel = code == 2 ? order : n;
    k.stateBytes[0] = perChannel * (code == 0 ? sizeof(In) : sizeof(Out));
    k.indices = code == 0 ? 1 : 0;
    k.indexRange = code == 0 ? order : 1;
    const auto h = coeffs(code == 2 ? order : n);
    const FirKernel kernel = firKernelTable[8 * code + Co::tableOffset];
    k.run = [=](const void* in, void* o, int frame, int channels, void* s0, void*, std::int32_t* idx) {
      kernel({in, h->data(), s0, o, code == 2 ? order : n, frame, channels, order, true, idx});
    };
    out.push_back(k);
  }
  for (int g = 0; g < 5; ++g) {  // all-pole groups
    KernelUnderTest k;
    k.name = "allpole" + std::to_string(g) + "_" + type;
    k.inBytes = sizeof(In);
    k.outBytes = sizeof(Out);
    const int perChannel = g == 4 ? order : n;
    k.stateBytes[0] = perChannel * sizeof(Out);
    k.indices = g < 2 ? 1 : 0;
    k.indexRange = g < 2 ? n : 1;
    const auto a = coeffs(perChannel);
    const AllPoleKernel kernel = allPoleKernelTable[8 * g + Co::tableOffset];
    k.run = [=](const void* in, void* o, int frame, int channels, void* s0, void*, std::int32_t* idx) {
      kernel({in, a->data(), s0, o, perChannel, frame, channels, order, true, idx});
    };
    out.push_back(k);
  }
  for (int row = 0; row < 8; ++row) {  // IIR structures with a0 divided or one
    const int structure = row / 2;
    const int nb = order, na = std::max(order - 1, 0);
    KernelUnderTest k;
    k.name = "iir" + std::to_string(row) + "_" + type;
    k.inBytes = sizeof(In);
    k.outBytes = sizeof(Out);
    const int spc = structure < 2 ? nb + na + 2 : std::max(nb, na) + 1;
    k.stateBytes[0] = spc * sizeof(Out);
    k.indices = structure == 0 ? 2 : structure == 2 ? 1 : 0;
    k.indexRange = structure == 0 ? std::min(nb, na) + 1 : structure == 2 ? spc : 1;
    const auto b = coeffs(nb + 1), a = coeffs(na + 1);
    const IirKernel kernel = iirKernelTable[8 * row + Co::tableOffset];
    k.run = [=](const void* in, void* o, int frame, int channels, void* s0, void*, std::int32_t* idx) {
      kernel({in, b->data(), a->data(), s0, o, spc, frame, channels, nb, na, true, idx});
    };
    out.push_back(k);
  }
  for (int form = 0; form < 4; ++form) {
    KernelUnderTest k;
    k.name = "sos" + std::to_string(form) + "_" + type;
    k.inBytes = sizeof(In);
    k.outBytes = sizeof(Out);
    const int sections = order;
    k.stateBytes[0] = 2 * sections * sizeof(Out);
    k.stateBytes[1] = form < 2 ? 2 * sections * sizeof(Out) : 0;
    const auto c = coeffs(5 * sections), g = coeffs(sections + 1);
    const SosKernel kernel = sosKernelTables[form][Co::factoryPosition];
    k.run = [=](const void* in, void* o, int frame, int channels, void* s0, void* s1, std::int32_t*) {
      kernel({in, c->data(), g->data(), s0, form < 2 ? s1 : nullptr, o, sections, frame, channels});
    };
    out.push_back(k);
  }
  for (int code : {3, 4}) {
    KernelUnderTest k;
    k.name = "firsym" + std::to_string(code) + "_" + type;
    k.inBytes = sizeof(In);
    k.outBytes = sizeof(Out);
    k.stateBytes[0] = order * sizeof(In);
    k.indices = 1;
    k.indexRange = order;
    const auto h = coeffs(n);
    const FirSymKernel kernel = firSymKernelFor(n, code, Co::factoryPosition);
    k.run = [=](const void* in, void* o, int frame, int channels, void* s0, void*, std::int32_t* idx) {
      kernel({in, h->data(), s0, o, frame, channels, order, idx});
    };
    out.push_back(k);
  }
}

std::vector<KernelUnderTest> allKernels(bool isDouble, int order, std::mt19937& gen) {
  std::vector<KernelUnderTest> out;
  if (isDouble) {
    addCombo<Combo<double, false, false>>(out, order, gen);
    addCombo<Combo<double, false, true>>(out, order, gen);
    addCombo<Combo<double, true, false>>(out, order, gen);
    addCombo<Combo<double, true, true>>(out, order, gen);
  } else {
    addCombo<Combo<float, false, false>>(out, order, gen);
    addCombo<Combo<float, false, true>>(out, order, gen);
    addCombo<Combo<float, true, false>>(out, order, gen);
    addCombo<Combo<float, true, true>>(out, order, gen);
  }
  return out;
}

}  // namespace
}  // namespace digitalfilter::kernels::testing
