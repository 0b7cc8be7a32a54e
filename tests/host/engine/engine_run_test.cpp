// The engine driving test blocks: call order, propagation, sample hits of a two-rate model in
// both tasking modes, tuning.
#include "engine_fixture.h"

#include <fixpt_attributes.h>
#include <tes.h>

#include <algorithm>
#include <cmath>
#include <map>

using engine::Simulation;

namespace {

bool isPropagationCall(const std::string &e) {
  for (const char *m : {"inDims", "outDims", "inType", "outType", "inCplx", "outCplx", "frame", "defDims",
                        "defTypes", "defCplx", "pass"})
    if (e.rfind(m, 0) == 0) return true;
  return false;
}

TEST_F(EngineTest, SingleRateRunCallsMethodsInTheHostOrder) {
  Simulation sim(model(R"({"steps": 3, "blocks": [
      {"name": "c", "source": "constant", "value": [1, 2]},
      {"name": "p", "deliverable": "tst_eng_probe", "parameters": [""]},
      {"name": "out", "sink": "npy"}],
    "lines": [{"from": "c", "to": "p"}, {"from": "p", "to": "out"}]})"),
                 options());
  sim.run();

  std::vector<std::string> calls = logOf("m/p");
  const auto firstProp = std::find_if(calls.begin(), calls.end(), isPropagationCall);
  ASSERT_NE(firstProp, calls.end());
  EXPECT_EQ(firstProp - calls.begin(), 2) << "propagation follows set-up and checks";
  calls.erase(std::remove_if(calls.begin(), calls.end(), isPropagationCall), calls.end());
  const std::vector<std::string> expected = {
      "sizes", "check", "sampleTimes", "workWidths", "start zero=1 aligned=1 connected=1 status=2", "initCond status=2",
      "outputs 0", "update 0", "outputs 0", "update 0", "outputs 0", "update 0", "terminate status=5"};
  EXPECT_EQ(calls, expected);

  // The forward proposals reached the probe's port methods with the constant's attributes.
  const auto all = logOf("m/p");
  EXPECT_NE(std::find(all.begin(), all.end(), "inDims 0 2"), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), "inType 0"), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), "inCplx 0"), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), "frame 0"), all.end());

  // Output = input + updates so far: the update ran after each outputs.
  const auto rec = sink(sim.sinkRecords(), "out");
  EXPECT_EQ(rec.signal.shape, (std::vector<int64_t>{3, 2}));
  EXPECT_EQ(values(rec.signal), (std::vector<double>{1, 2, 3, 2, 3, 4}));
  EXPECT_EQ(sim.executionOrder(), (std::vector<std::string>{"c", "p", "out"}));
}

TEST_F(EngineTest, TraceShowsMethodCodesAndUserDataIsClearedAfterTerminate) {
  std::vector<int> codes;
  engine::SimulationOptions o = options();
  o.trace = [&](const std::string &path, int code, int) {
    if (path == "m/p") codes.push_back(code);
  };
  Simulation sim(model(R"({"steps": 1, "blocks": [
      {"name": "p", "deliverable": "tst_eng_probe", "parameters": [""]}]})"),
                 o);
  sim.run();
  // Set-up, checks, then propagation codes, then sample times, work widths, start, initial
  // conditions, one step, terminate.
  ASSERT_GE(codes.size(), 9u);
  EXPECT_EQ(codes[0], 0);
  EXPECT_EQ(codes[1], 112);
  const std::vector<int> tail(codes.end() - 7, codes.end());
  EXPECT_EQ(tail, (std::vector<int>{101, 111, 117, 102, 104, 105, 107}));
  for (size_t i = 2; i + 7 < codes.size(); ++i)
    EXPECT_TRUE(codes[i] == 142 || (codes[i] >= 113 && codes[i] <= 133)) << codes[i];
  EXPECT_EQ(tqGetUserData(sim.record("p")), nullptr);
}

