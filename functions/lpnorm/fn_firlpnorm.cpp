// fn_firlpnorm: FIR filter design by weighted least-p-norm of the magnitude error, with p
// continuation and a BFGS iteration per exponent; directly on the coefficients, or on a gain and
// the zeros (minimum-phase mode, zeros reflected into the unit circle at the end).
#include <zeb.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "design_common.h"
#include "fir_magnitude_model.h"
#include "lpnorm_core.h"

namespace {

using lpdesign::kCosine;
using lpdesign::kRadius;
using lpdesign::kReal;
using lpdesign::ParameterRole;

constexpr const char *kError = "dsp:firp:ZebErr";
constexpr const char *kDescentError = "dsp:quasinewton:ZebErr";
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

struct FirDesign {
  int64_t order = 0;  // N
  bool minimumPhase = false;
  bool firstPass = false;
  double pi = 4.0 * std::atan(1.0);
  std::vector<double> omega, desired, weight, magnitude, pointScale;
  lpdesign::DirectMagnitudeModel direct;
  std::vector<double> x;
  std::vector<ParameterRole> roles;  // index 1..N
  lpnorm::Problem pb;

  int64_t n() const { return order + 1; }

  void finishPoint(int64_t i, double mag) {
    const double e = mag - desired[i];
    const double s = e >= 0 ? 1.0 : -1.0;
    magnitude[i] = mag;
    pb.error[i] = s * weight[i] * e;
  }
  double sign(int64_t i) const { return magnitude[i] - desired[i] >= 0 ? 1.0 : -1.0; }

  // Direct mode: the magnitude from the coefficients' autocorrelation (formed by prepare).
  void errorDirect(int64_t i) { finishPoint(i, direct.magnitude(i)); }

  // Direct mode: sum_i w_i dE_i/dh. dE_i/dh_j = s_i (W_i / |H_i|) sum_k h_k cos((j - k) w_i);
  // where |H_i| is 0 the magnitude has no derivative and the point adds nothing (0 is a
  // subgradient there).
  void weightedGradientDirect(const double *h, const double *w, double *out) {
    const int64_t m = static_cast<int64_t>(omega.size());
    pointScale.resize(m);
    for (int64_t i = 0; i < m; ++i)
      pointScale[i] = magnitude[i] > 0.0 ? w[i] * (sign(i) * (weight[i] / magnitude[i])) : 0.0;
    direct.weightedGradient(h, pointScale.data(), out);
  }

  // Squared magnitude of one zero group at cos w, cos 2w.
  static double pairFactor(double a, double r, double c1, double c2) {
    return 4.0 * a * a * r * r + 1.0 + r * r * r * r - 4.0 * a * r * (1.0 + r * r) * c1 +
           2.0 * r * r * c2;
  }
  static double realFactor(double rho, double c1) { return rho * rho + 1.0 - 2.0 * rho * c1; }

  void errorFactored(const double *x, int64_t i) {
    const double c1 = std::cos(omega[i]), c2 = std::cos(2.0 * omega[i]);
    double product = 1.0;
    for (int64_t q = 1; q <= order;) {
      double f;
      if (roles[q].role == kCosine && q + 1 <= order) {
        f = pairFactor(x[q], x[q + 1], c1, c2);
        q += 2;
      } else {
        f = realFactor(x[q], c1);
        ++q;
      }
      product *= f < 0 ? 2.2204e-16 : f;
    }
    finishPoint(i, x[0] * std::sqrt(product));
  }

  void gradientFactored(const double *x, int64_t i) {
    const double c1 = std::cos(omega[i]), c2 = std::cos(2.0 * omega[i]);
    const double swh = sign(i) * weight[i] * magnitude[i];
    if (magnitude[i] == 0.0) {  // a zero on the grid: no derivative, the point adds nothing
      std::fill(pb.pointGradient.begin(), pb.pointGradient.end(), 0.0);
      return;
    }
    pb.pointGradient[0] = swh / x[0];
    for (int64_t q = 1; q <= order;) {
      if (roles[q].role == kCosine && q + 1 <= order) {
        const double a = x[q], r = x[q + 1];
        const double f = pairFactor(a, r, c1, c2);
        pb.pointGradient[q] = swh * (4.0 * a * r * r - 2.0 * r * (1.0 + r * r) * c1) / f;
        pb.pointGradient[q + 1] =
            swh * 2.0 * (2.0 * a * a * r + r * r * r - a * (1.0 + 3.0 * r * r) * c1 + r * c2) / f;
        q += 2;
      } else {
        const double rho = x[q];
        pb.pointGradient[q] = swh * (rho - c1) / realFactor(rho, c1);
        ++q;
      }
    }
  }

