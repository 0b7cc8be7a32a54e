// tessaryn codegen: models of the test FIR block (tst_cg_fir, a block build on the entry layer
// with its own code generator) go through the whole road: code generation through method code
// 135, one C program, compiled, run on the simulation's source signals and compared sink by sink.
#include <gtest/gtest.h>

#include <cg/compile.h>
#include <engine/signal_file.h>
#include <zeb.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model_codegen.h"

namespace fs = std::filesystem;

namespace {

class Codegen : public ::testing::Test {
 protected:
  // A model file in the scratch folder.
  std::string modelFile(const std::string &name, const std::string &json) {
    const fs::path p = dir_.path() / (name + ".json");
    std::ofstream(p) << json;
    return p.string();
  }

  // tessaryn codegen with the arguments, standard output and error together.
  CG::ProcessResult tessaryn(const std::vector<std::string> &args) {
    std::vector<std::string> argv{std::string(TESSARYN_TEST_BINARY_DIR) + "/bin/tessaryn", "codegen"};
    argv.insert(argv.end(), args.begin(), args.end());
    return CG::runProcess(argv, dir_.path(), 300);
  }

  tools::ModelCodegenOptions options(bool check = true) {
    tools::ModelCodegenOptions o;
    o.check = check;
    o.simulation.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
    return o;
  }

  // An inline signal of n samples (rows) of `channels` values.
  static std::string signal(int n, int channels, double scale, double offset) {
    std::ostringstream s;
    s.precision(17);
    s << "[";
    for (int i = 0; i < n; ++i) {
      s << (i ? ", " : "") << (channels > 1 ? "[" : "");
      for (int c = 0; c < channels; ++c) s << (c ? ", " : "") << std::sin(scale * i + offset + c) * 3.7;
      s << (channels > 1 ? "]" : "");
    }
    return s.str() + "]";
  }

  CG::TempDir dir_{"codegen_test"};
};

// Every sink of the result matched the simulation bit for bit.
void expectBitExact(const tools::ModelCodegenResult &r, size_t sinks) {
  ASSERT_TRUE(r.compiled) << r.diagnostics << r.source;
  ASSERT_TRUE(r.ran) << r.diagnostics;
  ASSERT_EQ(r.checks.size(), sinks);
  for (const tools::SinkCheck &c : r.checks) {
    EXPECT_TRUE(c.equal && c.bitExact) << c.sink << ": " << c.message;
    EXPECT_GT(c.values, 0) << c.sink;
  }
}

// Single-rate models: double and single, sample- and frame-based, chains, constant and
// continuous rates.
TEST_F(Codegen, SingleRateModelsMatchTheSimulationBitForBit) {
  const std::string two = signal(40, 2, 0.3, 0);
  struct Case {
    const char *name;
    std::string blocks, lines;
    size_t sinks;
  } cases[] = {
      {"double_channels",
       R"({"name": "x", "source": "signal", "value": )" + two + R"(, "samples_per_frame": 1},
          {"name": "f", "deliverable": "tst_cg_fir", "parameters": [[0.5, -0.25, 0.125, 0.3]]},
          {"name": "y", "sink": "npy"})",
       R"({"from": "x", "to": "f"}, {"from": "f", "to": "y"})", 1},
      {"single_frames_chain",
       R"({"name": "x", "source": "signal", "value": {"class": "single", "value": )" + two +
           R"(}, "frame": true, "samples_per_frame": 4},
          {"name": "f", "deliverable": "tst_cg_fir", "parameters": [[0.1, 0.7, -0.3, 0.2, 0.05, 0.01]]},
          {"name": "g", "deliverable": "tst_cg_fir", "parameters": [[1.5, -0.5]]},
          {"name": "y", "sink": "npy"}, {"name": "z", "sink": "wav"})",
       R"({"from": "x", "to": "f"}, {"from": "f", "to": "g"}, {"from": "g", "to": "y"}, {"from": "f", "to": "z"})", 2},
      {"constant_rate",
       R"({"name": "c", "source": "constant", "value": [1.25, -2.5, 3.0], "period": "inf"},
          {"name": "f", "deliverable": "tst_cg_fir", "parameters": [[0.5, 0.5]]},
          {"name": "x", "source": "signal", "value": )" + signal(10, 1, 0.5, 0) + R"(},
          {"name": "h", "deliverable": "tst_cg_fir", "parameters": [[0.25, 2.0], 0]},
          {"name": "yc", "sink": "npy"}, {"name": "yx", "sink": "npy"},
          {"name": "d", "source": "constant", "value": 7}, {"name": "yd", "sink": "npy"})",
       R"({"from": "c", "to": "f"}, {"from": "f", "to": "yc"}, {"from": "x", "to": "h"}, {"from": "h", "to": "yx"},
          {"from": "d", "to": "yd"})", 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = modelFile(c.name, std::string(R"({"steps": 10, "blocks": [)") + c.blocks + R"(], "lines": [)" +
                                                     c.lines + "]}");
    expectBitExact(tools::generateModelCode(path, options()), c.sinks);
  }
  // The constant-rate sink is written once; the filter with a continuous rate runs every step; a
  // sink of a source that no block reads is in no generated code.
  const tools::ModelCodegenResult r = tools::generateModelCode(dir_.path() / "constant_rate.json", options());
  for (const tools::SinkCheck &c : r.checks) EXPECT_EQ(c.values, c.sink == "yc" ? 3 : 10) << c.sink;
  EXPECT_EQ(r.uncheckedSinks, std::vector<std::string>{"yd"});
}

