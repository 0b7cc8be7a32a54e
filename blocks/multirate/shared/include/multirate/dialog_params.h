// Readers of single dialog settings and of input port 0 that every multirate block uses alike.
// Nothing is cached; every reader looks at the record each time. A block takes them into its
// namespace with `using namespace multirate::params;`.
#pragma once

#include <dialog_values/dialog_values.h>
#include <tes.h>

namespace multirate::params {

// Element 0 of a parameter as double (0 when missing or empty) and truncated to int (NaN 0,
// saturating); missing or empty; the element count (saturating at INT_MAX, 0 when missing).
using dialog_values::paramDouble;
using dialog_values::paramElementCount;
using dialog_values::paramEmpty;
using dialog_values::paramInt;

// ceil(count / factor): the taps of one polyphase branch; 0 when either is not positive.
int phaseLength(int count, int factor);

// Input port 0: variable-size, its rows (0 when unknown) and columns (1 when not oriented).
bool isInputVariableSize(const TesStruct *S);
int inputRows(TesStruct *S);
int inputCols(TesStruct *S);

// The filter-object settings of a FIR block: the two coefficient sources that name a filter
// object, its arithmetic popup (2: fixed point) and its input word and fraction lengths.
struct FilterObjectParams {
  int source, objectSource, objectVariableSource;
  int arithmetic, inputWordLength, inputFractionLength;
};
// The decimator's and interpolator's: sources 3 and 5 of parameter 0, the arithmetic popup and the
// input lengths from arithmeticParam on.
constexpr FilterObjectParams coefficientPortFilterObject(int arithmeticParam) {
  return {0, 3, 5, arithmeticParam, arithmeticParam + 1, arithmeticParam + 2};
}
// The coefficient source names a filter object.
bool isFilterObjectSource(const TesStruct *S, const FilterObjectParams &p);

}  // namespace multirate::params
