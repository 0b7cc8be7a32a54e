// The short real LMS and normalized LMS kernels, which pass over the weights once per sample for
// the update of one sample and the filter of the next, against the same kernels in the written
// order: bit for bit over filter lengths, frame lengths (0 included), start indexes, adapt on and
// off, precisions, across several calls.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "lms_fltpt_kernels.h"

namespace {

template <class T>
struct Instance {
  std::vector<T> x, d, y, e, b, w, wy;
  T mu, lam;
  uint32_t start;
  lms::LmsFltRunTimeData r;
  Instance(std::mt19937 &g, int L, int N, T mu_, T lam_) : mu(mu_), lam(lam_) {
    std::normal_distribution<double> nd;
    auto fill = [&](std::vector<T> &v, int n) {
      v.resize(size_t(n));
      for (T &t : v) t = T(nd(g));
    };
    fill(x, N), fill(d, N), fill(b, L), fill(w, L);
    y.assign(size_t(N), T(0)), e.assign(size_t(N), T(0)), wy.assign(size_t(L), T(0));
    start = uint32_t(g() % uint32_t(L));
    r.inputSignal = x.data();
    r.desiredSignal = d.data();
    r.stepSize = &mu;
    r.leakage = &lam;
    r.bufferStartIndex = &start;
    r.inputBuffer = b.data();
    r.weights = w.data();
    r.filterLength = L;
    r.frameLength = N;
    r.elementBytes = sizeof(T);
    r.outputSignal = y.data();
    r.errorSignal = e.data();
    r.weightsOutput = wy.data();
  }
};

// Byte-wise equality (signed zeros and NaN payloads included) of two vectors of one length.
template <class T>
bool sameBits(const std::vector<T> &a, const std::vector<T> &b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), sizeof(T) * a.size()) == 0);
}

template <class T, int Alg, bool A>
void checkAgainstInOrder(int L, int N, bool adaptFlag, uint32_t seed) {
  std::mt19937 g1(seed), g2(seed);
  Instance<T> a(g1, L, N, T(0.1), T(0.99)), b(g2, L, N, T(0.1), T(0.99));
  a.r.adaptFlag = b.r.adaptFlag = adaptFlag;
  for (int call = 0; call < 3; ++call) {
    lms::lmsFltKernel<T, false, Alg, false, true, A>(&a.r);
    lms::lmsFltKernelInOrder<T, false, Alg, false, true, A>(&b.r);
    ASSERT_TRUE(sameBits(a.y, b.y)) << "L " << L << " N " << N;
    ASSERT_TRUE(sameBits(a.e, b.e));
    ASSERT_TRUE(sameBits(a.w, b.w));
    ASSERT_TRUE(sameBits(a.b, b.b));
    ASSERT_EQ(a.start, b.start);
    ASSERT_TRUE(sameBits(a.wy, b.wy));
  }
}

TEST(LmsShortRealKernels, OnePassEqualsTheWrittenOrder) {
  uint32_t seed = 1;
  for (int L : {1, 2, 5, 17, 35, 45})
    for (int N : {0, 1, 2, 7, 64})
      for (bool adapt : {true, false}) {
        checkAgainstInOrder<double, lms::kLms, true>(L, N, adapt, ++seed);
        checkAgainstInOrder<double, lms::kNormalizedLms, true>(L, N, adapt, ++seed);
        checkAgainstInOrder<float, lms::kLms, true>(L, N, adapt, ++seed);
        checkAgainstInOrder<float, lms::kNormalizedLms, true>(L, N, adapt, ++seed);
        checkAgainstInOrder<double, lms::kNormalizedLms, false>(L, N, true, ++seed);
      }
}

}  // namespace
