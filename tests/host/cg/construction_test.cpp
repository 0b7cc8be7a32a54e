// The construction APIs over the one IR: a block generator on DSPCG::CoreCtx, library functions
// shared by name, the older node interface, task sections and failure handling. Each generated
// program is compiled and run and compared with a reference computed here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "cg/dspcg.h"
#include "cg/errors.h"
#include "cg_test_support.h"

using namespace CG;
using namespace CG::TypeFactory;

namespace {

// FIR direct form with a circular state buffer shared by all channels (coefficients per frame).
class FirDirectForm : public DSPCG::CoreCtx {
 public:
  FirDirectForm(void *h, int frame, int channels, int taps, Type dataT)
      : CoreCtx(h, 3, 0), frame_(frame), channels_(channels), m_(taps), t_(dataT) {}
  void config() override {
    hasOutputFcn(true);
    hasInitializeFcn(true);
  }
  void generateInitializeFcn() override {
    append(getDWorkNumRef(0) = 0.0, "fir", __LINE__);
    append(getDWorkIdxRef(1) = int64_t(0), "fir", __LINE__);
  }
  void generateOutputFcn() override {
    using namespace DSPCG;
    NumRef in = toStaticSingletonMatrix(getInputNumRef(0), 1);
    NumRef out = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    NumRef states = toStaticSingletonMatrix(getDWorkNumRef(0), 1);
    NumRef coeffs = toStaticSingletonMatrix(getParamNumRef(0), 1);
    IdxRef circ = getDWorkIdxRef(1);
    Type s32 = sint32T();
    NumRef accum = localNumVar(t_, "accum");
    IdxRef ioIdx = localIdxVar(s32, "ioIdx", 0.0);
    IdxRef cfIdx = localIdxVar(s32, "cfIdx", 0.0);
    IdxRef memIdx = localIdxVar(s32, "memIdx", 0.0);
    IdxRef idxN = localIdxVar(s32, "idxN");
    IdxRef i = localIdxVar(s32, "i");
    IdxRef j = localIdxVar(s32, "j");
    IdxRef k = localIdxVar(s32, "k");
    setDefaultProdType(t_);
    setDefaultAccumType(t_);
    beginCFor(k = int64_t(0), k < channels_, ++k);
    append(idxN = circ);
    append(cfIdx = int64_t(0));
    append(memIdx = k * int64_t(m_));
    beginCFor(i = int64_t(0), i < frame_, ++i);
    append(cfIdx = int64_t(0));
    append(accum = in[ioIdx] * coeffs[cfIdx]);
    append(++cfIdx);
    beginCFor(j = idxN, j < m_ - 1, ++j);
    append(accum += states[memIdx + j] * coeffs[cfIdx]);
    append(++cfIdx);
    endCFor();
    beginCFor(j = int64_t(0), j < idxN, ++j);
    append(accum += states[memIdx + j] * coeffs[cfIdx]);
    append(++cfIdx);
    endCFor();
    if (m_ >= 2) {
      append(--idxN);
      beginIf(idxN < int64_t(0));
      append(idxN = int64_t(m_ - 2));
      endIf();
    }
    append(states[memIdx + idxN] = in[ioIdx]);
    append(out[ioIdx] = accum);
    append(++ioIdx);
    endCFor();
    endCFor();
    append(circ = idxN);
  }

