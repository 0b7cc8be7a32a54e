// Programs of several blocks: storage binding, sources and sinks through files, the step loop with
// output and update functions, run-time errors and the terminate step after them, and the
// comparison of outputs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include <zeb.h>

#include "cg/dspcg.h"
#include "cg/errors.h"
#include "cg/heap_storage.h"
#include "cg/program.h"

using namespace CG;
using namespace CG::TypeFactory;

namespace {

// y = u * gain (gain a run-time parameter), single precision.
class Gain : public DSPCG::CoreCtx {
 public:
  explicit Gain(void *h) : CoreCtx(h, 3, 0) {}
  void config() override { hasOutputFcn(true); }
  void generateOutputFcn() override {
    DSPCG::IdxRef i = localIdxVar(sint32T(), "i");
    beginCFor(i = int64_t(0), i < 3, ++i);
    append(getOutputNumRef(0)[i] = getInputNumRef(0)[i] * getParamNumRef(0));
    endCFor();
  }
};

// Running sum: y = u + state; update: state = y. The state starts from its work-vector image.
class RunningSum : public DSPCG::CoreCtx {
 public:
  explicit RunningSum(void *h) : CoreCtx(h, 3, 0) {}
  void config() override {
    hasOutputFcn(true);
    hasUpdateFcn(true);
  }
  void generateOutputFcn() override {
    DSPCG::IdxRef i = localIdxVar(sint32T(), "i");
    beginCFor(i = int64_t(0), i < 3, ++i);
    append(getOutputNumRef(0)[i] = getInputNumRef(0)[i] + getDWorkNumRef(0)[i]);
    endCFor();
  }
  void generateUpdateFcn() override { append(getDWorkNumRef(0) = getOutputNumRef(0)); }
};

template <typename T>
std::vector<uint8_t> bytesOf(const std::vector<T> &v) {
  std::vector<uint8_t> b(v.size() * sizeof(T));
  std::memcpy(b.data(), v.data(), b.size());
  return b;
}

TEST(Program, ChainedBlocksRunStepByStepAndMatchTheReference) {
  ModelCodeUnit unit("chain");
  BlockCodeContext src(unit, "src"), gain(unit, "gain"), sum(unit, "acc");
  src.outputs = {{1, 3}};
  gain.inputs = {{1, 3}};
  gain.outputs = {{1, 3}};
  gain.params = {{"GAIN", 1, 1, false, {0.1f}}};
  sum.inputs = {{1, 3}};
  sum.outputs = {{1, 3}};
  const std::vector<float> ic = {1.5f, -2.0f, 0.25f};
  sum.dworks = {{"STATE", 1, 3}};
  sum.dworks[0].initialBytes = bytesOf(ic);
  gain.bindInput(0, src.outputVar(0));
  sum.bindInput(0, gain.outputVar(0));
  ASSERT_TRUE(runBlockCodeGen(gain, [&] { Gain g(&gain); g.constructCode(); })) << gain.error;
  ASSERT_TRUE(runBlockCodeGen(sum, [&] { RunningSum g(&sum); g.constructCode(); })) << sum.error;
  ProgramSpec programSpec;
  programSpec.blocks = {&gain, &sum};
  programSpec.sources = {{"x", src.outputVar(0)}};
  programSpec.sinks = {{"y", sum.outputVar(0)}};
  const int steps = 5;
  std::vector<float> x;
  for (int i = 0; i < 3 * steps; ++i) x.push_back(0.37f * static_cast<float>(i) - 1.1f);
  ProgramRun run = compileAndRunProgram(unit, programSpec, {{"x", bytesOf(x)}}, steps);
  ASSERT_TRUE(run.compiled) << run.diagnostics << run.source;
  ASSERT_TRUE(run.ran) << run.diagnostics;
  std::vector<float> state = ic, y;
  const float g = 0.1f;
  for (int k = 0; k < steps; ++k)
    for (int i = 0; i < 3; ++i) {
      const float out = x[3 * k + i] * g + state[i];
      y.push_back(out);
      state[i] = out;
    }
  SignalComparison c = compareSignals(run.sinks["y"], bytesOf(y), singleType());
  EXPECT_TRUE(c.equal) << c.message;
}

TEST(Program, ARunTimeSizeMismatchStopsTheRunWithItsMessage) {
  struct Check : DSPCG::CoreCtx {
    explicit Check(void *h) : CoreCtx(h, 3, 0) {}
    void config() override { hasOutputFcn(true); }
    void generateOutputFcn() override {
      Function *chk = LibraryFcn::lookup(irCtx(), AlgorithmIntrinsic::SizeCheck, {sint32T(), sint32T()});
      append(getOutputIdxRef(0) = callIdxVal(chk, getInputIdxRef(0), idxConst(2)));
    }
  };
  ModelCodeUnit unit("chk");
  BlockCodeContext src(unit, "src"), blk(unit, "chk");
  src.outputs = {{6, 1}};
  blk.inputs = {{6, 1}};
  blk.outputs = {{6, 1}};
  blk.bindInput(0, src.outputVar(0));
  ASSERT_TRUE(runBlockCodeGen(blk, [&] { Check g(&blk); g.constructCode(); })) << blk.error;
  ProgramSpec programSpec{{&blk}, {{"n", src.outputVar(0)}}, {{"m", blk.outputVar(0)}}};
  ProgramRun run = compileAndRunProgram(unit, programSpec, {{"n", bytesOf(std::vector<int32_t>{2, 2, 3})}}, 3);
  ASSERT_TRUE(run.compiled) << run.diagnostics;
  EXPECT_FALSE(run.ran);
  EXPECT_NE(run.diagnostics.find("size mismatch"), std::string::npos) << run.diagnostics;
  EXPECT_EQ(run.sinks["m"], bytesOf(std::vector<int32_t>{2, 2}));  // written before the failing step
}

TEST(Program, SourceShorterThanTheRunIsReported) {
  ModelCodeUnit unit("short");
  BlockCodeContext src(unit, "src");
  src.outputs = {{0, 2}};
  ProgramSpec programSpec{{}, {{"x", src.outputVar(0)}}, {{"y", src.outputVar(0)}}};
  ProgramRun run = compileAndRunProgram(unit, programSpec, {{"x", bytesOf(std::vector<double>{1, 2, 3})}}, 2);
  ASSERT_TRUE(run.compiled) << run.diagnostics;
  EXPECT_FALSE(run.ran);
  EXPECT_NE(run.diagnostics.find("source x ended at step 1"), std::string::npos) << run.diagnostics;
}

// A block that notes each of its start, output and terminate functions on the program's error
// stream (through an extern function of a further C file) and may stop the run in one of them.
class Noted : public DSPCG::CoreCtx {
 public:
  Noted(void *h, std::string name, std::string failIn) : CoreCtx(h, 3, 0), name_(std::move(name)), failIn_(std::move(failIn)) {}
  void config() override {
    hasStartFcn(true);
    hasOutputFcn(true);
    hasTerminateFcn(true);
  }
  void generateStartFcn() override { emit("start"); }
  void generateOutputFcn() override { emit("output"); }
  void generateTerminateFcn() override { emit("terminate"); }

