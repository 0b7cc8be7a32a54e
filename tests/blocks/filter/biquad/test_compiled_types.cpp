// The fixed-point biquad cache tells the host its compiled types: one struct field per setting
// name, in the order the quantities are recorded, each [signed, word length, fraction length],
// with the block path.
#include <engine/model.h>
#include <engine/simulation.h>
#include <gtest/gtest.h>
#include <qy.h>
#include <zeb.h>

#include <array>
#include <string>
#include <vector>

namespace {

struct Registration {
  std::vector<std::string> names;
  std::vector<std::array<double, 3>> rows;
  std::string path;
};

Registration &recorded() {
  static Registration r;
  return r;
}

void installRecorder() {
  zeb::registerOrvaneFunction("registerCompiledFixedPointInfo", [](int, qyArray **, int nrhs, qyArray **prhs) {
    Registration &r = recorded();
    r = {};
    if (nrhs != 2) return 1;
    for (int i = 0; i < qyGetNumberOfFields(prhs[0]); ++i) {
      r.names.emplace_back(qyGetFieldNameByNumber(prhs[0], i));
      const double *v = qyGetPr(qyGetFieldByNumber(prhs[0], 0, i));
      r.rows.push_back({v[0], v[1], v[2]});
    }
    char text[256] = {};
    qyGetString(prhs[1], text, sizeof text);
    r.path = text;
    return 0;
  });
}

// Dialog values of a fixed-point filter with distinct, recognisable types.
std::string model(int structure, int coefficientSource) {
  const std::string p =
      "[" + std::to_string(coefficientSource) + ", " + std::to_string(structure) +
      ", [[0.5, 0.25, 0.125, 1, -0.5, 0.25]], [0.5, 1], 0, 1, 0, 0, 0, 1, 1, 16, 15, 15, 15,"
      " 2, 2, 20, 17, 21, 18, 2, 22, 19, 26, 27, 28, 0, 16, 14, 0, 30, 25, 0, 40, 29, 0, 24, 23, 0, 32, 30,"
      " 3, 1]";
  std::string blocks =
      R"({"name": "x", "source": "signal", "value": [0.5, -0.25, 0.125, 0.0], "samples_per_frame": 2,
          "fixed_point": {"word_length": 16, "fraction_length": 14}},
         {"name": "f", "deliverable": "blk_biquad", "parameters": )" + p + R"(},
         {"name": "y", "sink": "npy"})";
  std::string lines = R"({"from": "x", "to": "f:1"}, {"from": "f", "to": "y"})";
  if (coefficientSource == 2) {
    blocks += R"(, {"name": "n", "source": "constant", "value": [[0.5, 0.5], [0.25, 0.25], [0.125, 0.125]],
                    "fixed_point": {"word_length": 16, "fraction_length": 15}},
                  {"name": "d", "source": "constant", "value": [[-0.5, -0.5], [0.25, 0.25]],
                    "fixed_point": {"word_length": 16, "fraction_length": 15}},
                  {"name": "s", "source": "constant", "value": [[0.5, 1.0, 1.0]],
                    "fixed_point": {"word_length": 16, "fraction_length": 15}})";
    lines += R"(, {"from": "n", "to": "f:2"}, {"from": "d", "to": "f:3"}, {"from": "s", "to": "f:4"})";
  }
  return R"({"steps": 2, "blocks": [)" + blocks + R"(], "lines": [)" + lines + "]}";
}

Registration runModel(int structure, int coefficientSource = 1) {
  installRecorder();
  recorded() = {};
  engine::Simulation sim(engine::parseModel(model(structure, coefficientSource), ".", "m"));
  sim.run();
  return recorded();
}

const std::vector<std::string> kCommon = {
    "NumeratorAccumulatorDataType", "DenominatorAccumulatorDataType", "NumeratorProductDataType",
    "DenominatorProductDataType", "OutputDataType"};
const std::vector<std::string> kCoefficients = {"NumeratorCoefficientsDataType", "DenominatorCoefficientsDataType",
                                                "ScaleValuesDataType"};
const std::vector<std::string> kSections = {"SectionInputDataType", "SectionOutputDataType"};

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto &p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST(BiquadCompiledTypes, NamesPerStructureInRecordedOrder) {
  EXPECT_EQ(runModel(0).names, concat({kCommon, kCoefficients, kSections}));
  EXPECT_EQ(runModel(1).names, concat({kCommon, kCoefficients, kSections,
                                       {"NumeratorStateDataType", "DenominatorStateDataType", "MultiplicandDataType"}}));
  EXPECT_EQ(runModel(2).names, concat({kCommon, kCoefficients, kSections, {"StateDataType"}}));
  const Registration df2t = runModel(3);
  EXPECT_EQ(df2t.names, concat({kCommon, kCoefficients, kSections, {"StateDataType"}}));
  EXPECT_EQ(df2t.path, "m/f");
}

TEST(BiquadCompiledTypes, RowsCarryTheSettings) {
  const Registration r = runModel(1);
  const auto row = [&](const std::string &name) {
    for (size_t i = 0; i < r.names.size(); ++i)
      if (r.names[i] == name) return r.rows[i];
    return std::array<double, 3>{-1, -1, -1};
  };
  using Row = std::array<double, 3>;
  EXPECT_EQ(row("NumeratorAccumulatorDataType"), (Row{1, 40, 29}));
  EXPECT_EQ(row("DenominatorAccumulatorDataType"), (Row{1, 40, 27}));
  EXPECT_EQ(row("NumeratorProductDataType"), (Row{1, 30, 25}));
  EXPECT_EQ(row("DenominatorProductDataType"), (Row{1, 30, 26}));
  EXPECT_EQ(row("OutputDataType"), (Row{1, 32, 30}));
  EXPECT_EQ(row("SectionInputDataType"), (Row{1, 20, 17}));
  EXPECT_EQ(row("SectionOutputDataType"), (Row{1, 21, 18}));
  EXPECT_EQ(row("NumeratorStateDataType"), (Row{1, 24, 23}));
  EXPECT_EQ(row("DenominatorStateDataType"), (Row{1, 24, 28}));
  EXPECT_EQ(row("MultiplicandDataType"), (Row{1, 22, 19}));
  // Coefficient mode 0: word length 16, numerator fraction 14, denominator 15, scale values 15.
  EXPECT_EQ(row("NumeratorCoefficientsDataType"), (Row{1, 16, 14}));
  EXPECT_EQ(row("DenominatorCoefficientsDataType"), (Row{1, 16, 15}));
  EXPECT_EQ(row("ScaleValuesDataType"), (Row{1, 16, 15}));
}

TEST(BiquadCompiledTypes, CoefficientPortsRegisterNoCoefficientNames) {
  EXPECT_EQ(runModel(3, 2).names, concat({kCommon, kSections, {"StateDataType"}}));
}

}  // namespace
