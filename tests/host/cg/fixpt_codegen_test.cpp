// Fixed-point operations in generated code are those of the shared run-time header: generated
// programs are compared with the header's functions called here, and with hand-computed values.
#include <gtest/gtest.h>

#include <sstream>

#include "cg/dspcg.h"
#include "cg/errors.h"
#include "cg_test_support.h"
#include "fixpt_core.h"

using namespace CG;
using namespace CG::TypeFactory;

namespace {

TEST(FixptCodegen, ConversionsFollowEachRoundingAndOverflowMode) {
  // 2.71875 * 16 = 43.5 (a tie) and -2.71875 * 16 = -43.5 into s8n4; 9.0 overflows s8n4.
  const double values[] = {2.71875, -2.71875, 0.7, 9.0, -9.0};
  Ctx ctx;
  Function *f = ctx.newFunction("conv", voidType());
  Var *out = ctx.newVar("out", pointerType(intType(32, true)), VarKind::Param, f);
  f->params = {out};
  Builder b(&ctx, f, 3, 0);
  Type s8n4 = fixptType(true, 8, 4);
  int slot = 0;
  for (int ovf = 0; ovf < 2; ++ovf)
    for (int rnd = 0; rnd < 7; ++rnd)
      for (double v : values) {
        Var *x = b.declareLocal("x", s8n4, nullptr);
        b.append(b.assignStmt(b.ref(x), b.constant(v, doubleType()), rnd, ovf));
        b.append(b.assignStmt(b.element(b.ref(out), b.intConst(slot++)), b.reinterpret(b.ref(x), intType(8, true))));
      }
  std::ostringstream m;
  m << "int main(void) { int32_t o[" << slot << "]; conv(o); for (int i = 0; i < " << slot
    << "; ++i) printf(\"%d \", (int)o[i]);\n  return 0; }\n";
  auto run = cgtest::compileAndRun(ctx, m.str());
  EXPECT_RUNS(run);
  std::string expect;
  for (int ovf = 0; ovf < 2; ++ovf)
    for (int rnd = 0; rnd < 7; ++rnd)
      for (double v : values)
        expect += std::to_string(static_cast<int>(fxp_from_double(v, fxp_make_type(8, 4, 1), rnd, ovf, nullptr))) + " ";
  EXPECT_EQ(run.run.out, expect);
  // Hand-checked corners: the tie 43.5 under floor, nearest (ties up), round (ties away) and
  // convergent (ties to even); saturation and wrap of 9.0 (144 stored).
  auto at = [&](int ovf, int rnd, int k) {
    std::istringstream in(run.run.out);
    int v = 0;
    for (int i = 0; i <= (ovf * 7 + rnd) * 5 + k; ++i) in >> v;
    return v;
  };
  EXPECT_EQ(at(0, 3, 0), 43);
  EXPECT_EQ(at(0, 1, 1), -43);
  EXPECT_EQ(at(0, 5, 1), -44);
  EXPECT_EQ(at(0, 6, 0), 44);
  EXPECT_EQ(at(1, 3, 3), 127);
  EXPECT_EQ(at(0, 3, 3), 144 - 256);
}

// y = sum of x[i] * c[i] with a 32-bit product and a 40-bit accumulator, output s16n15.
class FixptDot : public DSPCG::CoreCtx {
 public:
  FixptDot(void *h, int rnd, int ovf) : CoreCtx(h, rnd, ovf) {}
  void config() override { hasOutputFcn(true); }
  void generateOutputFcn() override {
    Type acc = fixptType(true, 40, 30), prod = fixptType(true, 32, 30);
    setDefaultProdType(prod);
    setDefaultAccumType(acc);
    DSPCG::NumRef x = getInputNumRef(0), c = getParamNumRef(0), y = getOutputNumRef(0);
    DSPCG::NumRef a = localNumVar(acc, "acc", 0.0);
    DSPCG::IdxRef i = localIdxVar(sint32T(), "i");
    beginCFor(i = int64_t(0), i < 4, ++i);
    append(a += x[i] * c[i]);
    endCFor();
    append(y = a);
  }
};

TEST(FixptCodegen, FixedPointDotProductEqualsTheRunTimeArithmetic) {
  Type s16n15 = fixptType(true, 16, 15);
  for (int ovf = 0; ovf < 2; ++ovf) {
    for (int rnd : {0, 1, 3, 6}) {
      ModelCodeUnit unit("m");
      unit.fixptTypeOfId = [&](int id) { return id == 100 ? s16n15 : Type(); };
      BlockCodeContext blk(unit, "fx");
      blk.inputs = {{100, 4}};
      blk.outputs = {{100, 1}};
      const std::vector<int> cs = {32767, -32768, 12345, 30000};
      std::vector<double> cinit;
      for (int v : cs) cinit.push_back(v / 32768.0);
      blk.params = {{"COEFFS", 100, 4, false, cinit}};
      ASSERT_TRUE(runBlockCodeGen(blk, [&] {
        FixptDot g(&blk, rnd, ovf);
        g.constructCode();
      })) << blk.error;
      const std::vector<int> xs = {32767, 32767, -20000, 31000};
      std::ostringstream m;
      m << "int main(void) { int16_t x[4] = {" << xs[0] << ", " << xs[1] << ", " << xs[2] << ", " << xs[3]
        << "}; memcpy(fx_u0, x, sizeof x); fx_output(); printf(\"%d\", (int)fx_y0[0]);\n  return 0; }\n";
      auto run = cgtest::compileAndRun(unit.ctx(), m.str());
      EXPECT_RUNS(run);
      // The same operations through the run-time header, in the generator's order.
      fxp_type t16 = fxp_make_type(16, 15, 1), tp = fxp_make_type(32, 30, 1), ta = fxp_make_type(40, 30, 1);
      fxp_s128 acc = 0;
      for (int i = 0; i < 4; ++i) {
        fxp_s128 p = fxp_mul(xs[i], t16, cs[i], t16, tp, rnd, ovf, nullptr);
        acc = fxp_add(acc, ta, fxp_convert(p, tp, ta, rnd, ovf, nullptr), ta, ta, rnd, ovf, nullptr);
      }
      const int expect = static_cast<int>(fxp_convert(acc, ta, t16, rnd, ovf, nullptr));
      EXPECT_EQ(run.run.out, std::to_string(expect)) << "rounding " << rnd << " overflow " << ovf;
    }
  }
}

TEST(FixptCodegen, ComplexFixedPointProductUsesProductAndAccumulatorTypes) {
  Type s8n6 = fixptType(true, 8, 6), p = fixptType(true, 16, 12), a = fixptType(true, 17, 12);
  Ctx ctx;
  Function *f = ctx.newFunction("cm", voidType());
  Type ct = complexType(s8n6);
  Var *x = ctx.newVar("x", ct, VarKind::Param, f);
  Var *y = ctx.newVar("y", ct, VarKind::Param, f);
  Var *out = ctx.newVar("out", pointerType(complexType(a)), VarKind::Param, f);
  f->params = {x, y, out};
  Builder b(&ctx, f, 1, 1);
  b.append(b.assignStmt(b.deref(b.ref(out)), b.multiply(b.ref(x), b.ref(y), p, a)));
  auto run = cgtest::compileAndRun(ctx,
      "int main(void) { cg_cfx_int8_t x = {-128, 77}, y = {-128, -100}; cg_cfx_int32_t o; cm(x, y, &o);\n"
      "  printf(\"%d %d\", (int)o.re, (int)o.im);\n  return 0; }\n");
  EXPECT_RUNS(run);
  fxp_s128 re, im;
  fxp_cmul(-128, 77, fxp_make_type(8, 6, 1), -128, -100, fxp_make_type(8, 6, 1), fxp_make_type(16, 12, 1),
           fxp_make_type(17, 12, 1), 1, 1, &re, &im, nullptr, nullptr);
  EXPECT_EQ(run.run.out, std::to_string(int(re)) + " " + std::to_string(int(im)));
}

// Division (also by zero), negation of the most negative value and comparisons by real-world
// value, against the run-time header.
TEST(FixptCodegen, DivisionNegationAndComparisons) {
  Type a = fixptType(true, 16, 8), q = fixptType(true, 16, 10), u = fixptType(false, 8, 2);
  Ctx ctx;
  Function *f = ctx.newFunction("ops", voidType());
  Var *x = ctx.newVar("x", a, VarKind::Param, f);
  Var *y = ctx.newVar("y", a, VarKind::Param, f);
  Var *w = ctx.newVar("w", u, VarKind::Param, f);
  Var *out = ctx.newVar("out", pointerType(intType(32, true)), VarKind::Param, f);
  f->params = {x, y, w, out};
  Builder b(&ctx, f, 6, 1);
  int slot = 0;
  auto put = [&](Node *v) { b.append(b.assignStmt(b.element(b.ref(out), b.intConst(slot++)), v)); };
  put(b.reinterpret(b.divide(b.ref(x), b.ref(y), q), intType(16, true)));
  put(b.reinterpret(b.unary(Op::Neg, b.ref(x)), intType(16, true)));
  put(b.convert(b.binary(Op::Lt, b.ref(x), b.ref(w)), targetIntType()));
  put(b.convert(b.binary(Op::Eq, b.ref(y), b.ref(w)), targetIntType()));
  auto run = cgtest::compileAndRun(ctx,
      "int main(void) { int16_t v[][2] = {{-32768, 256}, {1000, 0}, {-1000, 0}, {0, 0}, {300, -7}, {-32768, -256}};\n"
      "  uint8_t w[] = {4, 0, 255, 0, 200, 12};\n"
      "  for (int i = 0; i < 6; ++i) { int32_t o[4]; ops(v[i][0], v[i][1], w[i], o);\n"
      "    printf(\"%d %d %d %d;\", (int)o[0], (int)o[1], (int)o[2], (int)o[3]); }\n  return 0; }\n");
  EXPECT_RUNS(run);
  const int16_t v[][2] = {{-32768, 256}, {1000, 0}, {-1000, 0}, {0, 0}, {300, -7}, {-32768, -256}};
  const uint8_t ws[] = {4, 0, 255, 0, 200, 12};
  fxp_type ta = fxp_make_type(16, 8, 1), tq = fxp_make_type(16, 10, 1), tu = fxp_make_type(8, 2, 0);
  std::string expect;
  for (int i = 0; i < 6; ++i) {
    expect += std::to_string(int(int16_t(fxp_div(v[i][0], ta, v[i][1], ta, tq, 6, 1, nullptr)))) + " " +
              std::to_string(int(int16_t(fxp_neg(v[i][0], ta, 1, nullptr)))) + " " +
              std::to_string(fxp_compare(v[i][0], ta, ws[i], tu) < 0) + " " + std::to_string(fxp_compare(v[i][1], ta, ws[i], tu) == 0) + ";";
  }
  EXPECT_EQ(run.run.out, expect);
  // Hand-checked: -128 / 1 saturates in s16n10 (range +-32); 1000/256 / 0 gives the largest value;
  // -(-128) saturates to 32767 stored.
  EXPECT_EQ(run.run.out.substr(0, run.run.out.find(';')), "-32768 32767 1 1");  // y = 1.0 equals w = 1.0
  EXPECT_NE(run.run.out.find("32767 -1000 0 1;"), std::string::npos) << run.run.out;
}

// A 100-bit phase accumulator that wraps, read through shifts and bit operations.
TEST(FixptCodegen, WideAccumulatorWrapsAndShifts) {
  Ctx ctx;
  Function *f = ctx.newFunction("nco", voidType());
  Var *out = ctx.newVar("out", pointerType(intType(32, true)), VarKind::Param, f);
  f->params = {out};
  Builder b(&ctx, f, 3, 0);
  Type u100 = fixptType(false, 100, 0);
  Var *acc = b.declareLocal("acc", u100, nullptr);
  Var *inc = b.declareLocal("inc", u100, nullptr);
  // inc = 2^99 + 12345: built from constants by shifting.
  b.append(b.assignStmt(b.ref(inc), b.binary(Op::Shl, b.constant(1, u100), b.intConst(99))));
  b.append(b.assignStmt(b.ref(inc), b.binary(Op::BitOr, b.ref(inc), b.constant(12345, u100))));
  Var *k = b.declareLocal("k", targetIntType(), nullptr);
  b.beginFor(b.assignStmt(b.ref(k), b.intConst(0)), b.binary(Op::Lt, b.ref(k), b.intConst(3)),
             b.assignStmt(b.ref(k), b.binary(Op::Add, b.ref(k), b.intConst(1))));
  b.append(b.assignStmt(b.ref(acc), b.binary(Op::Add, b.ref(acc), b.ref(inc), u100), 3, 0));
  b.append(b.assignStmt(b.element(b.ref(out), b.binary(Op::Mul, b.ref(k), b.intConst(3))),
                        b.binary(Op::ShrLogic, b.ref(acc), b.intConst(90)), 3, 0));
  b.append(b.assignStmt(b.element(b.ref(out), b.binary(Op::Add, b.binary(Op::Mul, b.ref(k), b.intConst(3)), b.intConst(1))),
                        b.binary(Op::BitAnd, b.binary(Op::BitXor, b.ref(acc), b.ref(inc)), b.constant(0xFFFF, u100)), 3, 0));
  b.append(b.assignStmt(b.element(b.ref(out), b.binary(Op::Add, b.binary(Op::Mul, b.ref(k), b.intConst(3)), b.intConst(2))),
                        b.binary(Op::ShrArith, b.reinterpret(b.ref(acc), fixptType(true, 100, 0)), b.intConst(97)), 3, 0));
  b.endFor();
  auto run = cgtest::compileAndRun(ctx,
      "int main(void) { int32_t o[9]; nco(o); for (int i = 0; i < 9; ++i) printf(\"%d \", (int)o[i]);\n  return 0; }\n");
  EXPECT_RUNS(run);
  using u128 = unsigned __int128;
  using s128 = __int128;
  const u128 mask = (u128(1) << 100) - 1, incv = (u128(1) << 99) | 12345;
  u128 a = 0;
  std::string expect;
  for (int i = 0; i < 3; ++i) {
    a = (a + incv) & mask;
    s128 signedA = static_cast<s128>(a << 28) >> 28;  // the same bits read as signed 100-bit
    expect += std::to_string(static_cast<int>(a >> 90)) + " " + std::to_string(static_cast<int>((a ^ incv) & 0xFFFF)) + " " +
              std::to_string(static_cast<int>(signedA >> 97)) + " ";
  }
  EXPECT_EQ(run.run.out, expect);
}

}  // namespace
