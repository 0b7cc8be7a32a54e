// The block's linearization methods on a running model: the host sizes the storage from the
// declared maximum, mdlJacobianIrJc and mdlJacobian fill it, and each state and data-input column
// matches the finite difference of one output-and-update step of the block itself.
#include <engine/model.h>
#include <engine/simulation.h>
#include <gtest/gtest.h>
#include <tes.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kChannels = 3, kSteps = 7;

struct Case {
  const char *name;
  int mode;            // 1 linear, 2 FIR
  int disableFeed;     // DisableDirectFeedthrough
  int smallDelayAction;
  const char *delays;  // one row of the delay signal (held for every step)
};

std::string row(const std::vector<double> &v) {
  std::string s = "[";
  for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + std::to_string(v[i]);
  return s + "]";
}

// Sample-based data of three channels and a delay signal; 35 dialog values.
std::string model(const Case &c) {
  std::string data = "[";
  for (int s = 0; s < kSteps; ++s) {
    std::vector<double> r;
    for (int k = 0; k < kChannels; ++k) r.push_back(std::sin(1.7 * s + 0.9 * k));
    data += (s ? ", " : "") + row(r);
  }
  data += "]";
  std::string delays = "[";
  for (int s = 0; s < kSteps; ++s) delays += std::string(s ? ", " : "") + c.delays;
  delays += "]";
  // FIR: 6 taps by 4 phases, column after column.
  std::string filter = "{\"empty\": [0, 0]}";
  if (c.mode == 2) {
    filter = "[";
    for (int j = 0; j < 6; ++j) {
      std::vector<double> r;
      for (int ph = 0; ph < 4; ++ph) r.push_back(std::cos(0.3 * j + 0.7 * ph) / 6);
      filter += (j ? ", " : "") + row(r);
    }
    filter += "]";
  }
  const std::string params = "[" + std::to_string(c.mode) + ", 8, 2, " + filter +
                             ", 0.0, 0, 4, 4, 0, " + std::to_string(c.smallDelayAction) + ", 1, " +
                             std::to_string(c.disableFeed) +
                             ", 0, 16, 15, 0, 32, 30, 0, 32, 30, 0, 32, 30, 0, 32, 30, 0, 32, 30, 0, 16, 15, 3, 1]";
  return R"({"steps": )" + std::to_string(kSteps) + R"(, "blocks": [
    {"name": "x", "source": "signal", "value": )" + data + R"(},
    {"name": "d", "source": "signal", "value": )" + delays + R"(},
    {"name": "v", "deliverable": "blk_vardelay", "parameters": )" + params + R"(},
    {"name": "y", "sink": "npy"}],
    "lines": [{"from": "x", "to": "v:1"}, {"from": "d", "to": "v:2"}, {"from": "v", "to": "y"}]})";
}

engine::Simulation startedModel(const std::string &json) {
  engine::SimulationOptions options;
  options.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  return engine::Simulation(engine::parseModel(json, ".", "m"), options);
}

// The block's state and input around one step, so each column starts from the same point.
struct Point {
  TesStruct *S;
  int n, bufWidth, offset;
  std::vector<double> buff, input;

  explicit Point(TesStruct *s) : S(s), n(tqGetInputPortWidth(s, 0)), bufWidth(tqGetDWorkWidth(s, 1)) {
    offset = *static_cast<int32_t *>(tqGetDWork(S, 0));
    const auto *b = static_cast<const double *>(tqGetDWork(S, 1));
    buff.assign(b, b + bufWidth);
    const auto *x = static_cast<const double *>(tqGetInputPortSignal(S, 0));
    input.assign(x, x + n);
  }
  // Next states then outputs after one step from the point, with `column` raised by 1.
  std::vector<double> stepFrom(int column) {
    std::vector<double> b = buff, x = input;
    if (column >= 0 && column < bufWidth) b[column] += 1.0;
    if (column >= bufWidth) x[column - bufWidth] += 1.0;
    std::memcpy(tqGetDWork(S, 1), b.data(), b.size() * sizeof(double));
    *static_cast<int32_t *>(tqGetDWork(S, 0)) = offset;
    std::memcpy(const_cast<void *>(tqGetInputPortSignal(S, 0)), x.data(), x.size() * sizeof(double));
    S->methods.mdlOutputs(S, 0);
    S->methods.mdlUpdate(S, 0);
    const auto *next = static_cast<const double *>(tqGetDWork(S, 1));
    const auto *y = static_cast<const double *>(tqGetOutputPortSignal(S, 0));
    std::vector<double> out(next, next + bufWidth);
    out.insert(out.end(), y, y + n);
    return out;
  }
};

class JacobianMethods : public ::testing::TestWithParam<Case> {};