 private:
  int frame_, channels_, m_;
  Type t_;
};

// The same algorithm in C++, for the reference.
template <typename T>
std::vector<T> firReference(const std::vector<T> &x, const std::vector<T> &c, int frame, int channels, int frames) {
  const int m = static_cast<int>(c.size());
  std::vector<T> states(channels * m, T(0)), y;
  int circ = 0;
  for (int f = 0; f < frames; ++f) {
    int idxN = 0, io = 0;
    for (int k = 0; k < channels; ++k) {
      idxN = circ;
      const int mem = k * m;
      for (int i = 0; i < frame; ++i) {
        const T u = x[f * frame * channels + io];
        int cf = 0;
        T acc = u * c[cf++];
        for (int j = idxN; j < m - 1; ++j) acc = acc + states[mem + j] * c[cf++];
        for (int j = 0; j < idxN; ++j) acc = acc + states[mem + j] * c[cf++];
        if (m >= 2 && --idxN < 0) idxN = m - 2;
        states[mem + idxN] = u;
        y.push_back(acc);
        ++io;
      }
    }
    circ = idxN;
  }
  return y;
}

template <typename T>
std::string hexLines(const std::vector<T> &v) {
  std::string s;
  char buf[64];
  for (T x : v) {
    std::snprintf(buf, sizeof buf, "%a\n", static_cast<double>(x));
    s += buf;
  }
  return s;
}

template <typename T>
void runFir(int taps) {
  const bool sgl = sizeof(T) == 4;
  const int frame = 4, channels = 2, frames = 3;
  ModelCodeUnit unit("firmodel");
  BlockCodeContext blk(unit, "fir1");
  const int id = sgl ? 1 : 0;
  blk.inputs = {{id, frame * channels}};
  blk.outputs = {{id, frame * channels}};
  blk.dworks = {{"FILT_STATES", id, int64_t(channels * taps)}, {"CIRCBUFFIDX", 6, 1}};
  std::vector<double> coeffs;
  std::vector<T> c;
  for (int i = 0; i < taps; ++i) {
    coeffs.push_back(static_cast<T>(0.3 / (i + 1) - 0.05 * i));
    c.push_back(static_cast<T>(coeffs.back()));
  }
  blk.params = {{"RTP1COEFF", id, int64_t(taps), false, coeffs}};
  ASSERT_TRUE(runBlockCodeGen(blk, [&] {
    FirDirectForm g(&blk, frame, channels, taps, sgl ? singleType() : doubleType());
    g.constructCode();
  })) << blk.error;
  std::vector<T> x;
  for (int i = 0; i < frame * channels * frames; ++i) x.push_back(static_cast<T>(std::sin(0.7 * i) * 3.1));
  std::ostringstream m;
  const char *TN = sgl ? "float" : "double";
  m << "int main(void) { static const " << TN << " x[] = {";
  for (T v : x) m << std::hexfloat << static_cast<double>(v) << ", ";
  m << "};\n  fir1_initialize();\n  for (int f = 0; f < " << frames << "; ++f) {\n"
    << "    memcpy(fir1_u0, x + f * " << frame * channels << ", sizeof fir1_u0);\n    fir1_output();\n"
    << "    for (int i = 0; i < " << frame * channels << "; ++i) printf(\"%a\\n\", (double)fir1_y0[i]);\n  }\n  return 0; }\n";
  auto run = cgtest::compileAndRun(unit.ctx(), m.str());
  EXPECT_RUNS(run);
  EXPECT_EQ(run.run.out, hexLines(firReference(x, c, frame, channels, frames))) << run.source;
}

TEST(CoreCtxGenerator, FirDirectFormMatchesTheKernelBitForBit) {
  runFir<double>(5);
  runFir<float>(5);
  runFir<double>(1);  // one tap: no wrap statements, state slot written and never read
}

// A library function shared by name: generated once, called by two blocks.
class DotGen : public DSPCG::LibGenerator {
 public:
  DotGen(DSPCG::ConstructionFacade &caller, Type t, int n) : LibGenerator(caller), t_(t), n_(n) {
    setInput(pointerType(t), "a", true);
    setInput(pointerType(t), "b", true);
    setOutput(t, "acc");
    setFcnName(getRegisteredUtilityName("cgDot_" + floatTypeSymbol(t) + mathModeString()));
  }
  void generate() override {
    ++generated;
    IdxRef i = localIdxVar(sint32T(), "i");
    NumRef acc = getOutputNumRef(0);
    append(acc = 0.0);
    beginCFor(i = int64_t(0), i < n_, ++i);
    append(acc += getInputNumRef(0)[i] * getInputNumRef(1)[i]);
    endCFor();
  }
  static inline int generated = 0;

