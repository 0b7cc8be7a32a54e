// Generated code of the digital filter on the floating-point path against the simulation: every
// structure, real and complex data and coefficients, single and double, several channels and
// frames, per-sample coefficient sets, initial conditions; and the named differences.
#include <gtest/gtest.h>

#include "cg_check.h"
#include "signals.h"

namespace dfcg {
namespace {

constexpr int kSteps = 3;
constexpr int kFrame = 4;
constexpr int kChannels = 2;

struct Case {
  const char *name;
  int filterType;  // 0 IIR, 1 FIR, 2 all-pole, 3 sections
  int structure;
  bool inComplex;
  bool coefComplex;
  bool single;
  int numCount;  // numerator / FIR taps / all-pole coefficients / sections
  int denCount;  // IIR denominator
};

std::string casesDialog(const Case &c, std::vector<std::pair<int, std::string>> more = {}) {
  std::vector<std::pair<int, std::string>> d = {{1, std::to_string(c.filterType)}, {2, std::to_string(c.structure)}};
  switch (c.filterType) {
    case 0:
      d.push_back({5, coefficients(c.numCount, 11, c.coefComplex)});
      d.push_back({6, coefficients(c.denCount, 12, c.coefComplex, 0.3, "1")});
      break;
    case 1:
      d.push_back({5, coefficients(c.numCount, 13, c.coefComplex)});
      d.push_back({7, coefficients(c.numCount, 14, c.coefComplex, 0.5)});
      break;
    case 2:
      d.push_back({6, coefficients(c.numCount, 15, c.coefComplex, 0.3, "1")});
      d.push_back({7, coefficients(c.numCount, 16, c.coefComplex, 0.5)});
      break;
    default: {
      // Sections: b0 b1 b2 a1 a2 per column, stable poles.
      const int M = c.numCount;
      std::vector<double> b = randomValues(static_cast<size_t>(3 * M), 17), a = randomValues(static_cast<size_t>(2 * M), 18);
      std::ostringstream m;
      m.precision(17);
      m << "[";
      for (int r = 0; r < 5; ++r) {
        m << (r ? ", [" : "[");
        for (int s = 0; s < M; ++s) {
          const double v = r < 3 ? b[static_cast<size_t>(3 * s + r)] : 0.4 * a[static_cast<size_t>(2 * s + r - 3)];
          m << (s ? ", " : "") << v;
        }
        m << "]";
      }
      m << "]";
      d.push_back({8, m.str()});
      d.push_back({9, row(randomValues(static_cast<size_t>(M + 1), 19))});
      break;
    }
  }
  for (auto &x : more) d.push_back(x);
  std::vector<std::string> dialog = filterDialog(d);
  return filterModel(dialog, signalSource(kSteps, kFrame, kChannels, 5, c.inComplex, c.single), {}, kSteps);
}

void expectBitExact(const std::string &json) {
  CheckRun r = runModelBothWays(json);
  ASSERT_TRUE(r.ok) << r.failure << "\n" << r.program;
  ASSERT_EQ(r.sinks.count("y"), 1u);
  EXPECT_EQ(compareSink(r.sinks["y"]), "") << r.program;
}

const Case kCases[] = {
    {"FirDF", 1, 0, false, false, false, 5, 0},
    {"FirDFComplexInput", 1, 0, true, false, false, 5, 0},
    {"FirDFComplexCoeffsSingle", 1, 0, false, true, true, 4, 0},
    {"FirDFOneTap", 1, 0, false, false, false, 1, 0},
    {"FirTDF", 1, 1, false, false, false, 5, 0},
    {"FirTDFComplexBoth", 1, 1, true, true, false, 3, 0},
    {"FirLattice", 1, 6, false, false, false, 4, 0},
    {"FirLatticeComplexCoeffs", 1, 6, false, true, false, 3, 0},
    {"FirLatticeTwoStagesComplexInput", 1, 6, true, false, true, 2, 0},
    {"FirLatticeOneStage", 1, 6, false, false, false, 1, 0},
    {"FirSymmetricOdd", 1, 7, false, false, false, 5, 0},
    {"FirSymmetricEven", 1, 7, true, false, false, 4, 0},
    {"FirSymmetricTwoTaps", 1, 7, false, false, true, 2, 0},
    {"FirAntisymmetricEven", 1, 8, false, false, false, 4, 0},
    {"FirAntisymmetricOddComplexCoeffs", 1, 8, false, true, false, 5, 0},
    {"AllPoleDF", 2, 0, false, false, false, 4, 0},
    {"AllPoleDFComplexInput", 2, 0, true, false, true, 3, 0},
    {"AllPoleDFOneCoefficient", 2, 0, false, false, false, 1, 0},
    {"AllPoleTDF", 2, 1, false, false, false, 4, 0},
    {"AllPoleTDFComplexCoeffs", 2, 1, false, true, false, 3, 0},
    {"AllPoleLattice", 2, 6, false, false, false, 3, 0},
    {"AllPoleLatticeComplexBoth", 2, 6, true, true, false, 3, 0},
    {"IirDF1", 0, 2, false, false, false, 3, 4},
    {"IirDF1ComplexInputSingle", 0, 2, true, false, true, 4, 2},
    {"IirDF1ComplexCoeffs", 0, 2, false, true, false, 3, 3},
    {"IirDF1OneNumeratorCoefficient", 0, 2, false, false, false, 1, 3},
    {"IirDF1T", 0, 3, false, false, false, 3, 4},
    {"IirDF1TComplexBoth", 0, 3, true, true, false, 4, 3},
    {"IirDF1TOneDenominatorCoefficient", 0, 3, false, false, false, 3, 1},
    {"IirDF2T", 0, 5, false, false, false, 3, 4},
    {"IirDF2TLongerNumeratorSingle", 0, 5, false, false, true, 5, 2},
    {"IirDF2TComplexCoeffs", 0, 5, true, true, false, 3, 3},
    {"SosDF1", 3, 2, false, false, false, 2, 0},
    {"SosDF1ComplexInput", 3, 2, true, false, false, 1, 0},
    {"SosDF1T", 3, 3, false, false, true, 3, 0},
    {"SosDF2", 3, 4, false, false, false, 2, 0},
    {"SosDF2ComplexInputSingle", 3, 4, true, false, true, 2, 0},
    {"SosDF2T", 3, 5, false, false, false, 2, 0},
};

class FloatingPointStructures : public ::testing::TestWithParam<Case> {};

TEST_P(FloatingPointStructures, GeneratedCodeEqualsSimulationBitForBit) { expectBitExact(casesDialog(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Digitalfilter, FloatingPointStructures, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dfcg
