// What the IIR group-delay and FIR least-p-norm designs share besides the optimization core:
// reading and checking their inputs, linear interpolation of the band data onto the grid, and
// the conversion between factored polynomials and section parameters.
#pragma once

#include <qy.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lpdesign {

// Role of a section parameter: the cosine parameter and the radius of a complex pair, or a real
// root (first-order section).
enum Role : int32_t { kCosine = 0, kRadius = 1, kReal = 2 };

struct ParameterRole {
  int64_t section = 0;
  int32_t role = kCosine;
};

// Input checks of a design entry: each raises errorId with a text naming the input.
class InputReader {
 public:
  InputReader(const char *errorId, qyArray **prhs) : id_(errorId), prhs_(prhs) {}
  // A real double array (any size); its data.
  const double *array(int index, const char *name) const;
  int64_t count(int index) const;
  // First element, finite.
  double scalar(int index, const char *name) const;
  // First element (or element `element`), truncated toward zero; finite, from lowest to highest.
  // Element `element` of an argument that must hold `needed` finite numbers, truncated and in
  // [lowest, highest].
  int64_t integer(int index, const char *name, int64_t lowest, int64_t highest, int element = 0,
                  int needed = 1) const;
  // A real double array whose `count` values are all finite (a NaN target would give NaN
  // coefficients that look like a perfect design).
  const double *finiteArray(int index, const char *name) const;
  [[noreturn]] void fail(const std::string &text) const;

 private:
  const char *id_;
  qyArray **prhs_;
};

// The band data of both designs, inputs 1 to 4: band edges as (low, high) pairs, at least two
// frequency points, and per point a finite target value (named `valuesName` in the messages) and
// a finite weight.
struct BandInputs {
  const double *edges = nullptr;
  int64_t bands = 0;
  const double *f = nullptr;
  int64_t points = 0;
  const double *values = nullptr;
  const double *weights = nullptr;
};
BandInputs readBandInputs(const InputReader &in, const char *valuesName);

// Each band's edges finite, low <= high.
void checkBandEdges(const InputReader &in, const double *edges, int64_t bands);

// Values at the grid frequencies (radians) from the points pi * f (normalized, ascending),
// linear between the segment's ends (extrapolated outside).
void interpolateOntoGrid(const double *omega, int64_t m, const double *f, const double *values,
                         int64_t nf, double pi, double *out);

// Section parameters from factor coefficients: (c, d) pairs of 1 + c z^-1 + d z^-2, and for odd
// n a last c of 1 + c z^-1. Sections numbered from 0.
void factorsToParameters(double *x, ParameterRole *roles, const double *coeffs, int64_t n);

// Factor coefficients from section parameters, in place; adjacent real roots are combined.
void parametersToFactors(double *x, int64_t n, ParameterRole *roles);

}  // namespace lpdesign
