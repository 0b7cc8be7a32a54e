// Data types of a multirate FIR block's quantities: its four fixed-point settings (coefficients,
// product output, accumulator, output) turned into word and fraction lengths, and the type ids
// derived from them. Each block states its rules once (FirTypeRules); the getters report
// failures only through the error status, callers test it.
#pragma once

#include <entry/fixpt_settings.h>
#include <tes.h>

namespace multirate {

// The four settings stand three parameters apart from the first coefficient's mode, rounding
// and overflow after them; the FIR blocks keep no state setting.
constexpr entry::FixptSettingsLayout firSettingsLayout(int coefficientMode) {
  const int c = coefficientMode;
  return {{c, c + 1, c + 2, "first coefficient"},
          {c + 3, c + 4, c + 5, "product output"},
          {c + 6, c + 7, c + 8, "accumulator"},
          {-1, -1, -1, "state"},
          {c + 9, c + 10, c + 11, "output"},
          c + 12,
          c + 13,
          4};
}

struct FirTypeRules {
  entry::FixptSettingsLayout settings;
  int coefficientsParam;         // the dialog coefficients (their largest value sets the precision)
  bool coefficientsFromPort;     // the source setting 2 puts the coefficients on input port 1
  int (*productsPerOutput)(TesStruct *S);  // the accumulator's additions, one more
  bool integerInputIsFixedPoint;  // a built-in integer input takes the fixed-point types too
  bool systemObject = false;      // refusals in the system catalogs, without the block path
};

// Coefficients: input port 1's lengths when the coefficients come from it, else the
// first-coefficient setting with the best precision of the largest coefficient.
void coefficientLengths(TesStruct *S, const FirTypeRules &rules, int *wordLength, int *fracLength);
// Product output: mode 0 the dialog lengths, 2 input 0's, 5 full precision.
void productOutputLengths(TesStruct *S, const FirTypeRules &rules, int *wordLength, int *fracLength);
// Accumulator: mode 0 the dialog lengths, 2 input 0's, 3 the product output's, 5 the internal rule.
void accumulatorLengths(TesStruct *S, const FirTypeRules &rules, int *wordLength, int *fracLength);
// Any input that takes the fixed-point types (fixed point, or any non-floating type when the
// rules say so).
bool hasFixedPointInput(TesStruct *S, const FirTypeRules &rules);
// The dialog coefficients' run-time type: the output's for floating-point input, else the
// coefficient setting's; -1 with the error status set.
int coefficientDataTypeId(TesStruct *S, const FirTypeRules &rules);
// The accumulator's: the output's for floating-point input, else the accumulator setting's.
int accumulatorDataTypeId(TesStruct *S, const FirTypeRules &rules);

// The code generator's types: product and accumulator ids of the fixed-point path (else the
// input's), the rounding popup as the generator's code, and the overflow mode; false with the
// error status set.
struct GeneratorTypes {
  int accumulatorId, productId, rounding, overflow;
};
bool generatorTypes(TesStruct *S, const FirTypeRules &rules, bool fixedPointPath, GeneratorTypes *types);

}  // namespace multirate
