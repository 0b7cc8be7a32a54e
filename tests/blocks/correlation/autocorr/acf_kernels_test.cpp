// The odd real channel's double-length recovery taken between bit-reversed orders gives the bits
// of reordering to natural order, recovering and reordering back, at every length 2 .. 2^16.
#include <correlation_fft/twiddle_table.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "kernels/acf_fltpt_kernels.h"

namespace {

namespace k = autocorr::kernels;

template <class C, class T>
void expectRecoveryInPlaceOfReorders() {
  std::mt19937 rng(5);
  std::normal_distribution<double> d;
  for (int bits = 1; bits <= 16; ++bits) {
    const int n = 1 << bits;
    const std::vector<double> td = correlation_fft::twiddleTableValues(false, true, n);
    const std::vector<T> table(td.begin(), td.end());
    std::vector<C> z(n);
    for (int i = 0; i < n / 2; ++i) z[i] = {static_cast<T>(d(rng)), static_cast<T>(d(rng))};
    std::vector<C> reordered = z, fused = z;
    k::bitReverseReorder(reordered.data(), 1, n, n / 2);
    k::recoverDoubleLength(reordered.data(), n, table.data(), 1);
    k::bitReverseReorder(reordered.data(), 1, n, n);
    k::recoverDoubleLengthBitReversed(fused.data(), n, table.data(), 1);
    EXPECT_EQ(0, std::memcmp(fused.data(), reordered.data(), n * sizeof(C))) << "n " << n;
  }
}

TEST(AcfKernels, DoubleLengthRecoveryBetweenBitReversedOrders) {
  expectRecoveryInPlaceOfReorders<k::creal_T, double>();
  expectRecoveryInPlaceOfReorders<k::creal32_T, float>();
}

}  // namespace