 private:
  void emit(const std::string &role) {
    Function *note = externFcn("cgtest_note", {TypeFactory::pointerType(charType(), true)}, {"text"}, {});
    append(callStmtVal(note, {localString("text", name_ + " " + role)}));
    if (role == failIn_)
      append(callStmtVal(harnessFunction(irCtx(), "rtErrorMessage"), {localString("why", name_ + " failed in " + role)}));
  }
  std::string name_, failIn_;
};

// Every block whose start has begun is terminated, in order, however the run ends: a stop in
// start, in output or in a terminate, or a source that ends early. The first failure is the one
// reported.
TEST(Program, StartedBlocksAreTerminatedHoweverTheRunEnds) {
  struct Case {
    const char *failA, *failB;
    int steps;  // the source holds one step
    const char *notes;
  } cases[] = {
      {"", "", 1, "a start\nb start\na output\nb output\na terminate\nb terminate\n"},
      {"", "output", 1, "a start\nb start\na output\nb output\nrun stopped: b failed in output\na terminate\nb terminate\n"},
      {"start", "", 1, "a start\nrun stopped: a failed in start\na terminate\n"},
      {"", "start", 1, "a start\nb start\nrun stopped: b failed in start\na terminate\nb terminate\n"},
      {"terminate", "", 1, "a start\nb start\na output\nb output\na terminate\nrun stopped: a failed in terminate\nb terminate\n"},
      {"output", "terminate", 1, "a start\nb start\na output\nrun stopped: a failed in output\na terminate\nb terminate\n"},
      {"", "", 2, "a start\nb start\na output\nb output\nsource x ended at step 1\na terminate\nb terminate\n"},
  };
  const TempDir dir("cgnotes");
  const std::filesystem::path notes = dir.path() / "notes.c";
  std::ofstream(notes) << "#include <stdio.h>\nvoid cgtest_note(const char *text);\n"
                          "void cgtest_note(const char *text) { fprintf(stderr, \"%s\\n\", text); }\n";
  CompileOptions options;
  options.extraSources = {notes.string()};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string("a fails in '") + c.failA + "', b in '" + c.failB + "', " + std::to_string(c.steps) + " steps");
    ModelCodeUnit unit("noted");
    BlockCodeContext src(unit, "src"), a(unit, "a"), b(unit, "b");
    src.outputs = {{0, 1}};
    ASSERT_TRUE(runBlockCodeGen(a, [&] { Noted g(&a, "a", c.failA); g.constructCode(); })) << a.error;
    ASSERT_TRUE(runBlockCodeGen(b, [&] { Noted g(&b, "b", c.failB); g.constructCode(); })) << b.error;
    ProgramSpec programSpec{{&a, &b}, {{"x", src.outputVar(0)}}, {}};
    ProgramRun run = compileAndRunProgram(unit, programSpec, {{"x", bytesOf(std::vector<double>{1})}}, c.steps, options);
    ASSERT_TRUE(run.compiled) << run.diagnostics << run.source;
    EXPECT_EQ(run.ran, std::string(c.notes).find("run stopped") == std::string::npos && c.steps == 1);
    EXPECT_EQ(run.diagnostics, c.notes);
  }
}

