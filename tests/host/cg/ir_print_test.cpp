// The IR core and the printer: built directly with the builder, printed, compiled and run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <zeb.h>

#include "cg/builder.h"
#include "cg/errors.h"
#include "cg_test_support.h"

using namespace CG;
using namespace CG::TypeFactory;

namespace {

struct Fixture : ::testing::Test {
  Ctx ctx;
  Function *fn = nullptr;
  std::unique_ptr<Builder> b;

  void open(const std::string &name, Type ret = voidType()) {
    fn = ctx.newFunction(name, ret);
    b = std::make_unique<Builder>(&ctx, fn, 3, 0);
  }
  Var *param(const std::string &name, Type t) {
    Var *v = ctx.newVar(name, t, VarKind::Param, fn);
    fn->params.push_back(v);
    return v;
  }
  Node *c32(int64_t v) { return b->intConst(v); }
  Node *r(Var *v) { return b->ref(v); }
};

TEST_F(Fixture, LoopsCountUpDownAndWithSteps) {
  // sum over k = 0..9 step 3, then down from 5 to 0, then a while and a do-while.
  open("loops", targetIntType());
  Var *acc = b->declareLocal("acc", targetIntType(), c32(0));
  Var *k = b->declareLocal("k", targetIntType(), nullptr);
  b->beginFor(b->assignStmt(r(k), c32(0)), b->binary(Op::Lt, r(k), c32(10)),
              b->assignStmt(r(k), b->binary(Op::Add, r(k), c32(3))));
  b->append(b->assignStmt(r(acc), b->binary(Op::Add, r(acc), r(k))));  // 0+3+6+9 = 18
  b->endFor();
  b->beginFor(b->assignStmt(r(k), c32(5)), b->binary(Op::Ge, r(k), c32(0)),
              b->assignStmt(r(k), b->binary(Op::Sub, r(k), c32(1))));
  b->append(b->assignStmt(r(acc), b->binary(Op::Mul, r(acc), c32(2))));  // 18 * 64 = 1152
  b->endFor();
  b->beginWhile(b->binary(Op::Gt, r(acc), c32(1000)));
  b->append(b->assignStmt(r(acc), b->binary(Op::Sub, r(acc), c32(100))));  // 952
  b->endWhile();
  b->beginDoWhile();
  b->append(b->assignStmt(r(acc), b->binary(Op::Add, r(acc), c32(1))));  // runs once: 953
  b->endDoWhile(b->boolConst(false));
  b->append(b->returnStmt(r(acc)));
  auto out = cgtest::compileAndRun(ctx, "int main(void) { printf(\"%d\\n\", (int)loops()); return 0; }\n");
  EXPECT_RUNS(out);
  EXPECT_EQ(out.run.out, "953\n");
}

TEST_F(Fixture, ConditionalsChooseTheRightBranch) {
  open("classify", targetIntType());
  Var *x = param("x", targetIntType());
  Var *res = b->declareLocal("res", targetIntType(), nullptr);
  b->beginIf(b->binary(Op::Lt, r(x), c32(0)));
  b->append(b->assignStmt(r(res), c32(-1)));
  b->beginElseIf(b->binary(Op::Eq, r(x), c32(0)));
  b->append(b->assignStmt(r(res), c32(0)));
  b->beginElseIf(b->binary(Op::LAnd, b->binary(Op::Gt, r(x), c32(0)), b->binary(Op::Lt, r(x), c32(10))));
  b->append(b->assignStmt(r(res), c32(1)));
  b->beginElse();
  b->beginIf(b->binary(Op::Eq, b->binary(Op::Mod, r(x), c32(2)), c32(0)));
  b->append(b->assignStmt(r(res), c32(2)));
  b->beginElse();
  b->append(b->assignStmt(r(res), c32(3)));
  b->endIf();
  b->endIf();
  b->append(b->returnStmt(r(res)));
  auto out = cgtest::compileAndRun(ctx,
      "int main(void) { int v[] = {-5, 0, 4, 12, 13}; for (int i = 0; i < 5; ++i) printf(\"%d \", (int)classify(v[i])); return 0; }\n");
  EXPECT_RUNS(out);
  EXPECT_EQ(out.run.out, "-1 0 1 2 3 ");
}

TEST_F(Fixture, IntegerCornersAreDefined) {
  // Wrapping and saturating sums, division by zero and of the most negative value, shifts of
  // negative values and by large counts: fixed results where C leaves them undefined.
  open("corners");
  Var *out = param("out", pointerType(targetIntType()));
  Type s32 = targetIntType(), u32 = intType(32, false), s8 = intType(8, true);
  int slot = 0;
  auto put = [&](Node *v) {
    b->append(b->assignStmt(b->element(r(out), c32(slot++)), b->convert(v, s32, 0, 0)));
  };
  Var *big = b->declareLocal("big", s32, c32(INT32_MAX));
  Var *neg = b->declareLocal("neg", s32, c32(INT32_MIN));
  Var *sm = b->declareLocal("sm", s8, b->intConst(100, s8));
  put(b->binary(Op::Add, r(big), c32(1)));                  // wraps to INT32_MIN
  b->setOverflowMode(1);
  put(b->binary(Op::Add, r(big), c32(1)));                  // saturates to INT32_MAX
  put(b->binary(Op::Add, r(sm), r(sm), s8));                // 200 saturates to 127 in int8
  b->setOverflowMode(0);
  put(b->binary(Op::Add, r(sm), r(sm), s8));                // 200 wraps to -56 in int8
  put(b->binary(Op::Div, r(neg), c32(-1)));                 // wraps: INT32_MIN
  put(b->binary(Op::Div, c32(7), c32(0)));                  // largest value
  put(b->binary(Op::Div, c32(-7), c32(0)));                 // smallest value
  put(b->binary(Op::Div, c32(-7), c32(2)));                 // truncates: -3
  put(b->binary(Op::Mod, c32(-7), c32(2)));                 // -1
  put(b->binary(Op::Mod, c32(-7), c32(0)));                 // -7
  put(b->binary(Op::ShrArith, c32(-7), c32(1)));            // -4
  put(b->binary(Op::ShrArith, c32(-7), c32(40)));           // -1
  put(b->binary(Op::ShrLogic, c32(-8), c32(28)));           // 15
  put(b->binary(Op::Shl, c32(-1), c32(31)));                // INT32_MIN
  put(b->binary(Op::Shl, c32(1), c32(32)));                 // 0
  put(b->binary(Op::BitXor, c32(0x0F0F), c32(0x00FF)));     // 0x0FF0
  put(b->unary(Op::Neg, r(neg)));                           // wraps: INT32_MIN
  put(b->convert(b->binary(Op::Sub, b->intConst(0, u32), b->intConst(1, u32)), s32, 0, 1));  // u32 wrap: UINT32_MAX then saturate
  put(b->cast(b->constant(1e10, doubleType()), s32));       // cast saturates
  put(b->cast(b->constant(-2.7, doubleType()), s32));       // cast truncates: -2
  const std::string mainText =
      "int main(void) { int32_t o[32]; corners(o); for (int i = 0; i < 20; ++i) printf(\"%ld \", (long)o[i]); return 0; }\n";
  const std::string expect =
      "-2147483648 2147483647 127 -56 -2147483648 2147483647 -2147483648 -3 -1 -7 -4 -1 15 "
      "-2147483648 0 4080 -2147483648 2147483647 2147483647 -2 ";
  auto run = cgtest::compileAndRun(ctx, mainText);
  EXPECT_RUNS(run);
  EXPECT_EQ(run.run.out, expect);
  // The same program under the undefined-behaviour sanitizer, at -O0 so nothing is folded away.
  CompileOptions ub;
  ub.optimisation = "-O0";
  ub.extraFlags = {"-fsanitize=undefined", "-fno-sanitize-recover=all"};
  auto checked = cgtest::compileAndRun(ctx, mainText, {}, ub);
  EXPECT_RUNS(checked);
  EXPECT_EQ(checked.run.out, expect);
}

// Complex arithmetic of the IR against the same formulas evaluated here, bit for bit.
TEST_F(Fixture, ComplexArithmeticMatchesTheFormulasBitForBit) {
  for (Type base : {doubleType(), singleType()}) {
    Ctx unit;
    Function *f = unit.newFunction("cplx", voidType());
    Builder bb(&unit, f, 3, 0);
    Type ct = complexType(base);
    Var *a = unit.newVar("a", ct, VarKind::Param, f);
    Var *x = unit.newVar("x", ct, VarKind::Param, f);
    Var *g = unit.newVar("g", base, VarKind::Param, f);
    Var *out = unit.newVar("out", pointerType(ct), VarKind::Param, f);
    f->params = {a, x, g, out};
    auto put = [&](int i, Node *v) { bb.append(bb.assignStmt(bb.element(bb.ref(out), bb.intConst(i)), v)); };
    put(0, bb.binary(Op::Mul, bb.ref(a), bb.ref(x)));
    put(1, bb.binary(Op::Mul, bb.ref(a), bb.ref(g)));
    put(2, bb.divide(bb.ref(a), bb.ref(x), ct));
    put(3, bb.binary(Op::Sub, bb.ref(a), bb.conj(bb.ref(x))));
    put(4, bb.makeComplex(bb.normSq(bb.ref(x)), bb.unary(Op::Neg, bb.ref(g))));
    put(5, bb.divide(bb.ref(a), bb.ref(g), ct));
    const bool sgl = base.isSingle();
    const char *T = sgl ? "float" : "double";
    const char *CT = sgl ? "cg_creal32_T" : "cg_creal_T";
    std::ostringstream m;
    m << "int main(void) { " << CT << " a = {1.1, -2.3}, x = {0.7, 3.9}, o[6]; " << T << " g = 0.37;\n"
      << "  cplx(a, x, g, o);\n"
      << "  for (int i = 0; i < 6; ++i) printf(\"%a %a\\n\", (double)o[i].re, (double)o[i].im);\n"
      << "  return 0; }\n";
    auto run = cgtest::compileAndRun(unit, m.str());
    EXPECT_RUNS(run);
    auto expect = [&](auto zero) {
      using F = decltype(zero);
      const F ar = F(1.1), ai = F(-2.3), xr = F(0.7), xi = F(3.9), gg = F(0.37);
      const F n = xr * xr + xi * xi;
      F v[6][2] = {{ar * xr - ai * xi, ar * xi + ai * xr},
                   {ar * gg, ai * gg},
                   {(ar * xr - ai * -xi) / n, (ar * -xi + ai * xr) / n},
                   {ar - xr, ai - -xi},
                   {n, -gg},
                   {ar / gg, ai / gg}};
      std::string s;
      char buf[128];
      for (auto &p : v) {
        std::snprintf(buf, sizeof buf, "%a %a\n", double(p[0]), double(p[1]));
        s += buf;
      }
      return s;
    };
    EXPECT_EQ(run.run.out, sgl ? expect(0.0f) : expect(0.0)) << base.describe();
  }
}

TEST_F(Fixture, FloatConstantsRoundTripExactly) {
  const double values[] = {0.1, -0.0, 1.0 / 3.0, 1e-310, 1.7976931348623157e308, NAN, -INFINITY, 3.0};
  open("consts");
  Var *out = param("out", pointerType(doubleType()));
  Var *outS = param("outS", pointerType(singleType()));
  int i = 0;
  for (double v : values) {
    b->append(b->assignStmt(b->element(r(out), c32(i)), b->constant(v, doubleType())));
    b->append(b->assignStmt(b->element(r(outS), c32(i)), b->constant(v, singleType())));
    ++i;
  }
  auto run = cgtest::compileAndRun(ctx,
      "int main(void) { double o[8]; float s[8]; consts(o, s); fwrite(o, sizeof o, 1, stdout); fwrite(s, sizeof s, 1, stdout); return 0; }\n");
  EXPECT_RUNS(run);
  ASSERT_EQ(run.run.out.size(), 8 * 8 + 8 * 4);
  for (int k = 0; k < 8; ++k) {
    double d;
    float f;
    std::memcpy(&d, run.run.out.data() + 8 * k, 8);
    std::memcpy(&f, run.run.out.data() + 64 + 4 * k, 4);
    const float fv = static_cast<float>(values[k]);
    EXPECT_EQ(std::memcmp(&d, &values[k], 8), 0) << k;
    EXPECT_EQ(std::memcmp(&f, &fv, 4), 0) << k;
  }
}

TEST_F(Fixture, NonFiniteInitialValuesKeepTheirBits) {
  uint64_t bits[5] = {0xFFF8000000000000ull, 0x7FF8000000000123ull, 0x7FF0000000000000ull, 0xFFF0000000000000ull,
                      0x7FF4000000000001ull};
  std::vector<double> v(5);
  std::memcpy(v.data(), bits, sizeof bits);
  Var *g = ctx.newGlobal("table", matrixType(doubleType(), 5), 5);
  g->arrayInit = v;
  Var *gs = ctx.newGlobal("tableS", matrixType(singleType(), 2), 2);
  gs->arrayInit = {v[0], v[2]};
  auto run = cgtest::compileAndRun(ctx, "int main(void) { fwrite(table, sizeof table, 1, stdout); fwrite(tableS, sizeof tableS, 1, stdout); return 0; }\n");
  EXPECT_RUNS(run);
  ASSERT_EQ(run.run.out.size(), sizeof bits + 8);
  EXPECT_EQ(std::memcmp(run.run.out.data(), bits, sizeof bits), 0);
  const float fs[2] = {static_cast<float>(v[0]), static_cast<float>(v[2])};
  EXPECT_EQ(std::memcmp(run.run.out.data() + sizeof bits, fs, 8), 0);
}

TEST_F(Fixture, RepeatedLocalNamesStayDistinct) {
  // An inner declaration of "idx" must not hide the outer one that the inner block reads.
  open("names", targetIntType());
  Var *outer = b->declareLocal("idx", targetIntType(), c32(5));
  Var *k = b->declareLocal("k", targetIntType(), nullptr);
  Var *sum = b->declareLocal("sum", targetIntType(), c32(0));
  b->beginFor(b->assignStmt(r(k), c32(0)), b->binary(Op::Lt, r(k), c32(3)),
              b->assignStmt(r(k), b->binary(Op::Add, r(k), c32(1))));
  // Declared in the loop body with an initial value: re-initialised on every pass.
  Var *inner = b->declareLocal("idx", targetIntType(), b->binary(Op::Add, r(outer), r(k)));
  b->append(b->assignStmt(r(inner), b->binary(Op::Add, r(inner), c32(100))));
  b->append(b->assignStmt(r(sum), b->binary(Op::Add, r(sum), r(inner))));
  b->endFor();
  Var *unused = b->declareLocal("UnusedVar1", targetIntType(), nullptr);
  Var *unused2 = b->declareLocal("UnusedVar1", targetIntType(), nullptr);
  (void)unused;
  (void)unused2;
  b->append(b->returnStmt(b->binary(Op::Add, r(sum), r(outer))));
  auto run = cgtest::compileAndRun(ctx, "int main(void) { printf(\"%d\", (int)names()); return 0; }\n");
  EXPECT_RUNS(run);
  EXPECT_EQ(run.run.out, "323");  // (105 + 106 + 107) + 5
  EXPECT_NE(run.source.find("idx_1"), std::string::npos);
  EXPECT_NE(run.source.find("UnusedVar1_1"), std::string::npos);
}

TEST_F(Fixture, StringsAndCommentsAreEscaped) {
  open("texts");
  Function *puts_ = ctx.newExternFunction("puts", targetIntType(), {pointerType(charType(), true)});
  b->append(b->commentStmt("closing */ inside a comment /* and an opening\nsecond line  "));
  b->setSource("dir/file*/x.cpp", 12);
  b->append(b->commentStmt("tagged"));
  b->append(b->exprStmt(b->call(puts_, {b->stringConst("q\"b\\s\tn\x01?\?/end")})));
  PrintOptions tags;
  tags.sourceTags = true;
  auto run = cgtest::compileAndRun(ctx, "int main(void) { texts(); return 0; }\n", tags);
  EXPECT_RUNS(run);
  EXPECT_EQ(run.run.out, "q\"b\\s\tn\x01?\?/end\n");
}

TEST_F(Fixture, WholeVectorAssignmentBroadcastsAScalar) {
  Var *g = ctx.newGlobal("state", matrixType(doubleType(), 4), 4);
  Var *ic = ctx.newGlobal("ic", matrixType(doubleType(), 4), 4);
  ic->arrayInit = {1.5, 2.5, 3.5, 4.5};
  open("init");
  b->append(b->assignStmt(r(g), b->constant(7.0, doubleType())));
  b->append(b->assignStmt(b->element(r(g), c32(0)), b->binary(Op::Add, b->element(r(g), c32(0)), c32(1))));
  open("copy");
  b->append(b->assignStmt(r(g), r(ic)));
  auto run = cgtest::compileAndRun(ctx,
      "int main(void) { init(); printf(\"%g %g \", state[0], state[3]); copy(); printf(\"%g %g\", state[0], state[3]); return 0; }\n");
  EXPECT_RUNS(run);
  EXPECT_EQ(run.run.out, "8 7 1.5 4.5");
}

TEST_F(Fixture, RefusesWhatCannotBePrinted) {
  open("bad");
  EXPECT_THROW(b->assignStmt(b->intConst(1), c32(2)), CodeGenError);            // no storage
  EXPECT_THROW(b->constant(0.3, fixptType(true, 16, 4)), CodeGenError);          // not exact
  EXPECT_THROW(fixptType(true, 0, 0), CodeGenError);
  // Wider than the generated code's widest word: a refusal of the model, with its message id.
  try {
    fixptType(true, 129, 0);
    ADD_FAILURE() << "a 129-bit word was accepted";
  } catch (const zeb::HostError &e) {
    EXPECT_EQ(e.id(), "dsphost:cg:wordLengthBeyond128");
    EXPECT_EQ(e.args(), std::vector<std::string>{"129"});
  }
  EXPECT_THROW(b->endFor(), CodeGenError);
  EXPECT_THROW(ctx.newFunction("2bad", voidType()), CodeGenError);
  EXPECT_THROW(ctx.newFunction("bad", voidType()), CodeGenError);               // taken
  Var *x = b->declareLocal("x", intType(64, true), nullptr);
  b->append(b->assignStmt(r(x), b->binary(Op::Add, r(x), r(x))));
  EXPECT_THROW(printC(ctx), CodeGenError);  // 64-bit integer arithmetic is not printed
}

}  // namespace

