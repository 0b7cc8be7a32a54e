// The dialog coefficients in the kernels' layout: b0 b1 b2 per section and a1 a2 per section
// (a0 is not copied). The section matrix is M x 6 (b0 b1 b2 a0 a1 a2 per row); with source 5 the
// system-object build reads an L x 3 numerator matrix (parameter 2) and an L x 3 denominator
// matrix a0 a1 a2 (parameter 3).
#pragma once

#include <tes.h>

#include <vector>

namespace biquad {

struct SosSplit {
  int numSections = 0;
  bool isComplex = false;
  // Interleaved (real, imaginary) when complex.
  std::vector<double> numerator;    // 3 values per section
  std::vector<double> denominator;  // 2 values per section
  // All real parts, then all imaginary parts (the host's conversion layout).
  static std::vector<double> hostLayout(const std::vector<double> &values, bool isComplex);
};

// False with the error status set when a parameter could not be opened.
bool splitSections(TesStruct *S, SosSplit *split);

}  // namespace biquad