TEST_F(EngineTest, UnconnectedPortsTakeTheBlockDefaultsThenTheEngineDefaults) {
  Simulation sim(model(R"({"steps": 2, "blocks": [
      {"name": "p", "deliverable": "tst_eng_probe", "parameters": [""]},
      {"name": "t", "deliverable": "tst_eng_passthrough"},
      {"name": "a", "sink": "npy"}, {"name": "b", "sink": "npy"}],
    "lines": [{"from": "p", "to": "a"}, {"from": "t", "to": "b"}]})"),
                 options());
  sim.run();
  const auto calls = logOf("m/p");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "defDims"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "start zero=1 aligned=1 connected=0 status=2"), calls.end());
  // The probe's default method gave width 3; the unconnected input reads zeros.
  EXPECT_EQ(sink(sim.sinkRecords(), "a").signal.shape, (std::vector<int64_t>{2, 3}));
  EXPECT_EQ(values(sink(sim.sinkRecords(), "a").signal), (std::vector<double>{0, 1, 0, 1, 0, 1}));
  // The pass-through has no default methods: engine defaults, a real double scalar.
  const auto records = sim.sinkRecords();
  const auto &b = sink(records, "b").signal;
  EXPECT_EQ(b.shape, (std::vector<int64_t>{2, 1}));
  EXPECT_EQ(b.type, engine::ElementType::Float64);
  EXPECT_FALSE(b.complex);
}

TEST_F(EngineTest, BackwardProposalsReachOutputMethods) {
  // The probe's input is unconnected; its output learns width 2, double, real from downstream.
  Simulation sim(model(R"({"steps": 1, "blocks": [
      {"name": "p", "deliverable": "tst_eng_probe", "parameters": [""]},
      {"name": "f", "deliverable": "tst_eng_fixed"}],
    "lines": [{"from": "p", "to": "f"}]})"),
                 options());
  sim.run();
  const auto calls = logOf("m/p");
  for (const char *expected : {"outDims 0 2", "outType 0", "outCplx 0"})
    EXPECT_NE(std::find(calls.begin(), calls.end(), expected), calls.end()) << expected;
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "defDims"), calls.end());
  EXPECT_EQ(tqGetInputPortWidth(sim.record("p"), 0), 2);
}

TEST_F(EngineTest, OldStyleBlocksGetWidthCalls) {
  // Forward from a constant (115), backward from a fixed-width destination (116).
  Simulation sim(model(R"({"steps": 1, "blocks": [
      {"name": "c", "source": "constant", "value": [1, 2, 3]},
      {"name": "a", "deliverable": "tst_eng_widths"},
      {"name": "b", "deliverable": "tst_eng_widths"},
      {"name": "f", "deliverable": "tst_eng_fixed"}],
    "lines": [{"from": "c", "to": "a"}, {"from": "b", "to": "f"}]})"),
                 options());
  sim.run();
  EXPECT_EQ(logOf("m/a"), std::vector<std::string>{"inWidth 3"});
  EXPECT_EQ(logOf("m/b"), std::vector<std::string>{"outWidth 2"});
}

TEST_F(EngineTest, PropagationReachesTheSameFixedPointInAnyOrder) {
  // Attributes set at the source only travel forward; a delay's output is set backward too.
  const std::string json = R"({"steps": 2, "blocks": [
      {"name": "out", "sink": "npy"},
      {"name": "t2", "deliverable": "tst_eng_passthrough"},
      {"name": "d", "deliverable": "tst_eng_delay"},
      {"name": "t1", "deliverable": "tst_eng_passthrough"},
      {"name": "c", "source": "constant", "value": {"class": "int16", "real": [[1, 2, 3], [4, 5, 6]], "imag": [[0, 0, 0], [0, 0, -1]]}}],
    "lines": [{"from": "c", "to": "t1"}, {"from": "t1", "to": "d"}, {"from": "d", "to": "t2"}, {"from": "t2", "to": "out"}]})";
  for (uint32_t seed : {0u, 1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(seed);
    engine::SimulationOptions o = options();
    o.permutePropagation = seed != 0;
    o.permutationSeed = seed;
    Simulation sim(model(json), o);
    sim.run();
    const auto records = sim.sinkRecords();
    const auto &s = sink(records, "out").signal;
    EXPECT_EQ(s.type, engine::ElementType::Int16);
    EXPECT_TRUE(s.complex);
    EXPECT_EQ(s.shape, (std::vector<int64_t>{2, 2, 3}));
    // Step 0 shows the delay's zero state, step 1 the constant; element (1, r, c) is value (r, c).
    EXPECT_EQ(s.valueAt(1), 1);
    EXPECT_EQ(s.valueAt(1 + 2 * 5), 6);
    EXPECT_EQ(s.valueAt(1 + 2 * 5, true), -1);
    EXPECT_EQ(s.valueAt(0 + 2 * 5), 0);
    EXPECT_EQ(sim.executionOrder(), (std::vector<std::string>{"d", "t2", "out", "c", "t1"}));
  }
}

struct TaskingCase {
  const char *tasking;
  std::vector<std::string> firstTwoSteps;  // downsample calls of steps 0 and 1
};