namespace {

// The printed text of a small function, as a golden text.
TEST(PrinterGolden, SmallFunction) {
  Ctx ctx;
  Function *f = ctx.newFunction("scale", voidType());
  Var *y = ctx.newVar("y", pointerType(singleType()), VarKind::Param, f);
  Var *n = ctx.newVar("n", targetIntType(), VarKind::Param, f);
  f->params = {y, n};
  Builder b(&ctx, f, 3, 0);
  Var *i = b.declareLocal("i", targetIntType(), nullptr);
  b.append(b.commentStmt("halve every element"));
  b.beginFor(b.assignStmt(b.ref(i), b.intConst(0)), b.binary(Op::Lt, b.ref(i), b.ref(n)),
             b.assignStmt(b.ref(i), b.binary(Op::Add, b.ref(i), b.intConst(1))));
  b.append(b.assignStmt(b.element(b.ref(y), b.ref(i)), b.binary(Op::Mul, b.element(b.ref(y), b.ref(i)), b.constant(0.5, singleType()))));
  b.endFor();
  const std::string text = printC(ctx);
  const std::string expected =
      "void scale(float *y, int32_t n)\n"
      "{\n"
      "  int32_t i;\n"
      "  /* halve every element */\n"
      "  for (i = 0; i < n; i++) {\n"
      "    y[i] *= 0x1p-1F;\n"
      "  }\n"
      "}\n";
  ASSERT_NE(text.find(expected), std::string::npos) << text.substr(text.find("void scale(float *y"));
}

}  // namespace