// Two rates, in multitasking and single-tasking runs: a base-rate source from a signal file, a
// source at half the rate, a filter at half the rate reading the fast source, a base-rate filter
// reading the slow source (in multitasking runs it sees the slow source's previous hit, as the
// slow task runs after the fast one), and a sink on the fast source itself.
TEST_F(Codegen, TwoRateModelsMatchTheSimulationInBothTaskingModes) {
  engine::NumericArray x;
  x.shape = {24, 2};
  for (int i = 0; i < 48; ++i) {
    const double v = std::cos(0.37 * i) * 1.9 + 0.001 * i;
    x.data.insert(x.data.end(), reinterpret_cast<const unsigned char *>(&v), reinterpret_cast<const unsigned char *>(&v) + 8);
  }
  engine::writeNpy((dir_.path() / "x.npy").string(), x);
  for (const char *tasking : {"multi", "single"}) {
    SCOPED_TRACE(tasking);
    const std::string path = modelFile(std::string("two_rate_") + tasking, std::string(R"({"steps": 24, "tasking": ")") + tasking + R"(",
      "blocks": [
        {"name": "x", "source": "file", "file": "x.npy", "period": 1},
        {"name": "s", "source": "signal", "value": )" + signal(12, 1, 0.9, 0.2) + R"(, "period": 2},
        {"name": "fast", "deliverable": "tst_cg_fir", "parameters": [[0.3, 0.3, 0.4]]},
        {"name": "slow", "deliverable": "tst_cg_fir", "parameters": [[0.6, -0.2, 0.1], 2]},
        {"name": "fs", "deliverable": "tst_cg_fir", "parameters": [[1.0, 0.25]]},
        {"name": "sf", "deliverable": "tst_cg_fir", "parameters": [[0.5, 0.5], 1]}, {"name": "y_sf", "sink": "npy"},
        {"name": "y_fast", "sink": "npy"}, {"name": "y_slow", "sink": "npy"},
        {"name": "y_s", "sink": "npy"}, {"name": "y_x", "sink": "npy"}],
      "lines": [{"from": "x", "to": "fast"}, {"from": "fast", "to": "y_fast"}, {"from": "x", "to": "slow"},
                {"from": "slow", "to": "y_slow"}, {"from": "s", "to": "fs"}, {"from": "fs", "to": "y_s"},
                {"from": "x", "to": "y_x"}, {"from": "s", "to": "sf"}, {"from": "sf", "to": "y_sf"}]})");
    const tools::ModelCodegenResult r = tools::generateModelCode(path, options());
    EXPECT_EQ(r.numTasks, 2);
    EXPECT_EQ(r.multitasking, std::string(tasking) == "multi");
    expectBitExact(r, 5);
    for (const tools::SinkCheck &c : r.checks)
      EXPECT_EQ(c.values, c.sink == "y_s" ? 12 : c.sink == "y_slow" || c.sink == "y_sf" ? 24 : 48) << c.sink;
  }
}

// Fixed-point sources through the fixed-point filter, for several rounding and overflow modes
// (saturation and wrap both reached by the large coefficients).
TEST_F(Codegen, FixedPointModelsMatchTheSimulation) {
  for (const char *modes : {"1, 1", "3, 0", "5, 1", "6, 0"}) {
    SCOPED_TRACE(modes);
    const std::string path = modelFile("fixed", std::string(R"({"steps": 16, "tasking": "multi", "blocks": [
        {"name": "x", "source": "signal", "value": )") + signal(16, 2, 0.7, 0) +
        R"(, "fixed_point": {"signed": true, "word_length": 16, "fraction_length": 12}},
        {"name": "f", "deliverable": "tst_cg_fir", "parameters": [[1.9, -1.3, 0.77, 0.5], -1, [16, 11, 16, 14, )" + modes + R"(]]},
        {"name": "w", "source": "signal", "value": )" + signal(8, 1, 0.3, 0) + R"(, "period": 2,
         "fixed_point": {"signed": true, "word_length": 40, "fraction_length": 30}},
        {"name": "g", "deliverable": "tst_cg_fir", "parameters": [[0.75, 0.125, -0.5], -1, [70, 40, 24, 20, )" + modes + R"(]]},
        {"name": "y", "sink": "npy"}, {"name": "z", "sink": "npy"}],
      "lines": [{"from": "x", "to": "f"}, {"from": "f", "to": "y"}, {"from": "w", "to": "g"}, {"from": "g", "to": "z"}]})");
    expectBitExact(tools::generateModelCode(path, options()), 2);
  }
}

