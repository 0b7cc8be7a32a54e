#include "rowcol_params.h"

#include <DSPTesCommon.h>
#include <mathshared/dialog_helpers.h>
#include <mathshared/messages.h>

namespace rowcolsumprod {

namespace {

using namespace DSPTesCommon;

WordFrac given(TesStruct *S, int mode) { return mathshared::givenSetting(S, mode); }
WordFrac inputLengths(TesStruct *S) { return mathshared::inputLengths(S); }

// The rules read the compiled shape: rows = dimension 0, cols = width / rows.
void ruleShape(const TesStruct *S, int *rows, int *cols) {
  const int width = tqGetInputPortWidth(S, 0);
  const int *dims = tqGetInputPortDimensions(S, 0);
  *rows = dims && tqGetInputPortNumDimensions(S, 0) >= 1 ? dims[0] : width;
  *cols = *rows > 0 ? width / *rows : 0;
}

int ruleReductionLength(const TesStruct *S) {
  int rows = 0, cols = 0;
  ruleShape(S, &rows, &cols);
  if (isWhole(S)) return rows * cols;
  return isPerRow(S) ? cols : rows;
}

// Product output by the internal rule: the input type for one element, else the full product of
// the input and the intermediate product.
WordFrac productOutputRule(TesStruct *S) {
  if (!isProduct(S)) {
    mathshared::raiseError(S, "matSumNoOutAttributes");
    return {};
  }
  const WordFrac in = inputLengths(S);
  if (ruleReductionLength(S) == 1) return in;
  const WordFrac inter = intermediateProductSetting(S);
  WordFrac w;
  dspComputeProdOutWordAndFracLength(S, in.wordLength, in.fracLength, inter.wordLength, inter.fracLength,
                                     &w.wordLength, &w.fracLength, dspGetInputPortSignedStatus(S, 0) == 1, true);
  if (tqGetErrorStatus(S)) dspSetProdOutInternalRuleErr(S, PRODUCT_PREFIX_DSP, w.wordLength);
  return w;
}

WordFrac accumulatorRule(TesStruct *S) {
  int rows = 0, cols = 0;
  ruleShape(S, &rows, &cols);
  WordFrac w;
  if (!isProduct(S)) {
    const WordFrac in = inputLengths(S);
    const int n = isWhole(S) ? rows * cols - 1 : isPerRow(S) ? cols - 1 : rows - 1;
    dspComputeAccumWordAndFracLength(S, in.wordLength, in.fracLength, &w.wordLength, &w.fracLength, n, true);
  } else {
    WordFrac p = productOutputSetting(S);
    if (tqGetErrorStatus(S)) return {};
    if (tqGetInputPortComplexSignal(S, 0) != 1) return p;
    if (paramInt(S, param::kProdOutMode) == 5) {
      const WordFrac in = inputLengths(S);
      if (ruleReductionLength(S) == 1) {
        p = in;
      } else {
        const WordFrac inter = intermediateProductSetting(S);
        dspComputeProdOutWordAndFracLength(S, in.wordLength, in.fracLength, inter.wordLength, inter.fracLength,
                                           &p.wordLength, &p.fracLength, dspGetInputPortSignedStatus(S, 0) == 1,
                                           false);
      }
    }
    dspComputeAccumWordAndFracLength(S, p.wordLength, p.fracLength, &w.wordLength, &w.fracLength, 1, true);
  }
  if (tqGetErrorStatus(S)) dspSetAccumInternalRuleErr(S, PRODUCT_PREFIX_DSP, w.wordLength);
  return w;
}

}  // namespace

int paramInt(const TesStruct *S, int index) { return mathshared::paramInt(S, index); }
bool isProduct(const TesStruct *S) { return paramInt(S, param::kOperation) == 2; }
bool isWhole(const TesStruct *S) { return paramInt(S, param::kDirection) == kWhole; }
bool isPerRow(const TesStruct *S) { return paramInt(S, param::kDirection) == kPerRow && !isInput1D(S); }
bool isPerColumn(const TesStruct *S) { return !isWhole(S) && !isPerRow(S); }

int reductionLength(const TesStruct *S) {
  if (isWhole(S)) return inputRows(S) * inputCols(S);
  return isPerRow(S) ? inputCols(S) : inputRows(S);
}

WordFrac intermediateProductSetting(TesStruct *S) {
  // A reduction of exactly two factors forms no intermediate product: the input's type stands.
  if (isProduct(S) && !isWhole(S) && reductionLength(S) == 2) return inputLengths(S);
  if (paramInt(S, param::kInterProdMode) == 0) return given(S, param::kInterProdMode);
  return inputLengths(S);
}

WordFrac productOutputSetting(TesStruct *S) {
  return mathshared::settingByMode(S, param::kProdOutMode, {.internalRule = productOutputRule});
}

WordFrac accumulatorSetting(TesStruct *S) {
  return mathshared::settingByMode(S, param::kAccumMode,
                                   {.productOutput = productOutputSetting, .internalRule = accumulatorRule});
}

WordFrac outputSetting(TesStruct *S, bool *resolved) {
  return mathshared::settingByMode(S, param::kOutputMode,
                                   {.productOutput = productOutputSetting, .accumulator = accumulatorSetting}, resolved);
}

int roundingCode(const TesStruct *S) { return mathshared::roundingCode(S, param::kRounding); }

int overflowCode(const TesStruct *S) { return mathshared::overflowCode(S, param::kOverflow); }

}  // namespace rowcolsumprod
