// The interpolator's frame kernel with its vector body against the loop alone, outputs and tap
// delay lines bit for bit: phase counts that fill whole and partial groups of four, frames
// around the vector block (16 doubles, 32 floats) and shorter than the tap delay line, odd
// channel counts, state carried over steps, and negative-zero products.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "kernels/upfir_kernels.h"

namespace firinterp {
namespace {

// Bit equality (memcmp is not handed the null data of an empty vector).
template <class T>
bool sameBits(const std::vector<T> &a, const std::vector<T> &b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

template <class T>
void expectEqual(int F, int C, int L, int P, bool negativeZeros) {
  std::mt19937 g(F * 131 + P * 7 + L);
  std::uniform_real_distribution<T> u(-1, 1);
  std::vector<T> h(static_cast<size_t>(L) * P);
  for (size_t i = 0; i < h.size(); ++i) h[i] = negativeZeros ? (i % 2 ? T(-0.0) : T(-0.5)) : u(g);
  std::vector<T> d1(static_cast<size_t>(C) * (P - 1)), d2(d1.size());
  std::vector<T> y1(static_cast<size_t>(C) * F * L), y2(y1.size());
  for (int step = 0; step < 3; ++step) {
    std::vector<T> x(static_cast<size_t>(C) * F);
    for (auto &v : x) v = negativeZeros ? T(0) : u(g);
    upFIRFrameLoop<T, T, T, false>(F, C, L, P, x.data(), d1.data(), h.data(), y1.data());
    upFIRFrameLoop(F, C, L, P, x.data(), d2.data(), h.data(), y2.data());
    ASSERT_TRUE(sameBits(y1, y2))
        << "F " << F << " C " << C << " L " << L << " P " << P << " step " << step;
    ASSERT_TRUE(sameBits(d1, d2));
  }
}

TEST(InterpolatorFrameKernel, VectorBodyEqualsTheLoop) {
  struct Shape {
    int F, C, L, P;
  } shapes[] = {{4096, 3, 4, 16}, {100, 1, 1, 5},  {47, 2, 2, 1},  {33, 3, 3, 9},   {200, 1, 5, 16},
                {65, 2, 6, 7},    {129, 1, 8, 3},  {10, 3, 4, 16}, {16, 1, 4, 1},   {31, 2, 7, 30},
                {1000, 5, 9, 2},  {17, 1, 4, 17}};
  for (const Shape &s : shapes)
    for (bool zeros : {false, true}) {
      expectEqual<double>(s.F, s.C, s.L, s.P, zeros);
      expectEqual<float>(s.F, s.C, s.L, s.P, zeros);
    }
}

}  // namespace
}  // namespace firinterp