TEST_F(EngineTest, TwoRateModelHitsInBothTaskingModes) {
  writeSignal("x.npy", {1, 2, 3, 4, 5, 6});
  const TaskingCase cases[] = {
      {"single", {"outputs tid=0 in=1 out=1 special=1", "outputs tid=0 in=1 out=0 special=0"}},
      {"multi",
       {"outputs tid=0 in=1 out=0 special=1", "outputs tid=1 in=0 out=1 special=0",
        "outputs tid=0 in=1 out=0 special=0"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.tasking);
    log().clear();
    Simulation sim(model(std::string(R"({"steps": 6, "tasking": ")") + c.tasking + R"(", "blocks": [
        {"name": "x", "source": "file", "file": "x.npy", "period": 0.5},
        {"name": "ds", "deliverable": "tst_eng_downsample", "parameters": [2]},
        {"name": "slow", "sink": "npy"}, {"name": "fast", "sink": "npy"}],
      "lines": [{"from": "x", "to": "ds"}, {"from": "ds", "to": "slow"}, {"from": "x", "to": "fast"}]})"),
                   options());
    sim.run();
    EXPECT_EQ(sim.numTasks(), 2);
    EXPECT_EQ(sim.basePeriod(), 0.5);
    const auto calls = logOf("m/ds");
    ASSERT_GE(calls.size(), c.firstTwoSteps.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + c.firstTwoSteps.size()), c.firstTwoSteps);
    // The slow sink runs at every second step and sees the sum of the previous two inputs.
    EXPECT_EQ(values(sink(sim.sinkRecords(), "slow").signal), (std::vector<double>{0, 3, 7}));
    EXPECT_EQ(values(sink(sim.sinkRecords(), "fast").signal), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  }
}

TEST_F(EngineTest, ConstantRateBlocksRunOnceAfterStart) {
  Simulation sim(model(R"({"steps": 4, "blocks": [
      {"name": "c", "source": "constant", "value": [5, 6], "period": "inf"},
      {"name": "p", "deliverable": "tst_eng_probe", "parameters": [""]},
      {"name": "out", "sink": "npy"}],
    "lines": [{"from": "c", "to": "p"}, {"from": "p", "to": "out"}]})"),
                 options());
  sim.run();
  const auto calls = logOf("m/p");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "outputs 0"), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "update 0"), 0);
  EXPECT_EQ(values(sink(sim.sinkRecords(), "out").signal), (std::vector<double>{5, 6}));
  EXPECT_EQ(tqGetSampleTime(sim.record("p"), 0), INFINITY);
}

TEST_F(EngineTest, InlineSignalsInFramesPassThroughToTheSink) {
  Simulation sim(model(R"({"steps": 3, "settings": {"min_max_overflow_logging": 1, "data_type_override": "single"},
    "blocks": [
      {"name": "s", "source": "signal", "value": [[1, 10], [2, 20], [3, 30], [4, 40]], "samples_per_frame": 2},
      {"name": "t", "deliverable": "tst_eng_passthrough"},
      {"name": "out", "sink": "npy"}],
    "lines": [{"from": "s", "to": "t"}, {"from": "t", "to": "out"}]})"),
                 options());
  sim.run();
  EXPECT_EQ(tqGetInputPortFrameData(sim.record("t"), 0), 1);
  const auto records = sim.sinkRecords();
  const auto &out = sink(records, "out").signal;
  // Three frames of 2 samples; the third is past the end of the signal.
  EXPECT_EQ(out.shape, (std::vector<int64_t>{6, 2}));
  EXPECT_EQ(values(out), (std::vector<double>{1, 2, 3, 4, 0, 0, 10, 20, 30, 40, 0, 0}));
  EXPECT_EQ(tqGetMinMaxOverflowLogging(sim.record("t")), 1);
  EXPECT_EQ(sim.record("t")->model->dataTypeOverride, 2);
}

