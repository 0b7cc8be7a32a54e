// Every vector schedule of the radix-2 kernels gives the base instruction set's plain loop bit for
// bit: each length 2 .. 2^16, both directions, forward and inverse, single and double, complex
// and real-valued data, several channels with a stride beyond the length, table steps 1 and 2.
#include <correlation_fft/fft_r2_kernels.h>
#include <correlation_fft/twiddle_table.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace correlation_fft;

struct Case {
  bool dif, inverse, realData;
  int step;
};

template <class C>
std::vector<C> signal(int count, bool realData, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> d;
  std::vector<C> x(count);
  for (C &v : x) {
    v.re = static_cast<decltype(v.re)>(d(rng));
    v.im = realData ? 0 : static_cast<decltype(v.im)>(d(rng));
  }
  return x;
}

template <class C, class T>
std::vector<C> transform(std::vector<C> x, int level, const Case &c, int chans, int stride, int n,
                         const std::vector<T> &table) {
  fftR2SetVectorUnitLimit(level);
  if constexpr (sizeof(T) == 8)
    (c.dif ? fftR2DifTblsDouble : fftR2DitTblsDouble)(x.data(), chans, stride, n, table.data(), c.step, c.inverse);
  else
    (c.dif ? fftR2DifTblsSingle : fftR2DitTblsSingle)(x.data(), chans, stride, n, table.data(), c.step, c.inverse);
  fftR2SetVectorUnitLimit(2);
  return x;
}

template <class C, class T>
void expectUnitsAgree() {
  const Case cases[] = {{true, false, false, 1}, {true, true, false, 2}, {false, false, true, 1},
                        {false, true, false, 1}, {true, false, true, 2}, {false, true, true, 2}};
  for (int bits = 1; bits <= 16; ++bits) {
    const int n = 1 << bits;
    const int chans = bits <= 12 ? 3 : 1, stride = n + 3;
    for (const Case &c : cases) {
      const std::vector<double> td = twiddleTableValues(false, true, n * c.step);
      const std::vector<T> table(td.begin(), td.end());
      const std::vector<C> x = signal<C>(chans * stride, c.realData, static_cast<unsigned>(bits));
      const std::vector<C> plain = transform(x, 0, c, chans, stride, n, table);
      for (int level : {1, 2}) {
        const std::vector<C> y = transform(x, level, c, chans, stride, n, table);
        EXPECT_EQ(0, std::memcmp(y.data(), plain.data(), y.size() * sizeof(C)))
            << "n " << n << (c.dif ? " dif" : " dit") << (c.inverse ? " inverse" : "") << (c.realData ? " real" : "")
            << " step " << c.step << " level " << level;
      }
    }
  }
}

TEST(FftKernelUnits, DoubleSchedulesGiveThePlainLoopsBits) { expectUnitsAgree<creal_T, double>(); }
TEST(FftKernelUnits, SingleSchedulesGiveThePlainLoopsBits) { expectUnitsAgree<creal32_T, float>(); }

}  // namespace