// The command itself: --out writes the program, its source signals and codegen.json; --check
// passes on a matching model and fails, naming the sink, on generated code that sums in
// another order, unless a known difference of the block allows it.
TEST_F(Codegen, CommandWritesTheProgramAndChecksIt) {
  const std::string model = R"({"name": "demo", "steps": 32, "blocks": [
      {"name": "x", "source": "signal", "value": )" + signal(32, 1, 0.61, 0.1) + R"(},
      {"name": "f", "deliverable": "tst_cg_fir", "parameters": [[0.11, 0.73, -0.37, 0.29, 0.13, -0.07, 0.031, 0.3], -1, [], %ORDER%]},
      {"name": "y", "sink": "npy"}], "lines": [{"from": "x", "to": "f"}, {"from": "f", "to": "y"}]})";
  auto withOrder = [&](const char *order) {
    std::string m = model;
    m.replace(m.find("%ORDER%"), 7, order);
    return m;
  };
  const std::string ok = modelFile("ok", withOrder("0"));
  const fs::path out = dir_.path() / "out";
  const CG::ProcessResult r = tessaryn({ok, "--out", "out", "--check"});  // relative to the working folder
  EXPECT_TRUE(r.ok()) << r.out << r.err;
  EXPECT_NE(r.out.find("generated code for 1 block: f (1 task, 32 steps)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("sink y: bit for bit (32 values)"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(out / "demo.c"));
  EXPECT_EQ(fs::file_size(out / "source_x_0.bin"), 32u * 8);
  std::ifstream manifest(out / "codegen.json");
  const std::string text((std::istreambuf_iterator<char>(manifest)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"./demo\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"sink_y.bin\""), std::string::npos) << text;
  // The program runs by itself from the folder, as codegen.json says.
  const CG::ProcessResult run = CG::runProcess({(out / "demo").string(), "32", "source_x_0.bin", "sink_y.bin"}, out);
  EXPECT_TRUE(run.ok()) << run.err;
  EXPECT_EQ(fs::file_size(out / "sink_y.bin"), 32u * 8);

  const std::string reordered = modelFile("reordered", withOrder("1"));
  const CG::ProcessResult bad = tessaryn({reordered, "--check"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.out.find("sink y: DIFFERS: differs at row"), std::string::npos) << bad.out << bad.err;
  EXPECT_NE(bad.err.find("generated code differs from the simulation"), std::string::npos) << bad.err;

  tools::ModelCodegenOptions allowed = options();
  allowed.knownDifferences = {{"tst_cg_fir", 1e-12, "sums the taps in reverse order"}};
  const tools::ModelCodegenResult within = tools::generateModelCode(reordered, allowed);
  ASSERT_EQ(within.checks.size(), 1u);
  EXPECT_TRUE(within.passed()) << within.checks[0].message;
  EXPECT_FALSE(within.checks[0].bitExact);
  EXPECT_GT(within.checks[0].maxAbsDiff, 0);
  EXPECT_EQ(within.checks[0].reason, "tst_cg_fir: sums the taps in reverse order");
  // A tolerance too small for the difference still fails.
  allowed.knownDifferences[0].tolerance = 1e-30;
  EXPECT_FALSE(tools::generateModelCode(reordered, allowed).passed());

  EXPECT_EQ(tessaryn({ok}).exitCode, 2);  // neither --out nor --check
  EXPECT_EQ(tessaryn({"--check"}).exitCode, 2);
}

// --heap-above 0 takes all zero-initialized storage from the heap: the program still matches the
// simulation bit for bit (in the sanitizer build its leak check sees the storage given back).
TEST_F(Codegen, StorageFromTheHeapMatchesTheSimulation) {
  const std::string model = modelFile("heap", R"({"name": "heap", "steps": 12, "blocks": [
      {"name": "x", "source": "signal", "value": )" + signal(48, 2, 0.37, 0.2) + R"(, "frame": true, "samples_per_frame": 4},
      {"name": "f", "deliverable": "tst_cg_fir", "parameters": [[0.11, 0.73, -0.37, 0.29]]},
      {"name": "y", "sink": "npy"}], "lines": [{"from": "x", "to": "f"}, {"from": "f", "to": "y"}]})");
  const CG::ProcessResult r = tessaryn({model, "--out", "heap", "--check", "--heap-above", "0"});
  EXPECT_TRUE(r.ok()) << r.out << r.err;
  EXPECT_NE(r.out.find("sink y: bit for bit (96 values)"), std::string::npos) << r.out;
  std::ifstream program(dir_.path() / "heap" / "heap.c");
  const std::string text((std::istreambuf_iterator<char>(program)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("double (*f_y0)[8];"), std::string::npos) << text;
  EXPECT_NE(text.find("f_y0 = calloc(1, sizeof (*f_y0))"), std::string::npos) << text;
  for (const char *bad : {"-1", "12Q", "", "1T"}) EXPECT_EQ(tessaryn({model, "--check", "--heap-above", bad}).exitCode, 2) << bad;
}

// Models that generated code cannot run are refused with the reason.
TEST_F(Codegen, UnsupportedModelsAreRefused) {
  struct Case {
    const char *name;
    std::string model, message;
  } cases[] = {
      {"no_generator",
       R"({"steps": 2, "blocks": [{"name": "x", "source": "constant", "value": 1},
          {"name": "g", "deliverable": "tst_eng_passthrough", "parameters": []}, {"name": "y", "sink": "npy"}],
          "lines": [{"from": "x", "to": "g"}, {"from": "g", "to": "y"}]})",
       "block 'g' (tst_eng_passthrough) has no code generator (method code 135)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const CG::ProcessResult r = tessaryn({modelFile(c.name, c.model), "--check"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // A block whose generator fails stops the command with the block's path.
  const CG::ProcessResult bad = tessaryn({modelFile("bad", R"({"steps": 1, "blocks": [{"name": "x", "source": "constant", "value": 1},
      {"name": "f", "deliverable": "tst_cg_fir", "parameters": [[1], -1, [], 2]}], "lines": [{"from": "x", "to": "f"}]})"),
                                         "--check"});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("bad/f"), std::string::npos) << bad.err;
}