// Samples down the rows and channels across whatever the number of rows: one row is one sample
// of its channels, as two rows are two samples; only a plain list is one channel over time. The
// rule holds for numeric classes and complex values too.
TEST_F(EngineTest, AnInlineSignalOfOneRowIsOneSampleOfItsChannels) {
  struct Case {
    const char *value;
    std::vector<int64_t> shape;  // the frame-based sink's recording of 3 steps of 1 sample
    std::vector<double> recorded;
  } cases[] = {
      {"[[1, 2, 3]]", {3, 3}, {1, 0, 0, 2, 0, 0, 3, 0, 0}},
      {"[[1, 2, 3], [4, 5, 6]]", {3, 3}, {1, 4, 0, 2, 5, 0, 3, 6, 0}},
      {"[1, 2, 3]", {3, 1}, {1, 2, 3}},
      {"[[1], [2], [3]]", {3, 1}, {1, 2, 3}},
      {R"({"class": "int16", "value": [[1, 2, 3]]})", {3, 3}, {1, 0, 0, 2, 0, 0, 3, 0, 0}},
      {R"({"class": "int16", "value": [1, 2, 3]})", {3, 1}, {1, 2, 3}},
      {R"({"real": [[1, 2]], "imag": [[0, 0]]})", {3, 2}, {1, 0, 0, 2, 0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    Simulation sim(model(std::string(R"({"steps": 3, "blocks": [
      {"name": "s", "source": "signal", "value": )") + c.value + R"(, "samples_per_frame": 1, "frame": true},
      {"name": "out", "sink": "npy"}], "lines": [{"from": "s", "to": "out"}]})"),
                   options());
    sim.run();
    const auto records = sim.sinkRecords();
    const auto &out = sink(records, "out").signal;
    EXPECT_EQ(out.shape, c.shape);
    EXPECT_EQ(values(out), c.recorded);
  }
}

// The override reaches a fixed-point source's type and the fixed-point library alike: a block
// whose values follow the override must find its input stored the same way.
TEST_F(EngineTest, DataTypeOverrideAppliesToFixedPointSources) {
  struct Case {
    const char *override;
    int fixptFlag;
    const char *inputType;
  };
  for (const Case &c : {Case{"none", 0, "sfix33_En31"}, Case{"double", 1, "double"}, Case{"single", 2, "single"},
                        Case{"scaled_doubles", 3, "flts33_En31"}}) {
    Simulation sim(model(std::string(R"({"steps": 2, "settings": {"data_type_override": ")") + c.override + R"("},
      "blocks": [
        {"name": "s", "source": "signal", "value": [0.25, -0.5], "fixed_point": {"word_length": 33, "fraction_length": 31}},
        {"name": "t", "deliverable": "tst_eng_passthrough"}],
      "lines": [{"from": "s", "to": "t"}]})"),
                   options());
    sim.start();
    const TesStruct *t = sim.record("t");
    const tes::DataTypeInfo *type = tqGetDataTypeInfo(t, tqGetInputPortDataType(t, 0));
    ASSERT_NE(type, nullptr) << c.override;
    EXPECT_EQ(type->name, c.inputType) << c.override;
    EXPECT_EQ(DSPFixpt::ModelSettings::dataTypeOverride(), c.fixptFlag) << c.override;
    sim.terminate();
  }
}

// Value objects viewing a port read it as the host stores its type: a scaled-double type as
// doubles, a built-in integer type as integers whatever the override, and nothing is answered for
// a buffer once its model has gone.
TEST_F(EngineTest, StorageKindsFollowThePortTypes) {
  using DSPFixpt::ValueKind;
  struct Case {
    const char *override;
    const char *source;
    ValueKind kind;
  };
  const char *fixed =
      R"("value": [0.25, -0.5], "samples_per_frame": 2, "fixed_point": {"word_length": 33, "fraction_length": 31})";
  const char *int32 = R"("value": {"real": [3, -2], "class": "int32"}, "samples_per_frame": 2)";
  for (const Case &c : {Case{"none", fixed, ValueKind::Fixed}, Case{"double", fixed, ValueKind::Double},
                        Case{"single", fixed, ValueKind::Single}, Case{"scaled_doubles", fixed, ValueKind::ScaledDouble},
                        Case{"scaled_doubles", int32, ValueKind::Fixed}}) {
    const void *buffer = nullptr;
    {
      Simulation sim(model(std::string(R"({"steps": 1, "settings": {"data_type_override": ")") + c.override +
                           R"("}, "blocks": [{"name": "s", "source": "signal", )" + c.source + R"(},
          {"name": "t", "deliverable": "tst_eng_passthrough"}], "lines": [{"from": "s", "to": "t"}]})"),
                     options());
      sim.start();
      buffer = tqGetInputPortSignal(sim.record("t"), 0);
      auto resolve = DSPFixpt::ModelSettings::storageKindResolver();
      ASSERT_NE(resolve, nullptr);
      EXPECT_EQ(resolve(buffer), static_cast<int>(c.kind)) << c.override << " " << c.source;
      // Any address inside the two-sample frame belongs to it.
      EXPECT_EQ(resolve(static_cast<const char *>(buffer) + 4), static_cast<int>(c.kind)) << c.override;
      sim.terminate();
    }
    EXPECT_EQ(DSPFixpt::ModelSettings::storageKindResolver()(buffer), -1) << c.override;
  }
}

