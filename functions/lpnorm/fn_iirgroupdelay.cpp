// fn_iirgroupdelay: all-pass IIR design to a prescribed group delay plus a free delay offset, by
// weighted least-p-norm with p continuation and a bound-constrained Newton iteration per
// exponent. The denominator is parameterized by its sections (cosine of the pole angle and
// radius of each pole pair); radii are bounded by a given maximum.
#include <kobrt/lapack64.h>
#include <zeb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "design_common.h"
#include "group_delay_design.h"
#include "lpnorm_core.h"

namespace {

using lpdesign::kCosine;
using lpdesign::kRadius;
using lpdesign::kReal;
using lpdesign::GroupDelayDesign;
using lpdesign::ParameterBound;
using lpdesign::ParameterRole;

constexpr const char *kError = "dsp:iirg:ZebErr";
constexpr const char *kInitError = "dsp:ginit:ZebErr";
constexpr const char *kInitText =
    "Initialization failed. Try increasing or decreasing denominator order.\nOr, supply the "
    "optional initialization polynomials B1 and A1.";

struct BandAllocation {
  double lo = 0.0, hi = 0.0, weight = 0.0;
  int64_t poles = 0, points = 0;
};

// Pole counts per band from the share of the prescribed delay, and grid points per band.
void allocateBandPoles(std::vector<BandAllocation> &bands, const double *f, const double *d,
                       int64_t nf, int64_t order, int64_t density) {
  const int64_t last = static_cast<int64_t>(bands.size()) - 1;
  double total = 0.0;
  for (int64_t j = 0, k = 0; j < nf; ++j) {
    if (f[j] > bands[k].hi && k < last) ++k;
    const double next = j + 1 < nf ? f[j + 1] : f[nf - 2];
    const double prev = j > 0 ? f[j - 1] : f[1];
    const double share = (std::fabs(f[j] - next) + std::fabs(f[j] - prev)) * d[j];
    bands[k].weight += share;
    total += share;
  }
  int64_t used = 0;
  for (int64_t k = 0; k < last; ++k) {
    const double poles = 2.0 * std::floor((bands[k].weight / total * static_cast<double>(order) + 1.0) * 0.5);
    if (!(poles >= 0.0 && poles <= static_cast<double>(order))) zebErrMsgIdAndTxt(kInitError, "%s", kInitText);
    bands[k].poles = static_cast<int64_t>(poles);
    bands[k].points = bands[k].poles * density;
    used += bands[k].poles;
  }
  bands[last].poles = order - used;
  if (bands[last].poles < 0) zebErrMsgIdAndTxt(kInitError, "%s", kInitText);
  bands[last].points = bands[last].poles * density;
}

// Frequency range s..j of the band whose upper edge is hi: j moves on to the first point not
// below hi (at most the last point).
void advance(int64_t &j, const double *f, int64_t nf, double hi) {
  while (j < nf - 1 && f[j] < hi) ++j;
}

void buildAdaptiveGrid(GroupDelayDesign &g, const std::vector<BandAllocation> &bands,
                       const double *f, const double *d, int64_t nf, int64_t capacity) {
  g.omega.clear();
  int64_t s = 0, j = 0;
  for (const BandAllocation &b : bands) {
    advance(j, f, nf, b.hi);
    const int64_t n = b.points;
    if (n > 0) {
      const int64_t fine = 10 * n;
      const double h = (b.hi - b.lo) / static_cast<double>(fine - 1);
      std::vector<double> u(fine);
      double sum = 0.0;
      for (int64_t l = 0; l < fine; ++l) {
        const double w = b.lo + static_cast<double>(l) * h;
        double v = 1e-8;
        for (int64_t m = s; m <= j; ++m) v += std::fabs(d[m] / (std::fabs(w - f[m]) + 100.0 * h));
        u[l] = v;
        sum += v;
      }
      const double step = sum / static_cast<double>(n - 1), tol = 0.001 * step;
      int64_t placed = 1;
      g.omega.push_back(b.lo * g.pi);
      double c = 0.0, t = step;
      for (int64_t l = 0; l < fine && placed < n; ++l) {
        c += u[l];
        if (c >= t - tol) {
          g.omega.push_back((b.lo + static_cast<double>(l) * h) * g.pi);
          t += step;
          ++placed;
        }
      }
    }
    s = j + 1;
  }
  if (static_cast<int64_t>(g.omega.size()) > capacity) g.omega.resize(capacity);
}

void placeInitialPoles(GroupDelayDesign &g, const std::vector<BandAllocation> &bands,
                       const double *f, const double *d, int64_t nf, double radiusScale) {
  const int64_t nb = static_cast<int64_t>(bands.size());
  bool firstOdd, lastOdd;
  if (nb == 1) {
    const bool odd = bands[0].poles % 2 == 1;
    firstOdd = odd && d[0] > d[nf - 1];
    lastOdd = odd && !firstOdd;
  } else {
    firstOdd = bands.front().poles % 2 == 1;
    lastOdd = bands.back().poles % 2 == 1;
  }
  double deltaFirst = 0.0, deltaLast = 0.0;
  int64_t s = 0, j = 0, q = 1, section = 1;
  for (int64_t k = 0; k < nb; ++k) {
    const BandAllocation &b = bands[k];
    advance(j, f, nf, b.hi);
    if (b.poles == 0) continue;
    const int64_t pairs = b.poles / 2, n = b.points, fine = 10 * n;
    const double h = (b.hi - b.lo) / static_cast<double>(fine - 1);
    std::vector<double> u(fine);
    double sum = 0.0;
    for (int64_t l = 0; l < fine; ++l) {
      const double w = b.lo + static_cast<double>(l) * h;
      double v = 0.0;
      for (int64_t m = s; m <= j; ++m) v += std::fabs(d[m] / (std::fabs(w - f[m]) + 0.05));
      u[l] = v;
      sum += v;
    }
    const double cd = static_cast<double>(pairs);
    double spacing, t;
    if (nb == 1) {
      spacing = sum / cd;
      t = spacing / 2;
    } else if (k == 0 && firstOdd) {
      spacing = sum / (cd + 0.3);
      t = spacing;
    } else if (k == nb - 1 && lastOdd) {
      spacing = sum / (cd + 0.3);
      t = 0.3 * spacing;
    } else if (k != 0 && k != nb - 1) {
      spacing = sum / (cd - 0.4);
      t = 0.3 * spacing;
    } else {
      spacing = sum / cd;
      t = spacing / 2;
    }
    const double density = static_cast<double>(fine) / sum;
    if (k == 0) deltaFirst = density * u[0];
    if (k == nb - 1) deltaLast = density * u[fine - 1];
    double c = 0.0;
    for (int64_t l = 0, placed = 0; l < fine && placed < pairs && q + 1 <= g.order; ++l) {
      c += u[l];
      if (c >= t + 0.001 * spacing) {
        const double w = b.lo + static_cast<double>(l) * h;
        g.x[q] = std::cos(w * g.pi);
        g.x[q + 1] = (0.5 + 0.5 * std::tanh(density * u[l])) * radiusScale;
        g.roles[q] = {section, kCosine};
        g.roles[q + 1] = {section, kRadius};
        ++section;
        t += spacing;
        q += 2;
        ++placed;
      }
    }
    s = j + 1;
  }
  if (firstOdd && q <= g.order) {
    g.x[q] = (0.5 + 0.5 * std::tanh(deltaFirst)) * radiusScale;
    g.roles[q++] = {section++, kReal};
  }
  if (lastOdd && q <= g.order) {
    g.x[q] = -(0.5 + 0.5 * std::tanh(deltaLast)) * radiusScale;
    g.roles[q++] = {section++, kReal};
  }
}

void setParameterBounds(GroupDelayDesign &g, double radius) {
  g.bounds.assign(g.n(), {});
  for (int64_t q = 1; q <= g.order; ++q) {
    ParameterBound &b = g.bounds[q];
    b.hasLower = b.hasUpper = true;
    const bool cosine = g.roles[q].role == kCosine;
    b.lower = cosine ? -0.999999 : -radius;
    b.upper = cosine ? 0.999999 : radius;
  }
}

}  // namespace

