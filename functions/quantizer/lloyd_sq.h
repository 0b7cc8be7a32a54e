// One Lloyd iteration of scalar quantizer design: cells found by a linear or a binary search over
// the boundaries (a sample on a boundary goes to the lower or the upper cell), codewords moved
// to their cells' means, empty cells moved halfway toward the most populated one and the
// codebook re-sorted, boundaries at the codewords' midpoints.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace sq {

enum class Search { Linear, Binary };
enum class TieRule { Lower, Upper };

// Number of halving steps of the binary search over n codewords.
inline int halvingSteps(int64_t n) {
  return static_cast<int>(std::trunc(std::log10(static_cast<double>(n)) / 0.301 - 0.001)) + 1;
}

template <Search search, TieRule rule>
int64_t findCell(double x, const double *p, int64_t n, int steps) {
  if constexpr (search == Search::Linear) {
    int64_t j = 0;
    if constexpr (rule == TieRule::Lower)
      while (j < n - 1 && x > p[j]) ++j;
    else
      while (j < n - 1 && x >= p[j]) ++j;
    return j;
  } else {
    // Over a virtual sorted array of 2^steps - 1 boundaries padded with the last one.
    int64_t h = (int64_t{1} << steps) / 2, i = h - 1, j = 0;
    for (int s = 0; s < steps; ++s) {
      const double q = i < n - 1 ? p[i] : p[n - 2];
      const int64_t g = h / 2;
      const bool left = rule == TieRule::Upper ? q > x : q >= x;
      if (left) {
        i -= g;
      } else {
        j += h;
        i += g;
      }
      h = g;
    }
    return std::min(j, n - 1);
  }
}

// Codebook in ascending order (NaN last).
inline void sortCodebook(double *c, int64_t n) {
  std::vector<int32_t> index(static_cast<size_t>(n));
  std::iota(index.begin(), index.end(), 0);
  std::stable_sort(index.begin(), index.end(), [c](int32_t a, int32_t b) {
    return !std::isnan(c[a]) && (std::isnan(c[b]) || c[a] < c[b]);
  });
  std::vector<double> sorted(static_cast<size_t>(n));
  for (int64_t k = 0; k < n; ++k) sorted[k] = c[index[k]];
  std::copy(sorted.begin(), sorted.end(), c);
}

// One iteration on codebook c (n) and partition p (n - 1); returns the mean squared error of the
// assignment made with the codebook and partition in force at its start.
template <Search search, TieRule rule>
double iterate(double *c, double *p, int64_t n, const double *x, int64_t nt) {
  std::vector<double> s(static_cast<size_t>(n), 0.0), a(static_cast<size_t>(n), 0.0);
  std::vector<int32_t> count(static_cast<size_t>(n), 0);
  const int steps = halvingSteps(n);
  for (int64_t i = 0; i < nt; ++i) {
    const double v = x[i];
    const int64_t j = findCell<search, rule>(v, p, n, steps);
    const double e = v - c[j];
    s[j] += e * e;
    a[j] += v;
    count[j] += 1;
  }
  bool anyEmpty = false;
  int64_t big = 0;
  int32_t largest = 0;
  for (int64_t j = 0; j < n; ++j) {
    if (count[j] <= 0) {
      anyEmpty = true;
      continue;
    }
    c[j] = a[j] / static_cast<double>(count[j]);
    if (count[j] > largest) {
      largest = count[j];
      big = j;
    }
  }
  if (anyEmpty) {
    for (int64_t j = 0; j < n; ++j)
      if (count[j] == 0) c[j] = (c[big] + c[j]) * 0.5;
    sortCodebook(c, n);
  }
  for (int64_t j = 0; j + 1 < n; ++j) p[j] = (c[j] + c[j + 1]) * 0.5;
  double sum = 0.0;
  for (int64_t j = 0; j < n; ++j) sum += s[j];
  return (1.0 / static_cast<double>(nt)) * sum;
}

}  // namespace sq