// Tuning and enabled subsystems as the engine runs them: the program takes the tuned run-time
// parameters at the tuned steps, and a block enabled by a signal runs only while it is on and
// starts again from its initial conditions when it turns on (the FIR block's state is cleared).
TEST_F(Codegen, TunedAndEnabledModelsFollowTheSimulation) {
  const std::string x = signal(12, 2, 0.4, 0.3);
  struct Case {
    const char *name;
    std::string model;
  } cases[] = {
      {"tuned",
       R"({"steps": 12, "blocks": [{"name": "x", "source": "signal", "value": )" + x + R"(},
          {"name": "f", "deliverable": "tst_cg_fir", "parameters": [[1, 0.5]]}, {"name": "y", "sink": "npy"}],
          "lines": [{"from": "x", "to": "f"}, {"from": "f", "to": "y"}],
          "tune": [{"step": 0, "block": "f", "parameter": 1, "value": [3, 0.25]},
                   {"step": 5, "block": "f", "parameter": 1, "value": [2, -1]},
                   {"step": 9, "block": "f", "parameter": 1, "value": [0.125, 4]}]})"},
      {"enabled_by_a_block",
       R"({"steps": 12, "blocks": [{"name": "x", "source": "signal", "value": )" + x + R"(},
          {"name": "e", "source": "signal", "value": [1, 1, 0, 0, 1, 1, -1, 1, 1, 0, 2, 3]},
          {"name": "g", "deliverable": "tst_cg_fir", "parameters": [[1]]},
          {"name": "f", "deliverable": "tst_cg_fir", "parameters": [[1, 0.5, 0.25]], "enabled_by": "g"},
          {"name": "y", "sink": "npy"}],
          "lines": [{"from": "x", "to": "f"}, {"from": "f", "to": "y"}, {"from": "e", "to": "g"}]})"},
      {"enabled_by_a_source_no_block_reads",
       R"({"steps": 12, "blocks": [{"name": "x", "source": "signal", "value": )" + x + R"(},
          {"name": "e", "source": "signal", "value": {"class": "int8", "value": [0, 3, 1, 0, 0, 2, 1, 1, -4, 1, 0, 1]}},
          {"name": "f", "deliverable": "tst_cg_fir", "parameters": [[0.5, 0.25]], "enabled_by": "e"},
          {"name": "y", "sink": "npy"}],
          "lines": [{"from": "x", "to": "f"}, {"from": "f", "to": "y"}]})"},
      {"enabled_by_a_source_in_two_tasks",
       R"({"steps": 12, "tasking": "multi", "blocks": [{"name": "x", "source": "signal", "value": )" + x + R"(, "period": 2},
          {"name": "e", "source": "signal", "value": [0, 1, 1, 0, 1, 1, 1, 0, 0, 1, 1, 1]},
          {"name": "g", "deliverable": "tst_cg_fir", "parameters": [[1]]},
          {"name": "f", "deliverable": "tst_cg_fir", "parameters": [[1, -0.5], 2], "enabled_by": "e"},
          {"name": "y", "sink": "npy"}, {"name": "z", "sink": "npy"}],
          "lines": [{"from": "x", "to": "f"}, {"from": "f", "to": "y"}, {"from": "e", "to": "g"}, {"from": "g", "to": "z"}]})"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = modelFile(c.name, c.model);
    expectBitExact(tools::generateModelCode(path, options()), std::string(c.name).find("two_tasks") != std::string::npos ? 2 : 1);
  }
  // Without the check the program and its tuning file are written; run as codegen.json says, the
  // program writes what the check compared.
  const CG::ProcessResult tuned = tessaryn({(dir_.path() / "tuned.json").string(), "--out", "tuned"});
  ASSERT_TRUE(tuned.ok()) << tuned.err;
  const CG::ProcessResult run =
      CG::runProcess({(dir_.path() / "tuned" / "tuned").string(), "12", "source_x_0.bin", "sink_y.bin", "tuning.bin"},
                     dir_.path() / "tuned");
  ASSERT_TRUE(run.ok()) << run.err;
  const CG::ProcessResult checked = tessaryn({(dir_.path() / "tuned.json").string(), "--out", "checked", "--check"});
  ASSERT_TRUE(checked.ok()) << checked.out << checked.err;
  auto bytes = [](const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(bytes(dir_.path() / "tuned" / "sink_y.bin"), bytes(dir_.path() / "checked" / "sink_y.bin"));
  EXPECT_EQ(bytes(dir_.path() / "tuned" / "sink_y.bin").size(), 12u * 2 * 8);
}

