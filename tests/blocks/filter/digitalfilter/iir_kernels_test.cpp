// IIR kernels in direct forms I, I transposed, II and II transposed: history-based references in
// the written order for the circular forms, exact agreement of all four forms where no operation
// rounds, and the edge cases of the written contract.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "kernel_test_support.h"
#include "kernels/kernel_tables.h"

namespace digitalfilter::kernels::testing {
namespace {

enum Structure { DF1 = 0, DF1T = 1, DF2 = 2, DF2T = 3 };

template <class Co>
IirKernel iirKernel(Structure structure, bool a0IsOne) {
  return iirKernelTable[16 * structure + 8 * a0IsOne + Co::tableOffset];
}

struct IirCase {
  int numOrder;
  int denOrder;
  int frame;
  int channels;
  int zeroStart;  // DF1 zero index, DF2 index
  int poleStart;  // DF1 pole index
  bool singleCoeffSet;
  bool divideA0;
};

int wrapBack(int start, int steps, int length) {
  return ((start - steps) % length + length) % length;
}

// Buffers of one IIR call with random contents.
template <class Co>
struct IirBuffers {
  using In = typename Co::In;
  using Coef = typename Co::Coef;
  using Out = typename Co::Out;
  std::vector<In> x;
  std::vector<Coef> b, a;
  std::vector<Out> states, y;
  std::int32_t idx[2];