TEST_F(EngineTest, VariableSizeInputsFollowTheirSourceEveryStep) {
  Simulation sim(model(R"({"steps": 6, "blocks": [
      {"name": "v", "deliverable": "tst_eng_varsize"},
      {"name": "t", "deliverable": "tst_eng_passthrough"}],
    "lines": [{"from": "v", "to": "t"}]})"),
                 options());
  sim.start();
  const TesStruct *t = sim.record("t");
  EXPECT_EQ(tqGetInputPortDimensionsMode(t, 0), 1);
  EXPECT_EQ(tqGetOutputPortDimensionsMode(t, 0), 1);
  EXPECT_EQ(tqGetInputPortDimensions(t, 0)[0], 4);
  // The source sets its current size during its outputs; the engine copies it to the input before
  // the pass-through runs in the same step.
  std::vector<int> widths;
  for (int k = 0; k < 6; ++k) {
    sim.step();
    widths.push_back(tqGetInputPortWidth(t, 0));
  }
  EXPECT_EQ(widths, (std::vector<int>{1, 2, 3, 4, 1, 2}));
  sim.terminate();
}

// A model file's variable-size frame: each hit emits its entry of rows_per_step (the list
// repeating), the current rows packed column after column; the sink records only current rows.
TEST_F(EngineTest, VariableSizeFramesFromAModelFileSource) {
  Simulation sim(model(R"({"steps": 5, "blocks": [
      {"name": "s", "source": "signal", "value": [[1, 10], [2, 20], [3, 30], [4, 40], [5, 50], [6, 60], [7, 70]],
       "rows_per_step": [2, 0, 3]},
      {"name": "t", "deliverable": "tst_eng_passthrough"},
      {"name": "out", "sink": "npy"}],
    "lines": [{"from": "s", "to": "t"}, {"from": "s", "to": "out"}]})"),
                 options());
  sim.start();
  const TesStruct *t = sim.record("t");
  EXPECT_EQ(tqGetInputPortDimensionsMode(t, 0), 1);
  EXPECT_EQ(tqGetInputPortFrameData(t, 0), 1);
  EXPECT_EQ(tqGetInputPortDimensions(t, 0)[0], 3);  // the largest entry
  EXPECT_EQ(tqGetInputPortDimensions(t, 0)[1], 2);
  std::vector<int> rows;
  for (int k = 0; k < 5; ++k) {
    sim.step();
    rows.push_back(tqGetCurrentInputPortDimensions(t, 0, 0));
    EXPECT_EQ(tqGetCurrentInputPortDimensions(t, 0, 1), 2);
  }
  EXPECT_EQ(rows, (std::vector<int>{2, 0, 3, 2, 0}));
  sim.terminate();
  const auto records = sim.sinkRecords();
  const auto &out = sink(records, "out").signal;
  // 2 + 0 + 3 + 2 + 0 rows; past the end of the signal, zeros.
  EXPECT_EQ(out.shape, (std::vector<int64_t>{7, 2}));
  EXPECT_EQ(values(out), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 10, 20, 30, 40, 50, 60, 70}));
  // Each hit's current rows and channels, column-major (hits, 2).
  const engine::SinkRecord &record = sink(records, "out");
  EXPECT_TRUE(record.variableSize);
  EXPECT_EQ(record.sizes.type, engine::ElementType::Int32);
  EXPECT_EQ(record.sizes.shape, (std::vector<int64_t>{5, 2}));
  EXPECT_EQ(values(record.sizes), (std::vector<double>{2, 0, 3, 2, 0, 2, 2, 2, 2, 2}));
  // A list that names no rows, a negative entry, or a frame too short for an entry is refused.
  for (const char *bad : {R"("rows_per_step": [0, 0])", R"("rows_per_step": [2, -1])", R"("rows_per_step": [])",
                          R"("rows_per_step": [4], "samples_per_frame": 3)", R"("rows_per_step": 3)"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(failure(std::string(R"({"steps": 1, "blocks": [{"name": "s", "source": "signal", "value": [1, 2, 3], )") + bad +
                      "}]}").id,
              "dsphost:model:badField");
  }
}