// Program frames in the sink record's layout: frames down the rows, 16-byte elements byte-sliced.
TEST(HitsToRecordLayout, FramesSamplesAndRawBytes) {
  // Two hits of a 2 x 2 frame, column-major per hit: record (4 x 2) column-major.
  const std::vector<uint8_t> hits = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(tools::hitsToRecordLayout(hits, 4, 2, 1, false), (std::vector<uint8_t>{1, 2, 5, 6, 3, 4, 7, 8}));
  // Sample based, width 4: (2 hits x 4) column-major.
  EXPECT_EQ(tools::hitsToRecordLayout(hits, 4, 1, 1, false), (std::vector<uint8_t>{1, 5, 2, 6, 3, 7, 4, 8}));
  // Raw: two hits of one 2-byte element: byte k of every element in layer k.
  EXPECT_EQ(tools::hitsToRecordLayout({1, 2, 3, 4}, 1, 1, 2, true), (std::vector<uint8_t>{1, 3, 2, 4}));
  EXPECT_THROW(tools::hitsToRecordLayout(hits, 3, 1, 1, false), std::invalid_argument);
  EXPECT_THROW(tools::hitsToRecordLayout(hits, 4, 3, 1, false), std::invalid_argument);
}

// Variable-size frames: only each hit's current rows, appended hit after hit per column.
TEST(HitsToRecordLayout, VariableSizeFramesKeepCurrentRowsAndByteSlice) {
  // Storage of a 2 x 2 frame per hit; hit 0 full, hit 1 holds one row (elements 9, 10 packed first).
  const std::vector<uint8_t> hits = {1, 2, 3, 4, 9, 10, 0, 0};
  EXPECT_EQ(tools::variableFramesToRecordLayout(hits, 4, 2, 1, {4, 2}, false),
            (std::vector<uint8_t>{1, 2, 9, 3, 4, 10}));
  // Two-byte elements, one column: hit 0 holds two rows, hit 1 one; byte k of every element in layer k.
  const std::vector<uint8_t> wide = {1, 2, 3, 4, 5, 6, 0, 0};
  EXPECT_EQ(tools::variableFramesToRecordLayout(wide, 2, 2, 2, {2, 1}, true), (std::vector<uint8_t>{1, 3, 5, 2, 4, 6}));
  EXPECT_EQ(tools::variableFramesToRecordLayout(wide, 2, 2, 2, {2, 1}, false), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(tools::variableFramesToRecordLayout(wide, 2, 2, 2, {2}, false).empty());
}

}  // namespace

