// The printed C reads like hand-written C: plain arithmetic where value ranges show it cannot
// overflow (wrapping helpers where it may), C's precedence, compound assignments, and locals
// given a start value only when read before assigned. Programs run under the undefined-behaviour
// sanitizer at the corner values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>

#include "cg/builder.h"
#include "cg_test_support.h"

using namespace CG;
using namespace CG::TypeFactory;

namespace {

CompileOptions sanitized() {
  CompileOptions o;
  o.extraFlags = {"-fsanitize=undefined", "-fno-sanitize-recover=undefined"};
  return o;
}

struct ReadableC : ::testing::Test {
  Ctx ctx;
  Function *fn = nullptr;
  std::unique_ptr<Builder> b;

  void open(const std::string &name, Type ret = voidType(), int overflow = 0) {
    fn = ctx.newFunction(name, ret);
    b = std::make_unique<Builder>(&ctx, fn, 3, overflow);
  }
  Var *param(const std::string &name, Type t) {
    Var *v = ctx.newVar(name, t, VarKind::Param, fn);
    fn->params.push_back(v);
    return v;
  }
  Node *c32(int64_t v) { return b->intConst(v); }
  Node *r(Var *v) { return b->ref(v); }
  Node *at(Var *g, Node *i) { return b->element(r(g), i); }
  void set(Node *target, Node *value) { b->append(b->assignStmt(target, value)); }
  void countTo(Var *i, int64_t n) {
    b->beginFor(b->assignStmt(r(i), c32(0)), b->binary(Op::Lt, r(i), c32(n)),
                b->assignStmt(r(i), b->binary(Op::Add, r(i), c32(1))));
  }
};

TEST_F(ReadableC, IntegerArithmeticIsPlainWhereItsRangeFitsAndWrapsWhereItMayNot) {
  Var *g = ctx.newGlobal("g", matrixType(targetIntType(), 16), 16);
  Var *o = ctx.newGlobal("o", matrixType(targetIntType(), 8), 8);
  open("ranges", voidType());
  Var *x = param("x", targetIntType());
  Var *u = param("u", intType(8, false));
  Var *i = b->declareLocal("i", targetIntType(), nullptr);
  Var *n = b->declareLocal("n", targetIntType(), nullptr);
  Var *k = b->declareLocal("k", targetIntType(), nullptr);
  set(r(n), c32(0));
  countTo(i, 16);
  set(at(g, r(n)), b->binary(Op::Mul, r(i), c32(3)));  // i in 0..15
  set(r(n), b->binary(Op::Add, r(n), c32(1)));         // n indexed g just before: 0..15
  b->endFor();
  set(at(o, c32(0)), b->binary(Op::Add, r(x), c32(1)));  // any x: may overflow
  set(r(k), r(x));
  set(r(k), b->binary(Op::Sub, r(k), c32(1)));
  set(at(o, c32(1)), r(k));
  set(at(o, c32(2)), b->convert(b->binary(Op::Add, r(u), r(u), intType(8, false)), targetIntType()));
  set(at(o, c32(3)), r(n));
  // An index whose overflow could only leave the array prints plainly.
  open("pick", targetIntType());
  Var *y = param("y", targetIntType());
  b->append(b->returnStmt(at(g, b->binary(Op::Add, r(y), c32(15)))));
  open("saturating", targetIntType(), 1);
  Var *z = param("z", targetIntType());
  b->append(b->returnStmt(b->binary(Op::Add, r(z), c32(1))));

  const std::string text = printC(ctx);
  for (const char *plain : {"for (i = 0; i < 16; i++)", "g[n] = i * 3;", "n++;", "return g[y + 15];"})
    EXPECT_NE(text.find(plain), std::string::npos) << plain << "\n" << text;
  for (const char *wrapped : {"o[0] = cg_wrap_s32((int64_t)x + (int64_t)1);", "k = cg_wrap_s32((int64_t)k - (int64_t)1);",
                              "cg_wrap_u8((int64_t)u + (int64_t)u)", "return cg_sat_s32((int64_t)z + (int64_t)1);"})
    EXPECT_NE(text.find(wrapped), std::string::npos) << wrapped << "\n" << text;

  struct Case {
    const char *x;
    int u;
    std::string out;
  };
  const std::string fixed = " | 45 0 | -2147483647 2147483647";
  for (const Case &c : {Case{"0", 200, "1 -1 144 16" + fixed}, Case{"INT32_MAX", 255, "-2147483648 2147483646 254 16" + fixed},
                        Case{"INT32_MIN", 0, "-2147483647 2147483647 0 16" + fixed}}) {
    std::ostringstream m;
    m << "int main(void) { ranges(" << c.x << ", " << c.u << ");\n"
      << "  printf(\"%d %d %d %d | %d %d | %d %d\", (int)o[0], (int)o[1], (int)o[2], (int)o[3], (int)pick(0), (int)pick(-15),"
      << " (int)saturating(INT32_MIN), (int)saturating(INT32_MAX)); return 0; }\n";
    auto run = cgtest::compileAndRun(ctx, m.str(), {}, sanitized());
    EXPECT_RUNS(run);
    EXPECT_EQ(run.run.out, c.out) << "x = " << c.x;
  }
}

TEST_F(ReadableC, ExpressionsCarryOnlyTheParenthesesCPrecedenceNeeds) {
  struct Case {
    const char *text;
    std::function<Node *(Node *, Node *, Node *)> build;
    std::function<double(double, double, double)> value;
  };
  const std::vector<Case> cases = {
      {"a - (b - c)", [&](Node *a, Node *x, Node *c) { return b->binary(Op::Sub, a, b->binary(Op::Sub, x, c)); },
       [](double a, double x, double c) { return a - (x - c); }},
      {"a - b - c", [&](Node *a, Node *x, Node *c) { return b->binary(Op::Sub, b->binary(Op::Sub, a, x), c); },
       [](double a, double x, double c) { return a - x - c; }},
      {"(a + b) * c", [&](Node *a, Node *x, Node *c) { return b->binary(Op::Mul, b->binary(Op::Add, a, x), c); },
       [](double a, double x, double c) { return (a + x) * c; }},
      {"a * b + c", [&](Node *a, Node *x, Node *c) { return b->binary(Op::Add, b->binary(Op::Mul, a, x), c); },
       [](double a, double x, double c) { return a * x + c; }},
      {"a / (b * c)", [&](Node *a, Node *x, Node *c) { return b->binary(Op::Div, a, b->binary(Op::Mul, x, c)); },
       [](double a, double x, double c) { return a / (x * c); }},
      {"-(a - b) * c", [&](Node *a, Node *x, Node *c) { return b->binary(Op::Mul, b->unary(Op::Neg, b->binary(Op::Sub, a, x)), c); },
       [](double a, double x, double c) { return -(a - x) * c; }},
      {"a < b ? a : c + b",
       [&](Node *a, Node *x, Node *c) { return b->select(b->binary(Op::Lt, a, x), a, b->binary(Op::Add, c, x)); },
       [](double a, double x, double c) { return a < x ? a : c + x; }},
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    open("e" + std::to_string(k), doubleType());
    Var *a = param("a", doubleType()), *x = param("b", doubleType()), *c = param("c", doubleType());
    b->append(b->returnStmt(cases[k].build(r(a), r(x), r(c))));
  }
  // && inside || keeps its parentheses; the condition needs no outer ones.
  open("cond", targetIntType());
  {
    Var *a = param("a", doubleType()), *x = param("b", doubleType()), *c = param("c", doubleType());
    b->beginIf(b->binary(Op::LOr, b->binary(Op::Lt, r(a), r(x)),
                         b->binary(Op::LAnd, b->binary(Op::Lt, r(x), r(c)), b->binary(Op::Lt, r(c), r(a)))));
    b->append(b->returnStmt(c32(1)));
    b->endIf();
    b->append(b->returnStmt(c32(0)));
  }
  const std::string text = printC(ctx);
  std::ostringstream m, expected;
  m << "int main(void) { double v[3][3] = {{1.5, 0.25, 4.0}, {0.1, 0.7, -3.3}, {2.0, 2.0, 1e300}};\n"
       "  for (int t = 0; t < 3; ++t) {\n";
  const double v[3][3] = {{1.5, 0.25, 4.0}, {0.1, 0.7, -3.3}, {2.0, 2.0, 1e300}};
  for (size_t k = 0; k < cases.size(); ++k) {
    EXPECT_NE(text.find(std::string("return ") + cases[k].text + ";"), std::string::npos) << cases[k].text << "\n" << text;
    m << "    printf(\"%a \", e" << k << "(v[t][0], v[t][1], v[t][2]));\n";
  }
  EXPECT_NE(text.find("if (a < b || (b < c && c < a)) {"), std::string::npos) << text;
  m << "    printf(\"%d \", (int)cond(v[t][0], v[t][1], v[t][2]));\n  }\n  return 0; }\n";
  char buf[64];
  for (const auto &t : v) {
    for (const Case &c : cases) {
      std::snprintf(buf, sizeof buf, "%a ", c.value(t[0], t[1], t[2]));
      expected << buf;
    }
    expected << ((t[0] < t[1] || (t[1] < t[2] && t[2] < t[0])) ? 1 : 0) << " ";
  }
  auto run = cgtest::compileAndRun(ctx, m.str(), {}, sanitized());
  EXPECT_RUNS(run);
  EXPECT_EQ(run.run.out, expected.str());
}

TEST_F(ReadableC, LocalsStartAtZeroOnlyWhenReadBeforeAssigned) {
  open("locals", targetIntType());
  Var *p = param("p", targetIntType());
  Var *assigned = b->declareLocal("assigned", targetIntType(), nullptr);
  Var *counted = b->declareLocal("counted", targetIntType(), nullptr);
  Var *oneBranch = b->declareLocal("oneBranch", targetIntType(), nullptr);
  Var *bothBranches = b->declareLocal("bothBranches", targetIntType(), nullptr);
  Var *neverRead = b->declareLocal("neverRead", targetIntType(), nullptr);
  Var *i = b->declareLocal("i", targetIntType(), nullptr);
  set(r(assigned), c32(7));
  countTo(i, 3);
  set(r(counted), b->binary(Op::Add, r(counted), r(i)));  // read first: 0 + 1 + 2
  b->endFor();
  b->beginIf(b->binary(Op::Gt, r(p), c32(0)));
  set(r(oneBranch), c32(100));
  set(r(bothBranches), c32(10));
  b->beginElse();
  set(r(bothBranches), c32(20));
  b->endIf();
  set(r(neverRead), c32(5));
  b->append(b->returnStmt(b->binary(
      Op::Add, b->binary(Op::Add, r(assigned), r(counted)), b->binary(Op::Add, r(oneBranch), r(bothBranches)))));
  const std::string text = printC(ctx);
  EXPECT_NE(text.find("  int32_t assigned = 7, counted = 0, oneBranch = 0, bothBranches, neverRead = 0, i;\n  (void)neverRead;\n"),
            std::string::npos)
      << text;
  auto run = cgtest::compileAndRun(ctx, "int main(void) { printf(\"%d %d\", (int)locals(1), (int)locals(-1)); return 0; }\n", {},
                                   sanitized());
  EXPECT_RUNS(run);
  EXPECT_EQ(run.run.out, "120 30");  // 7 + 3 + 100 + 10, 7 + 3 + 0 + 20
}

}  // namespace