TEST_F(EngineTest, PortRatesArePropagatedBackwardToo) {
  // The down-sampler's input is unconnected; its output feeds a block that runs at period 2.
  Simulation sim(model(R"({"steps": 4, "blocks": [
      {"name": "ds", "deliverable": "tst_eng_downsample", "parameters": [2]},
      {"name": "out", "deliverable": "tst_eng_fixed", "parameters": [2]}],
    "lines": [{"from": "ds", "to": "out"}]})"),
                 options());
  sim.compile();
  EXPECT_EQ(tqGetOutputPortSampleTime(sim.record("ds"), 0), 2.0);
  EXPECT_EQ(tqGetInputPortSampleTime(sim.record("ds"), 0), 1.0);
  EXPECT_EQ(sim.basePeriod(), 1.0);
  EXPECT_EQ(sim.numTasks(), 2);
}

TEST_F(EngineTest, ABlockOfTheEntryLayerRunsThroughItsDispatcher) {
  if (!std::filesystem::exists(std::string(TESSARYN_TEST_DELIVERABLE_DIR) + "/tst_entryblock.so"))
    GTEST_SKIP() << "the entry layer's test block is not built";
  Simulation sim(model(R"({"steps": 2, "blocks": [
      {"name": "c", "source": "constant", "value": [1, 2]},
      {"name": "e", "deliverable": "tst_entryblock"}],
    "lines": [{"from": "c", "to": "e"}]})"),
                 options());
  sim.run();
  // The block reports each method it reaches as a warning.
  std::vector<std::string> seen;
  for (const auto &w : sim.warnings())
    for (const char *m : {"sizes", "inDims 0 2", "workWidths", "start", "initConditions", "run 1", "run 2", "cache destroyed"})
      if (w == std::string("block 'm/e': ") + m || w.rfind(std::string("block 'm/e': ") + m + " ", 0) == 0) seen.push_back(m);
  EXPECT_EQ(seen, (std::vector<std::string>{"sizes", "inDims 0 2", "workWidths", "start", "initConditions", "run 1",
                                            "run 2", "cache destroyed"}));
}

TEST_F(EngineTest, UpdateDiagramCompilesInSizesOnlyMode) {
  engine::SimulationOptions o = options();
  o.updateDiagramOnly = true;
  Simulation sim(model(R"({"steps": 2, "blocks": [
      {"name": "c", "source": "constant", "value": [1, 2]},
      {"name": "t", "deliverable": "tst_eng_passthrough"}],
    "lines": [{"from": "c", "to": "t"}]})"),
                 o);
  sim.compile();
  EXPECT_EQ(tqGetTesMode(sim.record("t")), 1);
  EXPECT_EQ(tqGetTesStatus(sim.record("t")), 1);
  EXPECT_EQ(tqGetInputPortWidth(sim.record("t"), 0), 2);
  EXPECT_THROW(sim.start(), engine::EngineError);
}

TEST_F(EngineTest, CodeGenerationReachesStartedBlocksWithTheHostHandle) {
  const std::string json = R"({"steps": 2, "blocks": [
      {"name": "c", "source": "constant", "value": [1, 2]},
      {"name": "p", "deliverable": "tst_eng_probe", "parameters": [""]},
      {"name": "t", "deliverable": "tst_eng_passthrough"},
      {"name": "q", "deliverable": "tst_eng_probe", "parameters": ["velcg:id"]}],
    "lines": [{"from": "c", "to": "p"}, {"from": "p", "to": "t"}, {"from": "t", "to": "q"}]})";
  Simulation sim(model(json), options());
  std::map<std::string, int> handles;
  std::vector<std::string> asked;
  try {
    sim.generateCode([&](TesStruct *S, const std::string &block) -> void * {
      EXPECT_EQ(S, sim.record(block));
      asked.push_back(block);
      return &handles[block];
    });
    ADD_FAILURE() << "the failing generator was not reported";
  } catch (const engine::EngineError &e) {
    EXPECT_EQ(e.diagnostic().blockPath, "m/q");
    EXPECT_EQ(e.diagnostic().id, "tst:eng_probe:failed");
  }
  // Only blocks with a code-generation method are asked, in execution order, after start.
  EXPECT_EQ(asked, (std::vector<std::string>{"p", "q"}));
  EXPECT_EQ(handles["p"], 42);
  const auto calls = logOf("m/p");
  EXPECT_LT(std::find(calls.begin(), calls.end(), "initCond status=2"), std::find(calls.begin(), calls.end(), "velcg"));
  EXPECT_EQ(sim.connections().size(), 3u);
  EXPECT_EQ(sim.connections()[1].fromBlock, "p");
  EXPECT_EQ(sim.connections()[1].toBlock, "t");
}