// y = the input of the step before, kept in the last element of a work vector of `width` bytes.
class RememberInLastByte : public DSPCG::CoreCtx {
 public:
  RememberInLastByte(void *h, int64_t width) : CoreCtx(h, 3, 0), last_(width - 1) {}
  void config() override {
    hasOutputFcn(true);
    hasUpdateFcn(true);
  }
  void generateOutputFcn() override { append(getOutputNumRef(0) = getDWorkNumRef(0)[last_]); }
  void generateUpdateFcn() override { append(getDWorkNumRef(0)[last_] = getInputNumRef(0)); }

 private:
  int64_t last_;
};

// Storage beyond what static arrays may take (code and static data share 2 GiB): a 3 GiB work
// vector comes from the heap, zeroed, and is given back at the end. Its pages are never written
// but one, so the run costs nothing. When the allocation fails, the program says so and exits
// with 6 before any block starts (so no terminate runs either).
TEST(Program, StorageBeyondTwoGibibytesComesFromTheHeap) {
  const int64_t width = int64_t(3) << 30;
  ModelCodeUnit unit("big");
  BlockCodeContext src(unit, "src"), a(unit, "a"), big(unit, "big");
  src.outputs = {{3, 1}};
  big.inputs = {{3, 1}};
  big.outputs = {{3, 1}};
  big.dworks = {{"SEEN", 3, width}};
  big.bindInput(0, src.outputVar(0));
  ASSERT_TRUE(runBlockCodeGen(a, [&] { Noted g(&a, "a", ""); g.constructCode(); })) << a.error;
  ASSERT_TRUE(runBlockCodeGen(big, [&] { RememberInLastByte g(&big, width); g.constructCode(); })) << big.error;
  ProgramSpec programSpec{{&a, &big}, {{"x", src.outputVar(0)}}, {{"y", big.outputVar(0)}}};
  const TempDir dir("cgheap");
  const std::filesystem::path notes = dir.path() / "notes.c";
  std::ofstream(notes) << "#include <stdio.h>\nvoid cgtest_note(const char *text);\n"
                          "void cgtest_note(const char *text) { (void)text; }\n";
  CompileOptions options;
  options.extraSources = {notes.string()};
  ProgramRun run = compileAndRunProgram(unit, programSpec, {{"x", {7, 9, 11}}}, 3, options);
  ASSERT_TRUE(run.compiled) << run.diagnostics;
  EXPECT_TRUE(run.ran) << run.diagnostics;
  EXPECT_EQ(run.sinks["y"], (std::vector<uint8_t>{0, 7, 9}));
  EXPECT_NE(run.source.find("uint8_t (*big_SEEN)[3221225472];"), std::string::npos);
  EXPECT_NE(run.source.find("free(big_SEEN);"), std::string::npos);

  // The same program under an address-space limit below its storage (the address sanitizer needs
  // far more address space than any such limit leaves, so it cannot run there).
  const char *flags = std::getenv("TESSARYN_CG_CFLAGS");
  if (flags && std::string(flags).find("address") != std::string::npos) GTEST_SKIP() << "the address sanitizer takes no limit";
  std::ofstream(notes) << "#include <stdio.h>\nvoid cgtest_note(const char *text);\n"
                          "void cgtest_note(const char *text) { fprintf(stderr, \"%s\\n\", text); }\n";
  const CompileResult c = compileProgram(run.source, dir.path(), "big", options);
  ASSERT_TRUE(c.ok) << c.diagnostics;
  std::ofstream(dir.path() / "x.bin", std::ios::binary) << "\x07";
  const ProcessResult limited = runProcess(
      {"/bin/sh", "-c", "ulimit -v 1048576 && exec \"$0\" \"$@\"", c.executable.string(), "1", "x.bin", "y.bin"}, dir.path());
  EXPECT_EQ(limited.exitCode, 6) << limited.err;
  EXPECT_EQ(limited.err, "out of memory: the program cannot take 3221225472 bytes for its storage big_SEEN\n");
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "y.bin"), 0u);
}

