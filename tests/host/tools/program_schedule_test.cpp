// Programs in the engine's order (ProgramSpec::engineSchedule), the order tessaryn codegen
// relies on: whole tasks in multitasking runs, hit-guarded functions in block order otherwise,
// constant-rate blocks once, and sources and sinks at their own tasks' hits.
#include <gtest/gtest.h>

#include <cg/dspcg.h>
#include <cg/errors.h>
#include <cg/program.h>

#include <cstring>

using namespace CG;

namespace {

template <typename T>
std::vector<uint8_t> bytesOf(const std::vector<T> &v) {
  std::vector<uint8_t> b(v.size() * sizeof(T));
  std::memcpy(b.data(), v.data(), b.size());
  return b;
}

// A two-rate block: output y0 = count (task 0), update count += 1 (task 0), and in its task-1
// section y1 = count + u (u read from a task-1 source).
class Counter : public DSPCG::CoreCtx {
 public:
  explicit Counter(void *h) : CoreCtx(h, 3, 0) {}
  void config() override {
    hasOutputFcn(true);
    hasUpdateFcn(true);
  }
  void generateOutputFcn() override {
    append(getOutputNumRef(0) = getDWorkNumRef(0));
    startCodeForTID(1);
    append(getOutputNumRef(1) = getDWorkNumRef(0) + getInputNumRef(0));
    endCodeForTID(1);
  }
  void generateUpdateFcn() override { append(getDWorkNumRef(0) = getDWorkNumRef(0) + 1.0); }
};

// y = 10 * u, for a constant-rate block.
class Tenfold : public DSPCG::CoreCtx {
 public:
  explicit Tenfold(void *h) : CoreCtx(h, 3, 0) {}
  void config() override { hasOutputFcn(true); }
  void generateOutputFcn() override { append(getOutputNumRef(0) = getInputNumRef(0) * 10.0); }
};

struct Model {
  ModelCodeUnit unit{"sched"};
  BlockCodeContext src{unit, "src"}, csrc{unit, "csrc"}, counter{unit, "counter"}, tenfold{unit, "tenfold"};
  ProgramSpec programSpec;

  Model(bool multitasking) {
    src.outputs = {{0, 1}};
    csrc.outputs = {{0, 1}};
    counter.inputs = {{0, 1}};
    counter.outputs = {{0, 1}, {0, 1}};
    counter.dworks = {{"COUNT", 0, 1}};
    tenfold.inputs = {{0, 1}};
    tenfold.outputs = {{0, 1}};
    counter.bindInput(0, src.outputVar(0));
    tenfold.bindInput(0, csrc.outputVar(0));
    EXPECT_TRUE(runBlockCodeGen(counter, [&] { Counter g(&counter); g.constructCode(); })) << counter.error;
    EXPECT_TRUE(runBlockCodeGen(tenfold, [&] { Tenfold g(&tenfold); g.constructCode(); })) << tenfold.error;
    programSpec.blocks = {&counter, &tenfold};
    programSpec.sources = {{"u", src.outputVar(0), 1}, {"c", csrc.outputVar(0), -1}};
    programSpec.sinks = {{"y0", counter.outputVar(0), 0}, {"y1", counter.outputVar(1), 1}, {"yc", tenfold.outputVar(0), -1}};
    programSpec.taskPeriods = {1, 2};
    programSpec.blockTasks = {{&counter, 0}, {&tenfold, -1}};
    programSpec.engineSchedule = true;
    programSpec.multitasking = multitasking;
  }

  ProgramRun run() {
    // Six steps: three hits of the task-1 source, one value of the constant one.
    return compileAndRunProgram(unit, programSpec, {{"u", bytesOf(std::vector<double>{100, 200, 300})}, {"c", bytesOf(std::vector<double>{4})}}, 6);
  }
};

TEST(EngineSchedule, MultitaskingRunsEachTaskWhole) {
  Model m(true);
  ProgramRun r = m.run();
  ASSERT_TRUE(r.compiled) << r.diagnostics << r.source;
  ASSERT_TRUE(r.ran) << r.diagnostics;
  EXPECT_EQ(r.sinks["y0"], bytesOf(std::vector<double>{0, 1, 2, 3, 4, 5}));
  // Task 1 runs after task 0's update: the count is already one step further.
  EXPECT_EQ(r.sinks["y1"], bytesOf(std::vector<double>{101, 203, 305}));
  EXPECT_EQ(r.sinks["yc"], bytesOf(std::vector<double>{40}));
}

TEST(EngineSchedule, SingleTaskingRunsEveryOutputBeforeEveryUpdate) {
  Model m(false);
  ProgramRun r = m.run();
  ASSERT_TRUE(r.compiled) << r.diagnostics << r.source;
  ASSERT_TRUE(r.ran) << r.diagnostics;
  EXPECT_EQ(r.sinks["y0"], bytesOf(std::vector<double>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(r.sinks["y1"], bytesOf(std::vector<double>{100, 202, 304}));
  EXPECT_EQ(r.sinks["yc"], bytesOf(std::vector<double>{40}));
}

TEST(EngineSchedule, SignalsOfTasksTheProgramLacksAreRefused) {
  Model m(true);
  m.programSpec.sinks[1].task = 2;
  EXPECT_THROW(assembleProgram(m.unit, m.programSpec), CodeGenError);
  m.programSpec.sinks[1].task = 1;
  m.programSpec.engineSchedule = false;  // constant-rate blocks exist only in the engine's order
  EXPECT_THROW(assembleProgram(m.unit, m.programSpec), CodeGenError);
}

}  // namespace
