// The FFT-domain autocorrelation's faster steps against the plain ones, bit for bit: the odd real
// channel's double-length recovery taken between bit-reversed orders against reordering to
// natural order, recovering and reordering back (every length 2 .. 2^16), and the whole kernel
// with its vector steps and vector FFTs against the plain loops.
#include <correlation_fft/fft_r2_kernels.h>
#include <correlation_fft/twiddle_table.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "kernels/acf_fltpt_kernels.h"
#include "kernels/acf_vector.h"

namespace {

namespace k = autocorr::kernels;

template <class T>
std::vector<T> tableOf(int n) {
  const std::vector<double> td = correlation_fft::twiddleTableValues(false, true, n);
  return std::vector<T>(td.begin(), td.end());
}

void usePlainLoops(bool plain) {
  k::setVectorStepsEnabled(!plain);
  correlation_fft::fftR2SetVectorUnitLimit(plain ? 0 : 2);
}

template <class C, class T>
void expectRecoveryInPlaceOfReorders() {
  std::mt19937 rng(5);
  std::normal_distribution<double> d;
  for (int bits = 1; bits <= 16; ++bits) {
    const int n = 1 << bits;
    const std::vector<T> table = tableOf<T>(n);
    std::vector<C> z(n);
    for (int i = 0; i < n / 2; ++i) z[i] = {static_cast<T>(d(rng)), static_cast<T>(d(rng))};
    std::vector<C> reordered = z;
    k::bitReverseReorder(reordered.data(), 1, n, n / 2);
    k::recoverDoubleLength(reordered.data(), n, table.data(), 1);
    k::bitReverseReorder(reordered.data(), 1, n, n);
    for (bool vector : {false, true}) {
      std::vector<C> fused = z;
      k::setVectorStepsEnabled(vector);
      k::recoverDoubleLengthBitReversed(fused.data(), n, table.data(), 1);
      k::setVectorStepsEnabled(true);
      EXPECT_EQ(0, std::memcmp(fused.data(), reordered.data(), n * sizeof(C))) << "n " << n << " vector " << vector;
    }
  }
}

TEST(AcfKernels, DoubleLengthRecoveryBetweenBitReversedOrders) {
  expectRecoveryInPlaceOfReorders<k::creal_T, double>();
  expectRecoveryInPlaceOfReorders<k::creal32_T, float>();
}

template <class X>
void expectFftDomainBitsOfPlainLoops() {
  std::mt19937 rng(9);
  std::normal_distribution<double> d;
  for (int numSamps : {1, 2, 3, 17, 33, 100, 1000, 4096}) {
    int L = 1;
    while (L < 2 * numSamps - 1) L *= 2;
    for (int chans : {1, 2, 3}) {
      std::vector<X> x(static_cast<size_t>(numSamps) * chans);
      for (X &v : x) {
        if constexpr (k::isComplex<X>) v = {d(rng), d(rng)};
        else v = static_cast<X>(d(rng));
      }
      const auto table = tableOf<k::RealOf<X>>(L);
      std::vector<X> plain(x.size()), fast(x.size());
      std::vector<k::ComplexOf<X>> buf(static_cast<size_t>(L) * chans);
      usePlainLoops(true);
      k::fftDomain(x.data(), plain.data(), buf.data(), table.data(), numSamps, numSamps, chans, L, 2);
      usePlainLoops(false);
      k::fftDomain(x.data(), fast.data(), buf.data(), table.data(), numSamps, numSamps, chans, L, 2);
      EXPECT_EQ(0, std::memcmp(fast.data(), plain.data(), plain.size() * sizeof(X)))
          << "samples " << numSamps << " channels " << chans;
    }
  }
}

TEST(AcfKernels, FftDomainVectorStepsGiveThePlainLoopsBits) {
  expectFftDomainBitsOfPlainLoops<double>();
  expectFftDomainBitsOfPlainLoops<k::creal_T>();
}

}  // namespace
