// Failures: a block's error id, a plain-text status, a host diagnostic and an exception are
// reported with the block path and stop the run (started blocks still terminate); bad model
// files get a clear error and no crash.
#include "engine_fixture.h"

#include <algorithm>

namespace {

std::string probeModel(const std::string &failMode) {
  return R"({"steps": 2, "blocks": [
      {"name": "c", "source": "constant", "value": [1, 2]},
      {"name": "p", "deliverable": "tst_eng_probe", "parameters": [")" +
         failMode + R"("]},
      {"name": "out", "sink": "npy"}],
    "lines": [{"from": "c", "to": "p"}, {"from": "p", "to": "out"}]})";
}

TEST_F(EngineTest, BlockFailuresAreReportedWithTheBlockPath) {
  struct Case {
    const char *mode;
    const char *id;  // "" for a plain text
    std::vector<std::string> args;
    const char *text;  // exact text, or "" to skip
    bool terminates;
  };
  const Case cases[] = {
      {"sizes:id", "tst:eng_probe:failed", {"m/p", "sizes"}, "m/p, sizes", false},
      {"check:text", "", {}, "probe failed in check", false},
      {"inDims:id", "tst:eng_probe:failed", {"m/p", "inDims"}, "", false},
      {"workWidths:diag", "Tessaryn:YFunctions:TesStructNoMdlZeroCrossings", {}, "", false},
      {"start:text", "", {}, "probe failed in start", true},
      {"outputs:id", "tst:eng_probe:failed", {"m/p", "outputs"}, "", true},
      {"update:throw", "dsphost:internal:exception", {}, "", true},
      {"inType:ports", "dsphost:engine:portCountChanged", {"m/p"}, "", false},
      {"start:ports", "dsphost:engine:portCountChanged", {"m/p"}, "", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.mode);
    log().clear();
    const engine::Diagnostic d = failure(probeModel(c.mode));
    EXPECT_EQ(d.blockPath, "m/p");
    EXPECT_EQ(d.id, c.id);
    if (!c.args.empty()) {
      EXPECT_EQ(d.args, c.args);
    }
    if (*c.text) {
      EXPECT_EQ(d.text, c.text);
    }
    EXPECT_FALSE(d.text.empty());
    EXPECT_EQ(d.format().rfind("m/p: " + std::string(*c.id ? std::string(c.id) + ": " : ""), 0), 0u) << d.format();
    const auto calls = logOf("m/p");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "terminate status=5"), c.terminates ? 1 : 0);
  }
}

TEST_F(EngineTest, ExceptionsInTableCallsOfMultitaskingRunsAreReported) {
  std::string json = probeModel("update:throw");
  json.replace(json.find(R"("steps": 2)"), 10, R"("steps": 2, "tasking": "multi")");
  const engine::Diagnostic d = failure(json);
  EXPECT_EQ(d.blockPath, "m/p");
  EXPECT_EQ(d.id, "dsphost:internal:exception");
  const auto calls = logOf("m/p");
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "terminate status=5"), 1);
}

TEST_F(EngineTest, HostDiagnosticsTakeTheirTextFromTheCatalog) {
  const engine::Diagnostic d = failure(probeModel("outputs:diag"));
  EXPECT_EQ(d.id, "Tessaryn:YFunctions:TesStructNoMdlZeroCrossings");
  EXPECT_EQ(d.text, "the block has no zero-crossings method");
  const engine::Diagnostic e = failure(probeModel("update:throw"));
  EXPECT_EQ(e.format(), "m/p: dsphost:internal:exception: a block method raised an exception: probe threw in update");
}

TEST_F(EngineTest, WarningsAreCollected) {
  engine::Simulation sim(model(probeModel("outputs:warn")), options());
  sim.run();
  const auto w = sim.warnings();
  EXPECT_EQ(std::count(w.begin(), w.end(), "probe warns in outputs"), 2);
  // A message-id warning takes its text from the host catalog and names its id, as errors do.
  engine::Simulation withId(model(probeModel("start:warnid")), options());
  withId.run();
  const auto records = withId.warningRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].id, "dsphost:model:duplicateBlock");
  EXPECT_EQ(records[0].text, "block 'm/p': dsphost:model:duplicateBlock: two blocks are named 'start'");
  // Simulations whose lifetimes overlap keep their own warnings.
  auto first = std::make_unique<engine::Simulation>(model(probeModel("start:warn")), options());
  auto second = std::make_unique<engine::Simulation>(model(probeModel("initCond:warn")), options());
  first->run();
  first.reset();
  second->run();
  EXPECT_EQ(second->warnings(), std::vector<std::string>{"probe warns in initCond"});
}

