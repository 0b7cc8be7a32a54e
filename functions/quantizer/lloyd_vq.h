// One Lloyd iteration of vector quantizer design: assignment of training vectors to their
// nearest codewords (squared error, optionally weighted per component or per element; ties to
// the lowest or highest index) and the codebook update (mean or weighted centroid, empty cells
// moved halfway toward the most populated one).
//
// Arrays are column-major: training vector i is column i of X (k rows), codeword j column j of C.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vq {

enum class TieRule { Lowest, Highest };
enum class Weighting { None, PerComponent, PerElement };

struct Sizes {
  int64_t k, nc, nt;
};

// Accumulators of one iteration, sized once per call.
struct Accumulators {
  std::vector<int32_t> counts;
  std::vector<double> cellDistortion;
  std::vector<double> sums;     // k x nc, like the codebook
  std::vector<double> weights;  // k x nc, only for the weighted centroid
  explicit Accumulators(const Sizes &s, bool centroid)
      : counts(s.nc), cellDistortion(s.nc), sums(s.k * s.nc), weights(centroid ? s.k * s.nc : 0) {}
};

// Codebook transposed so that the distances to all codewords run along contiguous memory (one
// sum per codeword, each in increasing component order).
inline void transposeCodebook(const double *c, const Sizes &s, std::vector<double> &ct) {
  ct.resize(s.k * s.nc);
  for (int64_t j = 0; j < s.nc; ++j)
    for (int64_t m = 0; m < s.k; ++m) ct[m * s.nc + j] = c[m + j * s.k];
}

// Assigns every training vector and accumulates counts, distortions and sums. w is null without
// weighting; with PerComponent it holds k weights, with PerElement a k x nt array.
template <TieRule rule, Weighting weighting, bool centroid>
void assignTrainingVectors(const double *c, const Sizes &s, const double *x, const double *w,
                           Accumulators &acc, std::vector<double> &ct, std::vector<double> &dist) {
  std::fill(acc.counts.begin(), acc.counts.end(), 0);
  std::fill(acc.cellDistortion.begin(), acc.cellDistortion.end(), 0.0);
  std::fill(acc.sums.begin(), acc.sums.end(), 0.0);
  std::fill(acc.weights.begin(), acc.weights.end(), 0.0);
  transposeCodebook(c, s, ct);
  dist.resize(s.nc);
  const int64_t nc = s.nc;
  for (int64_t i = 0; i < s.nt; ++i) {
    const double *xi = x + i * s.k;
    const double *wi = weighting == Weighting::PerElement ? w + i * s.k : w;
    double *d = dist.data();
    for (int64_t j = 0; j < nc; ++j) d[j] = 0.0;
    for (int64_t m = 0; m < s.k; ++m) {
      const double xm = xi[m];
      const double *cm = ct.data() + m * nc;
      if constexpr (weighting == Weighting::None) {
        for (int64_t j = 0; j < nc; ++j) {
          const double diff = xm - cm[j];
          d[j] += diff * diff;
        }
      } else {
        const double wm = wi[m];
        for (int64_t j = 0; j < nc; ++j) {
          const double diff = xm - cm[j];
          d[j] += diff * wm * diff;
        }
      }
    }
    double best = DBL_MAX;
    int64_t winner = 0;
    for (int64_t j = 0; j < nc; ++j) {
      if (rule == TieRule::Lowest ? d[j] < best : d[j] <= best) {
        best = d[j];
        winner = j;
      }
    }
    acc.cellDistortion[winner] += best;
    acc.counts[winner] += 1;
    double *a = acc.sums.data() + winner * s.k;
    if constexpr (centroid) {
      double *b = acc.weights.data() + winner * s.k;
      for (int64_t m = 0; m < s.k; ++m) {
        a[m] += xi[m] * wi[m];
        b[m] += wi[m];
      }
    } else {
      for (int64_t m = 0; m < s.k; ++m) a[m] += xi[m];
    }
  }
}

// Rewrites the codebook from the accumulators; returns the mean distortion of the assignment.
template <bool centroid>
double updateCodebook(double *c, const Sizes &s, const Accumulators &acc) {
  bool anyEmpty = false;
  int64_t big = 0;
  int32_t largest = 0;
  for (int64_t j = 0; j < s.nc; ++j) {
    const int32_t n = acc.counts[j];
    if (n <= 0) {
      anyEmpty = true;
      continue;
    }
    for (int64_t m = 0; m < s.k; ++m) {
      const double a = acc.sums[m + j * s.k];
      c[m + j * s.k] = centroid ? a / acc.weights[m + j * s.k] : a / static_cast<double>(n);
    }
    if (n > largest) {
      largest = n;
      big = j;
    }
  }
  if (anyEmpty)
    for (int64_t j = 0; j < s.nc; ++j)
      if (acc.counts[j] == 0)
        for (int64_t m = 0; m < s.k; ++m)
          c[m + j * s.k] = (c[m + big * s.k] + c[m + j * s.k]) * 0.5;
  double sum = 0.0;
  for (int64_t j = 0; j < s.nc; ++j) sum += acc.cellDistortion[j];
  return (1.0 / static_cast<double>(s.nt)) * sum;
}

// Entropy of the cell occupancy in bits.
inline double cellEntropy(const std::vector<int32_t> &counts, int64_t nt) {
  double sum = 0.0;
  for (int32_t n : counts) {
    if (n == 0) continue;
    const double p = static_cast<double>(n) / static_cast<double>(nt);
    sum += p * (std::log10(p) / std::log10(2.0));
  }
  return -sum;
}

}  // namespace vq
