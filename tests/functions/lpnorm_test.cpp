// The least-p-norm core and the group-delay model: derivatives against central differences, the
// p continuation's exponents, the all-zero and non-finite objectives, the line search's retreat
// from a non-finite trial, the BFGS secant condition; the FIR magnitude model against the
// per-point quadratic form; and a host whose "inv" fails.
#include <gtest/gtest.h>
#include <kobrt/kobrt.h>
#include <zeb.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "fir_magnitude_model.h"
#include "group_delay_design.h"
#include "group_delay_model.h"
#include "lpnorm_core.h"

namespace {

TEST(GroupDelayModel, DerivativesMatchCentralDifferences) {
  struct Point {
    double a, r, c;
  };
  for (const Point &pt : std::vector<Point>{{0.3, 0.7, 0.2}, {-0.8, 0.95, -0.6}, {0.0, 0.4, 1.0},
                                            {0.99, 0.5, 0.98}, {-0.2, -0.6, 0.3}}) {
    const double h = 1e-6;
    const lpdesign::SectionDelay d = lpdesign::sectionDelayDerivatives(pt.a, pt.r, pt.c, true);
    EXPECT_DOUBLE_EQ(d.tau, lpdesign::sectionDelay(pt.a, pt.r, pt.c));
    auto fd = [&](auto f, double x, double y, bool alongA) {
      return alongA ? (f(x + h, y) - f(x - h, y)) / (2 * h) : (f(x, y + h) - f(x, y - h)) / (2 * h);
    };
    auto tau = [&](double a, double r) { return lpdesign::sectionDelay(a, r, pt.c); };
    auto da = [&](double a, double r) { return lpdesign::sectionDelayDerivatives(a, r, pt.c, false).da; };
    auto dr = [&](double a, double r) { return lpdesign::sectionDelayDerivatives(a, r, pt.c, false).dr; };
    const double scale = 1.0 + std::fabs(d.tau);
    EXPECT_NEAR(d.da, fd(tau, pt.a, pt.r, true), 1e-6 * scale);
    EXPECT_NEAR(d.dr, fd(tau, pt.a, pt.r, false), 1e-6 * scale);
    EXPECT_NEAR(d.daa, fd(da, pt.a, pt.r, true), 1e-5 * scale);
    EXPECT_NEAR(d.drr, fd(dr, pt.a, pt.r, false), 1e-5 * scale);
    EXPECT_NEAR(d.dar, fd(da, pt.a, pt.r, false), 1e-5 * scale);
  }
}

// E_i = w_i |x0 + x1 t_i + x2 t_i^2 - y_i| on a few points, with exact derivatives.
struct ToyProblem {
  std::vector<double> t{0.0, 0.3, 0.7, 1.0, 1.4}, y{1.0, -0.5, 0.25, 2.0, 0.0}, w{1, 2, 1, 0.5, 1};
  std::vector<double> residual = std::vector<double>(5);
  lpnorm::Problem pb;
  ToyProblem() {
    pb.points = 5;
    pb.parameters = 3;
    pb.error.assign(5, 0.0);
    pb.pointGradient.assign(3, 0.0);
    pb.gradient.assign(3, 0.0);
    pb.callbacks.evaluate = [this](const double *x, int64_t i) {
      residual[i] = x[0] + x[1] * t[i] + x[2] * t[i] * t[i] - y[i];
      pb.error[i] = std::fabs(residual[i]) * w[i];
    };
    pb.callbacks.derivatives = [this](const double *, int64_t i) {
      const double s = residual[i] >= 0 ? w[i] : -w[i];
      pb.pointGradient[0] = s;
      pb.pointGradient[1] = s * t[i];
      pb.pointGradient[2] = s * t[i] * t[i];
    };
    pb.callbacks.second = [](double *row, const double *, int64_t, int64_t, int64_t l) {
      for (int64_t m = 0; m <= l; ++m) row[m] = 0.0;
    };
  }
};

TEST(LeastPNorm, GradientAndHessianMatchCentralDifferences) {
  for (int p : {1, 2, 7, 64}) {
    ToyProblem toy;
    std::vector<double> x{0.2, -0.4, 0.9};
    const double value = lpnorm::pNormErrorAndGradient(toy.pb, x.data(), p);
    EXPECT_DOUBLE_EQ(value, lpnorm::pNormError(toy.pb, x.data(), p));
    const std::vector<double> g = toy.pb.gradient;
    std::vector<double> hess(9);
    lpnorm::pNormHessian(toy.pb, hess.data(), x.data(), {true, true, true}, 3, p);
    const double h = 1e-6;
    for (int k = 0; k < 3; ++k) {
      std::vector<double> xp = x, xm = x;
      xp[k] += h;
      xm[k] -= h;
      const double fd = (lpnorm::pNormError(toy.pb, xp.data(), p) -
                         lpnorm::pNormError(toy.pb, xm.data(), p)) / (2 * h);
      EXPECT_NEAR(g[k], fd, 1e-6) << "p " << p << " k " << k;
      lpnorm::pNormErrorAndGradient(toy.pb, xp.data(), p);
      const std::vector<double> gp = toy.pb.gradient;
      lpnorm::pNormErrorAndGradient(toy.pb, xm.data(), p);
      for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(hess[j * 3 + k], (gp[j] - toy.pb.gradient[j]) / (2 * h), 1e-4 * (1 + std::fabs(hess[j * 3 + k])))
            << "p " << p << " (" << j << "," << k << ")";
    }
  }
}

TEST(LeastPNorm, AllErrorsZeroGiveZeroNotNaN) {
  ToyProblem toy;
  toy.y = {1, 1, 1, 1, 1};
  std::vector<double> x{1.0, 0.0, 0.0}, hess(9);
  EXPECT_EQ(lpnorm::pNormError(toy.pb, x.data(), 4), 0.0);
  EXPECT_EQ(lpnorm::pNormErrorAndGradient(toy.pb, x.data(), 4), 0.0);
  EXPECT_EQ(lpnorm::pNormHessian(toy.pb, hess.data(), x.data(), {true, true, true}, 3, 4), 0.0);
  for (double v : toy.pb.gradient) EXPECT_EQ(v, 0.0);
  for (double v : hess) EXPECT_EQ(v, 0.0);
}

TEST(LeastPNorm, NonFiniteErrorsGiveInfinityNotZero) {
  // One NaN error among finite ones, and every error NaN (the maximum of 0 once made that a
  // perfect design).
  for (const std::vector<double> &y : {std::vector<double>{1, 2, std::nan(""), 0, 1},
                                       std::vector<double>(5, std::nan(""))}) {
    ToyProblem toy;
    toy.y = y;
    std::vector<double> x{0.2, -0.4, 0.9}, hess(9);
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(lpnorm::pNormError(toy.pb, x.data(), 8), inf);
    EXPECT_EQ(lpnorm::pNormErrorAndGradient(toy.pb, x.data(), 8), inf);
    EXPECT_EQ(lpnorm::pNormHessian(toy.pb, hess.data(), x.data(), {true, true, true}, 3, 8), inf);
  }
}

TEST(LeastPNorm, LineSearchRetreatsFromANonFiniteTrial) {
  // Three of the toy's errors are NaN where |x0| > 1: a first step of 1 along d = (+-4, 0, 0)
  // lands there.
  for (bool newton : {false, true}) {
    ToyProblem toy;
    auto finite = toy.pb.callbacks.evaluate;
    toy.pb.callbacks.evaluate = [&](const double *x, int64_t i) {
      finite(x, i);
      if (std::fabs(x[0]) > 1.0 && i >= 2) toy.pb.error[i] = std::nan("");
    };
    std::vector<double> x{0.0, 0.0, 0.0}, trial;
    const double e = lpnorm::pNormErrorAndGradient(toy.pb, x.data(), 2);
    const std::vector<double> d{-4.0 * toy.pb.gradient[0] / std::fabs(toy.pb.gradient[0]), 0, 0};
    const double l = toy.pb.gradient[0] * d[0];
    ASSERT_LT(l, 0.0);
    int64_t evaluations = 2;
    const lpnorm::LineSearchResult ls = lpnorm::lineSearch(
        toy.pb, {newton ? 0.7 : 0.6, newton}, x.data(), d.data(), nullptr, e, l, 1.0, 2, evaluations, trial);
    EXPECT_TRUE(std::isfinite(ls.objective)) << newton;
    EXPECT_LT(ls.objective, e);
    EXPECT_LE(std::fabs(ls.alpha * d[0]), 1.0);
    EXPECT_LT(evaluations, 50);
  }
}

TEST(LeastPNorm, ContinuationExponents) {
  struct Case {
    int64_t pmin, pmax;
    std::vector<double> values;  // returned by successive descents
    bool stopAtZero;
    std::vector<int> expected;
    double result;
  };
  const std::vector<Case> cases = {
      {3, 20, {4, 3, 2, 1}, false, {3, 6, 12, 20}, 1},
      {5, 5, {7}, false, {5}, 7},
      {8, 2, {}, false, {}, 0},
      {2, 64, {1.0, 1.0005}, false, {2, 4}, 1.0005},  // settles
      {2, 16, {-1, 3, -1, 2}, false, {2, 4, 8, 16}, 2},  // limit hits neither stop nor compare
      {2, 16, {3, 0, 1}, true, {2, 4}, 0},
  };
  for (const Case &c : cases) {
    std::vector<int> seen;
    const double result = lpnorm::runPContinuation(
        c.pmin, c.pmax, [&](int p) { seen.push_back(p); return c.values[seen.size() - 1]; }, c.stopAtZero);
    EXPECT_EQ(seen, c.expected) << c.pmin << ".." << c.pmax;
    EXPECT_EQ(result, c.result);
  }
}

TEST(LeastPNorm, BfgsUpdateMeetsTheSecantCondition) {
  std::vector<double> b(9), s{0.5, -0.2, 0.1}, y{1.0, -0.1, 0.4}, by(3);
  lpnorm::setIdentity(b.data(), 3);
  b[1] = b[3] = 0.2;
  lpnorm::bfgsUpdate(b.data(), s.data(), y.data(), 3);
  lpnorm::negMatVec(by.data(), b.data(), y.data(), 3);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(-by[k], s[k], 1e-14);
  EXPECT_NEAR(b[1], b[3], 1e-15);
}

// The per-point quadratic form: |H|^2 = sum h_j^2 + 2 sum_{j<k} h_j h_k cos((k - j) w), and
// d|H|/dh_j = sum_k h_k cos((j - k) w) / |H|.
struct QuadraticForm {
  double squared = 0.0;
  std::vector<double> gradient;
  QuadraticForm(const std::vector<double> &h, double w) {
    const int64_t n = static_cast<int64_t>(h.size());
    std::vector<double> t(n);
    for (int64_t k = 0; k < n; ++k) t[k] = std::cos(static_cast<double>(k) * w);
    double cross = 0.0;
    for (int64_t j = 0; j < n; ++j) {
      squared += h[j] * h[j];
      for (int64_t k = j + 1; k < n; ++k) cross += h[j] * h[k] * t[k - j];
    }
    squared += 2.0 * cross;
    for (int64_t j = 0; j < n; ++j) {
      double s = 0.0;
      for (int64_t k = 0; k < n; ++k) s += h[k] * t[j > k ? j - k : k - j];
      gradient.push_back(s / std::sqrt(squared));
    }
  }
};

// Coefficients of prod over the pairs of 1 - 1.6 cos(theta) z^-1 + 0.64 z^-2.
std::vector<double> productOfPairs(int pairs, int64_t order) {
  std::vector<double> h{1.0};
  for (int l = 1; l <= pairs; ++l) {
    const double c = std::cos(3.0 * l / (pairs + 1));
    std::vector<double> next(h.size() + 2, 0.0);
    for (size_t k = 0; k < h.size(); ++k) {
      next[k] += h[k];
      next[k + 1] += -1.6 * c * h[k];
      next[k + 2] += 0.64 * h[k];
    }
    h = next;
  }
  h.resize(order + 1, 0.0);
  return h;
}

TEST(FirMagnitudeModel, MatchesThePerPointQuadraticForm) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> random(21), sinc(49);
  for (double &v : random) v = u(rng);
  for (int k = 0; k < 49; ++k) {
    const double t = k - 24.0;
    sinc[k] = (t == 0 ? 0.45 : std::sin(0.45 * M_PI * t) / (M_PI * t)) * (0.54 - 0.46 * std::cos(M_PI * k / 24));
  }
  struct Case {
    std::vector<double> h;
    int64_t tableLimit;  // the cosine table stored, or (0) its rows computed when used
  };
  std::vector<Case> cases;
  for (const std::vector<double> &h : {random, sinc, productOfPairs(16, 32)})
    for (int64_t limit : {lpdesign::DirectMagnitudeModel::kTableLimit, int64_t{0}}) cases.push_back({h, limit});
  for (const Case &cs : cases) {
    const std::vector<double> &h = cs.h;
    const int64_t order = static_cast<int64_t>(h.size()) - 1;
    std::vector<double> omega, c;
    for (int i = 0; i < 16 * (order + 1); ++i) {
      omega.push_back(M_PI * (i + 0.5) / (16.0 * (order + 1)));
      c.push_back(std::sin(0.37 * i));  // signed point weights
    }
    lpdesign::DirectMagnitudeModel model;
    model.setGrid(omega, order, cs.tableLimit);
    model.prepare(h.data());
    std::vector<double> expected(order + 1, 0.0), got(order + 1);
    double largest = 0.0, r0 = 0.0;
    for (double v : h) r0 += v * v;
    for (size_t i = 0; i < omega.size(); ++i) {
      const QuadraticForm q(h, omega[i]);
      // Both sums round to within a few ulps of sum h^2 (r[0]): relative to that scale they agree
      // to 1e-9 wherever |H|^2 is not lost to it.
      const double m = model.magnitude(static_cast<int64_t>(i));
      EXPECT_NEAR(m * m, q.squared, 1e-12 * r0) << "order " << order << " point " << i;
      if (q.squared > 1e-6 * r0) {
        EXPECT_NEAR(m, std::sqrt(q.squared), 1e-9 * std::sqrt(q.squared)) << "order " << order << " point " << i;
      }
      for (int64_t j = 0; j <= order; ++j) expected[j] += c[i] * std::sqrt(q.squared) * q.gradient[j];
    }
    model.weightedGradient(h.data(), c.data(), got.data());
    for (double v : expected) largest = std::max(largest, std::fabs(v));
    for (int64_t j = 0; j <= order; ++j) EXPECT_NEAR(got[j], expected[j], 1e-9 * largest) << "order " << order << " j " << j;
  }
}