 private:
  Type t_;
  int n_;
};

class DotBlock : public DSPCG::CoreCtx {
 public:
  explicit DotBlock(void *h) : CoreCtx(h, 3, 0) {}
  void config() override { hasOutputFcn(true); }
  void generateOutputFcn() override {
    DotGen gen(*this, doubleType(), 3);
    append(getOutputNumRef(0) = gen.callOutlineNumVal({addressOf(getInputNumRef(0)[int64_t(0)]), getParamNumRef(0)}));
  }
};

TEST(LibGenerator, FunctionIsGeneratedOnceAndSharedByName) {
  DotGen::generated = 0;
  ModelCodeUnit unit("m");
  BlockCodeContext a(unit, "blkA"), b(unit, "blkB");
  for (BlockCodeContext *blk : {&a, &b}) {
    blk->inputs = {{0, 3}};
    blk->outputs = {{0, 1}};
    blk->params = {{"W", 0, 3, false, {1.0, 2.0, blk == &a ? 3.0 : -3.0}}};
    ASSERT_TRUE(runBlockCodeGen(*blk, [&] {
      DotBlock g(blk);
      g.constructCode();
    })) << blk->error;
  }
  EXPECT_EQ(DotGen::generated, 1);
  auto run = cgtest::compileAndRun(unit.ctx(),
      "int main(void) { double u[3] = {0.5, 0.25, 2.0}; memcpy(blkA_u0, u, sizeof u); memcpy(blkB_u0, u, sizeof u);\n"
      "  blkA_output(); blkB_output(); printf(\"%g %g\", blkA_y0[0], blkB_y0[0]); return 0; }\n");
  EXPECT_RUNS(run);
  EXPECT_EQ(run.run.out, "7 -5");
  EXPECT_NE(run.source.find("cgDot_D_Flr_Wrp("), std::string::npos);
}

TEST(LibGenerator, SameCandidateNameWithAnotherSignatureGetsASuffix) {
  ModelCodeUnit unit("m");
  BlockCodeContext blk(unit, "b");
  blk.inputs = {{0, 3}};
  blk.outputs = {{0, 1}};
  DotBlock host(&blk);
  DotGen d(host, doubleType(), 3);
  EXPECT_EQ(d.fcnName(), "cgDot_D_Flr_Wrp");
  struct Other : DSPCG::LibGenerator {
    explicit Other(DSPCG::ConstructionFacade &c) : LibGenerator(c) {
      setInput(sint32T(), "n");
      setFcnName(getRegisteredUtilityName("cgDot_D_Flr_Wrp"));
    }
    void generate() override {}
  } other(host);
  EXPECT_EQ(other.fcnName(), "cgDot_D_Flr_Wrp_1");
  DotGen again(host, doubleType(), 3);
  EXPECT_EQ(again.fcnName(), "cgDot_D_Flr_Wrp");
}

// The older node interface: locals by data-type id, assignment node 1056, typed addition 1055,
// loop of kind 1087 and element assignment with conversion.
class OldRouteGen : public VELCG::VELCGCtx {
 public:
  explicit OldRouteGen(void *h) : VELCGCtx(h, 3, 1) {}
  void config() override { hasOutputFcn(true); }
  void output() override {
    Node *i = createLocal("i", 6, 1);
    Node *u = getInputRef(0);
    Node *y = getOutputVar(0);
    Node *acc = createLocal("acc", 6, 1);
    appendNode(VELCG::kAssign, {acc, getVelBlock()->CreateConst(0)});
    beginFor(i, getVelBlock()->CreateConst(4), VELCG::kForLoopKind);
    Node *sum = getVelBlock()->typedBinary(VELCG::kAdd, getIndexedVar(u, i), acc, Type(), getType(6), 3, 1);
    castAssign(y, i, sum);  // int8 output saturates
    plusEq(acc, getIndexedVar(u, i));
    endFor(i, 1);
  }
};

TEST(OlderRoute, NodeInterfaceBuildsLoopsAndTypedAssignments) {
  ModelCodeUnit unit("m");
  BlockCodeContext blk(unit, "old");
  blk.inputs = {{6, 4}};
  blk.outputs = {{2, 4}};
  ASSERT_TRUE(runBlockCodeGen(blk, [&] {
    OldRouteGen g(&blk);
    g.constructCode();
  })) << blk.error;
  auto run = cgtest::compileAndRun(unit.ctx(),
      "int main(void) { int32_t u[4] = {10, 50, 100, -400}; memcpy(old_u0, u, sizeof u); old_output();\n"
      "  for (int i = 0; i < 4; ++i) printf(\"%d \", old_y0[i]);\n  return 0; }\n");
  EXPECT_RUNS(run);
  EXPECT_EQ(run.run.out, "10 60 127 -128 ");  // running sums 10, 60, 160, -240 saturated to int8
}

TEST(TaskSections, StatementsGoToPerTaskFunctions) {
  struct Gen : DSPCG::CoreCtx {
    explicit Gen(void *h) : CoreCtx(h, 3, 0) {}
    void config() override { hasOutputFcn(true); }
    void generateOutputFcn() override {
      append(getOutputNumRef(0) = 1.0);
      startCodeForTID(1);
      append(getOutputNumRef(1) = 2.0);
      endCodeForTID(1);
      beginIf(isSpecialSampleHitIdxVal(0, 1));
      append(getOutputNumRef(0) = 3.0);
      endIf();
    }
  };
  ModelCodeUnit unit("m");
  BlockCodeContext blk(unit, "t");
  blk.outputs = {{0, 1}, {0, 1}};
  ASSERT_TRUE(runBlockCodeGen(blk, [&] {
    Gen g(&blk);
    g.constructCode();
  })) << blk.error;
  ASSERT_NE(blk.function("output_tid1"), nullptr);
  auto run = cgtest::compileAndRun(unit.ctx(),
      "static int hit(int a, int b) { return a == 0 && b == 1; }\n"
      "int main(void) { t_output(); printf(\"%g %g \", t_y0[0], t_y1[0]); t_output_tid1(); printf(\"%g \", t_y1[0]);\n"
      "  cg_rt_special_hit = hit; t_output(); printf(\"%g\", t_y0[0]); return 0; }\n");
  EXPECT_RUNS(run);
  EXPECT_EQ(run.run.out, "1 0 2 3");
}

TEST(BlockContext, IdentifiersFromBlockPaths) {
  EXPECT_EQ(identifierFor("model/Digital Filter"), "model_Digital_Filter");
  EXPECT_EQ(identifierFor("2nd"), "b_2nd");
  EXPECT_EQ(identifierFor("int"), "b_int");
  EXPECT_EQ(identifierFor(""), "b_");
  EXPECT_EQ(identifierFor("a\xc3\xa9\"b"), "a___b");
  ModelCodeUnit unit("m");
  EXPECT_THROW(BlockCodeContext(unit, "has space"), CodeGenError);
}

TEST(Failures, AFailedGeneratorLeavesNoFunctionsAndReportsWhy) {
  struct Unclosed : DSPCG::CoreCtx {
    explicit Unclosed(void *h) : CoreCtx(h, 3, 0) {}
    void config() override { hasOutputFcn(true); }
    void generateOutputFcn() override {
      DSPCG::IdxRef i = localIdxVar(sint32T(), "i");
      beginCFor(i = int64_t(0), i < 3, ++i);
    }
  };
  struct Knobs : DSPCG::CoreCtx {
    explicit Knobs(void *h) : CoreCtx(h, 3, 0) {
      declareKnob("CustomAccumulatorDataType");
      declareKnob("CustomAccumulatorDataType");
    }
    void config() override {}
  };
  ModelCodeUnit unit("m");
  BlockCodeContext blk(unit, "bad");
  blk.outputs = {{0, 1}};
  EXPECT_FALSE(runBlockCodeGen(blk, [&] {
    Unclosed g(&blk);
    g.constructCode();
  }));
  EXPECT_NE(blk.error.find("left open"), std::string::npos) << blk.error;
  EXPECT_EQ(blk.functions().size(), 0u);
  EXPECT_EQ(unit.ctx().findFunction("bad_output"), nullptr);
  EXPECT_FALSE(runBlockCodeGen(blk, [&] { Knobs g(&blk); }));
  EXPECT_NE(blk.error.find("In declareKnob: knob already declared"), std::string::npos) << blk.error;
  EXPECT_THROW(VELCG::VELCGCtx *p = new Unclosed(nullptr); delete p, CodeGenError);
}

}  // namespace