  IirBuffers(const IirCase& k, int statesPerChannel, std::mt19937& gen) {
    const int sets = k.singleCoeffSet ? 1 : k.frame;
    x = randomValues<In>(static_cast<std::size_t>(k.channels) * k.frame, gen);
    b = randomValues<Coef>(static_cast<std::size_t>(sets) * (k.numOrder + 1), gen);
    a = randomValues<Coef>(static_cast<std::size_t>(sets) * (k.denOrder + 1), gen);
    states = randomValues<Out>(static_cast<std::size_t>(k.channels) * statesPerChannel, gen);
    y.assign(x.size(), Out{});
    idx[0] = k.zeroStart;
    idx[1] = k.poleStart;
  }
  IirKernelArgs args(const IirCase& k, int statesPerChannel) {
    return {x.data(), b.data(), a.data(), states.data(), y.data(), statesPerChannel, k.frame,
            k.channels, k.numOrder, k.denOrder, k.singleCoeffSet, idx};
  }
};

template <class Co>
::testing::AssertionResult checkDF1(const IirCase& k, std::mt19937& gen) {
  using Out = typename Co::Out;
  using Coef = typename Co::Coef;
  const int lb = k.numOrder + 1, la = k.denOrder + 1, spc = lb + la;
  IirBuffers<Co> buf(k, spc, gen);
  const auto old = buf.states;
  iirKernel<Co>(DF1, !k.divideA0)(buf.args(k, spc));

  auto expectedStates = old;
  std::vector<Out> expected(buf.x.size());
  for (int c = 0; c < k.channels; ++c) {
    const Out* z0 = old.data() + static_cast<std::size_t>(c) * spc;
    const Out* p0 = z0 + lb;
    std::vector<Out> xs, ys;
    for (int j = 0; j < k.frame; ++j) xs.push_back(widen<Out>(buf.x[c * k.frame + j]));
    auto pastX = [&](int j, int m) { return j - m >= 0 ? xs[j - m] : z0[(k.zeroStart + (m - j) - 1) % lb]; };
    auto pastY = [&](int j, int m) { return j - m >= 0 ? ys[j - m] : p0[(k.poleStart + (m - j) - 1) % la]; };
    for (int j = 0; j < k.frame; ++j) {
      const int set = k.singleCoeffSet ? 0 : j;
      const Coef* b = buf.b.data() + set * lb;
      const Coef* a = buf.a.data() + set * la;
      Out acc = productScaled(xs[j], b[0]);
      for (int m = 1; m <= k.numOrder; ++m) acc = acc + productScaled(pastX(j, m), b[m]);
      for (int m = 1; m <= k.denOrder; ++m) acc = acc - productScaled(pastY(j, m), a[m]);
      if (k.divideA0) acc = productScaled(acc, reciprocalOf(a[0]));
      ys.push_back(acc);
      expected[c * k.frame + j] = acc;
    }
    if (k.frame > 0) {
      Out* z = expectedStates.data() + static_cast<std::size_t>(c) * spc;
      const int zi = wrapBack(k.zeroStart, k.frame, lb), pi = wrapBack(k.poleStart, k.frame, la);
      for (int m = 1; m <= lb; ++m) z[(zi + m - 1) % lb] = pastX(k.frame, m);
      for (int m = 1; m <= la; ++m) z[lb + (pi + m - 1) % la] = pastY(k.frame, m);
    }
  }
  const bool moved = k.channels > 0;
  const int zi = moved ? wrapBack(k.zeroStart, k.frame, lb) : k.zeroStart;
  const int pi = moved ? wrapBack(k.poleStart, k.frame, la) : k.poleStart;
  if (buf.idx[0] != zi || buf.idx[1] != pi)
    return ::testing::AssertionFailure() << "indices " << buf.idx[0] << ", " << buf.idx[1];
  if (auto r = sameBuffers(expected, buf.y); !r) return r << " (outputs)";
  if (auto r = sameBuffers(expectedStates, buf.states); !r) return r << " (states)";
  return ::testing::AssertionSuccess();
}

template <class Co>
::testing::AssertionResult checkDF2(const IirCase& k, std::mt19937& gen) {
  using Out = typename Co::Out;
  using Coef = typename Co::Coef;
  const int lb = k.numOrder + 1, la = k.denOrder + 1, spc = std::max(lb, la);
  IirBuffers<Co> buf(k, spc, gen);
  const auto old = buf.states;
  iirKernel<Co>(DF2, !k.divideA0)(buf.args(k, spc));

  auto expectedStates = old;
  std::vector<Out> expected(buf.x.size());
  for (int c = 0; c < k.channels; ++c) {
    const Out* s0 = old.data() + static_cast<std::size_t>(c) * spc;
    std::vector<Out> ws;
    auto pastW = [&](int j, int m) { return j - m >= 0 ? ws[j - m] : s0[(k.zeroStart + (m - j) - 1) % spc]; };
    for (int j = 0; j < k.frame; ++j) {
      const int set = k.singleCoeffSet ? 0 : j;
      const Coef* b = buf.b.data() + set * lb;
      const Coef* a = buf.a.data() + set * la;
      Out accD = zeroOf<Out>(), accN = zeroOf<Out>();
      for (int m = 1; m <= k.denOrder; ++m) accD = accD - productPromoted(pastW(j, m), a[m]);
      for (int m = 1; m <= k.numOrder; ++m) accN = accN + productPromoted(pastW(j, m), b[m]);
      const auto xj = buf.x[c * k.frame + j];
      Out w;
      if constexpr (isComplex<Out> && !Co::inputComplex) {
        w = Out{accD.re + xj, accD.im};  // a real input reaches the real part only
      } else {
        w = accD + xj;
      }
      if (k.divideA0) w = productPromoted(w, reciprocalOf(a[0]));
      ws.push_back(w);
      expected[c * k.frame + j] = productPromoted(w, b[0]) + accN;
    }
    if (k.frame > 0) {
      Out* s = expectedStates.data() + static_cast<std::size_t>(c) * spc;
      const int i = wrapBack(k.zeroStart, k.frame, spc);
      for (int m = 1; m <= spc; ++m) s[(i + m - 1) % spc] = pastW(k.frame, m);
    }
  }
  const int i = k.channels > 0 ? wrapBack(k.zeroStart, k.frame, spc) : k.zeroStart;
  if (buf.idx[0] != i) return ::testing::AssertionFailure() << "index " << buf.idx[0];
  if (auto r = sameBuffers(expected, buf.y); !r) return r << " (outputs)";
  if (auto r = sameBuffers(expectedStates, buf.states); !r) return r << " (states)";
  return ::testing::AssertionSuccess();
}

template <class Co>
class IirKernels : public ::testing::Test {};
TYPED_TEST_SUITE(IirKernels, AllCombos, ComboNames);

TYPED_TEST(IirKernels, DirectFormsMatchWrittenOrderOverSmallSizes) {
  std::mt19937 gen(3);
  for (int nb = 0; nb <= 3; ++nb)
    for (int na = 0; na <= 3; ++na)
      for (int frame : {0, 1, 2, 5})
        for (int channels : {0, 1, 3})
          for (bool single : {true, false})
            for (bool divide : {true, false}) {
              for (int zs = 0; zs <= nb; ++zs)
                for (int ps = 0; ps <= na; ++ps)
                  ASSERT_TRUE(checkDF1<TypeParam>({nb, na, frame, channels, zs, ps, single, divide}, gen))
                      << "DF1 nb " << nb << " na " << na << " frame " << frame << " channels "
                      << channels << " start " << zs << "," << ps << " single " << single
                      << " divide " << divide;
              for (int is = 0; is <= std::max(nb, na); ++is)
                ASSERT_TRUE(checkDF2<TypeParam>({nb, na, frame, channels, is, 0, single, divide}, gen))
                    << "DF2 nb " << nb << " na " << na << " frame " << frame << " channels "
                    << channels << " start " << is << " single " << single << " divide " << divide;
            }
}

// Small integers, a0 = 1 and a short run: no operation rounds, so all four structures must give
// the same exact outputs, whatever the order of their sums.
TYPED_TEST(IirKernels, AllStructuresAgreeWhereNothingRounds) {
  using Co = TypeParam;
  using In = typename Co::In;
  using Coef = typename Co::Coef;
  using Out = typename Co::Out;
  std::mt19937 gen(5);
  std::uniform_int_distribution<int> small(-2, 2);
  auto integer = [&]<class X>(X*) {
    if constexpr (isComplex<X>) return elem<X>(small(gen), small(gen));
    else return elem<X>(small(gen));
  };
  for (int trial = 0; trial < 40; ++trial) {
    const int nb = trial % 4, na = (trial / 4) % 4, frame = 6, channels = 2;
    std::vector<In> x(channels * frame);
    std::vector<Coef> b(nb + 1), a(na + 1);
    for (auto& v : x) v = integer(static_cast<In*>(nullptr));
    for (auto& v : b) v = integer(static_cast<Coef*>(nullptr));
    for (auto& v : a) v = integer(static_cast<Coef*>(nullptr));
    a[0] = elem<Coef>(1);
    std::vector<Out> reference;
    for (Structure st : {DF1, DF1T, DF2, DF2T}) {
      for (bool a0IsOne : {true, false}) {
        const int spc = st <= DF1T ? nb + na + 2 : std::max(nb, na) + 1;
        std::vector<Out> states(channels * spc, zeroOf<Out>()), y(x.size());
        std::int32_t idx[2] = {0, 0};
        IirKernelArgs args{x.data(), b.data(), a.data(), states.data(), y.data(), spc, frame,
                           channels, nb, na, true, idx};
        iirKernel<Co>(st, a0IsOne)(args);
        if (reference.empty()) reference = y;
        ASSERT_TRUE(sameValues(reference, y)) << "structure " << st << " a0IsOne " << a0IsOne
                                               << " nb " << nb << " na " << na;
      }
    }
  }
}

// Impulse into b = (1, 0.5), a = (2, -1) with a0 divided out: 0.5, 0.5, 0.25, 0.125 everywhere,
// and the states each structure is left with.
TEST(IirKernels, ImpulseResponseAndFinalStates) {
  const std::vector<double> b{1, 0.5}, a{2, -1}, x{1, 0, 0, 0};
  const std::vector<std::vector<double>> finalStates{
      {0, 0, 0.125, 0.25}, {0.03125, 0, -0.0625, 0}, {0.0625, 0.125}, {0.125, 0}};
  for (Structure st : {DF1, DF1T, DF2, DF2T}) {
    const int spc = st <= DF1T ? 4 : 2;
    std::vector<double> states(spc, 0.0), y(4);
    std::int32_t idx[2] = {0, 0};
    IirKernelArgs args{x.data(), b.data(), a.data(), states.data(), y.data(), spc, 4, 1, 1, 1, true, idx};
    iirKernelTable[16 * st](args);
    EXPECT_EQ(y, (std::vector<double>{0.5, 0.5, 0.25, 0.125})) << "structure " << st;
    EXPECT_EQ(states, finalStates[st]) << "structure " << st;
    EXPECT_EQ(idx[0], 0);
    EXPECT_EQ(idx[1], 0);
  }
}

TEST(IirKernels, IndicesMoveBackByTheFrameLength) {
  // Lb = 4, La = 3, frame of 5: zero index (start - 5) mod 4, pole index (start - 5) mod 3.
  std::vector<double> x(5, 1.0), b{1, 0, 0, 0}, a{1, 0, 0}, states(7, 0.0), y(5);
  std::int32_t idx[2] = {2, 1};
  IirKernelArgs args{x.data(), b.data(), a.data(), states.data(), y.data(), 7, 5, 1, 3, 2, true, idx};
  iirKernelTable[0](args);
  EXPECT_EQ(idx[0], 1);
  EXPECT_EQ(idx[1], 2);
}

TEST(IirKernels, ComplexReciprocalOfA0) {
  // a0 = (0, 1): 1/a0 = (0, -1) exactly; a0 = (0, 0): every output NaN.
  using C = Complex<double>;
  const std::vector<C> b{{1, 0}}, x{{2, 3}};
  for (auto [a0, expected] : {std::pair{C{0, 1}, C{3, -2}}, std::pair{C{0, 0}, C{NAN, NAN}}}) {
    for (Structure st : {DF1, DF1T, DF2, DF2T}) {
      const std::vector<C> a{a0};
      std::vector<C> states(st <= DF1T ? 2 : 1, C{0, 0}), y(1);
      std::int32_t idx[2] = {0, 0};
      IirKernelArgs args{x.data(), b.data(), a.data(), states.data(), y.data(),
                         static_cast<int>(states.size()), 1, 1, 0, 0, true, idx};
      iirKernelTable[16 * st + 3](args);
      EXPECT_TRUE(sameBits(expected, y[0])) << "structure " << st << ": " << show(y[0]);
    }
  }
  EXPECT_TRUE(sameBits(reciprocalOf(C{0, 1}), C{0, -1}));
}

TEST(IirKernels, RealInputMeetsComplexCoefficientAsPlusZeroPair) {
  // DF1, real input, b0 = (1, inf): the real part of b0 * (x, +0) is 1*x - inf*0, a NaN.
  using C = Complex<double>;
  const std::vector<C> b{{1, INFINITY}}, a{{1, 0}};
  const double x = 2;
  std::vector<C> states(2, C{0, 0}), y(1);
  std::int32_t idx[2] = {0, 0};
  IirKernelArgs args{&x, b.data(), a.data(), states.data(), y.data(), 2, 1, 1, 0, 0, true, idx};
  iirKernelTable[8 + 1](args);
  EXPECT_TRUE(std::isnan(y[0].re));
  EXPECT_EQ(y[0].im, INFINITY);
}

TEST(IirKernels, PerSampleSetsDivideByTheirOwnA0) {
  // Lb = La = 1, two channels of two samples; sets a0 = 2 then 4: y = x / a0 of the sample's set.
  for (Structure st : {DF1, DF1T, DF2, DF2T}) {
    const std::vector<double> b{1, 1}, a{2, 4}, x{8, 8, 16, 16};
    std::vector<double> states(st <= DF1T ? 4 : 2, 0.0), y(4);
    std::int32_t idx[2] = {0, 0};
    IirKernelArgs args{x.data(), b.data(), a.data(), states.data(), y.data(),
                       static_cast<int>(states.size()) / 2, 2, 2, 0, 0, false, idx};
    iirKernelTable[16 * st](args);
    EXPECT_EQ(y, (std::vector<double>{4, 2, 8, 4})) << "structure " << st;
  }
}

TEST(IirKernelTable, PositionsFollowStructureA0AndTypes) {
  EXPECT_EQ(iirKernelTable[63], (&IirDF2TKernel<float, true, true, false>::run));
  EXPECT_EQ(iirKernelTable[16 + 8 + 1], (&IirDF1TKernel<double, false, true, false>::run));
  EXPECT_EQ(iirKernelTable[32 + 6], (&IirDF2Kernel<float, true, false, true>::run));
  EXPECT_EQ(iirKernelTable[0], (&IirDF1Kernel<double, false, false, true>::run));
  EXPECT_EQ(iirKernelPosition(3, true, true, true, true), 63);
  EXPECT_EQ(allPoleKernelPosition(false, true, false, false, false), 8);
  EXPECT_EQ(allPoleKernelPosition(true, false, true, true, true), 23);
  EXPECT_EQ(allPoleLatticePosition(false, false, true), 33);
  EXPECT_EQ(firKernelPosition(0, false, false, true), 1);
  EXPECT_EQ(firKernelPosition(0, true, true, false), 6);
}

}  // namespace
}  // namespace digitalfilter::kernels::testing
