// The register-blocked analysis banks against the tap-by-tap reference bank, bit for bit: every
// real-coefficient routine, every vector width the processor offers, filters from one polyphase
// tap to the longest taken (and one beyond, left to the reference), a shorter second filter, several channels, and streams cut into frames of
// odd and even lengths (phase flips, frames shorter than the history, blocks of outputs that do
// not fill a vector).
#include <analysis_bank_fast.h>
#include <bank_reference.h>
#include <dsp_varn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct Case {
  const char *name;
  int Kl, Ks, channels;
  std::vector<int> frames;  // frame lengths, in order
  bool specials;            // infinities, NaN and signed zeros in the data
};

const Case kCases[] = {
    {"db8_one_channel", 8, 8, 1, {4096, 2048, 1024}, false},
    {"haar_odd_frames", 1, 1, 2, {7, 1, 3, 10, 5}, false},
    {"long_filter_short_frames", 64, 64, 2, {3, 200, 1200, 1, 6}, false},
    {"short_filter_shorter", 13, 5, 3, {1100, 37, 2}, false},
    {"phase_length_65_declined", 65, 65, 1, {700}, false},
    {"specials", 6, 6, 2, {130, 131}, true},
};

template <class T>
std::vector<T> randomValues(size_t n, std::mt19937 &rng, bool specials) {
  std::normal_distribution<double> d;
  std::vector<T> v(n);
  for (T &x : v) x = static_cast<T>(d(rng));
  if (specials && n > 40) {
    v[3] = std::numeric_limits<T>::infinity();
    v[17] = -std::numeric_limits<T>::infinity();
    v[29] = std::numeric_limits<T>::quiet_NaN();
    v[31] = T(-0.0);
    v[33] = T(0.0);
  }
  return v;
}

template <class T>
bool sameBits(const std::vector<T> &a, const std::vector<T> &b, std::string &where) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::isnan(a[i]) && std::isnan(b[i])) continue;
    if (std::memcmp(&a[i], &b[i], sizeof(T)) != 0) {
      where = "element " + std::to_string(i) + ": " + std::to_string(a[i]) + " vs " + std::to_string(b[i]);
      return false;
    }
  }
  return true;
}

using Routine = void (*)(const void *, void *, void *, void *, void *, const void *, const void *, int32_t *, int32_t *,
                         int32_t, int32_t, int32_t, int32_t);

template <class T, bool kComplex>
void expectSameAsReference(const Case &c, Routine routine) {
  constexpr int W = kComplex ? 2 : 1;
  std::mt19937 rng(7);
  const std::vector<T> hl = randomValues<T>(2 * c.Kl, rng, false), hs = randomValues<T>(2 * c.Ks, rng, false);
  std::vector<T> delayFast(size_t(2) * c.Kl * W * c.channels, T(0)), delayRef = delayFast;
  std::vector<T> sums(2 * W * c.channels, T(0));
  int32_t tapFast = 0, tapRef = 0, phaseFast = 1, phaseRef = 1;
  for (size_t f = 0; f < c.frames.size(); ++f) {
    const int n = c.frames[f], outLen = n / 2;
    const std::vector<T> x = randomValues<T>(size_t(n) * W * c.channels, rng, c.specials);
    // Outputs start from garbage: both must write every element.
    std::vector<T> loFast(size_t(outLen) * W * c.channels, T(99)), hiFast = loFast, loRef = loFast, hiRef = loFast;
    routine(x.data(), hiFast.data(), loFast.data(), delayFast.data(), sums.data(), hl.data(), hs.data(), &tapFast,
            &phaseFast, c.channels, n, c.Kl, c.Ks);
    varn::referenceAnalysisBank<T, kComplex, false>(x.data(), hiRef.data(), loRef.data(), delayRef.data(), sums.data(),
                                                    hl.data(), hs.data(), &tapRef, &phaseRef, c.channels, n, c.Kl, c.Ks);
    std::string where;
    ASSERT_TRUE(sameBits(hiFast, hiRef, where)) << "long branch, frame " << f << ", " << where;
    ASSERT_TRUE(sameBits(loFast, loRef, where)) << "short branch, frame " << f << ", " << where;
    ASSERT_TRUE(sameBits(delayFast, delayRef, where)) << "delay line, frame " << f << ", " << where;
    ASSERT_EQ(phaseFast, phaseRef) << "frame " << f;
    ASSERT_EQ(tapFast, tapRef) << "frame " << f;
  }
}

class AnalysisBankEquality : public ::testing::TestWithParam<Case> {};

TEST_P(AnalysisBankEquality, EveryRealCoefficientRoutineMatchesTheReferenceAtEveryVectorWidth) {
  for (int bits : {128, 256, 512}) {
    const int previous = varn::limitAnalysisVectorBits(bits);
    SCOPED_TRACE("vector bits " + std::to_string(bits));
    expectSameAsReference<double, false>(GetParam(), VKDSP_2ChABank_Fr_DF_DD);
    expectSameAsReference<double, true>(GetParam(), VKDSP_2ChABank_Fr_DF_ZD);
    expectSameAsReference<float, false>(GetParam(), VKDSP_2ChABank_Fr_DF_RR);
    expectSameAsReference<float, true>(GetParam(), VKDSP_2ChABank_Fr_DF_CR);
    varn::limitAnalysisVectorBits(previous);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, AnalysisBankEquality, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