TEST_F(EngineTest, BadModelsGetAClearError) {
  writeSignal("x.npy", {1, 2});
  std::filesystem::create_directories(dir_ / "sub");
  writeSignal("sub/y.npy", {1, 2});
  std::filesystem::create_symlink("/etc/hostname", dir_ / "link.npy");
  // A folder that is a link out: a file under it, or ".." from it, lands outside.
  const std::filesystem::path outside = dir_.string() + "_outside";
  std::filesystem::create_directories(outside / "deep");
  writeSignal("../" + outside.filename().string() + "/x.npy", {1, 2});
  std::filesystem::create_symlink(outside / "deep", dir_ / "out_link");
  const std::string sink = R"({"name": "out", "sink": "npy"})";
  struct Case {
    std::string json;
    const char *id;
  } cases[] = {
      {R"({"steps": 1, "blocks": [{"name": "a", "deliverable": "tst_no_such_block"}]})", "dsphost:loader:notFound"},
      {R"({"steps": 1, "blocks": [{"name": "a", "deliverable": "../lib/libengine"}]})", "dsphost:loader:badName"},
      {R"({"steps": 1, "blocks": [{"name": "a", "deliverable": "/tmp/x"}]})", "dsphost:loader:badName"},
      {R"({"steps": 1, "blocks": [{"name": "a", "deliverable": "tst_eng_passthrough"}, )" + sink +
           R"(], "lines": [{"from": "a:2", "to": "out"}]})",
       "dsphost:engine:noSuchPort"},
      {R"({"steps": 1, "blocks": [{"name": "a", "deliverable": "tst_eng_passthrough"}, )" + sink +
           R"(], "lines": [{"from": "out", "to": "a"}]})",
       "dsphost:engine:noSuchPort"},
      {R"({"steps": 1, "blocks": [{"name": "a", "deliverable": "tst_eng_passthrough"},
          {"name": "b", "deliverable": "tst_eng_passthrough"}],
          "lines": [{"from": "a", "to": "b"}, {"from": "b", "to": "a"}]})",
       "dsphost:engine:algebraicLoop"},
      {R"({"steps": 1, "blocks": [{"name": "a", "source": "file", "file": "missing.npy"}]})", "dsphost:model:fileMissing"},
      {R"({"steps": 1, "blocks": [{"name": "a", "source": "file", "file": "../x.npy"}]})", "dsphost:model:fileOutsideModel"},
      {R"({"steps": 1, "blocks": [{"name": "a", "source": "file", "file": "sub/../../x.npy"}]})", "dsphost:model:fileOutsideModel"},
      {R"({"steps": 1, "blocks": [{"name": "a", "source": "file", "file": "/etc/passwd"}]})", "dsphost:model:fileOutsideModel"},
      {R"({"steps": 1, "blocks": [{"name": "a", "source": "file", "file": "link.npy"}]})", "dsphost:model:fileOutsideModel"},
      {R"({"steps": 1, "blocks": [{"name": "a", "source": "file", "file": "out_link/../x.npy"}]})", "dsphost:model:fileOutsideModel"},
      {R"({"steps": 1, "blocks": [{"name": "a", "source": "file", "file": "out_link/../../)" + outside.filename().string() +
           R"(/x.npy"}]})", "dsphost:model:fileOutsideModel"},
      {R"({"steps": 1, "blocks": [{"name": "a", "source": "file", "file": "sub/../../)" + outside.filename().string() +
           R"(/x.npy"}]})", "dsphost:model:fileOutsideModel"},
      {R"({"steps": 1, "blocks": [{"name": "a", "source": "file", "file": "x.csv"}]})", "dsphost:model:fileMissing"},
      {R"({"steps": 1, "blocks": [{"name": "a/b", "sink": "npy"}]})", "dsphost:model:badName"},
      {R"({"steps": 1, "blocks": [)" + sink + "," + sink + "]}", "dsphost:model:duplicateBlock"},
      {R"({"steps": 1, "blocks": [)" + sink + R"(], "lines": [{"from": "nobody", "to": "out"}]})", "dsphost:model:unknownBlock"},
      {R"({"steps": 1, "blocks": [)" + sink + R"(], "lines": [{"from": "out:0", "to": "out"}]})", "dsphost:model:badLine"},
      {R"({"blocks": [])", "dsphost:model:badJson"},
      {R"({"blocks": []})", "dsphost:model:badStop"},
      // A run longer than the step counter holds, as a step count or as a stop time (which would
      // otherwise be cast to no steps and report success).
      {R"({"steps": 10000000000000000000, "blocks": []})", "dsphost:model:badStop"},
      {R"({"stop_time": 1e30, "blocks": [{"name": "x", "source": "constant", "value": 1, "period": 1}]})",
       "dsphost:model:badStop"},
      {R"({"stop_time": 1, "blocks": [{"name": "x", "source": "constant", "value": 1, "period": 1e-19}]})",
       "dsphost:model:badStop"},
      {R"({"steps": 1, "tasking": "many", "blocks": []})", "dsphost:model:badField"},
      {R"({"steps": 1, "blocks": [{"name": "c", "source": "constant", "value": {"real": [1, 2], "imag": [1]}}]})",
       "dsphost:model:badValue"},
      {R"({"steps": 1, "blocks": [{"name": "c", "source": "constant", "value": 1},
          {"name": "g", "deliverable": "tst_eng_gain", "parameters": [{"empty": [0, 0]}]}], "lines": [{"from": "c", "to": "g"}]})",
       "tst:eng_gain:notRealDouble"},
      {R"({"steps": 1, "blocks": [{"name": "c", "source": "constant", "value": {"class": "int8", "value": 1}},
          {"name": "g", "deliverable": "tst_eng_gain", "parameters": [1]}], "lines": [{"from": "c", "to": "g"}]})",
       "tst:eng_gain:notDouble"},
      // A block of real signals refuses a complex input in propagation.
      {R"({"steps": 1, "blocks": [{"name": "c", "source": "constant", "value": {"real": [1, 2], "imag": [1, 0]}},
          {"name": "g", "deliverable": "tst_eng_gain", "parameters": [1]}], "lines": [{"from": "c", "to": "g"}]})",
       "dsphost:engine:portMismatch"},
      // A port its block fixed at fixed size refuses a variable-size signal before the run.
      {R"({"steps": 1, "blocks": [{"name": "s", "source": "signal", "value": [[1, 2], [3, 4]], "rows_per_step": [1, 0]},
          {"name": "f", "deliverable": "tst_eng_fixed"}], "lines": [{"from": "s", "to": "f"}]})",
       "dsphost:engine:variableSizeNotAccepted"},
      {R"({"steps": 1, "blocks": [{"name": "x", "source": "file", "file": "x.npy", "period": 1},
          {"name": "d", "deliverable": "tst_eng_downsample", "parameters": [["inf"]]}], "lines": [{"from": "x", "to": "d"}]})",
       "tst:eng_downsample:ratioNotFinite"},
      // A port rate a block computes from its parameters: a negative one is refused.
      {R"({"steps": 1, "blocks": [{"name": "x", "source": "file", "file": "x.npy", "period": 1},
          {"name": "d", "deliverable": "tst_eng_downsample", "parameters": [-2]}], "lines": [{"from": "x", "to": "d"}]})",
       "dsphost:engine:badSampleTimes"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.json);
    const engine::Diagnostic d = failure(c.json);
    EXPECT_EQ(d.id, c.id);
    EXPECT_FALSE(d.format().empty());
  }
  // Paths that pass through ".." but land inside the folder are the files they land on.
  for (const char *path : {"sub/../x.npy", "no_such_folder/../x.npy", "sub/./../sub/y.npy"}) {
    SCOPED_TRACE(path);
    EXPECT_NO_THROW(model(R"({"steps": 1, "blocks": [{"name": "a", "source": "file", "file": ")" + std::string(path) +
                          R"("}]})"));
  }
  std::filesystem::remove_all(outside);
  // A port mismatch names what disagrees, not the attribute's number.
  const engine::Diagnostic mismatch = failure(
      R"({"steps": 1, "blocks": [{"name": "c", "source": "constant", "value": {"real": [1, 2], "imag": [1, 0]}},
          {"name": "g", "deliverable": "tst_eng_gain", "parameters": [1]}], "lines": [{"from": "c", "to": "g"}]})");
  EXPECT_NE(mismatch.text.find("disagree in complexity (real against complex)"), std::string::npos) << mismatch.text;
  // A deeply nested value is refused with a short message.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const engine::Diagnostic d =
      failure(R"({"steps": 1, "blocks": [{"name": "c", "source": "constant", "value": )" + deep + "}]}");
  EXPECT_EQ(d.id, "dsphost:model:badValue");
  EXPECT_LT(d.format().size(), 200u);
}

TEST_F(EngineTest, ADelayBreaksALoop) {
  engine::Simulation sim(model(R"({"steps": 3, "blocks": [
      {"name": "a", "deliverable": "tst_eng_passthrough"}, {"name": "d", "deliverable": "tst_eng_delay"},
      {"name": "out", "sink": "npy"}],
    "lines": [{"from": "a", "to": "d"}, {"from": "d", "to": "a"}, {"from": "d", "to": "out"}]})"),
                         options());
  sim.run();
  EXPECT_EQ(sim.executionOrder(), (std::vector<std::string>{"d", "a", "out"}));
}

}  // namespace
