// Generated code against the simulation on the floating-point path: coefficients from ports (one
// set per frame and one per sample), initial conditions, sample-based channels, the leading
// coefficient and the differences that the two sides' operation orders make.
#include <gtest/gtest.h>

#include "cg_check.h"
#include "signals.h"

namespace dfcg {
namespace {

constexpr int kSteps = 3;
constexpr int kFrame = 4;

CheckRun run(std::vector<std::pair<int, std::string>> dialog, bool complexInput = false,
             std::vector<std::string> ports = {}, int channels = 2, int frame = kFrame) {
  const std::string json =
      filterModel(filterDialog(std::move(dialog)), signalSource(kSteps, frame, channels, 21, complexInput), ports, kSteps);
  return runModelBothWays(json);
}

void expectEqual(const CheckRun &r, double tolerance = 0) {
  ASSERT_TRUE(r.ok) << r.failure << "\n" << r.program;
  ASSERT_EQ(r.sinks.count("y"), 1u);
  EXPECT_EQ(compareSink(r.sinks.at("y"), tolerance), "") << r.program;
}

// One set per sample: frameLength sets side by side in one port.
std::string perSampleSets(int setLength, uint32_t seed, bool complex, const std::string &lead = "") {
  std::string s = "[";
  for (int i = 0; i < kFrame; ++i) {
    std::string set = coefficients(setLength, seed + static_cast<uint32_t>(i), false, 0.3, lead);
    s += (i ? ", " : "") + set.substr(1, set.size() - 2);
  }
  s += "]";
  if (!complex) return s;
  std::string im = "[";
  for (int i = 0; i < kFrame * setLength; ++i) im += std::string(i ? ", " : "") + (lead.empty() || i % setLength ? "0.125" : "0");
  return R"({"real": )" + s + R"(, "imag": )" + im + "]}";
}

TEST(FloatingPointPorts, OneSetPerFrameFromPortsInEveryFamily) {
  struct Case {
    const char *name;
    int type, structure, num, den;
  } cases[] = {{"FirDF", 1, 0, 4, 0},       {"FirLattice", 1, 6, 3, 0},   {"AllPoleTDF", 2, 1, 3, 0},
               {"IirDF1", 0, 2, 3, 3},      {"IirDF1T", 0, 3, 2, 4},      {"IirDF2T", 0, 5, 4, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> ports = {constantSource(coefficients(c.num, 40, false, 0.3, c.type == 2 ? "1" : ""))};
    if (c.type == 0) ports.push_back(constantSource(coefficients(c.den, 41, false, 0.3, "1")));
    expectEqual(run({{0, "2"}, {1, std::to_string(c.type)}, {2, std::to_string(c.structure)}, {4, "1"}}, false, ports));
  }
}

TEST(FloatingPointPorts, OneSetPerSampleWalksTheSetsOfEveryChannel) {
  struct Case {
    const char *name;
    int type, structure, num, den;
    bool complex;
  } cases[] = {{"FirDF", 1, 0, 3, 0, false},         {"FirTDF", 1, 1, 4, 0, true},
               {"FirLattice", 1, 6, 3, 0, false},    {"AllPoleDF", 2, 0, 3, 0, false},
               {"AllPoleTDF", 2, 1, 4, 0, false},    {"AllPoleLattice", 2, 6, 2, 0, true},
               {"IirDF1", 0, 2, 3, 2, false},        {"IirDF1T", 0, 3, 2, 4, false},
               {"IirDF1TComplex", 0, 3, 3, 3, true}, {"IirDF2T", 0, 5, 4, 2, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const bool lattice = c.structure == 6;
    std::vector<std::string> ports = {
        constantSource(perSampleSets(c.num, 50, c.complex, c.type == 2 && !lattice ? "1" : ""))};
    if (c.type == 0) ports.push_back(constantSource(perSampleSets(c.den, 60, c.complex, "1")));
    expectEqual(
        run({{0, "2"}, {1, std::to_string(c.type)}, {2, std::to_string(c.structure)}, {3, "1"}, {4, "1"}}, false, ports));
  }
}

TEST(FloatingPointInitialConditions, StatesStartFromOneValueOneChannelOrEveryChannel) {
  // FIR direct form: 3 states per channel, 2 channels.
  for (const char *ic : {"[0.5]", "[0.25, -0.5, 0.75]", "[1, 2, 3, 4, 5, 6]"}) {
    SCOPED_TRACE(ic);
    expectEqual(run({{5, "[0.5, -0.25, 0.125, 0.0625]"}, {10, ic}}));
  }
  // All-pole lattice and transposed FIR fill every state or all but the last.
  expectEqual(run({{1, "2"}, {2, "6"}, {7, "[0.5, -0.25, 0.125]"}, {10, "[1, 2, 3, 4, 5, 6]"}}));
  expectEqual(run({{1, "1"}, {2, "1"}, {5, "[0.5, -0.25, 0.125]"}, {10, "[1, -1]"}}));
  // IIR direct forms I and I transposed: zero side and pole side.
  for (const char *s : {"2", "3"})
    expectEqual(run({{1, "0"}, {2, s}, {5, "[0.5, 0.25, 0.125]"}, {6, "[1, -0.5, 0.25]"}, {11, "[0.1, 0.2]"}, {12, "[-0.3]"}}));
  // IIR direct form II transposed, and sections in direct form I with every channel's states.
  expectEqual(run({{1, "0"}, {2, "5"}, {5, "[0.5, 0.25, 0.125]"}, {6, "[1, -0.5]"}, {10, "[0.5, -0.5]"}}));
  expectEqual(run({{1, "3"}, {2, "2"}, {8, "[[1], [0.5], [0.25], [-0.5], [0.25]]"}, {9, "[0.5, 2]"},
                   {11, "[1, 2, 3, 4]"}, {12, "[0.5, 0.25]"}}));
}

TEST(FloatingPointInitialConditions, EmptyInitialConditionsGiveZeroStates) {
  expectEqual(run({{5, "[0.5, -0.25, 0.125]"}, {10, R"({"empty": [0, 0]})"}}));
  expectEqual(run({{1, "0"}, {2, "2"}, {5, "[0.5, 0.25]"}, {6, "[1, -0.5]"}, {11, R"({"empty": [0, 0]})"},
                   {12, R"({"empty": [0, 0]})"}}));
}

TEST(FloatingPointChannels, SampleBasedInputRunsEveryElementAsAChannel) {
  for (const char *s : {"0", "1", "7"})
    expectEqual(run({{2, s}, {5, "[0.5, -0.25, 0.125, 0.5]"}, {13, "2"}}, true, {}, 3, 1));
  expectEqual(run({{1, "3"}, {2, "5"}, {8, "[[1, 0.5], [0.5, 0.1], [0.25, 0.3], [-0.5, 0.2], [0.25, -0.1]]"},
                   {9, "[0.5, 2, 1.5]"}, {13, "2"}}, false, {}, 3, 1));
}

TEST(FloatingPointSections, ComplexSectionCoefficients) {
  const std::string sos = R"({"real": [[1, 0.5], [0.5, 0.1], [0.25, 0.3], [-0.5, 0.2], [0.25, -0.1]],)"
                          R"( "imag": [[0.1, 0], [0, 0.2], [-0.1, 0], [0.05, 0], [0, 0.1]]})";
  for (const char *s : {"2", "3", "4", "5"})
    expectEqual(run({{1, "3"}, {2, s}, {8, sos}, {9, R"({"real": [0.5, 2, 1.5], "imag": [0.1, 0, 0]})"}}));
}

// A leading denominator coefficient of 1 + 0i only counts as one: i (magnitude one) is divided
// out, as the simulation does. Dividing by i is exact on both sides.
TEST(FloatingPointLeadingCoefficient, UnitMagnitudeComplexA0IsDividedOut) {
  const std::string a = R"({"real": [0, 0.25, 0.125], "imag": [1, 0, 0.1]})";
  for (const char *s : {"2", "3", "5"}) {
    SCOPED_TRACE(s);
    expectEqual(run({{1, "0"}, {2, s}, {5, "[0.5, 0.25, 0.125]"}, {6, a}}));
  }
  expectEqual(run({{1, "2"}, {2, "0"}, {6, a}}));
  expectEqual(run({{1, "2"}, {2, "1"}, {6, a}}));
}

// Real a0 other than one: the all-pole forms divide by a0 on both sides (bit for bit).
TEST(FloatingPointLeadingCoefficient, AllPoleDividesByARealA0LikeTheSimulation) {
  for (const char *s : {"0", "1"}) expectEqual(run({{1, "2"}, {2, s}, {6, "[2, 0.5, -0.25]"}}, true));
}

// Known differences between generated code and simulation, fixed by the two sides' written
// operation orders. Each is compared within a few units in the last place.
constexpr double kFewUlps = 1e-13;

// IIR with a0 other than one: the generated code divides by a0 (by |a0|^2 and then multiplies by
// conj(a0) when a0 is complex); the simulation multiplies by its reciprocal 1/a0.
TEST(FloatingPointKnownDifferences, IirDividesByA0WhereTheSimulationMultipliesByItsReciprocal) {
  for (const char *s : {"2", "3", "4", "5"}) {
    SCOPED_TRACE(s);
    expectEqual(run({{1, "0"}, {2, s}, {5, "[0.5, 0.25, 0.125]"}, {6, "[3, -0.5, 0.25]"}}), kFewUlps);
    expectEqual(run({{1, "0"}, {2, s}, {5, "[0.5, 0.25, 0.125]"}, {6, R"({"real": [2, -0.5, 0.25], "imag": [1, 0.1, 0]})"}}),
                kFewUlps);
  }
  // The scalar gain: (b0 / a0) * x against (x * b0) * (1 / a0).
  expectEqual(run({{1, "0"}, {2, "5"}, {5, "[0.7]"}, {6, "[3]"}}), kFewUlps);
}

// Floating-point IIR direct form II: the generated code starts the feedback sum from the input
// and the output sum from b0 * w; the simulation sums both from zero and adds the input and
// b0 * w last.
TEST(FloatingPointKnownDifferences, IirDirectFormIISumsInAnotherOrder) {
  expectEqual(run({{1, "0"}, {2, "4"}, {5, "[0.5, 0.25, 0.125]"}, {6, "[1, -0.5, 0.25, 0.1]"}}), kFewUlps);
  expectEqual(run({{1, "0"}, {2, "4"}, {5, "[0.5, 0.25, 0.125, 0.3]"}, {6, "[1, -0.5]"}}, true), kFewUlps);
}

// Complex a0 of an all-pole filter: the generated code divides by |a0|^2 and multiplies by
// conj(a0); the simulation forms the complex quotient by Smith's method.
TEST(FloatingPointKnownDifferences, AllPoleComplexA0QuotientFormedAnotherWay) {
  expectEqual(run({{1, "2"}, {2, "0"}, {6, R"({"real": [2, 0.5, -0.25], "imag": [1, 0.1, 0]})"}}), kFewUlps);
}

// A gain whose a0 is exactly one: y = x * b0, as the simulation's direct form computes it.
TEST(FloatingPointScalarGain, GainWithA0OneIsBitExact) {
  expectEqual(run({{1, "0"}, {2, "5"}, {5, "[0.7]"}, {6, "[1]"}}, true));
  expectEqual(run({{0, "2"}, {1, "0"}, {2, "5"}, {3, "1"}, {4, "1"}}, false,
                  {constantSource("[0.5, 0.25, -1, 2]"), constantSource("[1, 1, 1, 1]")}));
}

}  // namespace
}  // namespace dfcg
