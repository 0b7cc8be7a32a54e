// The fixed-point path of blk_digitalfilter through the simulation engine: start builds the
// fixed-point cache of every structure from a fixed-point input, the outputs equal an exact
// integer model, and terminate saves one min/max log per label of the structure's quantities.
#include <gtest/gtest.h>

#include <engine/model.h>
#include <engine/simulation.h>
#include <fixpt_minmax_log.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The 51 dialog values: dialog FIR direct form, frame based, 16/15 coefficients, 32/30 product
// output and accumulator, 16/15 state and output, floor rounding, saturation.
std::vector<std::string> dialog(std::vector<std::pair<int, std::string>> changes) {
  std::vector<std::string> p = {
      "1", "1", "0", "0", "0", "[1.0]", "[1.0]", "[0.5]", "[[1],[0],[0],[0],[0]]", "[1, 1]",
      "0", "0", "0", "1", "1", "16", "15", "15", "15", "1", "16", "15", "1", "16", "16", "15",
      "16", "15", "1", "16", "15", "15", "15", "15", "0", "16", "15", "0", "32", "30", "0", "32",
      "30", "0", "16", "15", "0", "16", "15", "4", "2"};
  for (auto &[index, value] : changes) p[index] = value;
  return p;
}

// One tuning event: before step `step`, dialog parameter `parameter` (zero based) takes `value`.
struct Tune {
  int step = -1;
  int parameter = 0;
  std::string value;
};

// fixedInput false: a double input, with the host's min/max logging asking for the fixed-point
// run time.
std::string modelJson(const std::vector<std::string> &params, const std::vector<double> &x,
                      int frame, const Tune &tune = {}, bool fixedInput = true) {
  std::string signal = "[";
  for (size_t i = 0; i < x.size(); ++i) {
    char value[32];
    std::snprintf(value, sizeof value, "%.17g", x[i]);
    signal += std::string(i ? ", [" : "[") + value + "]";
  }
  signal += "]";
  std::string list = "[";
  for (size_t i = 0; i < params.size(); ++i) list += (i ? ", " : "") + params[i];
  list += "]";
  const std::string source =
      fixedInput ? R"(, "fixed_point": {"signed": true, "word_length": 16, "fraction_length": 15})"
                 : "";
  const std::string settings = fixedInput ? "" : R"("settings": {"min_max_overflow_logging": 1}, )";
  return R"({"steps": )" + std::to_string(x.size() / frame) + ", " + settings + R"("blocks": [
    {"name": "x", "source": "signal", "value": )" + signal + R"(, "samples_per_frame": )" +
         std::to_string(frame) + source + R"(},
    {"name": "f", "deliverable": "blk_digitalfilter", "parameters": )" + list + R"(},
    {"name": "y", "sink": "npy"}],
  "lines": [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}])" +
         (tune.step < 0 ? std::string()
                        : R"(, "tune": [{"step": )" + std::to_string(tune.step) +
                              R"(, "block": "f", "parameter": )" +
                              std::to_string(tune.parameter + 1) + R"(, "value": )" + tune.value +
                              "}]") +
         "}";
}

struct SimResult {
  std::vector<int64_t> output;  // stored integers
  std::vector<double> floating;  // a double output
  std::vector<fixpt::SavedLog> logs;
};

SimResult simulate(const std::vector<std::string> &params, const std::vector<double> &x,
                   int frame = 4, const Tune &tune = {}, bool fixedInput = true) {
  engine::SimulationOptions options;
  options.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  engine::Simulation sim(
      engine::parseModel(modelJson(params, x, frame, tune, fixedInput), ".", "m"), options);
  sim.run();
  SimResult r;
  for (const auto &s : sim.sinkRecords()) {
    if (!fixedInput) {
      const auto *data = reinterpret_cast<const double *>(s.signal.data.data());
      r.floating.assign(data, data + s.signal.data.size() / sizeof(double));
      continue;
    }
    EXPECT_TRUE(s.fixedPoint);
    EXPECT_EQ(s.fractionLength, 15);
    const auto *data = reinterpret_cast<const int16_t *>(s.signal.data.data());
    r.output.assign(data, data + s.signal.data.size() / sizeof(int16_t));
  }
  r.logs = fixpt::MinMaxLogs::forBlock("m/f");
  return r;
}

