// The vector units of the distance loop give the bits of the element-by-element loop: each lane
// keeps the written order of its codeword's sum, weighted or not, in float and double, with a
// codeword count that leaves padding lanes.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "vqenc_distance.h"

namespace {

using namespace vqenc::distance;

template <class E, bool Weighted>
void expectUnitsAgree() {
  constexpr int K = 13, N = 37;
  std::mt19937 gen(5);
  std::normal_distribution<double> n;
  std::vector<E> x(K), codebook(static_cast<size_t>(K) * N), w(K);
  for (E &v : x) v = static_cast<E>(n(gen));
  for (E &v : codebook) v = static_cast<E>(n(gen));
  for (E &v : w) v = static_cast<E>(n(gen));  // negative weights too
  const int stride = paddedCount(N, kBlock<E>);
  std::vector<E> cbT(static_cast<size_t>(stride) * K);
  transpose(codebook.data(), K, N, stride, cbT.data());
  std::vector<E> base(stride), d256(stride), d512(stride);
  scalarDistances<E, Weighted>(x.data(), cbT.data(), stride, w.data(), K, stride, base.data());
  // The element-by-element loop on the codebook as the block holds it.
  for (int j = 0; j < N; ++j) {
    E d = E(0);
    for (int k = 0; k < K; ++k) {
      E diff = x[k] - codebook[j * K + k];
      E t = diff * diff;
      if (Weighted) t = t * w[k];
      d = t + d;
    }
    EXPECT_EQ(base[j], d) << j;
  }
  if (vectorUnit() >= Unit::Bits256) {
    bits256::distances<E, Weighted>(x.data(), cbT.data(), stride, w.data(), K, d256.data());
    for (int j = 0; j < N; ++j) EXPECT_EQ(d256[j], base[j]) << j;
  }
  if (vectorUnit() == Unit::Bits512) {
    bits512::distances<E, Weighted>(x.data(), cbT.data(), stride, w.data(), K, d512.data());
    for (int j = 0; j < N; ++j) EXPECT_EQ(d512[j], base[j]) << j;
  }
}

TEST(quantizers_vqencoder, DistanceUnitsAgreeBitForBit) {
  expectUnitsAgree<double, false>();
  expectUnitsAgree<double, true>();
  expectUnitsAgree<float, false>();
  expectUnitsAgree<float, true>();
}

TEST(quantizers_vqencoder, NearestKeepsFirstOrLastOfEqualAndSkipsNaN) {
  const double dist[] = {3, 1, 2, 1, std::numeric_limits<double>::quiet_NaN(), 1};
  double best = 0;
  EXPECT_EQ(nearest<false>(dist, 6, &best), 1);
  EXPECT_EQ(nearest<true>(dist, 6, &best), 5);
  const double first_nan[] = {std::numeric_limits<double>::quiet_NaN(), 0, -1};
  EXPECT_EQ(nearest<true>(first_nan, 3, &best), 0);
}

}  // namespace