TEST_F(EngineTest, EnabledBlocksAreDisabledAndReinitialised) {
  for (const char *tasking : {"single", "multi"}) {
    SCOPED_TRACE(tasking);
    log().clear();
    Simulation sim(model(std::string(R"({"steps": 6, "tasking": ")") + tasking + R"(", "blocks": [
        {"name": "out", "sink": "npy"},
        {"name": "p", "deliverable": "tst_eng_probe", "parameters": [""], "enabled_by": "ctrl"},
        {"name": "ctrl", "source": "signal", "value": [1, 1, 0, 0, 1, 1]},
        {"name": "c", "source": "constant", "value": 10}],
      "lines": [{"from": "c", "to": "p"}, {"from": "p", "to": "out"}]})"),
                   options());
    sim.run();
    std::vector<std::string> calls = logOf("m/p");
    calls.erase(calls.begin(), std::find(calls.begin(), calls.end(), "initCond status=2") + 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"outputs 0", "update 0", "outputs 0", "update 0", "disable",
                                               "initCond status=4", "outputs 0", "update 0", "outputs 0", "update 0",
                                               "terminate status=5"}));
    // While disabled the output holds; re-enabling restarts the count.
    EXPECT_EQ(values(sink(sim.sinkRecords(), "out").signal), (std::vector<double>{10, 11, 11, 11, 10, 11}));
  }
  EXPECT_EQ(failure(R"({"steps": 1, "blocks": [{"name": "p", "deliverable": "tst_eng_probe", "parameters": [""],
      "enabled_by": "nobody"}]})").id, "dsphost:model:unknownBlock");
}

TEST_F(EngineTest, FixedPointSourcesReachSinksAsStoredIntegers) {
  Simulation sim(model(R"({"steps": 3, "blocks": [
      {"name": "s", "source": "signal", "value": [0.5, -0.25, 0.99999, 2, -2],
       "fixed_point": {"signed": true, "word_length": 16, "fraction_length": 15}},
      {"name": "t", "deliverable": "tst_eng_passthrough"},
      {"name": "c", "source": "constant", "value": {"real": [1.5], "imag": [-3]},
       "fixed_point": {"signed": false, "word_length": 40, "fraction_length": 2}},
      {"name": "out", "sink": "npy"}, {"name": "cout", "sink": "npy"}],
    "lines": [{"from": "s", "to": "t"}, {"from": "t", "to": "out"}, {"from": "c", "to": "cout"}]})"),
                 options());
  sim.run();
  const int id = tqGetOutputPortDataType(sim.record("t"), 0);
  EXPECT_GE(id, 16);
  const auto records = sim.sinkRecords();
  const auto &out = sink(records, "out");
  EXPECT_TRUE(out.fixedPoint);
  EXPECT_EQ(out.wordLength, 16);
  EXPECT_EQ(out.fractionLength, 15);
  EXPECT_EQ(out.signal.type, engine::ElementType::Int16);
  // Round to nearest and saturate: 0.99999 * 2^15 = 32767.67 -> 32767 (largest).
  EXPECT_EQ(values(out.signal), (std::vector<double>{16384, -8192, 32767}));
  const auto &cout = sink(records, "cout");
  EXPECT_EQ(cout.signal.type, engine::ElementType::UInt64);
  EXPECT_TRUE(cout.signal.complex);
  EXPECT_EQ(cout.signal.valueAt(0), 6);
  EXPECT_EQ(cout.signal.valueAt(0, true), 0);  // unsigned: -3 saturates to 0
  EXPECT_EQ(failure(R"({"steps": 1, "blocks": [{"name": "s", "source": "constant", "value": 1,
      "fixed_point": {"word_length": 0, "fraction_length": 0}}]})").id, "dsphost:model:badField");
}

TEST_F(EngineTest, MinMaxLogsAreSavedUnderTheBlockPathAndClearedAtStart) {
  auto runWith = [&](const std::string &signal) {
    Simulation sim(model(R"({"steps": 3, "settings": {"min_max_overflow_logging": 1}, "blocks": [
        {"name": "s", "source": "signal", "value": )" + signal + R"(},
        {"name": "g", "deliverable": "tst_eng_gain", "parameters": [2]}],
      "lines": [{"from": "s", "to": "g"}]})"),
                   options());
    sim.run();
    return engine::minMaxLogReport();
  };
  EXPECT_EQ(runWith("[1, -2, 3]"), "m/g: Output: min -4 max 6 overflows 0\n");
  EXPECT_EQ(runWith("[5, 5, 5]"), "m/g: Output: min 10 max 10 overflows 0\n");
}

