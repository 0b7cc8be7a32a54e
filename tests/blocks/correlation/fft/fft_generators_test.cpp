// The FFT library-function generators: their names, and their functions compiled and run
// against the run-time kernels (the radix-2 transforms, bit for bit) and against the transforms
// they must produce (bit reversal, the double-signal split, the double-length recovery).
#include <cg/block_context.h>
#include <cg/dspcg.h>
#include <correlation_fft/dif_dit_gen.h>
#include <correlation_fft/fft_r2_kernels.h>
#include <correlation_fft/fft_stage_gens.h>
#include <correlation_fft/twiddle_table.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cg_test_support.h"

namespace {

using namespace correlation_fft;
using CG::Type;
namespace TF = CG::TypeFactory;

// A block generator whose output function only runs `body` (which registers functions).
class GenHost : public DSPCG::CoreCtx {
 public:
  GenHost(void *h, std::function<void(GenHost &)> body) : CoreCtx(h, 3, 0), body_(std::move(body)) {}
  void config() override { hasOutputFcn(true); }
  void generateOutputFcn() override { body_(*this); }

 private:
  std::function<void(GenHost &)> body_;
};

bool generate(CG::ModelCodeUnit &unit, std::string &error, const std::function<void(GenHost &)> &body) {
  CG::BlockCodeContext blk(unit, "b");
  const bool ok = CG::runBlockCodeGen(blk, [&] {
    GenHost g(&blk, body);
    g.constructCode();
  });
  error = blk.error;
  return ok;
}

// Registers a generator's function and returns its name.
template <class Gen>
std::string define(Gen *gen) {
  gen->findOrCreateFcn();
  std::string name = gen->fcnName();
  delete gen;
  return name;
}

std::string hexArray(const char *type, const char *name, const std::vector<double> &v) {
  std::ostringstream s;
  s << "static " << type << " " << name << "[] = {";
  char buf[64];
  for (double d : v) {
    std::snprintf(buf, sizeof buf, "%a,", d);
    s << buf;
  }
  s << "};\n";
  return s.str();
}

std::vector<double> parseDoubles(const std::string &text) {
  std::vector<double> v;
  std::istringstream s(text);
  std::string w;
  while (s >> w) v.push_back(std::strtod(w.c_str(), nullptr));
  return v;
}

std::vector<double> randomData(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> d;
  std::vector<double> v(n);
  for (double &x : v) x = d(rng);
  return v;
}

struct FftCase {
  int n, step, inverse;
};

// The generated DIF and DIT functions give the run-time kernels' results, on several channels
// with a stride beyond the length and an offset, for both table steps and both directions. They
// agree to the last bits only: the kernels multiply the first butterfly of a group by the table's
// factor (1, cos(pi/2)), where generated code leaves it without a multiply.
template <class C, class T>
void checkRadix2AgainstKernels(bool single) {
  const Type realT = single ? TF::singleType() : TF::doubleType();
  CG::ModelCodeUnit unit("m");
  std::string dif, dit, error;
  ASSERT_TRUE(generate(unit, error, [&](GenHost &g) {
    const Type c = TF::complexType(realT);
    dif = define(new DifGen(g, c, realT, realT, realT, false, true, true));
    dit = define(new DitGen(g, c, realT, realT, realT, false, false, true));
  })) << error;
  EXPECT_EQ(dif, single ? "VKDSPCG_R2DIF_TBLS_C" : "VKDSPCG_R2DIF_TBLS_Z");
  EXPECT_EQ(dit, single ? "VKDSPCG_R2DIT_TBLS_C" : "VKDSPCG_R2DIT_TBLS_Z");

  const char *ctype = single ? "cg_creal32_T" : "cg_creal_T";
  const char *rtype = single ? "float" : "double";
  std::ostringstream main;
  std::vector<double> expected;
  int caseNo = 0;
  for (FftCase fc : std::vector<FftCase>{{1, 1, 0}, {2, 1, 0}, {4, 1, 1}, {8, 2, 0}, {32, 1, 1}, {256, 2, 1}, {256, 1, 0}}) {
    for (int kind = 0; kind < 2; ++kind, ++caseNo) {
      const int nChans = 2, nRows = fc.n + 3, offset = 1;
      const int total = offset + nChans * nRows;
      std::vector<double> data = randomData(2 * total, caseNo + 1);
      if (single)
        for (double &d : data) d = static_cast<float>(d);
      std::vector<double> tableD = twiddleTableValues(false, true, fc.n * fc.step);
      std::vector<T> table(tableD.begin(), tableD.end());
      std::vector<C> y(total);
      for (int i = 0; i < total; ++i) y[i] = {static_cast<T>(data[2 * i]), static_cast<T>(data[2 * i + 1])};
      if constexpr (sizeof(T) == 8) {
        (kind ? fftR2DitTblsDouble : fftR2DifTblsDouble)(y.data() + offset, nChans, nRows, fc.n, table.data(), fc.step,
                                                         fc.inverse);
      } else {
        (kind ? fftR2DitTblsSingle : fftR2DifTblsSingle)(y.data() + offset, nChans, nRows, fc.n, table.data(), fc.step,
                                                         fc.inverse);
      }
      for (const C &e : y) expected.push_back(e.re), expected.push_back(e.im);
      std::vector<double> tableRounded(table.begin(), table.end());
      const std::string d = "d" + std::to_string(caseNo), t = "t" + std::to_string(caseNo);
      main << hexArray(rtype, d.c_str(), data) << hexArray(rtype, t.c_str(), tableRounded);
    }
  }
  main << "int main(void) {\n  int i;\n";
  caseNo = 0;
  for (FftCase fc : std::vector<FftCase>{{1, 1, 0}, {2, 1, 0}, {4, 1, 1}, {8, 2, 0}, {32, 1, 1}, {256, 2, 1}, {256, 1, 0}}) {
    for (int kind = 0; kind < 2; ++kind, ++caseNo) {
      const int nRows = fc.n + 3, total = 1 + 2 * nRows;
      main << "  " << (kind ? dit : dif) << "((" << ctype << " *)d" << caseNo << ", 2, " << nRows << ", " << fc.n
           << ", 1, t" << caseNo << ", " << fc.step << ", " << fc.inverse << ");\n";
      main << "  for (i = 0; i < " << 2 * total << "; ++i) printf(\"%a\\n\", (double)d" << caseNo << "[i]);\n";
    }
  }
  main << "  return 0;\n}\n";
  auto run = cgtest::compileAndRun(unit.ctx(), main.str());
  EXPECT_RUNS(run);
  const std::vector<double> got = parseDoubles(run.run.out);
  ASSERT_EQ(got.size(), expected.size());
  double scale = 0;
  for (double e : expected) scale = std::max(scale, std::fabs(e));
  const double tol = (single ? 1e-6 : 1e-14) * scale;
  for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], expected[i], tol) << "value " << i;
}