// A stopped program's report: the block path and the id where a block's generated code stopped
// it with its error; nothing to compare where the report carries no id.
TEST(ReportedRunTimeStop, PathAndIdOrNone) {
  struct Case {
    const char *err;
    const char *path, *id;  // null: no id
  } cases[] = {
      {"run stopped: m/o: dsp:block:offsetNegOrGTInputLen: An offset is negative\n", "m/o", "dsp:block:offsetNegOrGTInputLen"},
      {"run stopped: m/sub/b: dsp:block:x\n", "m/sub/b", "dsp:block:x"},
      {"noise\nrun stopped: m/b: dspshared:block:y: text: with colons\n", "m/b", "dspshared:block:y"},
      {"run stopped: size mismatch\n", nullptr, nullptr},
      {"run stopped: cannot write: device busy\n", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const Case &c : cases) {
    const auto r = tools::reportedRunTimeStop(c.err);
    if (!c.id) {
      EXPECT_FALSE(r) << c.err;
      continue;
    }
    ASSERT_TRUE(r) << c.err;
    EXPECT_EQ(r->first, c.path);
    EXPECT_EQ(r->second, c.id);
  }
}

#ifdef TESSARYN_TEST_RUN_TIME_ERRORS
// A run-time error at step 2: the offset block's program stops there with the simulation's error;
// the Cholesky block's generated code has no error path, so its program runs on, and the check
// passes on the two steps before the stop only while the host's table names that (block, error).
TEST_F(Codegen, RunTimeErrorsStopTheProgramOrAreKnownToRunOn) {
  const std::string offset = modelFile("offset", R"({"name": "offset", "steps": 4, "blocks": [
      {"name": "u", "source": "signal", "value": [[1, 2, 3], [4, 5, 6], [7, 8, 9], [1, 2, 3]]},
      {"name": "k", "source": "signal", "value": [[1], [2], [4], [0]]},
      {"name": "o", "deliverable": "blk_offset", "parameters": [1, 1, 1, 3, 3]},
      {"name": "y", "sink": "npy"}],
      "lines": [{"from": "u", "to": "o:1"}, {"from": "k", "to": "o:2"}, {"from": "o:1", "to": "y"}]})");
  const tools::ModelCodegenResult stops = tools::generateModelCode(offset, options());
  EXPECT_TRUE(stops.passed()) << stops.diagnostics;
  EXPECT_TRUE(stops.programStopped);
  EXPECT_EQ(stops.stopStep, 2);
  EXPECT_EQ(stops.simulationStopId, "dsp:block:offsetNegOrGTInputLen");
  EXPECT_NE(stops.diagnostics.find("run stopped: offset/o: dsp:block:offsetNegOrGTInputLen: "), std::string::npos)
      << stops.diagnostics;
  ASSERT_EQ(stops.checks.size(), 1u);
  EXPECT_EQ(stops.checks[0].values, 6);  // the two steps before the stop

  const std::string cholesky = modelFile("cholesky", R"({"name": "cholesky", "steps": 4, "blocks": [
      {"name": "A", "source": "signal", "frame": true, "samples_per_frame": 2,
       "value": [[4, 1], [1, 3], [5, 2], [2, 3], [1, 2], [2, 1], [4, 1], [1, 3]]},
      {"name": "c", "deliverable": "blk_cholesky", "parameters": [3]},
      {"name": "R", "sink": "npy"}],
      "lines": [{"from": "A", "to": "c:1"}, {"from": "c:1", "to": "R"}]})");
  const tools::ModelCodegenResult runsOn = tools::generateModelCode(cholesky, options());
  EXPECT_TRUE(runsOn.passed()) << runsOn.diagnostics;
  EXPECT_FALSE(runsOn.programStopped);
  EXPECT_TRUE(runsOn.noErrorPath);
  EXPECT_EQ(runsOn.noErrorPathDeliverable, "blk_cholesky");
  EXPECT_EQ(runsOn.steps, 2);
  ASSERT_EQ(runsOn.checks.size(), 1u);
  EXPECT_TRUE(runsOn.checks[0].bitExact);
  EXPECT_EQ(runsOn.checks[0].values, 8);

  tools::ModelCodegenOptions withoutTable = options();
  withoutTable.noErrorPaths.clear();
  const tools::ModelCodegenResult unknown = tools::generateModelCode(cholesky, withoutTable);
  EXPECT_FALSE(unknown.passed());
  EXPECT_NE(unknown.diagnostics.find("ran through step 2 without an error"), std::string::npos) << unknown.diagnostics;
  // A row for another error of the block does not serve this one.
  withoutTable.noErrorPaths = {{"blk_cholesky", "dsp:block:another", "-"}};
  EXPECT_FALSE(tools::generateModelCode(cholesky, withoutTable).passed());

  const CG::ProcessResult command = tessaryn({cholesky, "--check"});
  EXPECT_EQ(command.exitCode, 0) << command.out << command.err;
  EXPECT_NE(command.out.find("has no error path for dsp:block:inMatrixNotPosDef"), std::string::npos) << command.out;
}
#endif

