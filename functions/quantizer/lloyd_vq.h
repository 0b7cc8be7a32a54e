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

constexpr int64_t kBlock = 8;

// Two doubles in one register: each lane is one codeword's own sum.
typedef double Lanes __attribute__((vector_size(16)));

// Distances from one training vector to `width` codewords (transposed codebook columns from ct
// with row stride nc), the sums kept in registers.
template <Weighting weighting, int64_t width>
inline void blockDistances(const double *xi, const double *wi, const double *ct, int64_t nc,
                           int64_t k, double *out) {
  if constexpr (width == kBlock) {
    Lanes a0 = {}, a1 = {}, a2 = {}, a3 = {};
    for (int64_t m = 0; m < k; ++m) {
      const double *cm = ct + m * nc;
      const Lanes xm = {xi[m], xi[m]};
      Lanes c0, c1, c2, c3;
      __builtin_memcpy(&c0, cm, sizeof c0);
      __builtin_memcpy(&c1, cm + 2, sizeof c1);
      __builtin_memcpy(&c2, cm + 4, sizeof c2);
      __builtin_memcpy(&c3, cm + 6, sizeof c3);
      const Lanes d0 = xm - c0, d1 = xm - c1, d2 = xm - c2, d3 = xm - c3;
      if constexpr (weighting == Weighting::None) {
        a0 += d0 * d0;
        a1 += d1 * d1;
        a2 += d2 * d2;
        a3 += d3 * d3;
      } else {
        const Lanes wm = {wi[m], wi[m]};
        a0 += d0 * wm * d0;
        a1 += d1 * wm * d1;
        a2 += d2 * wm * d2;
        a3 += d3 * wm * d3;
      }
    }
    __builtin_memcpy(out, &a0, sizeof a0);
    __builtin_memcpy(out + 2, &a1, sizeof a1);
    __builtin_memcpy(out + 4, &a2, sizeof a2);
    __builtin_memcpy(out + 6, &a3, sizeof a3);
  } else {
    double acc[width] = {};
    for (int64_t m = 0; m < k; ++m) {
      const double xm = xi[m];
      const double *cm = ct + m * nc;
      for (int64_t t = 0; t < width; ++t) {
        const double diff = xm - cm[t];
        if constexpr (weighting == Weighting::None)
          acc[t] += diff * diff;
        else
          acc[t] += diff * wi[m] * diff;
      }
    }
    for (int64_t t = 0; t < width; ++t) out[t] = acc[t];
  }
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
    // Blocks of codewords whose sums stay in registers over the components; each codeword's
    // sum still runs over m = 0 .. k-1 in order.
    int64_t j0 = 0;
    for (; j0 + kBlock <= nc; j0 += kBlock) blockDistances<weighting, kBlock>(xi, wi, ct.data() + j0, nc, s.k, d + j0);
    for (; j0 < nc; ++j0) blockDistances<weighting, 1>(xi, wi, ct.data() + j0, nc, s.k, d + j0);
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