  // A point whose weighted error or gradient is not finite: the descent has nowhere to go.
  [[noreturn]] static void cannotDescend(int p) {
    zebErrMsgIdAndTxt(kDescentError,
                      "Cannot continue the design at exponent %d: the weighted error or its "
                      "gradient is not finite at the filter reached. Check the initial filter, the "
                      "desired magnitudes and the weights.",
                      p);
  }

  [[noreturn]] static void cannotMove(int p) {
    zebErrMsgIdAndTxt(kDescentError,
                      "Cannot continue the design at exponent %d: no step changes the weighted "
                      "error of the filter reached, whose scale is too far from the desired "
                      "magnitudes. Supply an initial filter or use the minimum-phase mode.",
                      p);
  }

  double quasiNewtonDescent(int p) {
    const int64_t n = this->n();
    std::vector<double> b(n * n), d(n), s(n), y(n), gPrev(n), xPrev(n), trial;
    lpnorm::setIdentity(b.data(), n);
    double e = lpnorm::pNormErrorAndGradient(pb, x.data(), p);
    if (!std::isfinite(e) || !lpnorm::allFinite(pb.gradient.data(), n)) cannotDescend(p);
    if (firstPass) {
      for (int64_t k = 1; k < n; ++k) pb.gradient[k] = 0.0;  // the first step moves the gain alone
      firstPass = false;
    }
    int64_t evaluations = 2, iterations = 0;
    double start = e, delta = e;
    const double initial = e;
    const bool downhill = lpnorm::vectorNorm(pb.gradient.data(), n) > 0.0;
    for (;;) {
      gPrev = pb.gradient;
      lpnorm::negMatVec(d.data(), b.data(), pb.gradient.data(), n);
      const double l = lpnorm::dotProduct(pb.gradient.data(), d.data(), n);
      const lpnorm::LineSearchResult ls =
          lpnorm::lineSearch(pb, {0.6, false}, x.data(), d.data(), nullptr, e, l,
                             lpnorm::firstStep(delta, l), p, evaluations, trial);
      // A search that ends on a non-finite trial was cut short by the evaluation limit.
      if (!std::isfinite(ls.objective)) break;
      lpnorm::scaleVector(s.data(), ls.alpha, d.data(), n);
      xPrev = x;
      lpnorm::addVectors(x.data(), x.data(), s.data(), n);
      ++iterations;
      delta = start - ls.objective;
      if (iterations > order &&
          (lpnorm::vectorNorm(s.data(), n) < 0.001 || std::fabs(delta / ls.objective) < 1e-6))
        break;
      start = ls.objective;
      e = lpnorm::pNormErrorAndGradient(pb, x.data(), p);
      if (!std::isfinite(e) || !lpnorm::allFinite(pb.gradient.data(), n)) {
        // Only a line search cut short by the evaluation limit hands back an untried step; the
        // design keeps the last point whose error is finite.
        x = xPrev;
        if (evaluations > 1000) break;
        cannotDescend(p);
      }
      for (int64_t k = 0; k < n; ++k) y[k] = pb.gradient[k] - gPrev[k];
      if (lpnorm::dotProduct(s.data(), y.data(), n) <= 0.0)
        lpnorm::setIdentity(b.data(), n);
      else
        lpnorm::bfgsUpdate(b.data(), s.data(), y.data(), n);
      if (evaluations > 1000) break;
    }
    const double reached = lpnorm::pNormError(pb, x.data(), p);
    // Every step vanished in rounding: the start's scale is so far from the desired magnitudes
    // that no step the search takes changes the weighted error (say a start with coefficients
    // near 1e37 whose steps change them by tens).
    if (initial > 0.0 && downhill && std::fabs(reached - initial) <= 4.0 * kEpsilon * initial) cannotMove(p);
    return evaluations <= 1000 ? reached : -1.0;
  }

  // Moves the zeros outside the unit circle to their reciprocals, keeping the magnitude.
  void reflectZeros() {
    for (int64_t q = 1; q <= order;) {
      if (roles[q].role == kCosine && q + 1 <= order) {
        x[0] /= reflectZeroPair(x[q], x[q + 1]);
        q += 2;
      } else {
        if (std::fabs(x[q]) > 1.0) {
          x[0] *= x[q];
          x[q] = 1.0 / x[q];
        }
        ++q;
      }
    }
  }