#include <qy.h>
#include <zeb.h>

#include "cg/host_functions.h"

namespace {

TEST(HostFunctions, UpdateBuildInfoRecordsItsArgumentsAndAnswersZero) {
  CG::clearUpdateBuildInfoCalls();
  ModelCodeUnit unit("bi");
  BlockCodeContext blk(unit, "b");
  struct Gen : DSPCG::CoreCtx {
    explicit Gen(void *h) : CoreCtx(h, 3, 0) {}
    void config() override {}
  } g(&blk);
  qyArray *args[3] = {qyCreateString(g.getVelBlock()->getVELContext()->text().c_str()), qyCreateString("libvkdsp_halidesim"),
                      qyCreateString("iHalideFIRDecimator")};
  qyArray *res[1] = {nullptr};
  ASSERT_EQ(zebCallOrvane(1, res, 3, args, "dsp.enhancedsim.UpdateBuildInfo"), 0);
  ASSERT_NE(res[0], nullptr);
  EXPECT_EQ(qyGetScalar(res[0]), 0.0);
  auto calls = CG::updateBuildInfoCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].context, "tessaryn-cg:bi");
  EXPECT_EQ(calls[0].header, "iHalideFIRDecimator");
  qyDestroyArray(res[0]);
  qyArray *bad[1] = {qyCreateDoubleScalar(1)};
  EXPECT_NE(zebCallOrvane(1, res, 1, bad, "dsp.enhancedsim.UpdateBuildInfo"), 0);
  for (qyArray *a : args) qyDestroyArray(a);
  qyDestroyArray(bad[0]);
}

}  // namespace