// Storage goes to the heap above the bound for one buffer, and the largest buffers go while the
// static data would pass its total; storage with initial values stays, and initial values beyond
// the total are refused.
TEST(HeapStorage, BoundsPickTheBuffersAndRefuseLargeInitialValues) {
  ModelCodeUnit unit("bounds");
  Ctx &cx = unit.ctx();
  Var *small = cx.newGlobal("small", matrixType(doubleType(), 4), 4);
  Var *middle = cx.newGlobal("middle", matrixType(doubleType(), 100), 100);
  Var *large = cx.newGlobal("large", matrixType(doubleType(), 1000), 1000);
  Var *table = cx.newGlobal("table", matrixType(doubleType(), 2000), 2000);
  table->arrayInit.assign(2000, 0.5);
  Var *zeros = cx.newGlobal("zeros", matrixType(intType(8, true), 5000), 5000);
  zeros->initBytes.assign(5000, 0);  // an image of zeros: the heap's own start value
  EXPECT_EQ(globalStorageBytes(*large), 8000);
  // Each call keeps the marks of the ones before.
  EXPECT_EQ(placeLargeStorageOnHeap(cx, {6000, 100000}), (std::vector<Var *>{large}));
  EXPECT_EQ(placeLargeStorageOnHeap(cx, {6000, 16000 + 5000 + 800 + 32 - 1}), (std::vector<Var *>{large, zeros}));
  EXPECT_EQ(placeLargeStorageOnHeap(cx, {6000, 16000 + 100}), (std::vector<Var *>{middle, large, zeros}));
  EXPECT_FALSE(small->onHeap || table->onHeap);
  try {
    placeLargeStorageOnHeap(cx, {6000, 15999});
    ADD_FAILURE() << "initial values beyond the static bound were taken";
  } catch (const zeb::HostError &e) {
    EXPECT_EQ(e.id(), "dsphost:cg:initialValuesTooLarge");
    EXPECT_EQ(e.args(), (std::vector<std::string>{"16000", "15999"}));
  }
}