  // Reflects one zero pair (cosine parameter a, radius r); the gain factor of the change.
  static double reflectZeroPair(double &a, double &r) {
    if (r == 0.0) return 1.0;  // both zeros at 0 (the split below would divide by r)
    if (std::fabs(a) >= 1.0) {
      const double c1 = -2.0 * r * a;
      const double root = std::sqrt(c1 * c1 - 4.0 * r * r);
      double rho1 = (root - c1) / 2.0, rho2 = (-c1 - root) / 2.0, factor = 1.0;
      for (double *rho : {&rho1, &rho2})
        if (std::fabs(*rho) > 1.0) {
          *rho = 1.0 / *rho;
          factor *= *rho;
        }
      r = std::sqrt(rho1 * rho2);
      a = (rho1 + rho2) / (2.0 * r);
      return factor;
    }
    // A negative radius puts the zeros at |r| too: reflect by magnitude.
    if (std::fabs(r) > 1.0) {
      const double old = r;
      r = 1.0 / r;
      return (1.0 / old) * (1.0 / old);
    }
    return 1.0;
  }
};

struct Band {
  double lo, hi;
  int64_t points = 0, pairs = 0;
};

void buildUniformGrid(FirDesign &dz, std::vector<Band> &bands, int64_t density) {
  double total = 0.0;
  for (const Band &b : bands) total += b.hi - b.lo;
  const int64_t m = density * (dz.order + 1), z = dz.order / 2;
  int64_t pointsLeft = m, pairsLeft = z;
  for (size_t k = 0; k + 1 < bands.size(); ++k) {
    const double share = (bands[k].hi - bands[k].lo) / total;
    bands[k].points = static_cast<int64_t>(std::floor(share * static_cast<double>(m) + 0.5));
    bands[k].pairs = static_cast<int64_t>(std::floor(share * static_cast<double>(z) + 0.5));
    pointsLeft -= bands[k].points;
    pairsLeft -= bands[k].pairs;
  }
  if (pointsLeft < 0 || pairsLeft < 0)
    zebErrMsgIdAndTxt("dsp:ginit:ZebErr", "Initialization failed. The bands' shares leave the last band no grid points or zeros.");
  bands.back().points = pointsLeft;
  bands.back().pairs = pairsLeft;
  dz.omega.clear();
  for (const Band &b : bands)
    for (int64_t j = 0; j < b.points; ++j)
      dz.omega.push_back(b.points == 1 ? b.lo * dz.pi
                                       : b.lo * dz.pi + static_cast<double>(j) * (b.hi - b.lo) *
                                                            dz.pi / static_cast<double>(b.points - 1));
}

void placeInitialZeros(FirDesign &dz, const std::vector<Band> &bands) {
  const double radius = 0.8;
  std::fill(dz.x.begin(), dz.x.end(), 0.0);
  dz.x[0] = dz.minimumPhase ? 0.1 : 1.0;
  int64_t q = 1, degree = 0, section = 0;
  for (const Band &b : bands)
    for (int64_t l = 1; l <= b.pairs; ++l) {
      const double c = std::cos((b.lo + static_cast<double>(l) * (b.hi - b.lo) /
                                            static_cast<double>(b.pairs + 1)) * dz.pi);
      if (dz.minimumPhase) {
        dz.x[q] = c;
        dz.roles[q] = {section, kCosine};
        dz.x[q + 1] = radius;
        dz.roles[q + 1] = {section++, kRadius};
        q += 2;
      } else {
        // h *= 1 - 2 r c z^-1 + r^2 z^-2
        const double c1 = -2.0 * radius * c, c2 = radius * radius;
        for (int64_t k = degree + 2; k >= 0; --k) {
          double v = dz.x[k];
          if (k >= 1) v += c1 * dz.x[k - 1];
          if (k >= 2) v += c2 * dz.x[k - 2];
          dz.x[k] = v;
        }
        degree += 2;
      }
    }
  if (dz.minimumPhase && dz.order % 2 == 1) {
    dz.x[dz.order] = 0.0;
    dz.roles[dz.order] = {section, kReal};
  }
}

}  // namespace