TEST_F(EngineTest, StopTimeCountsBaseSteps) {
  Simulation sim(model(R"({"stop_time": 2.0, "blocks": [
      {"name": "c", "source": "constant", "value": 1, "period": 0.25}, {"name": "out", "sink": "npy"}],
    "lines": [{"from": "c", "to": "out"}]})"),
                 options());
  sim.run();
  EXPECT_EQ(sim.totalSteps(), 9);
  EXPECT_EQ(sink(sim.sinkRecords(), "out").signal.shape, (std::vector<int64_t>{9, 1}));
  // The longest stop time the step counter holds still counts its steps.
  Simulation longest(model(R"({"stop_time": 9e18, "blocks": [
      {"name": "c", "source": "constant", "value": 1, "period": 1}, {"name": "out", "sink": "npy"}],
    "lines": [{"from": "c", "to": "out"}]})"),
                     options());
  longest.compile();
  EXPECT_EQ(longest.totalSteps(), 9000000000000000001);
}

TEST_F(EngineTest, TuningChecksConvertsAndProcessesParameters) {
  const std::string blocks = R"("blocks": [
      {"name": "c", "source": "constant", "value": 2},
      {"name": "g", "deliverable": "tst_eng_gain", "parameters": [3]},
      {"name": "out", "sink": "npy"}],
    "lines": [{"from": "c", "to": "g"}, {"from": "g", "to": "out"}])";
  // Tuning from the model file, between steps 1 and 2.
  {
    Simulation sim(model(R"({"steps": 4, "tune": [{"step": 2, "block": "g", "parameter": 1, "value": 5}], )" + blocks + "}"),
                   options());
    sim.run();
    EXPECT_EQ(values(sink(sim.sinkRecords(), "out").signal), (std::vector<double>{6, 6, 10, 10}));
    EXPECT_EQ(logOf("m/g"), std::vector<std::string>{"processParameters"});
  }
  // A value the block's checks refuse is reported and the old value stays in force.
  log().clear();
  Simulation sim(model(R"({"steps": 3, )" + blocks + "}"), options());
  sim.step();
  try {
    sim.tune("g", 0, engine::arrayFromJson(R"("text")"));
    ADD_FAILURE() << "refused value accepted";
  } catch (const engine::EngineError &e) {
    EXPECT_EQ(e.diagnostic().blockPath, "m/g");
    EXPECT_EQ(e.diagnostic().id, "tst:eng_gain:notRealDouble");
    EXPECT_EQ(e.diagnostic().args, (std::vector<std::string>{"m/g", "Gain"}));
  }
  EXPECT_TRUE(logOf("m/g").empty());
  sim.step();
  sim.tune("g", 0, engine::arrayFromJson("-1"));
  sim.step();
  // A new element count cannot reach a started block: refused, the old gain stays.
  try {
    sim.tune("g", 0, engine::arrayFromJson("[1, 2]"));
    ADD_FAILURE() << "count change accepted";
  } catch (const engine::EngineError &e) {
    EXPECT_EQ(e.diagnostic().id, "dsphost:engine:tuneRefused");
    EXPECT_EQ(e.diagnostic().blockPath, "m/g");
  }
  EXPECT_EQ(qyGetScalar(tqGetYFcnParam(sim.record("g"), 0)), -1);
  EXPECT_EQ(*static_cast<const double *>(tqGetRunTimeParamData(sim.record("g"), 0)), -1);
  EXPECT_THROW(sim.tune("g", 1, engine::arrayFromJson("1")), engine::EngineError);
  EXPECT_THROW(sim.tune("c", 0, engine::arrayFromJson("1")), engine::EngineError);
  sim.terminate();
  EXPECT_EQ(values(sink(sim.sinkRecords(), "out").signal), (std::vector<double>{6, 6, -2}));
  EXPECT_THROW(sim.tune("g", 0, engine::arrayFromJson("1")), engine::EngineError);

  // Before start a tuned value is checked and converted, but not processed (no cache yet).
  log().clear();
  Simulation early(model(R"({"steps": 1, )" + blocks + "}"), options());
  early.compile();
  early.tune("g", 0, engine::arrayFromJson("4"));
  EXPECT_TRUE(logOf("m/g").empty());
  early.run();
  EXPECT_EQ(values(sink(early.sinkRecords(), "out").signal), (std::vector<double>{8}));
}

}  // namespace