TEST(FftGenerators, Radix2DoubleMatchesTheKernels) { checkRadix2AgainstKernels<creal_T, double>(false); }
TEST(FftGenerators, Radix2SingleMatchesTheKernels) { checkRadix2AgainstKernels<creal32_T, float>(true); }

TEST(FftGenerators, FixedPointNamesCarryTypesModesAndScaling) {
  CG::ModelCodeUnit unit("m");
  std::string error, scaled, plain, forward, inverse;
  ASSERT_TRUE(generate(unit, error, [&](GenHost &g) {
    const Type d = TF::fixptType(true, 16, 15), tw = TF::fixptType(true, 16, 14), acc = TF::fixptType(true, 32, 30);
    scaled = define(new DifGen(g, TF::complexType(d), tw, acc, acc, true, true, false));
    plain = define(new DitGen(g, d, tw, acc, acc, false, true, false));
    // The direction is an argument of the function: it does not change the name.
    forward = define(new DifGen(g, TF::complexType(TF::doubleType()), TF::doubleType(), TF::doubleType(),
                                TF::doubleType(), true, true, true));
    inverse = define(new DifGen(g, TF::complexType(TF::doubleType()), TF::doubleType(), TF::doubleType(),
                                TF::doubleType(), false, false, true));
  })) << error;
  const std::string mode = "_" + CG::FixptConstructionFacade::roundingModeShortName(3) + "_" +
                           CG::FixptConstructionFacade::overflowModeShortName(0);
  EXPECT_EQ(scaled, "VKDSPCG_R2DIF_TBLS_Y" + CG::fixptTypeShortName(TF::fixptType(true, 16, 15)) + "C_T" +
                        CG::fixptTypeShortName(TF::fixptType(true, 16, 14)) + "_A" +
                        CG::fixptTypeShortName(TF::fixptType(true, 32, 30)) + "_P" +
                        CG::fixptTypeShortName(TF::fixptType(true, 32, 30)) + mode + "_SCL");
  EXPECT_EQ(plain.find("VKDSPCG_R2DIT_TBLS_Y"), 0u);
  EXPECT_EQ(plain.find("_SCL"), std::string::npos);
  EXPECT_EQ(forward, "VKDSPCG_R2DIF_TBLS_Z");
  EXPECT_EQ(inverse, forward);
}


