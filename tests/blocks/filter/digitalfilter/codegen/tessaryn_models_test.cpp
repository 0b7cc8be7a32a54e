// Models with the digital filter through the code-generation command's road (tools::
// generateModelCode with the check): every family on both paths bit for bit, and a model with a
// known difference compared within its tolerance and reason.
#include <gtest/gtest.h>
#include <model_codegen.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "cg_check.h"
#include "signals.h"

namespace dfcg {
namespace {

namespace fs = std::filesystem;

tools::ModelCodegenResult checkModel(const std::string &name, const std::string &json) {
  const fs::path dir = fs::temp_directory_path() / ("dfcg_models_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / (name + ".json");
  std::ofstream(file) << json;
  tools::ModelCodegenOptions o;
  o.check = true;
  o.simulation.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  tools::ModelCodegenResult r = tools::generateModelCode(file.string(), o);
  fs::remove_all(dir);
  return r;
}

const char *const kFixedInput = R"(, "fixed_point": {"signed": true, "word_length": 16, "fraction_length": 15})";

struct ModelCase {
  const char *name;
  std::vector<std::pair<int, std::string>> dialog;
  bool complexInput;
  bool fixedPoint;
};

TEST(TessarynCodegenCheck, EveryFamilyOnBothPathsBitForBit) {
  const ModelCase cases[] = {
      {"fir_symmetric", {{1, "1"}, {2, "7"}, {5, "[0.25, 0.5, 0.25]"}}, false, false},
      {"fir_lattice_fixed", {{1, "1"}, {2, "6"}, {7, "[0.5, -0.25]"}}, true, true},
      {"allpole_df", {{1, "2"}, {2, "0"}, {6, "[1, -0.5, 0.25]"}}, true, false},
      {"allpole_tdf_fixed", {{1, "2"}, {2, "1"}, {6, "[1, -0.5, 0.25]"}}, false, true},
      {"iir_df1t", {{1, "0"}, {2, "3"}, {5, "[0.5, 0.25]"}, {6, "[1, -0.5, 0.25]"}}, false, false},
      {"iir_df2_fixed", {{1, "0"}, {2, "4"}, {5, "[0.5, 0.25]"}, {6, "[1, -0.5, 0.25]"}}, true, true},
      {"sos_df1t_fixed", {{1, "3"}, {2, "3"}, {8, "[[0.5], [0.25], [0.125], [-0.5], [0.25]]"}, {9, "[0.5, 1]"}, {28, "2"}},
       false, true},
      {"sos_df2t", {{1, "3"}, {2, "5"}, {8, "[[0.5], [0.25], [0.125], [-0.5], [0.25]]"}, {9, "[0.5, 1]"}}, true, false},
  };
  for (const ModelCase &c : cases) {
    SCOPED_TRACE(c.name);
    std::string input = signalSource(4, 3, 2, 77, c.complexInput);
    if (c.fixedPoint) input += kFixedInput;
    const tools::ModelCodegenResult r = checkModel(c.name, filterModel(filterDialog(c.dialog), input, {}, 4));
    ASSERT_TRUE(r.passed()) << r.diagnostics;
    ASSERT_EQ(r.checks.size(), 1u);
    EXPECT_TRUE(r.checks[0].bitExact) << r.checks[0].message;
  }
}

TEST(TessarynCodegenCheck, KnownDifferenceOfTheFloatingPointDirectFormIIIsReported) {
  const tools::ModelCodegenResult r = checkModel(
      "iir_df2", filterModel(filterDialog({{1, "0"}, {2, "4"}, {5, "[0.5, 0.25, 0.125]"}, {6, "[1, -0.5, 0.25, 0.1]"}}),
                             signalSource(6, 4, 2, 78, false), {}, 6));
  ASSERT_TRUE(r.passed()) << r.diagnostics;
  ASSERT_EQ(r.checks.size(), 1u);
  EXPECT_LE(r.checks[0].maxAbsDiff, 1e-12);
  if (!r.checks[0].bitExact) {
    EXPECT_NE(r.checks[0].reason.find("direct form II"), std::string::npos);
  }
}

}  // namespace
}  // namespace dfcg