#include <cmath>

namespace {

// Facade expressions and control flow: inclusive loops (also empty), do-while, selections, logical
// shifts, floor into int32 and intrinsics in single and double.
TEST(Facade, ExpressionsAndLoopsMatchTheirCDefinitions) {
  struct Gen : DSPCG::CoreCtx {
    explicit Gen(void *h) : CoreCtx(h, 3, 0) {}
    void config() override { hasOutputFcn(true); }
    void generateOutputFcn() override {
      using namespace DSPCG;
      NumRef y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
      NumRef x = getInputNumRef(0);
      IdxRef n = localIdxVar(sint32T(), "n", 0);  // an integer literal initial value
      IdxRef j = localIdxVar(sint32T(), "j");
      beginMFor(j, idxConst(2), idxConst(5));  // 2..5 inclusive
      append(n += j);
      endMFor();
      beginMFor(j, idxConst(5), idxConst(2));  // empty
      append(n += int64_t(100));
      endMFor();
      append(y[int64_t(0)] = n);                                   // 14
      IdxRef m = localIdxVar(uint32T(), "m", 0.0);
      beginDoWhile();
      append(m += int64_t(7));
      endDoWhile(m < int64_t(20));
      append(y[int64_t(1)] = m);                                   // 21
      append(y[int64_t(2)] = logicalCondition(x > 0.0, x, -x));   // |x|
      IdxRef big = localIdxVar(uint32T(), "big", 4294967295.0);
      append(y[int64_t(3)] = shiftRightLogic(big, 28));           // 15
      append(y[int64_t(4)] = floor(x));                            // floor into int32
      append(y[int64_t(5)] = callNumVal(IntrinsicFcn::lookup(irCtx(), Intrinsic::Cos, doubleT()), {x}));
      NumRef s = localNumVar(singleT(), "s", x);
      append(y[int64_t(6)] = callNumVal(IntrinsicFcn::lookup(irCtx(), Intrinsic::Sqrt, singleT()), {s * s + 1.0}));
      append(y[int64_t(7)] = callNumVal(IntrinsicFcn::lookup(irCtx(), Intrinsic::Rem, doubleT()), {x, numConst(0.75, doubleT())}));
      append(y[int64_t(8)] = callIdxVal(IntrinsicFcn::lookup(irCtx(), Intrinsic::IsNan, doubleT()), x / 0.0 - x / 0.0));
      IdxRef k = localIdxVar(sint32T(), "k");
      IdxRef cnt = localIdxVar(sint32T(), "cnt", 0.0);
      beginCFor(k = int64_t(9), k >= int64_t(0), k -= int64_t(3));  // 9, 6, 3, 0
      append(cnt = cnt * int64_t(10) + k);
      endCFor();
      append(y[int64_t(9)] = cnt);                                 // 9630
    }
  };
  ModelCodeUnit unit("f");
  BlockCodeContext blk(unit, "f");
  blk.inputs = {{0, 1}};
  blk.outputs = {{0, 10}};
  ASSERT_TRUE(runBlockCodeGen(blk, [&] { Gen g(&blk); g.constructCode(); })) << blk.error;
  auto run = cgtest::compileAndRun(unit.ctx(),
      "int main(void) { f_u0[0] = -2.375; f_output(); for (int i = 0; i < 10; ++i) printf(\"%a \", f_y0[i]);\n  return 0; }\n");
  EXPECT_RUNS(run);
  const double x = -2.375;
  const float s = static_cast<float>(x);
  const double expect[10] = {14, 21, 2.375, 15, -3, std::cos(x), std::sqrt(s * s + 1.0f), std::fmod(x, 0.75), 1, 9630};
  std::string e;
  char buf[64];
  for (double v : expect) {
    std::snprintf(buf, sizeof buf, "%a ", v);
    e += buf;
  }
  EXPECT_EQ(run.run.out, e);
}

}  // namespace