using cplx = std::complex<double>;

std::vector<cplx> dft(const std::vector<cplx> &x) {
  const size_t n = x.size();
  std::vector<cplx> X(n);
  for (size_t k = 0; k < n; ++k) {
    std::complex<long double> acc = 0;
    for (size_t m = 0; m < n; ++m) {
      const long double a = -2.0L * 3.14159265358979323846264338327950288L * static_cast<long double>((k * m) % n) / n;
      acc += std::complex<long double>(x[m].real(), x[m].imag()) * std::complex<long double>(std::cos(a), std::sin(a));
    }
    X[k] = cplx(static_cast<double>(acc.real()), static_cast<double>(acc.imag()));
  }
  return X;
}

size_t bitrev(size_t i, size_t n) {
  size_t r = 0;
  for (size_t b = 1; b < n; b <<= 1) r = (r << 1) | ((i & b) ? 1 : 0);
  return r;
}

std::string complexArray(const char *name, const std::vector<cplx> &v) {
  std::vector<double> flat;
  for (const cplx &c : v) flat.push_back(c.real()), flat.push_back(c.imag());
  return hexArray("double", name, flat);
}

std::vector<cplx> parseComplex(const std::string &text) {
  const std::vector<double> d = parseDoubles(text);
  std::vector<cplx> v;
  for (size_t i = 0; i + 1 < d.size(); i += 2) v.emplace_back(d[i], d[i + 1]);
  return v;
}

void expectNear(const std::vector<cplx> &got, const std::vector<cplx> &want, double tol, const std::string &what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_LE(std::abs(got[i] - want[i]), tol) << what << " element " << i << ": " << got[i] << " vs " << want[i];
}