TEST_P(JacobianMethods, ColumnsAreFiniteDifferencesOfOneStep) {
  const Case &c = GetParam();
  engine::Simulation sim = startedModel(model(c));
  sim.start();
  for (int s = 0; s < 4; ++s) sim.step();
  TesStruct *S = sim.record("v");
  // The operating point is the step before its output; the host linearizes after the output
  // (which, with direct feedthrough, has stored the sample and moved the write position).
  Point p(S);
  S->methods.mdlOutputs(S, 0);
  ASSERT_TRUE(tes::allocateJacobianStorage(S));
  ASSERT_NE(S->methodsExt.jacobian, nullptr);
  S->methodsExt.jacobian->mdlJacobianIrJc(S);
  S->methodsExt.mdlJacobian(S);

  const int d = tqGetInputPortWidth(S, 1), rows = p.bufWidth + p.n, cols = p.bufWidth + p.n + d;
  const int32_t *ir = tqGetJacobianIr(S), *jc = tqGetJacobianJc(S);
  const double *pr = tqGetJacobianPr(S);
  ASSERT_LE(jc[cols], tqGetJacobianNzMax(S));
  std::vector<double> dense(static_cast<size_t>(rows) * cols, 0.0);
  for (int col = 0; col < cols; ++col) {
    ASSERT_LE(jc[col], jc[col + 1]);
    for (int e = jc[col]; e < jc[col + 1]; ++e) dense[static_cast<size_t>(col) * rows + ir[e]] += pr[e];
  }
  // The delays are held: their columns have no entries.
  EXPECT_EQ(jc[p.bufWidth + p.n], jc[cols]);
  // With direct feedthrough the Jacobian is taken after the output has stored the sample: the
  // output's entry for the slot written this step is the data input's, seen from before the step.
  if (c.disableFeed == 0) {
    const int L = p.bufWidth / p.n;
    for (int k = 0; k < p.n; ++k)
      for (int r = p.bufWidth; r < rows; ++r) {
        double &stored = dense[static_cast<size_t>(k * L + p.offset) * rows + r];
        dense[static_cast<size_t>(p.bufWidth + k) * rows + r] += stored;
        stored = 0.0;
      }
  }

  const std::vector<double> base = p.stepFrom(-1);
  for (int col = 0; col < p.bufWidth + p.n; ++col) {
    const std::vector<double> moved = p.stepFrom(col);
    for (int r = 0; r < rows; ++r)
      EXPECT_NEAR(moved[r] - base[r], dense[static_cast<size_t>(col) * rows + r], 1e-12) << "row " << r << " column " << col;
  }
  sim.terminate();
}

// Delays: one per channel, one beyond the maximum (8) or below the FIR minimum, fractions that
// pick different phases; a single delay serves every channel.
INSTANTIATE_TEST_SUITE_P(
    Modes, JacobianMethods,
    ::testing::Values(Case{"linear", 1, 0, 1, "[2.25, 11.0, 5.5]"}, Case{"linear_delay_zero", 1, 0, 1, "[0.0, 3.5, 1.0]"},
                      Case{"linear_one_delay", 1, 0, 1, "[3.75]"},
                      Case{"linear_no_feedthrough", 1, 1, 1, "[1.75, 4.5, 8.0]"},
                      Case{"fir", 2, 0, 1, "[3.3, 5.8, 4.05]"}, Case{"fir_no_feedthrough", 2, 1, 1, "[4.6, 0.0, 7.9]"},
                      Case{"fir_small_delays_linear", 2, 0, 2, "[0.4, 6.1, 1.5]"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(JacobianMethodsAbsent, FrameBasedDataHasNoStorage) {
  const std::string json = R"({"steps": 2, "blocks": [
    {"name": "x", "source": "signal", "value": [[1, 2], [3, 4], [5, 6], [7, 8]], "samples_per_frame": 2, "frame": true},
    {"name": "d", "source": "constant", "value": 1.5},
    {"name": "v", "deliverable": "blk_vardelay", "parameters": [1, 8, 1, {"empty": [0, 0]}, 0.0, 0, 4, 4, 0, 1, 1, 0,
      0, 16, 15, 0, 32, 30, 0, 32, 30, 0, 32, 30, 0, 32, 30, 0, 32, 30, 0, 16, 15, 3, 1]},
    {"name": "y", "sink": "npy"}],
    "lines": [{"from": "x", "to": "v:1"}, {"from": "d", "to": "v:2"}, {"from": "v", "to": "y"}]})";
  engine::Simulation sim = startedModel(json);
  sim.start();
  TesStruct *S = sim.record("v");
  EXPECT_EQ(tqGetJacobianNzMax(S), -1);
  EXPECT_FALSE(tes::allocateJacobianStorage(S));
  // Without storage both methods leave everything as it is.
  S->methodsExt.jacobian->mdlJacobianIrJc(S);
  S->methodsExt.mdlJacobian(S);
  EXPECT_EQ(tqGetJacobianIr(S), nullptr);
  sim.terminate();
}

}  // namespace
