// Generated code of the digital filter on the fixed-point path against the simulation: every
// structure, real and complex data, several channels and frames, rounding and overflow modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "cg_check.h"
#include "signals.h"

namespace dfcg {
namespace {

constexpr int kSteps = 3;
constexpr int kFrame = 4;

std::string fixedInput(int channels, bool complex, int frame = kFrame) {
  return signalSource(kSteps, frame, channels, 33, complex) +
         R"(, "fixed_point": {"signed": true, "word_length": 16, "fraction_length": 15})";
}

CheckRun run(std::vector<std::pair<int, std::string>> dialog, bool complexInput = false, int channels = 2,
             std::vector<std::string> ports = {}) {
  return runModelBothWays(filterModel(filterDialog(std::move(dialog)), fixedInput(channels, complexInput), ports, kSteps));
}

void expectBitExact(const CheckRun &r) {
  ASSERT_TRUE(r.ok) << r.failure << "\n" << r.program;
  ASSERT_EQ(r.sinks.count("y"), 1u);
  EXPECT_EQ(compareSink(r.sinks.at("y")), "") << r.program;
}

TEST(FixedPointFir, EveryStructureBitForBit) {
  for (const char *s : {"0", "1", "6", "7", "8"}) {
    SCOPED_TRACE(s);
    expectBitExact(run({{1, "1"}, {2, s}, {5, "[0.5, -0.25, 0.125, 0.75, -0.5]"}, {7, "[0.5, -0.25, 0.125]"}}));
  }
}

// Narrow accumulators and products with every rounding mode and both overflow modes.
std::vector<std::pair<int, std::string>> narrowTypes(int rounding, int overflow) {
  return {{37, "0"}, {38, "20"}, {39, "17"}, {40, "0"}, {41, "18"}, {42, "14"}, {43, "0"}, {44, "12"}, {45, "9"},
          {46, "0"}, {47, "12"}, {48, "10"}, {49, std::to_string(rounding)}, {50, std::to_string(overflow)}};
}

std::vector<std::pair<int, std::string>> with(std::vector<std::pair<int, std::string>> a,
                                              const std::vector<std::pair<int, std::string>> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(FixedPointFir, RoundingAndOverflowModesOnNarrowTypes) {
  for (int rounding = 1; rounding <= 7; ++rounding)
    for (int overflow : {1, 2})
      for (const char *s : {"0", "1", "6", "7"}) {
        SCOPED_TRACE(std::string("rounding ") + std::to_string(rounding) + " overflow " + std::to_string(overflow) +
                     " structure " + s);
        expectBitExact(run(with({{1, "1"}, {2, s}, {5, "[0.9, -0.75, 0.875, 0.75, -0.5]"}, {7, "[0.9, -0.75, 0.6]"},
                                 {19, "2"}, {20, "14"}, {21, "12"}},
                                narrowTypes(rounding, overflow))));
      }
}

TEST(FixedPointFir, ComplexInputAndComplexCoefficients) {
  const std::string h = R"({"real": [0.5, -0.25, 0.125, 0.75], "imag": [0.25, 0.5, -0.125, 0]})";
  for (const char *s : {"0", "1", "6"}) {
    SCOPED_TRACE(s);
    expectBitExact(run({{1, "1"}, {2, s}, {5, "[0.5, -0.25, 0.125, 0.75]"}, {7, "[0.5, -0.25, 0.125]"}}, true));
    expectBitExact(run({{1, "1"}, {2, s}, {5, h}, {7, h}}));
    expectBitExact(run({{1, "1"}, {2, s}, {5, h}, {7, h}}, true));
  }
  expectBitExact(run({{1, "1"}, {2, "8"}, {5, "[0.5, -0.25, 0.125, 0.75]"}}, true));
}

TEST(FixedPointAllPole, EveryStructureBitForBit) {
  for (const char *s : {"0", "1", "6"}) {
    SCOPED_TRACE(s);
    expectBitExact(run({{1, "2"}, {2, s}, {6, "[1, -0.5, 0.25, 0.125]"}, {7, "[0.5, -0.25, 0.125]"}}));
    expectBitExact(run({{1, "2"}, {2, s}, {6, "[1, -0.5, 0.25]"}, {7, "[0.5, -0.25]"}}, true));
    expectBitExact(run(with({{1, "2"}, {2, s}, {6, "[1, -0.9, 0.75]"}, {7, "[0.9, -0.75]"}}, narrowTypes(4, 2))));
  }
}

TEST(FixedPointIir, EveryStructureBitForBit) {
  const std::pair<const char *, const char *> coeffs[] = {
      {"[0.5, 0.25, 0.125]", "[1, -0.5, 0.25]"}, {"[0.5, 0.25]", "[1, -0.5, 0.25, 0.125]"},
      {"[0.5, 0.25, 0.125, -0.25]", "[1, -0.5]"}};
  for (const char *s : {"2", "3", "4", "5"})
    for (const auto &[b, a] : coeffs) {
      SCOPED_TRACE(std::string(s) + " " + b + " / " + a);
      expectBitExact(run({{1, "0"}, {2, s}, {5, b}, {6, a}, {28, "2"}, {29, "16"}, {30, "13"}}));
      expectBitExact(run({{1, "0"}, {2, s}, {5, b}, {6, a}, {28, "2"}, {29, "16"}, {30, "13"}}, true));
      expectBitExact(run(with({{1, "0"}, {2, s}, {5, b}, {6, a}, {28, "2"}, {29, "12"}, {30, "10"}}, narrowTypes(2, 2))));
    }
}

TEST(FixedPointSections, EveryStructureBitForBit) {
  const std::string sos = "[[0.5, 0.25], [0.25, -0.125], [0.125, 0.5], [-0.5, 0.25], [0.25, -0.125]]";
  for (const char *s : {"2", "3", "4", "5"}) {
    SCOPED_TRACE(s);
    const std::vector<std::pair<int, std::string>> d = {{1, "3"}, {2, s}, {8, sos}, {9, "[0.5, 1, 0.75]"},
                                                        {22, "2"}, {23, "16"}, {25, "12"}, {27, "13"},
                                                        {28, "2"}, {29, "16"}, {30, "13"}};
    expectBitExact(run(d));
    expectBitExact(run(d, true));
    expectBitExact(run(with(d, narrowTypes(6, 2))));
  }
}

// Coefficients of a filter object: separate denominator fraction lengths of the products and
// accumulators, separate section input and output word lengths.
std::vector<std::pair<int, std::string>> filterObjectSections(const char *structure) {
  return {{0, "3"}, {1, "3"}, {2, structure}, {8, "[[0.5, 0.25], [0.25, -0.125], [0.125, 0.5], [-0.5, 0.25], [0.25, -0.125]]"},
          {9, "[0.5, 1, 0.75]"}, {17, "14"}, {18, "14"}, {22, "2"}, {24, "16"}, {25, "12"}, {26, "18"}, {27, "13"},
          {28, "2"}, {29, "16"}, {30, "13"}, {31, "26"}, {32, "25"}, {33, "14"}};
}

TEST(FixedPointSections, FilterObjectWithSeparateDenominatorLengths) {
  for (const char *s : {"2", "3", "4"}) {
    SCOPED_TRACE(s);
    expectBitExact(run(filterObjectSections(s)));
  }
}

// Known difference: with different numerator and denominator accumulator fraction lengths, the
// simulation's direct form II transposed subtracts a2 * y in the numerator accumulator, the
// generated code in the denominator accumulator. Equal lengths give equal bits (above).
TEST(FixedPointKnownDifferences, SectionsDirectFormIITransposedSubtractA2InAnotherAccumulator) {
  const CheckRun r = run(filterObjectSections("5"));
  ASSERT_TRUE(r.ok) << r.failure;
  const engine::NumericArray &sim = r.sinks.at("y").simulated.signal;
  engine::NumericArray gen = sim;
  gen.data = r.sinks.at("y").generated;
  double worst = 0;
  for (int64_t i = 0; i < sim.numberOfElements(); ++i) worst = std::max(worst, std::abs(gen.valueAt(i) - sim.valueAt(i)));
  EXPECT_LE(worst, 4.0);
}

// Real input with complex coefficients: the zero-side states of direct form I are real and keep the
// real part of complex initial conditions, in the simulation and in the generated code.
TEST(FixedPointIir, ComplexInitialConditionsIntoRealZeroStatesKeepTheRealPart) {
  const std::string b = R"({"real": [0.5, 0.25, 0.125], "imag": [0.25, 0, -0.125]})";
  const std::string ic = R"({"real": [0.25, 0.75], "imag": [0.5, -0.25]})";
  expectBitExact(run({{1, "0"}, {2, "2"}, {5, b}, {6, "[1, -0.5]"}, {11, ic}, {12, R"({"real": [0.5], "imag": [0.25]})"}}));
}

// A floating-point input on the fixed-point path (min/max logging asks for it): the simulation
// keeps every quantity floating, so its result is the floating filter's. The IIR and FIR
// generators still take their types from the fixed-point settings, so their accumulators are
// fixed point where the simulation's stay floating: a known difference of the order of the
// accumulator's resolution (the section generator takes every type from the input).
TEST(FixedPointKnownDifferences, SectionsOfAFloatingInputOnTheFixedPointPathKeepFloatingTypes) {
  auto logged = [](const std::string &json) {
    std::string j = json;
    j.replace(j.find("{\"steps\""), 1, R"({"settings": {"min_max_overflow_logging": 1}, )");
    return runModelBothWays(j);
  };
  const std::string input = signalSource(kSteps, kFrame, 2, 34, true);
  for (const std::vector<std::string> &dialog : std::vector<std::vector<std::string>>{
           filterDialog({{1, "0"}, {2, "5"}, {5, "[0.5, 0.25]"}, {6, "[1, -0.5, 0.25]"}}),
        filterDialog({{1, "1"}, {2, "7"}, {5, "[0.5, 0.25, 0.5]"}}),
        filterDialog({{1, "3"}, {2, "4"}, {8, "[[0.5], [0.25], [0.125], [-0.5], [0.25]]"}, {9, "[0.5, 1]"}})}) {
    const CheckRun r = logged(filterModel(dialog, input, {}, kSteps));
    ASSERT_TRUE(r.ok) << r.failure;
    EXPECT_EQ(compareSink(r.sinks.at("y"), 1e-7), "");
  }
}

TEST(FixedPointScalarGain, OutputIsInputTimesB0WhateverA0Holds) {
  expectBitExact(run({{1, "0"}, {2, "5"}, {5, "[0.75]"}, {6, "[1]"}}));
  expectBitExact(run({{1, "0"}, {2, "3"}, {5, "[-0.625]"}, {6, "[1]"}}, true));
  // One gain per sample from the coefficient ports.
  const std::string fx = R"(, "fixed_point": {"signed": true, "word_length": 16, "fraction_length": 14})";
  expectBitExact(run({{0, "2"}, {1, "0"}, {2, "5"}, {3, "1"}, {4, "1"}}, false, 2,
                     {constantSource("[0.5, -0.25, 1.5, -1]") + fx, constantSource("[1, 1, 1, 1]") + fx}));
}

// Known difference: the generated gain rounds once, from the product type to the output type; the
// simulation runs its direct form (through the accumulator, the multiplicand or the states), which
// rounds the same product more than once on narrow types. Within one step of the output type.
TEST(FixedPointKnownDifferences, ScalarGainRoundsOnceWhereTheSimulationRoundsInItsStructure) {
  const CheckRun r = run(with({{1, "0"}, {2, "3"}, {5, "[-0.625]"}, {6, "[1]"}}, narrowTypes(5, 1)), true);
  ASSERT_TRUE(r.ok) << r.failure;
  const engine::NumericArray &sim = r.sinks.at("y").simulated.signal;
  engine::NumericArray gen = sim;
  gen.data = r.sinks.at("y").generated;
  ASSERT_EQ(gen.data.size(), sim.data.size());
  for (int64_t i = 0; i < sim.numberOfElements(); ++i)
    for (bool imag : {false, true}) EXPECT_LE(std::abs(gen.valueAt(i, imag) - sim.valueAt(i, imag)), 1.0) << i;
}

TEST(FixedPointPorts, CoefficientsPerFrameAndPerSample) {
  const std::string fx = R"(, "fixed_point": {"signed": true, "word_length": 16, "fraction_length": 14})";
  // FIR direct form and transposed, one set per sample (4 sets of 3).
  for (const char *s : {"0", "1", "6"})
    expectBitExact(run({{0, "2"}, {1, "1"}, {2, s}, {3, "1"}}, false, 2,
                       {constantSource("[0.5, -0.25, 0.125, 0.25, 0.5, -0.5, 0.75, 0.125, 0.25, -0.75, 0.5, 0.25]") + fx}));
  // All-pole with a0 one, one set per frame and per sample.
  for (const char *s : {"0", "1"}) {
    expectBitExact(run({{0, "2"}, {1, "2"}, {2, s}, {4, "1"}}, false, 2, {constantSource("[1, -0.5, 0.25]") + fx}));
    expectBitExact(run({{0, "2"}, {1, "2"}, {2, s}, {3, "1"}, {4, "1"}}, false, 2,
                       {constantSource("[1, -0.5, 0.25, 1, 0.5, 0.25, 1, -0.25, 0.5, 1, 0.75, -0.25]") + fx}));
  }
  // IIR: per-sample sets with different orders (numerator 3, denominator 2 per set).
  for (const char *s : {"2", "3", "4", "5"}) {
    SCOPED_TRACE(s);
    expectBitExact(run({{0, "2"}, {1, "0"}, {2, s}, {3, "1"}, {4, "1"}, {28, "2"}, {29, "16"}, {30, "13"}}, false, 2,
                       {constantSource("[0.5, 0.25, 0.125, 0.25, -0.5, 0.5, 0.75, 0.125, -0.25, 0.5, 0.5, 0.25]") + fx,
                        constantSource("[1, -0.5, 1, 0.25, 1, -0.125, 1, 0.5]") + fx}));
  }
}

}  // namespace
}  // namespace dfcg
