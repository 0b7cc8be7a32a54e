#include "sos_split.h"

#include <DSPTesCommon.h>

#include "biquad_params.h"

namespace biquad {

using namespace DSPTesCommon;

std::vector<double> SosSplit::hostLayout(const std::vector<double> &values, bool isComplex) {
  if (!isComplex) return values;
  const size_t n = values.size() / 2;
  std::vector<double> out(2 * n);
  for (size_t i = 0; i < n; ++i) {
    out[i] = values[2 * i];
    out[n + i] = values[2 * i + 1];
  }
  return out;
}

namespace {

// Element (row, column) of an M-row matrix, appended as one value.
void append(std::vector<double> &out, const DSPTesCommon::dspParam &m, int row, int column, bool isComplex) {
  const int i = row + m.getNumberOfRows() * column;
  out.push_back(m.getRealValueAsDouble(i));
  if (isComplex) out.push_back(m.getImagValueAsDouble(i));
}

}  // namespace

bool splitSections(TesStruct *S, SosSplit *split) {
  *split = SosSplit{};
  BaseMsgID name;
  dspParam num(S, PRODUCT_PREFIX_DSP, param::kSosMatrix, fragment(name, sosMatrixFragmentKey(S)));
  if (hasError(S)) return false;
  const bool separate = coefficientSource(S) == 5 && denominatorParamIndex(S) != param::kSosMatrix;
  BaseMsgID denName;
  dspParam den(S, PRODUCT_PREFIX_DSP, separate ? denominatorParamIndex(S) : param::kSosMatrix,
               fragment(denName, separate ? "mapBlkDenominatorCoefficients" : sosMatrixFragmentKey(S)));
  if (hasError(S)) return false;
  const int L = num.getNumberOfRows();
  split->numSections = L;
  split->isComplex = num.isComplex() || den.isComplex();
  const bool c = split->isComplex;
  const int a1Column = separate ? 1 : 4;
  split->numerator.reserve((c ? 6 : 3) * L);
  split->denominator.reserve((c ? 4 : 2) * L);
  for (int k = 0; k < L; ++k) {
    for (int j = 0; j < 3; ++j) append(split->numerator, num, k, j, c);
    for (int j = 0; j < 2; ++j) append(split->denominator, den, k, a1Column + j, c);
  }
  return true;
}

}  // namespace biquad