std::vector<std::string> labels(const SimResult &r) {
  std::vector<std::string> l;
  for (const auto &log : r.logs) l.push_back(log.label);
  return l;
}

// x / 8 in Q15: small values so that the exact results fit every type.
const std::vector<double> kSignal = {0.125, -0.25, 0.375, 0.0625, -0.5, 0.25, 0.125, -0.125};

// The saved labels are those of the logged quantities plus the products' ("Product output"),
// merged per label and in byte-wise order.
TEST(FixptBlock, SavedLogLabelsPerStructure) {
  const struct {
    const char *name;
    std::vector<std::pair<int, std::string>> changes;
    std::vector<std::string> labels;
  } table[] = {
      {"FIR DF", {{5, "[0.5, 0.25]"}}, {"Accumulator", "Output", "Product output"}},
      {"FIR TDF", {{2, "1"}, {5, "[0.5, 0.25]"}, {43, "2"}},
       {"Accumulator", "Output", "Product output", "State"}},
      {"FIR symmetric", {{2, "7"}, {5, "[0.5, 0.25, 0.5]"}},
       {"Accumulator", "Output", "Product output", "Tap sum"}},
      {"FIR lattice", {{2, "6"}, {7, "[0.5, -0.25]"}},
       {"Accumulator", "Output", "Product output", "State"}},
      {"all-pole DF", {{1, "2"}, {6, "[1, -0.5]"}}, {"Accumulator", "Output", "Product output"}},
      {"IIR DF1", {{1, "0"}, {2, "2"}, {5, "[0.5, 0.25]"}, {6, "[1, -0.5]"}},
       {"Accumulator", "Output", "Product output"}},
      {"IIR DF1T", {{1, "0"}, {2, "3"}, {5, "[0.5, 0.25]"}, {6, "[1, -0.5]"}, {28, "2"}},
       {"Accumulator", "Multiplicand", "Output", "Product output", "State"}},
      {"IIR DF2T", {{1, "0"}, {2, "5"}, {5, "[0.5, 0.25]"}, {6, "[1, -0.5]"}},
       {"Accumulator", "Output", "Product output", "State"}},
      {"SOS DF1", {{1, "3"}, {2, "2"}, {8, "[[0.5],[0.25],[0],[-0.5],[0]]"}, {9, "[0.5, 0.5]"}},
       {"Accumulator", "Output", "Product output", "Section input", "Section output"}},
      {"SOS DF1T",
       {{1, "3"}, {2, "3"}, {8, "[[0.5],[0.25],[0],[-0.5],[0]]"}, {9, "[0.5, 0.5]"}, {28, "2"}},
       {"Accumulator", "Multiplicand", "Output", "Product output", "Section input",
        "Section output", "State"}},
      {"SOS DF2", {{1, "3"}, {2, "4"}, {8, "[[0.5],[0.25],[0],[-0.5],[0]]"}, {9, "[0.5, 0.5]"}},
       {"Accumulator", "Output", "Product output", "Section input", "Section output", "State"}},
  };
  for (const auto &t : table) {
    SCOPED_TRACE(t.name);
    const SimResult r = simulate(dialog(t.changes), kSignal);
    EXPECT_EQ(labels(r), t.labels);
  }
}

// FIR direct form: products 32/30 and the 32/30 accumulator hold every sum exactly, so the output
// equals the integer convolution converted once to 16/15 (exact here). The output log covers
// exactly the values written.
TEST(FixptBlock, FirOutputAndLogsMatchTheExactModel) {
  const SimResult r = simulate(dialog({{5, "[0.5, 0.25, -0.125]"}}), kSignal);
  // h in units of 2^-3 = {4, 2, -1}; x in units of 2^-4 (Q15 stored = x * 2^11).
  const int64_t h[] = {4, 2, -1};
  std::vector<int64_t> expected;
  for (size_t n = 0; n < kSignal.size(); ++n) {
    int64_t acc = 0;  // units of 2^-15 * 2^-3
    for (size_t m = 0; m < 3 && m <= n; ++m)
      acc += h[m] * static_cast<int64_t>(kSignal[n - m] * 32768.0);
    expected.push_back(acc / 8);  // exact: every input is a multiple of 2^-4
  }
  ASSERT_EQ(r.output, expected);
  double lo = 1e9, hi = -1e9;
  for (int64_t v : expected) {
    lo = std::min(lo, v / 32768.0);
    hi = std::max(hi, v / 32768.0);
  }
  bool found = false;
  for (const auto &log : r.logs) {
    if (log.label != "Output") continue;
    found = true;
    EXPECT_EQ(log.minimum, lo);
    EXPECT_EQ(log.maximum, hi);
    EXPECT_EQ(log.overflows, 0);
  }
  EXPECT_TRUE(found);
}