#ifdef TESSARYN_TEST_EXAMPLE_DIGITAL_FILTER
// The example model's digital filter (a real block) through the same road.
TEST(CodegenExample, LowpassDigitalFilterMatchesTheSimulation) {
  tools::ModelCodegenOptions o;
  o.check = true;
  o.simulation.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  const tools::ModelCodegenResult r =
      tools::generateModelCode(std::string(TESSARYN_TEST_SOURCE_DIR) + "/examples/models/lowpass_digitalfilter.json", o);
  expectBitExact(r, 1);
}
#endif

#ifdef TESSARYN_TEST_EMPTY_OUTPUT_IMPULSE
// An output of no elements: a sink fed by it is checked as the empty recording the simulation
// makes; a block that reads it is refused with an id.
TEST(CodegenEmptyOutput, ASinkRecordsNothingAndABlockReadingItIsRefused) {
  tools::ModelCodegenOptions o;
  o.check = true;
  o.simulation.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  const std::string source = TESSARYN_TEST_SOURCE_DIR;
  const tools::ModelCodegenResult r = tools::generateModelCode(source + "/tests/fuzz/fixtures/impulse_no_channels_recorded.json", o);
  ASSERT_TRUE(r.passed()) << r.diagnostics;
  ASSERT_EQ(r.checks.size(), 1u);
  EXPECT_EQ(r.checks[0].sink, "y0");
  EXPECT_TRUE(r.checks[0].bitExact);
  EXPECT_EQ(r.checks[0].values, 0);
  EXPECT_TRUE(r.uncheckedSinks.empty());
  try {
    tools::generateModelCode(source + "/tests/codegen_check/models/impulse_no_channels_copied.json", o);
    ADD_FAILURE() << "a block reading an output of no elements is generated";
  } catch (const zeb::HostError &e) {
    EXPECT_EQ(e.id(), "dsphost:cg:zeroWidthStorage");
    EXPECT_EQ(e.args(), (std::vector<std::string>{"b", "y0"}));
  }
}
#endif

#ifdef TESSARYN_TEST_VARIABLE_SIZE_FIRDECIM
// A variable-size frame from the model file through a block whose generated code reads its
// input's current sizes: the program gets the simulation's sizes step by step (empty frames
// included), and its output's current sizes and elements match the simulation's hit by hit.
TEST(CodegenVariableSize, CurrentSizesFollowTheSimulationStepByStep) {
  CG::TempDir dir("codegen_varsize");
  const fs::path path = dir.path() / "decimate.json";
  std::ofstream(path) << R"({"steps": 7, "blocks": [
      {"name": "x", "source": "signal", "value": [[0.85, 0.28], [0.64, -0.11], [-0.54, 0.10], [-0.87, 0.65],
        [0.26, 0.51], [-0.29, 0.94], [0.78, 0.55], [-0.61, -0.06], [-0.91, -0.69], [0.36, 0.48], [0.93, -0.34],
        [-0.25, -0.06], [-0.62, -0.74], [-0.04, -0.54], [0.33, -0.12], [0.66, 0.40], [-0.37, 0.66], [0.60, -0.22],
        [-0.42, 0.36], [-0.72, -0.60], [-0.98, 0.57], [0.32, 0.41], [0.56, -0.08], [0.13, -0.72]],
       "rows_per_step": [6, 3, 0, 6, 3, 6, 0]},
      {"name": "f", "deliverable": "blk_firdecim", "parameters": [1, [0.54, -0.12, 0.71, 0.39, -0.81, 0.95, 0.52], 3.0,
        1, 1, 1.0, 0.0, 1.0, 1, 16, 15, 0, 0, 0, 0, 0, 16, 15, 0, 32, 30, 0, 32, 30, 0, 16, 15, 3, 1, 0]},
      {"name": "y", "sink": "npy"}, {"name": "x_seen", "sink": "npy"}],
    "lines": [{"from": "x", "to": "f"}, {"from": "f", "to": "y"}, {"from": "x", "to": "x_seen"}]})";
  tools::ModelCodegenOptions o;
  o.check = true;
  o.simulation.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  const tools::ModelCodegenResult r = tools::generateModelCode(path.string(), o);
  expectBitExact(r, 2);
  // 24 input rows decimated by 3, two channels; the source's own current rows.
  for (const tools::SinkCheck &c : r.checks) EXPECT_EQ(c.values, c.sink == "y" ? 16 : 48) << c.sink;
}
#endif