TEST(FirMagnitudeModel, RoundingBelowZeroIsAZeroMagnitudeNotNaN) {
  // The 64 pairs' product has coefficients near 1e10: the quadratic form rounds below 0 where
  // the response is small.
  const std::vector<double> h = productOfPairs(64, 128);
  std::vector<double> omega;
  for (int i = 0; i < 2064; ++i) omega.push_back(M_PI * i / 2063.0);
  lpdesign::DirectMagnitudeModel model;
  model.setGrid(omega, 128);
  model.prepare(h.data());
  int negative = 0;
  for (int64_t i = 0; i < 2064; ++i) {
    negative += QuadraticForm(h, omega[i]).squared < 0;
    const double m = model.magnitude(i);
    EXPECT_TRUE(std::isfinite(m) && m >= 0.0) << i;
  }
  EXPECT_GT(negative, 0);
}

TEST(GroupDelayDesign, ObjectiveDerivativesMatchCentralDifferencesWithFixedParameters) {
  using lpdesign::kCosine;
  using lpdesign::kRadius;
  for (int p : {2, 6}) {
    for (const std::vector<int> &fixed : std::vector<std::vector<int>>{{}, {1}, {4}, {2, 3}}) {
      lpdesign::GroupDelayDesign g;
      g.order = 4;
      for (int i = 0; i < 12; ++i) {
        g.omega.push_back(0.05 + 0.25 * i);
        g.desired.push_back(4.0 + std::sin(0.5 * i));
        g.weight.push_back(1.0 + 0.1 * i);
      }
      g.x = {0.4, 0.3, 0.8, -0.5, 0.6};
      g.roles = {{}, {1, kCosine}, {1, kRadius}, {2, kCosine}, {2, kRadius}};
      g.bounds.assign(5, {});
      for (int j : fixed) g.bounds[j].fixed = true;
      g.connect();
      const std::vector<bool> free = g.freeMask();
      std::vector<int> index;
      for (int j = 0; j < 5; ++j)
        if (free[j]) index.push_back(j);
      const int64_t nf = static_cast<int64_t>(index.size());
      lpnorm::pNormErrorAndGradient(g.pb, g.x.data(), p);
      const std::vector<double> grad = g.pb.gradient;
      std::vector<double> hess(nf * nf);
      lpnorm::pNormHessian(g.pb, hess.data(), g.x.data(), free, nf, p);
      const double h = 1e-6;
      for (int64_t l = 0; l < nf; ++l) {
        std::vector<double> xp = g.x, xm = g.x;
        xp[index[l]] += h;
        xm[index[l]] -= h;
        const double fd = (lpnorm::pNormError(g.pb, xp.data(), p) -
                           lpnorm::pNormError(g.pb, xm.data(), p)) / (2 * h);
        EXPECT_NEAR(grad[index[l]], fd, 1e-6 * (1 + std::fabs(fd))) << "p " << p << " param " << index[l];
        lpnorm::pNormErrorAndGradient(g.pb, xp.data(), p);
        const std::vector<double> gp = g.pb.gradient;
        lpnorm::pNormErrorAndGradient(g.pb, xm.data(), p);
        for (int64_t k = 0; k < nf; ++k) {
          const double fdh = (gp[index[k]] - g.pb.gradient[index[k]]) / (2 * h);
          EXPECT_NEAR(hess[k * nf + l], fdh, 1e-4 * (1 + std::fabs(fdh)))
              << "p " << p << " fixed " << fixed.size() << " (" << index[k] << "," << index[l] << ")";
        }
      }
    }
  }
}