TEST(CompareSignals, FramesBecomeRowMajorRecords) {
  // Two steps of a 2 x 3 frame stored column-major.
  const std::vector<int16_t> steps = {1, 4, 2, 5, 3, 6, 7, 10, 8, 11, 9, 12};
  EXPECT_EQ(framesToRowMajor(bytesOf(steps), 2, 3, 2), bytesOf(std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_THROW(framesToRowMajor(bytesOf(steps), 5, 1, 2), CodeGenError);
}

TEST(CompareSignals, BitExactOrWithinTolerance) {
  const std::vector<double> a = {1.0, 2.0, -0.0}, b = {1.0, 2.0 + 1e-15, 0.0};
  EXPECT_TRUE(compareSignals(bytesOf(a), bytesOf(a), doubleType()).equal);
  SignalComparison strict = compareSignals(bytesOf(a), bytesOf(b), doubleType());
  EXPECT_FALSE(strict.equal);
  EXPECT_EQ(strict.firstMismatch, 1);
  EXPECT_TRUE(compareSignals(bytesOf(a), bytesOf(b), doubleType(), 1e-12).equal);
  // Complex elements are counted as elements, not parts.
  EXPECT_EQ(compareSignals(bytesOf(a), bytesOf(b), complexType(doubleType()))  // 1.5 elements: parts 0..2
                .firstMismatch, 0);
  // Integers never use the tolerance.
  EXPECT_FALSE(compareSignals(bytesOf(std::vector<int16_t>{1}), bytesOf(std::vector<int16_t>{2}), intType(16, true), 10).equal);
  EXPECT_FALSE(compareSignals(bytesOf(std::vector<int16_t>{1}), bytesOf(std::vector<int16_t>{1, 1}), intType(16, true)).equal);
  // Not-a-number values match whatever their signs; a signed zero or a number against NaN still
  // differs without a tolerance.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(compareSignals(bytesOf(std::vector<float>{nan, 1}), bytesOf(std::vector<float>{-nan, 1}), singleType()).equal);
  EXPECT_FALSE(compareSignals(bytesOf(std::vector<float>{nan}), bytesOf(std::vector<float>{1}), singleType(), 1e-3).equal);
  EXPECT_FALSE(compareSignals(bytesOf(std::vector<double>{-0.0}), bytesOf(std::vector<double>{0.0}), doubleType()).equal);
}

TEST(CompareSignals, AComplexValueIsComparedAsOneNumber) {
  // Within the tolerance: the modulus of the difference at most 1e-5 times max(1, |simulated|),
  // |simulated| the modulus of a complex value, the magnitude of a real one.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char *what;
    bool single, complex;
    std::vector<double> generated, simulated;  // one value
    bool equal;
  };
  const Case cases[] = {
      {"a last-bit difference of a small imaginary part", true, true, {-146.87020874023438, 0.4950714111328125},
       {-146.87022399902344, 0.495086669921875}, true},
      {"the real part beyond the modulus' tolerance", true, true, {-146.8, 0.495}, {-146.87, 0.495}, false},
      {"the small part beyond it", false, true, {100, 0.5}, {100, 0.51}, false},
      {"both parts: their modulus within", false, true, {1 + 6e-6, 1 + 8e-6}, {1, 1}, true},
      {"both parts: their modulus beyond", false, true, {1 + 9e-6, 1 + 12e-6}, {1, 1}, false},
      {"a not-a-number part in both", false, true, {nan, 100.0001}, {-nan, 100}, true},
      {"a not-a-number part against a number", false, true, {nan, -inf}, {1, inf}, false},
      {"real: scaled by its magnitude", false, false, {1e200 + 1e194}, {1e200}, true},
      {"real: beyond", true, false, {0.5 + 2e-5}, {0.5}, false},
  };
  auto bytes = [](std::vector<double> v, bool single) {
    v.insert(v.begin(), v.size(), 7.0);  // an equal value first: mismatches are counted in values
    return single ? bytesOf(std::vector<float>(v.begin(), v.end())) : bytesOf(v);
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Type part = c.single ? singleType() : doubleType();
    const SignalComparison r =
        compareSignals(bytes(c.generated, c.single), bytes(c.simulated, c.single), c.complex ? complexType(part) : part, 1e-5);
    EXPECT_EQ(r.equal, c.equal);
    EXPECT_EQ(r.firstMismatch, c.equal ? -1 : 1);
  }
  // The largest difference is the modulus of a complex difference.
  EXPECT_NEAR(compareSignals(bytesOf(std::vector<double>{1 + 3e-6, 1 + 4e-6}), bytesOf(std::vector<double>{1, 1}),
                             complexType(doubleType()), 1e-5)
                  .maxAbsDiff,
              5e-6, 1e-12);
}

TEST(Program, TaskSectionsRunWithTheMultitaskingScheduler) {
  struct Tasks : DSPCG::CoreCtx {
    explicit Tasks(void *h) : CoreCtx(h, 3, 0) {}
    void config() override { hasOutputFcn(true); }
    void generateOutputFcn() override {
      append(getOutputNumRef(0) = getInputNumRef(0));
      beginIf(isSpecialSampleHitIdxVal(0, 1));
      append(getOutputNumRef(2) = getOutputNumRef(2) + 1.0);
      endIf();
      startCodeForTID(1);
      append(getOutputNumRef(1) = getInputNumRef(0));
      endCodeForTID(1);
    }
  };
  ModelCodeUnit unit("mt");
  BlockCodeContext src(unit, "src"), blk(unit, "mt");
  src.outputs = {{0, 1}};
  blk.inputs = {{0, 1}};
  blk.outputs = {{0, 1}, {0, 1}, {0, 1}};
  blk.bindInput(0, src.outputVar(0));
  ASSERT_TRUE(runBlockCodeGen(blk, [&] { Tasks g(&blk); g.constructCode(); })) << blk.error;
  ProgramSpec programSpec{{&blk}, {{"u", src.outputVar(0)}}, {{"y0", blk.outputVar(0)}, {"y1", blk.outputVar(1)}, {"y2", blk.outputVar(2)}}};
  programSpec.taskPeriods = {1, 3};
  ProgramRun run = compileAndRunProgram(unit, programSpec, {{"u", bytesOf(std::vector<double>{0, 1, 2, 3, 4, 5})}}, 6);
  ASSERT_TRUE(run.compiled) << run.diagnostics << run.source;
  ASSERT_TRUE(run.ran) << run.diagnostics;
  EXPECT_EQ(run.sinks["y0"], bytesOf(std::vector<double>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(run.sinks["y1"], bytesOf(std::vector<double>{0, 0, 0, 3, 3, 3}));
  EXPECT_EQ(run.sinks["y2"], bytesOf(std::vector<double>{1, 1, 1, 2, 2, 2}));
  // A section of a task the program does not have is refused.
  programSpec.taskPeriods.clear();
  EXPECT_THROW(assembleProgram(unit, programSpec), CodeGenError);
}

}  // namespace
