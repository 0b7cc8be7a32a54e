// The block's Jacobian against finite differences of one step computed with the run-time
// kernels (linear and FIR steps at the read position, the frame write of the next state).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "jacobian.h"
#include "kernels/vfd_kernels.h"

namespace {

using namespace vardelay;
using kernels::VfdState;

struct Case {
  const char *name;
  int mode;
  bool directFeed;
  std::vector<double> delays;
  int writePosition;
  bool smallDelayAction2;
};

constexpr int kChannels = 3, kMaxDelay = 9, kTaps = 6, kPhases = 4;

// Outputs and next states of one step, stacked as the Jacobian's rows.
std::vector<double> step(const Case &c, const JacobianPoint &p, const std::vector<double> &x) {
  const int n = p.channels, L = p.buffLen;
  std::vector<double> buff(x.begin(), x.begin() + n * L), frac(1);
  VfdState<double, double> s;
  s.buff = buff.data();
  s.buffLen = L;
  s.frameLen = 1;
  s.directFeed = c.directFeed;
  s.minDelay = p.minDelay;
  s.maxDelay = p.maxDelay;
  s.filtLen = p.filtLen;
  s.phases = p.phases;
  s.coeffs = p.coeffs;
  s.fracVect = frac.data();
  const int w = p.writePosition, wr = c.directFeed ? (w == 0 ? L - 1 : w - 1) : w;
  const int pw = c.directFeed ? wr : (w + 1 == L ? 0 : w + 1);
  std::vector<double> out(n * L + n);
  for (int k = 0; k < n; ++k) {
    const double t = c.delays[std::min<size_t>(k, c.delays.size() - 1)];
    s.delay = &t;
    const uint16_t d = kernels::clipDelay(s, 0, 0);
    const double *seg = buff.data() + k * L;
    out[n * L + k] = c.mode == 1 ? kernels::linearStep(s, d, seg, wr, frac[0])
                                 : kernels::firStep(s, d, seg, wr, frac[0]);
  }
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < L; ++i) out[k * L + i] = i == pw ? x[n * L + k] : buff[k * L + i];
  return out;
}

class JacobianTest : public ::testing::TestWithParam<Case> {};

TEST_P(JacobianTest, MatchesFiniteDifferencesOfOneStep) {
  const Case &c = GetParam();
  std::vector<double> coeffs(kTaps * kPhases);
  for (size_t i = 0; i < coeffs.size(); ++i) coeffs[i] = std::sin(1.0 + i);
  JacobianPoint p;
  p.channels = kChannels;
  p.filtLen = c.mode == 2 ? kTaps : 0;
  p.phases = c.mode == 2 ? kPhases : 0;
  p.buffLen = kMaxDelay + 1 + p.filtLen / 2;
  p.delayWidth = static_cast<int>(c.delays.size());
  p.writePosition = c.writePosition;
  p.directFeed = c.directFeed;
  p.mode = c.mode;
  p.maxDelay = kMaxDelay;
  p.minDelay = (c.directFeed ? 0 : 1) + (c.mode == 2 && !c.smallDelayAction2 ? kTaps / 2 - 1 : 0);
  p.coeffs = coeffs.data();
  p.delays = c.delays;
  const CscMatrix J = blockJacobian(p);
  ASSERT_EQ(J.columnStarts.size(), static_cast<size_t>(J.columns + 1));
  ASSERT_LE(static_cast<int>(J.values.size()), jacobianMaxNonZeros(kChannels, p.buffLen, c.mode, kTaps * kPhases));

  const int inputs = kChannels * p.buffLen + kChannels;
  std::vector<double> x(inputs);
  for (int i = 0; i < inputs; ++i) x[i] = std::cos(0.3 * i);
  const std::vector<double> base = step(c, p, x);
  for (int col = 0; col < J.columns; ++col) {
    std::vector<double> dense(J.rows, 0.0);
    for (int e = J.columnStarts[col]; e < J.columnStarts[col + 1]; ++e) dense[J.rowIndices[e]] += J.values[e];
    std::vector<double> fd(J.rows, 0.0);
    if (col < inputs) {  // the delay-input columns hold no entries
      std::vector<double> moved = x;
      moved[col] += 1.0;
      const std::vector<double> y = step(c, p, moved);
      for (int r = 0; r < J.rows; ++r) fd[r] = y[r] - base[r];
    }
    for (int r = 0; r < J.rows; ++r) EXPECT_NEAR(dense[r], fd[r], 1e-12) << "row " << r << " column " << col;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, JacobianTest,
    ::testing::Values(Case{"linear", 1, true, {2.25, 0.5, 7.75}, 4, false},
                      Case{"linear_at_buffer_start", 1, true, {0.0, 3.5, 9.0}, 0, false},
                      Case{"linear_without_feedthrough", 1, false, {2.25, 1.0, 12.0}, 8, false},
                      Case{"linear_fewer_delays_than_channels", 1, true, {3.75}, 5, false},
                      Case{"fir", 2, true, {3.1, 4.6, 8.3}, 6, false},
                      Case{"fir_phase_rounds_up", 2, true, {3.9, 5.95, 2.2}, 1, false},
                      Case{"fir_small_delays_interpolate_linearly", 2, true, {0.4, 1.5, 6.3}, 11, true},
                      Case{"fir_without_feedthrough", 2, false, {5.3, 7.6, 20.0}, 3, false}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
