// The generator polynomials of the oscillator's pseudo-noise dither, by order.
#include <cstdint>

#include "nco_params.h"

namespace nco {

namespace {

// Exponents of the generator polynomials of orders 2..31, each row ending with 0.
constexpr int kPolynomials[30][5] = {
    {2, 1, 0, 0, 0},      {3, 2, 0, 0, 0},      {4, 3, 0, 0, 0},      {5, 3, 0, 0, 0},      {6, 5, 0, 0, 0},
    {7, 6, 0, 0, 0},      {8, 6, 5, 4, 0},      {9, 5, 0, 0, 0},      {10, 7, 0, 0, 0},     {11, 9, 0, 0, 0},
    {12, 11, 8, 6, 0},    {13, 12, 10, 9, 0},   {14, 13, 8, 4, 0},    {15, 14, 0, 0, 0},    {16, 15, 13, 4, 0},
    {17, 14, 0, 0, 0},    {18, 11, 0, 0, 0},    {19, 18, 17, 14, 0},  {20, 17, 0, 0, 0},    {21, 19, 0, 0, 0},
    {22, 21, 0, 0, 0},    {23, 18, 0, 0, 0},    {24, 23, 22, 17, 0},  {25, 22, 0, 0, 0},    {26, 25, 24, 20, 0},
    {27, 26, 25, 22, 0},  {28, 25, 0, 0, 0},    {29, 27, 0, 0, 0},    {30, 29, 28, 7, 0},   {31, 28, 0, 0, 0}};

}  // namespace

uint32_t pnPolynomialBitPattern(int order) {
  if (order < 2 || order > 31) return 0;
  uint32_t pattern = 0;
  for (int e : kPolynomials[order - 2]) {
    pattern += uint32_t{1} << e;
    if (e == 0) break;
  }
  return pattern;
}

}  // namespace nco