extern "C" ZEB_EXPORT void zebFunction(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
  if (nrhs != 9) zebErrMsgIdAndTxt(kError, "C-zeb function firp requires nine input arguments.");
  if (nlhs != 2) zebErrMsgIdAndTxt(kError, "C-zeb function firp requires two output arguments.");
  const lpdesign::InputReader in(kError, prhs);
  FirDesign dz;
  dz.order = in.integer(0, "Filter order", 0, 1 << 20);
  const lpdesign::BandInputs bandData = lpdesign::readBandInputs(in, "Desired magnitudes");
  const double *edges = bandData.edges, *f = bandData.f, *desired = bandData.values, *weights = bandData.weights;
  const int64_t nbands = bandData.bands, nf = bandData.points;
  const int64_t pmin = in.integer(5, "Exponents", 1, 1 << 30, 0, 2);
  const int64_t pmax = in.integer(5, "Exponents", 1, 1 << 30, 1, 2);
  const int64_t density = in.integer(6, "Grid density", 1, 1 << 20);
  const double *initial = in.array(7, "Initial filter");
  const int64_t initialCount = in.count(7);
  if (initialCount != 0 && initialCount != dz.order + 1)
    in.fail("Initial filter must be empty or hold order + 1 values.");
  dz.minimumPhase = std::trunc(in.scalar(8, "Minimum-phase flag")) != 0.0;
  if (density * (dz.order + 2 * nbands) > 0x7FFFFFFF) in.fail("Grid density makes too large a grid.");
  lpdesign::checkBandEdges(in, edges, nbands);
  std::vector<Band> bands(static_cast<size_t>(nbands));
  double total = 0.0;
  for (int64_t k = 0; k < nbands; ++k) {
    bands[k] = {edges[2 * k], edges[2 * k + 1]};
    total += bands[k].hi - bands[k].lo;
  }
  if (!(total > 0.0)) in.fail("Band edges must span a frequency range.");

  plhs[0] = qyCreateDoubleMatrix(1, dz.order + 1, qyREAL);
  plhs[1] = qyCreateDoubleMatrix(1, 1, qyREAL);

  // Set-up.
  const int64_t n = dz.order + 1;
  dz.firstPass = dz.minimumPhase;
  buildUniformGrid(dz, bands, density);
  const int64_t m = static_cast<int64_t>(dz.omega.size());
  dz.desired.resize(m);
  dz.weight.resize(m);
  lpdesign::interpolateOntoGrid(dz.omega.data(), m, f, desired, nf, dz.pi, dz.desired.data());
  lpdesign::interpolateOntoGrid(dz.omega.data(), m, f, weights, nf, dz.pi, dz.weight.data());
  dz.magnitude.assign(m, 0.0);
  dz.x.assign(n, 0.0);
  dz.roles.assign(n, {});
  dz.pb.points = m;
  dz.pb.parameters = n;
  dz.pb.error.assign(m, 0.0);
  dz.pb.pointGradient.assign(n, 0.0);
  dz.pb.gradient.assign(n, 0.0);
  if (initialCount == 0) {
    placeInitialZeros(dz, bands);
  } else if (dz.minimumPhase) {
    dz.x[0] = initial[0];
    lpdesign::factorsToParameters(dz.x.data() + 1, dz.roles.data() + 1, initial + 1, dz.order);
  } else {
    std::copy(initial, initial + n, dz.x.begin());
  }
  if (dz.minimumPhase) {
    dz.pb.callbacks.evaluate = [&dz](const double *x, int64_t i) { dz.errorFactored(x, i); };
    dz.pb.callbacks.derivatives = [&dz](const double *x, int64_t i) { dz.gradientFactored(x, i); };
  } else {
    dz.direct.setGrid(dz.omega, dz.order);
    dz.pb.callbacks.prepare = [&dz](const double *h) { dz.direct.prepare(h); };
    dz.pb.callbacks.evaluate = [&dz](const double *, int64_t i) { dz.errorDirect(i); };
    dz.pb.callbacks.weightedGradient = [&dz](const double *h, const double *w, double *out) {
      dz.weightedGradientDirect(h, w, out);
    };
  }

  const double result = lpnorm::runPContinuation(
      pmin, pmax, [&dz](int p) { return dz.quasiNewtonDescent(p); }, true);
  if (dz.minimumPhase) {
    dz.reflectZeros();
    lpdesign::parametersToFactors(dz.x.data() + 1, dz.order, dz.roles.data() + 1);
  }
  std::memcpy(qyGetPr(plhs[0]), dz.x.data(), static_cast<size_t>(n) * sizeof(double));
  *qyGetPr(plhs[1]) = result;
}