// A double input under the host's min/max logging takes the fixed-point run time on floating
// data only to log its ranges: every quantity of the block stays double (the dialog's 32/30
// accumulator included), so the result is the floating FIR's, bit for bit.
TEST(FixptBlock, FloatingInputWithLoggingRunsTheFixedPointCache) {
  const std::vector<double> x = {0.1, -0.7, 0.3333, 0.9, -0.123456789, 0.5, 0.05, -0.6};
  const double h[] = {0.5, 0.25, -0.125};
  const SimResult r =
      simulate(dialog({{5, "[0.5, 0.25, -0.125]"}, {49, "3"}}), x, 4, {}, false);
  std::vector<double> expected;
  for (size_t n = 0; n < x.size(); ++n) {
    double acc = 0;
    for (size_t m = 0; m < 3 && m <= n; ++m) acc += x[n - m] * h[m];
    expected.push_back(acc);
  }
  EXPECT_EQ(r.floating, expected);
  EXPECT_EQ(labels(r), (std::vector<std::string>{"Accumulator", "Output", "Product output"}));
}

// Tuning reaches the fixed-point caches through refresh: with a silent input until the tuning
// step, every state is still zero there, so the tuned run must equal a run that had the new
// coefficients from the start (and differ from one that kept the old ones).
TEST(FixptBlock, TunedCoefficientsReachTheCache) {
  std::vector<double> x(8, 0.0);
  x.insert(x.end(), kSignal.begin(), kSignal.end());
  const struct {
    const char *name;
    std::vector<std::pair<int, std::string>> changes;
    int parameter;
    std::string tuned;
  } table[] = {
      {"FIR DF", {{5, "[0.5, 0.25]"}}, 5, "[0.25, -0.5]"},
      {"FIR lattice", {{2, "6"}, {7, "[0.5, -0.25]"}}, 7, "[-0.5, 0.125]"},
      {"all-pole TDF", {{1, "2"}, {2, "1"}, {6, "[1, -0.5]"}, {43, "2"}}, 6, "[1, 0.25]"},
      {"IIR DF1 numerator", {{1, "0"}, {2, "2"}, {5, "[0.5, 0.25]"}, {6, "[1, -0.5]"}}, 5,
       "[0.125, -0.5]"},
      {"IIR DF2T denominator", {{1, "0"}, {2, "5"}, {5, "[0.5, 0.25]"}, {6, "[1, -0.5]"}}, 6,
       "[1, 0.375]"},
      {"SOS DF2 sections", {{1, "3"}, {2, "4"}, {8, "[[0.5],[0.25],[0],[-0.5],[0]]"}, {9, "[0.5, 0.5]"}},
       8, "[[0.25],[-0.5],[0.125],[0.25],[0.125]]"},
      {"SOS DF1T scale values",
       {{1, "3"}, {2, "3"}, {8, "[[0.5],[0.25],[0],[-0.5],[0]]"}, {9, "[0.5, 0.5]"}, {28, "2"}}, 9,
       "[0.75, 0.25]"},
  };
  for (const auto &t : table) {
    SCOPED_TRACE(t.name);
    const std::vector<std::string> before = dialog(t.changes);
    std::vector<std::string> after = before;
    after[t.parameter] = t.tuned;
    const SimResult tuned = simulate(before, x, 4, {2, t.parameter, t.tuned});
    const SimResult fresh = simulate(after, x, 4);
    const SimResult kept = simulate(before, x, 4);
    EXPECT_EQ(tuned.output, fresh.output);
    EXPECT_NE(tuned.output, kept.output);
  }
}

}  // namespace