// The stages of a real-input transform, each on its own buffer in one program: interleave and
// zero-pad (3 channels), in-place scramble (2 channels, an offset, a stride beyond the length),
// the double-signal split in natural and bit-reversed order (a pair and an untouched third
// channel), and the double-length recovery for lengths 1, 2, 4, 16 and a half-step table.
TEST(FftGenerators, StageFunctionsGiveTheirTransforms) {
  CG::ModelCodeUnit unit("m");
  std::string error, interleave, scramble, split1, split2, dblLen;
  ASSERT_TRUE(generate(unit, error, [&](GenHost &g) {
    const Type d = TF::doubleType(), c = TF::complexType(d);
    interleave = define(new AcfFftInterleaveZPadGen(g, TF::pointerType(d), d, TF::pointerType(c), c, true));
    scramble = define(new R2BRScrambleGen(g, c, c, 1, true));
    split1 = define(new FftDblSigGen(g, c, d, 1, true));
    split2 = define(new FftDblSigGen(g, c, d, 2, true));
    dblLen = define(new FftDblLenGen(g, c, d, d, d, true, true));
  })) << error;
  EXPECT_EQ(interleave, "VKDSPCG_AcfFft_Interleave_ZPad_D_Z");
  EXPECT_EQ(scramble, "VKDSPCG_R2BRScramble_InPlace_Z");
  EXPECT_EQ(split1, "VKDSPCG_FFT_DblSig_Z");
  EXPECT_EQ(split2, "VKDSPCG_FFT_DblSig_R2BR_Z");
  EXPECT_EQ(dblLen, "VKDSPCG_FFT_DblLen_Z");

  std::ostringstream text, body;
  std::vector<std::pair<std::string, std::vector<cplx>>> want;  // buffer name and expected contents
  const cplx sentinel(99, -99);
  const auto emit = [&](const std::string &name, const std::vector<cplx> &in, const std::string &call,
                        std::vector<cplx> expected) {
    text << complexArray(name.c_str(), in);
    body << "  " << call << ";\n  for (i = 0; i < " << 2 * in.size() << "; ++i) printf(\"%a\\n\", " << name << "[i]);\n";
    want.emplace_back(name, std::move(expected));
  };

  {  // Interleave: 3 channels of 5 samples into slots of 8.
    const std::vector<double> x = randomData(15, 11);
    text << hexArray("double", "xin", x);
    std::vector<cplx> buf(24, sentinel), exp = buf;
    for (int k = 0; k < 8; ++k) exp[k] = k < 5 ? cplx(x[k], x[5 + k]) : cplx(0, 0);
    for (int r = 0; r < 8; ++r) {
      const double v = r < 5 ? x[10 + r] : 0.0;
      if (r % 2 == 0) exp[16 + r / 2] = cplx(v, exp[16 + r / 2].imag());
      else exp[16 + r / 2] = cplx(exp[16 + r / 2].real(), v);
    }
    emit("ibuf", buf, interleave + "(xin, 5, (cg_creal_T *)ibuf, 8, 3)", exp);
  }
  {  // Scramble: 2 channels of 8 at offset 1, stride 10.
    std::vector<cplx> buf(21);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = cplx(static_cast<double>(i), -static_cast<double>(i));
    std::vector<cplx> exp = buf;
    for (int ch = 0; ch < 2; ++ch)
      for (size_t i = 0; i < 8; ++i) exp[1 + 10 * ch + bitrev(i, 8)] = buf[1 + 10 * ch + i];
    emit("sbuf", buf, scramble + "((cg_creal_T *)sbuf, 2, 10, 8, 1)", exp);
  }
  for (int variant = 1; variant <= 2; ++variant) {  // Double-signal split: one pair of 8, a third channel.
    const std::vector<double> r = randomData(16, 20 + variant);
    std::vector<cplx> a(8), b(8), z(8);
    for (int k = 0; k < 8; ++k) a[k] = r[k], b[k] = r[8 + k], z[k] = cplx(r[k], r[8 + k]);
    const std::vector<cplx> Z = dft(z), A = dft(a), B = dft(b);
    std::vector<cplx> buf(24, sentinel), exp(24, sentinel);
    for (size_t k = 0; k < 8; ++k) {
      const size_t p = variant == 2 ? bitrev(k, 8) : k;
      buf[p] = Z[k];
      exp[p] = A[k];
      exp[8 + p] = B[k];
    }
    const std::string name = "dbuf" + std::to_string(variant);
    emit(name, buf, (variant == 1 ? split1 : split2) + "((cg_creal_T *)" + name + ", 3, 8)", exp);
  }
  struct LenCase { int n, step; };
  int caseNo = 0;
  for (LenCase lc : std::vector<LenCase>{{1, 1}, {2, 1}, {4, 1}, {16, 1}, {8, 2}}) {  // Double-length recovery.
    const int n = lc.n;
    const std::vector<double> x = randomData(n, 40 + caseNo);
    std::vector<cplx> z(std::max(n / 2, 1)), xc(n);
    for (int m = 0; m < n; ++m) xc[m] = x[m];
    if (n == 1) z[0] = cplx(x[0], 0);
    for (int m = 0; m < n / 2; ++m) z[m] = cplx(x[2 * m], x[2 * m + 1]);
    const std::vector<cplx> Z = dft(z), X = dft(xc);
    std::vector<cplx> buf(2 * n, sentinel), exp(2 * n, sentinel);
    for (int m = 0; m < std::max(n / 2, 1); ++m) buf[n + m] = Z[m];
    for (int m = 0; m < n; ++m) exp[n + m] = X[m];
    if (n == 1) exp[1] = cplx(Z[0].real() + Z[0].imag(), 0);
    const std::string name = "lbuf" + std::to_string(caseNo), table = "ltab" + std::to_string(caseNo);
    text << hexArray("double", table.c_str(), twiddleTableValues(false, true, n * lc.step));
    emit(name, buf, dblLen + "((cg_creal_T *)" + name + ", 2, " + std::to_string(n) + ", " + table + ", " +
                        std::to_string(lc.step) + ")",
         exp);
    ++caseNo;
  }

  const std::string program = text.str() + "int main(void) {\n  int i;\n" + body.str() + "  return 0;\n}\n";
  auto run = cgtest::compileAndRun(unit.ctx(), program);
  EXPECT_RUNS(run);
  const std::vector<cplx> got = parseComplex(run.run.out);
  size_t at = 0;
  for (const auto &[name, exp] : want) {
    ASSERT_LE(at + exp.size(), got.size());
    expectNear(std::vector<cplx>(got.begin() + at, got.begin() + at + exp.size()), exp, 1e-12, name);
    at += exp.size();
  }
}


