// Per-step overhead of the engine: a constant source feeding a chain of pass-through test blocks,
// stepped in single-tasking (method code 104 through zebFunction) and multitasking (the method
// table) mode. Reported per block and step, so that kernels measured later are not hidden by the
// host. BM_StepFloor is the floor the engine is measured against: the same blocks' output
// functions called in execution order through their function pointers by a plain loop.
// BM_StepRecordedToNpy adds a sink that streams its recording to a file.
#include <engine/model.h>
#include <engine/simulation.h>

#include <benchmark/benchmark.h>

#include <tes.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string chainModel(int blocks, int width, bool multitasking) {
  std::string json = R"({"steps": 1000000000, "tasking": ")" + std::string(multitasking ? "multi" : "single") +
                     R"(", "blocks": [{"name": "c", "source": "constant", "value": [)";
  for (int i = 0; i < width; ++i) json += (i ? ", " : "") + std::to_string(i);
  json += "]}";
  for (int i = 0; i < blocks; ++i) json += R"(, {"name": "b)" + std::to_string(i) + R"(", "deliverable": "tst_eng_passthrough"})";
  json += R"(], "lines": [)";
  std::string prev = "c";
  for (int i = 0; i < blocks; ++i) {
    json += (i ? ", " : "") + std::string(R"({"from": ")") + prev + R"(", "to": "b)" + std::to_string(i) + R"("})";
    prev = "b" + std::to_string(i);
  }
  json += "]}";
  return json;
}

void run(benchmark::State &state, bool multitasking) {
  const int blocks = static_cast<int>(state.range(0));
  const int width = static_cast<int>(state.range(1));
  engine::SimulationOptions options;
  options.deliverableFolder = TESSARYN_BENCH_DELIVERABLE_DIR;
  engine::Simulation sim(engine::parseModel(chainModel(blocks, width, multitasking), ".", "chain"), options);
  sim.start();
  for (auto _ : state) sim.step();
  // Each iteration is one step over `blocks` pass-through blocks (plus the source).
  state.counters["per_block_step"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * blocks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  sim.terminate();
}

void BM_StepFloor(benchmark::State &state) {
  const int blocks = static_cast<int>(state.range(0));
  const int width = static_cast<int>(state.range(1));
  engine::SimulationOptions options;
  options.deliverableFolder = TESSARYN_BENCH_DELIVERABLE_DIR;
  engine::Simulation sim(engine::parseModel(chainModel(blocks, width, false), ".", "chain"), options);
  sim.start();
  struct Call {
    TesStruct *record;
    TesTidMethod outputs;
  };
  std::vector<Call> calls;
  for (const std::string &name : sim.executionOrder()) {
    TesStruct *S = sim.record(name);
    if (name != "c" && S && S->methods.mdlOutputs) calls.push_back({S, S->methods.mdlOutputs});
  }
  if (static_cast<int>(calls.size()) != blocks) state.SkipWithError("a block has no output function");
  for (auto _ : state)
    for (const Call &c : calls) c.outputs(c.record, 0);
  state.counters["per_block_step"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * blocks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  sim.terminate();
}

// A constant of `width` doubles recorded by an .npy sink streamed to a file: the cost of a
// step with its recording (the file write, and the check whether the header is due an update).
void BM_StepRecordedToNpy(benchmark::State &state) {
  const int width = static_cast<int>(state.range(0));
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("engine_step_bench_" + std::to_string(::getpid()));
  engine::SimulationOptions options;
  options.deliverableFolder = TESSARYN_BENCH_DELIVERABLE_DIR;
  options.recordFolder = folder.string();
  std::string json = R"({"steps": 1000000000, "blocks": [{"name": "c", "source": "constant", "value": [)";
  for (int i = 0; i < width; ++i) json += (i ? ", " : "") + std::to_string(i);
  json += R"(]}, {"name": "y", "sink": "npy"}], "lines": [{"from": "c", "to": "y"}]})";
  {
    engine::Simulation sim(engine::parseModel(json, ".", "recorded"), options);
    sim.start();
    for (auto _ : state) sim.step();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * width * 8);
    sim.terminate();
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

void BM_StepSingleTasking(benchmark::State &state) { run(state, false); }
void BM_StepMultitasking(benchmark::State &state) { run(state, true); }

}  // namespace

BENCHMARK(BM_StepFloor)->Args({1, 1})->Args({16, 1})->Args({64, 1})->Args({64, 256});
BENCHMARK(BM_StepSingleTasking)->Args({1, 1})->Args({16, 1})->Args({64, 1})->Args({64, 256});
BENCHMARK(BM_StepRecordedToNpy)->Arg(1)->Arg(1024);
BENCHMARK(BM_StepMultitasking)->Args({1, 1})->Args({16, 1})->Args({64, 1})->Args({64, 256});