extern "C" ZEB_EXPORT void zebFunction(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
  if (nrhs != 10) zebErrMsgIdAndTxt(kError, "C-zeb function iirg requires ten input arguments.");
  if (nlhs != 2) zebErrMsgIdAndTxt(kError, "C-zeb function iirg requires two output arguments.");
  const lpdesign::InputReader in(kError, prhs);
  GroupDelayDesign g;
  // Order 0 leaves the grid without points: the design has nothing to fit.
  g.order = in.integer(0, "Denominator order", 1, 1 << 16);
  const lpdesign::BandInputs bandData = lpdesign::readBandInputs(in, "Group delays");
  const double *edges = bandData.edges, *f = bandData.f, *desired = bandData.values, *weights = bandData.weights;
  const int64_t nbands = bandData.bands, nf = bandData.points;
  const double radius = in.scalar(5, "Maximum pole radius");
  const int64_t pmin = in.integer(6, "Exponents", 1, 1 << 30, 0, 2);
  const int64_t pmax = in.integer(6, "Exponents", 1, 1 << 30, 1, 2);
  const int64_t density = in.integer(7, "Grid density", 1, 1 << 20);
  const double offset = in.scalar(8, "Initial delay offset");
  const double *initial = in.array(9, "Initial denominator");
  const int64_t initialCount = in.count(9);
  if (initialCount != 0 && initialCount != g.order)
    in.fail("Initial denominator must be empty or hold order values.");
  const int64_t capacity = density * (g.order + 2 * nbands);
  if (capacity > 0x7FFFFFFF) in.fail("Grid density makes too large a grid.");
  lpdesign::checkBandEdges(in, edges, nbands);
  std::vector<BandAllocation> bands(static_cast<size_t>(nbands));
  for (int64_t k = 0; k < nbands; ++k) {
    bands[k].lo = edges[2 * k];
    bands[k].hi = edges[2 * k + 1];
  }

  plhs[0] = qyCreateDoubleMatrix(1, g.order, qyREAL);
  plhs[1] = qyCreateDoubleMatrix(1, 1, qyREAL);

  qyArray *epsOut = nullptr;
  if (zebCallOrvane(1, &epsOut, 0, nullptr, "eps") == 0 && epsOut && qyGetNumberOfElements(epsOut) > 0)
    g.eps = qyGetScalar(epsOut);
  qyDestroyArray(epsOut);

  // Set-up: poles per band, grid, band data on the grid, initial parameters, bounds.
  const int64_t n = g.n();
  g.x.assign(n, 0.0);
  g.roles.assign(n, {});
  allocateBandPoles(bands, f, desired, nf, g.order, density);
  buildAdaptiveGrid(g, bands, f, desired, nf, capacity);
  const int64_t m = static_cast<int64_t>(g.omega.size());
  g.desired.resize(m);
  g.weight.resize(m);
  lpdesign::interpolateOntoGrid(g.omega.data(), m, f, desired, nf, g.pi, g.desired.data());
  lpdesign::interpolateOntoGrid(g.omega.data(), m, f, weights, nf, g.pi, g.weight.data());
  g.x[0] = offset;
  if (initialCount > 0)
    lpdesign::factorsToParameters(g.x.data() + 1, g.roles.data() + 1, initial, g.order);
  else
    placeInitialPoles(g, bands, f, desired, nf, 0.95 * radius);
  setParameterBounds(g, radius);

  // The Newton steps call rcond, eig and inv on small Hessians: on the library's worker threads
  // they ran slower and their sums took a thread-count-dependent order, so the design changed
  // with the thread count. On the calling thread alone it is the same on every machine.
  const lapack64::SingleThreaded smallProblems;
  g.connect();
  lpnorm::runPContinuation(pmin, pmax, [&g](int p) { return g.newtonDescent(p); }, false);

  lpdesign::parametersToFactors(g.x.data() + 1, g.order, g.roles.data() + 1);
  *qyGetPr(plhs[1]) = g.x[0];
  if (g.order > 0)
    std::memcpy(qyGetPr(plhs[0]), g.x.data() + 1, static_cast<size_t>(g.order) * sizeof(double));
}