TEST(GroupDelayDesign, FailingHostInverseIsANewtonError) {
  kobrt::registerLinearAlgebraFunctions();
  zeb::registerOrvaneFunction("inv", [](int, qyArray *[], int, qyArray *[]) { return 1; });
  auto fn = zeb::Deliverable::open("fn_iirgroupdelay", TESSARYN_TEST_DELIVERABLE_DIR);
  auto row = [](std::vector<double> v) {
    qyArray *a = qyCreateDoubleMatrix(1, static_cast<qySize>(v.size()), qyREAL);
    std::copy(v.begin(), v.end(), qyGetPr(a));
    return a;
  };
  std::vector<double> f, d;
  for (int k = 0; k <= 10; ++k) {
    f.push_back(0.06 * k);
    d.push_back(3.0 + std::sin(0.6 * k));
  }
  qyArray *in[10] = {row({4}), row({0, 0.6}), row(f), row(d), row(std::vector<double>(11, 1.0)),
                     row({0.99}), row({2, 8}), row({10}), row({0}), qyCreateDoubleMatrix(0, 0, qyREAL)};
  qyArray *out[2] = {};
  const zeb::CallOutcome outcome = fn->call(2, out, 10, in);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.id, "dsp:newton:ZebErr");
  EXPECT_NE(outcome.message.find("\"inv\""), std::string::npos);
  kobrt::registerLinearAlgebraFunctions();
  const zeb::CallOutcome again = fn->call(2, out, 10, in);
  EXPECT_TRUE(again.ok) << again.id << " " << again.message;
  for (qyArray *a : in) qyDestroyArray(a);
  for (qyArray *a : out) qyDestroyArray(a);
}

}  // namespace