// The fixed-point forms, compiled and run on Q12 data with a Q14 sine table: the scaled radix-2
// transforms give the DFT divided by the length, the normalised double-length recovery half the
// transform, the double-signal split the transforms at true scale (to the rounding of their
// fixed-point steps).
TEST(FftGenerators, FixedPointFormsGiveTheirTransforms) {
  const Type d = TF::fixptType(true, 16, 12), tw = TF::fixptType(true, 16, 14), acc = TF::fixptType(true, 32, 12);
  const Type prod = TF::fixptType(true, 32, 26), c = TF::complexType(d);
  CG::ModelCodeUnit unit("m");
  std::string error, dif, dit, dblLen, dblSig;
  ASSERT_TRUE(generate(unit, error, [&](GenHost &g) {
    dif = define(new DifGen(g, c, tw, acc, prod, true, true, false));
    dit = define(new DitGen(g, c, tw, acc, prod, true, true, false));
    dblLen = define(new FftDblLenGen(g, c, tw, acc, prod, false, true));
    dblSig = define(new FftDblSigGen(g, c, acc, 1, false));
  })) << error;
  EXPECT_NE(dblLen.find("_Nrm_Y"), std::string::npos) << dblLen;

  constexpr int n = 16;
  const auto q = [](double v, int frac) { return static_cast<int>(std::lround(v * (1 << frac))); };
  const auto intArray = [](const char *name, const std::vector<int> &v) {
    std::ostringstream s;
    s << "static int16_t " << name << "[] = {";
    for (int x : v) s << x << ",";
    s << "};\n";
    return s.str();
  };
  std::vector<int> sines;
  for (int i = 0; i < n; ++i) sines.push_back(std::min(q(std::sin(6.283185307179586 * i / n), 14), 32767));
  std::vector<int> sines2;  // the table of a 2n-point transform, for the half-length recovery
  for (int i = 0; i < 2 * n; ++i) sines2.push_back(std::min(q(std::sin(6.283185307179586 * i / (2 * n)), 14), 32767));
  const std::vector<double> r = randomData(4 * n, 77);
  std::vector<cplx> x(n), a(n), b(n);
  std::vector<int> xi, xbr(2 * n), pair, half(4 * n, 0);
  for (int k = 0; k < n; ++k) {
    x[k] = cplx(std::round(r[k] * 1024) / 4096, std::round(r[n + k] * 1024) / 4096);
    xi.push_back(q(x[k].real(), 12));
    xi.push_back(q(x[k].imag(), 12));
  }
  for (int k = 0; k < n; ++k) {
    xbr[2 * bitrev(k, n)] = xi[2 * k];
    xbr[2 * bitrev(k, n) + 1] = xi[2 * k + 1];
  }
  // Two real channels a, b transformed together, for the split; one real channel of 2n samples
  // as n complex values and their transform, for the recovery.
  std::vector<cplx> ab(n), z(n), real2n(2 * n);
  for (int k = 0; k < n; ++k) {
    a[k] = std::round(r[2 * n + k] * 1024) / 4096;
    b[k] = std::round(r[3 * n + k] * 1024) / 4096;
    ab[k] = cplx(a[k].real(), b[k].real());
  }
  const std::vector<cplx> AB = dft(ab), A = dft(a), B = dft(b), X = dft(x);
  for (int k = 0; k < n; ++k) pair.push_back(q(AB[k].real() / 8, 12)), pair.push_back(q(AB[k].imag() / 8, 12));
  pair.resize(4 * n, 0);
  for (int k = 0; k < n; ++k) real2n[2 * k] = a[k], real2n[2 * k + 1] = b[k];
  const std::vector<cplx> Z = dft(ab), R = dft(real2n);
  for (int k = 0; k < n; ++k) half[2 * k] = q(Z[k].real() / 8, 12), half[2 * k + 1] = q(Z[k].imag() / 8, 12);

  std::ostringstream main;
  main << intArray("fx", xi) << intArray("fxbr", xbr) << intArray("sines", sines) << intArray("sines2", sines2)
       << intArray("fpair", pair) << intArray("fhalf", half);
  main << "static void show(const int16_t *v, int count) {\n  int i;\n"
          "  for (i = 0; i < count; ++i) printf(\"%d\\n\", v[i]);\n}\n";
  main << "int main(void) {\n";
  main << "  " << dif << "((void *)fx, 1, " << n << ", " << n << ", 0, (void *)sines, 1, 0);\n  show(fx, " << 2 * n
       << ");\n";
  main << "  " << dit << "((void *)fxbr, 1, " << n << ", " << n << ", 0, (void *)sines, 1, 0);\n  show(fxbr, "
       << 2 * n << ");\n";
  main << "  " << dblSig << "((void *)fpair, 2, " << n << ");\n  show(fpair, " << 4 * n << ");\n";
  main << "  " << dblLen << "((void *)fhalf, 1, " << 2 * n << ", (void *)sines2, 1);\n  show(fhalf, " << 4 * n
       << ");\n";
  main << "  return 0;\n}\n";
  auto run = cgtest::compileAndRun(unit.ctx(), main.str());
  EXPECT_RUNS(run);
  std::vector<double> v;
  std::istringstream in(run.run.out);
  for (int w; in >> w;) v.push_back(w / 4096.0);
  ASSERT_EQ(v.size(), static_cast<size_t>(2 * n + 2 * n + 4 * n + 4 * n));
  const auto at = [&](size_t i) { return cplx(v[2 * i], v[2 * i + 1]); };
  const double tol = 0.004;
  for (int k = 0; k < n; ++k) {
    EXPECT_LE(std::abs(at(bitrev(k, n)) - X[k] / double(n)), tol) << "DIF bin " << k;
    EXPECT_LE(std::abs(at(n + k) - X[k] / double(n)), tol) << "DIT bin " << k;
    EXPECT_LE(std::abs(at(2 * n + k) - A[k] / 8.0), tol) << "split a bin " << k;
    EXPECT_LE(std::abs(at(3 * n + k) - B[k] / 8.0), tol) << "split b bin " << k;
  }
  for (int k = 0; k < 2 * n; ++k) EXPECT_LE(std::abs(at(4 * n + k) - R[k] / 16.0), tol) << "recovery bin " << k;
}

}  // namespace