#ifdef TESSARYN_TEST_DEVICE_BLOCKS
// Device paths name the same files for the program as for the simulation: a script beside the
// model, a WAV file written in the folder the command runs in (no --out); a model whose only
// output is an audio device compares the WAV files the two wrote, and a check with nothing to
// compare says so.
TEST_F(Codegen, DeviceFilesAreFoundAndCompared) {
  std::ofstream(dir_.path() / "ctl.txt") << "0 7 10\n2 7 99\n";
  fs::create_directories(dir_.path() / "sound");
  const std::string tones = signal(32, 2, 0.2, 0.1);
  auto model = [&](const std::string &device, bool withMidi) {
    return R"({"steps": 4, "blocks": [
        {"name": "x", "source": "signal", "value": )" + tones + R"(, "samples_per_frame": 8, "period": 0.001},
        {"name": "f", "deliverable": "tst_cg_fir", "parameters": [[0.5, 0.25]]},
        {"name": "play", "deliverable": "blk_audioout", "parameters": [")" + device + R"(", 1, 8000, 1, 1, 256, 0.5, 1, [1, 2], 0]})" +
           (withMidi ? R"(, {"name": "midi", "deliverable": "blk_midiin", "parameters": [1, [7], [0.5], 2, "script:ctl.txt", 0, 1]},
        {"name": "y", "sink": "npy"})" : "") + R"(],
      "lines": [{"from": "x", "to": "f"}, {"from": "f", "to": "play"})" + (withMidi ? R"(, {"from": "midi", "to": "y"})" : "") + "]}";
  };
  const CG::ProcessResult both = tessaryn({modelFile("devices", model("wav:sound/out.wav", true)), "--check"});
  EXPECT_TRUE(both.ok()) << both.out << both.err;
  EXPECT_NE(both.out.find("sink y: bit for bit (4 values)"), std::string::npos) << both.out;
  EXPECT_NE(both.out.find("device file sound/out.wav (play): bit for bit (64 values)"), std::string::npos) << both.out;
  EXPECT_TRUE(fs::exists(dir_.path() / "sound" / "out.wav"));

  const CG::ProcessResult nothing = tessaryn({modelFile("nothing", model("null", false)), "--check"});
  EXPECT_TRUE(nothing.ok()) << nothing.out << nothing.err;
  EXPECT_NE(nothing.out.find("check compared nothing"), std::string::npos) << nothing.out;
  EXPECT_EQ(nothing.out.find("every sink"), std::string::npos) << nothing.out;
}
#endif

#ifdef TESSARYN_TEST_LDL_AFTER_FLAG
// A fixed-point LDL' block meets a matrix that is not positive definite at step 1 (and warns):
// the known difference after its flag leaves that step and the next unchecked and compares step
// 0; without the table's row the same model fails, so the difference is real.
TEST(CodegenKnownDifferenceAfterFlag, StepsBeforeTheFlagAreComparedTheRestExplained) {
  CG::TempDir dir("codegen_after_flag");
  const fs::path model = dir.path() / "ldl.json";
  std::ofstream(model) << R"({"name": "ldl", "steps": 3, "blocks": [
      {"name": "a", "source": "signal", "value": [[4, 2], [2, 3], [1, 2], [2, 1], [3, 1], [1, 2]], "samples_per_frame": 2,
       "fixed_point": {"signed": true, "word_length": 16, "fraction_length": 12}},
      {"name": "f", "deliverable": "blk_ldlfactor", "parameters": [2, [], [], 2, 16, 15, 0, 32, 24, 0, 32, 24, 0, 16, 12, 3, 1]},
      {"name": "y", "sink": "npy"}], "lines": [{"from": "a", "to": "f"}, {"from": "f", "to": "y"}]})";
  tools::ModelCodegenOptions o;
  o.check = true;
  o.simulation.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  const tools::ModelCodegenResult r = tools::generateModelCode(model.string(), o);
  ASSERT_EQ(r.checks.size(), 1u);
  EXPECT_TRUE(r.passed()) << r.checks[0].message << r.diagnostics;
  EXPECT_EQ(r.checks[0].comparedSteps, 1);
  EXPECT_EQ(r.checks[0].values, 4);  // the one step before the flag
  EXPECT_EQ(r.checks[0].afterFlag.rfind("f (blk_ldlfactor): after a pivot", 0), 0u) << r.checks[0].afterFlag;

  o.knownDifferencesAfterFlag.clear();
  const tools::ModelCodegenResult all = tools::generateModelCode(model.string(), o);
  ASSERT_EQ(all.checks.size(), 1u);
  EXPECT_FALSE(all.passed());
  EXPECT_EQ(all.checks[0].comparedSteps, -1);
}
#endif
