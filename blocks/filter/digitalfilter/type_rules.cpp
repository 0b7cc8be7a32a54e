#include "type_rules.h"

#include <entry/dialog_params.h>
#include <entry/fixpt_settings.h>
#include <entry/shared_msg_ids.h>

#include "block_messages.h"
#include "filter_params.h"
#include "port_types.h"

namespace digitalfilter {

namespace {

using DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs;
using DSPTesCommon::dspGetInputPortFracLength;
using DSPTesCommon::dspGetInputPortWordLength;

constexpr int kSigned = 1;
constexpr int kOverrideInternal = 2;

int signedTypeId(TesStruct *S, int wordLength, int fracLength) {
  return dspGetFixPtDataTypeIDFromAttribs(S, kSigned, wordLength, fracLength, kOverrideInternal);
}

void inputLengths(TesStruct *S, int *wordLength, int *fracLength) {
  *wordLength = dspGetInputPortWordLength(S, 0);
  *fracLength = dspGetInputPortFracLength(S, 0);
}

}  // namespace

void getProductOutputLengthsNumDen(TesStruct *S, int *wordLength, int *numFracLength,
                                   int *denFracLength) {
  const FilterParams p = readFilterParams(S);
  *wordLength = *numFracLength = *denFracLength = 0;
  switch (p.productOutput.mode) {
    case 0:
      *wordLength = p.productOutput.wordLength;
      *numFracLength = p.productOutput.fracLength;
      *denFracLength = p.isFilterObject() ? p.denProdOutFracLength : p.productOutput.fracLength;
      break;
    case 2:
      inputLengths(S, wordLength, numFracLength);
      *denFracLength = *numFracLength;
      break;
    default: break;
  }
}

void getAccumulatorLengthsNumDen(TesStruct *S, int *wordLength, int *numFracLength,
                                 int *denFracLength) {
  const FilterParams p = readFilterParams(S);
  *wordLength = *numFracLength = *denFracLength = 0;
  switch (p.accumulator.mode) {
    case 0:
      *wordLength = p.accumulator.wordLength;
      *numFracLength = p.accumulator.fracLength;
      *denFracLength = p.isFilterObject() ? p.denAccumFracLength : p.accumulator.fracLength;
      break;
    case 2:
      inputLengths(S, wordLength, numFracLength);
      *denFracLength = *numFracLength;
      break;
    case 3: getProductOutputLengthsNumDen(S, wordLength, numFracLength, denFracLength); break;
    default: break;
  }
}

void getTapSumWordFracLength(TesStruct *S, int *wordLength, int *fracLength) {
  const FilterParams p = readFilterParams(S);
  *wordLength = *fracLength = 0;
  if (p.tapSum.mode == 1) {
    inputLengths(S, wordLength, fracLength);
  } else if (p.tapSum.specified()) {
    *wordLength = p.tapSum.wordLength;
    *fracLength = p.tapSum.fracLength;
  }
}

void getStageIOWordFracLengths(TesStruct *S, int *inWordLength, int *inFracLength,
                               int *outWordLength, int *outFracLength) {
  const FilterParams p = readFilterParams(S);
  *inWordLength = *inFracLength = *outWordLength = *outFracLength = 0;
  if (p.sectionIOMode == 1) {
    inputLengths(S, inWordLength, inFracLength);
    *outWordLength = *inWordLength;
    *outFracLength = *inFracLength;
  } else if (p.sectionIOMode == 2 || p.sectionIOMode == 3) {
    *inWordLength = p.sectionInputWordLength;
    *inFracLength = p.sectionInputFracLength;
    *outWordLength = p.sectionOutputWordLength;
    *outFracLength = p.sectionOutputFracLength;
  }
}

int getMultiplicandDataTypeId(TesStruct *S) {
  const FilterParams p = readFilterParams(S);
  if (p.multiplicand.mode == 1) return tqGetOutputPortDataType(S, 0);
  if (p.multiplicand.specified())
    return signedTypeId(S, p.multiplicand.wordLength, p.multiplicand.fracLength);
  raiseBlockError(S, "invalidModeMultcanFixpt");
  return 0;
}

bool getOutputWordFracLength(TesStruct *S, int *wordLength, int *fracLength) {
  const FilterParams p = readFilterParams(S);
  *wordLength = 0;
  *fracLength = -999;
  switch (p.output.mode) {
    case 0:
      *wordLength = p.output.wordLength;
      *fracLength = p.output.fracLength;
      return true;
    case 2:
      if (DSPTesCommon::isInputDynamicallyTyped(S, 0)) return false;
      inputLengths(S, wordLength, fracLength);
      return true;
    case 4:
      if (p.structure == Structure::DF1) {
        int numFracLength = 0;
        getAccumulatorLengthsNumDen(S, wordLength, &numFracLength, fracLength);
      } else {
        entry::getAccumulatorWordFracLength(S, wordLength, fracLength);
      }
      return true;
    default: return false;
  }
}

int getStateDataTypeId(TesStruct *S) {
  const int inputType = tqGetInputPortDataType(S, 0);
  if (!isInputFixpt(S, 0)) return inputType;
  const FilterParams p = readFilterParams(S);
  if (p.filterType == FilterType::AllPole && p.structure == Structure::DF)
    return tqGetOutputPortDataType(S, 0);
  if (p.filterType == FilterType::Fir &&
      (p.structure == Structure::DF || p.isSymmetricFir()))
    return inputType;
  switch (p.state.mode) {
    case 0: return signedTypeId(S, p.state.wordLength, p.state.fracLength);
    case 2: return inputType;
    case 4: {
      int wordLength = 0, fracLength = 0;
      entry::getAccumulatorWordFracLength(S, &wordLength, &fracLength);
      return signedTypeId(S, wordLength, fracLength);
    }
    default:
      raiseBlockError(S, "invalidModeMemFixpt");
      return inputType;
  }
}

void getDF1StateDataTypeIds(TesStruct *S, int *zeroSide, int *poleSide) {
  *zeroSide = *poleSide = tqGetInputPortDataType(S, 0);
  if (!isInputFixpt(S, 0)) return;
  const FilterParams p = readFilterParams(S);
  switch (p.state.mode) {
    case 0:
      *zeroSide = signedTypeId(S, p.state.wordLength, p.state.fracLength);
      *poleSide = signedTypeId(S, p.state.wordLength,
                               p.isFilterObject() ? p.denStateFracLength : p.state.fracLength);
      return;
    case 2: return;
    case 4: {
      int wordLength = 0, numFracLength = 0, denFracLength = 0;
      getAccumulatorLengthsNumDen(S, &wordLength, &numFracLength, &denFracLength);
      *zeroSide = signedTypeId(S, wordLength, numFracLength);
      *poleSide = signedTypeId(S, wordLength, denFracLength);
      return;
    }
    default: raiseBlockError(S, "invalidModeMemFixpt"); return;
  }
}

bool isStateComplex(TesStruct *S) {
  if (DSPTesCommon::isInputComplex(S, 0)) return true;
  const FilterParams p = readFilterParams(S);
  if (p.filterType == FilterType::Fir &&
      (p.structure == Structure::DF || p.isSymmetricFir()))
    return false;
  return p.coeffsFromPorts() ? DSPTesCommon::isInputComplex(S, 1)
                             : DSPTesCommon::GetRTPIsComplex(S, 1);
}

void checkA0IsOne(TesStruct *S, const DSPTesCommon::dspParam &denominator) {
  if (entry::useFloatingPointPath(S, 0)) return;
  const bool one = denominator.getNumberOfElements() > 0 &&
                   denominator.getRealValueAsDouble(0) == 1.0 &&
                   (!denominator.isComplex() || denominator.getImagValueAsDouble(0) == 0.0);
  if (!one) raiseBlockError(S, "a0MustEqualOne");
}

std::vector<double> SosSplit::numeratorHostLayout() const {
  std::vector<double> out(numReal);
  if (isComplex) out.insert(out.end(), numImag.begin(), numImag.end());
  return out;
}

std::vector<double> SosSplit::denominatorHostLayout() const {
  std::vector<double> out(denReal);
  if (isComplex) out.insert(out.end(), denImag.begin(), denImag.end());
  return out;
}

bool splitSosMatrix(TesStruct *S, SosSplit *split) {
  entry::BaseMsgID fragment;
  DSPTesCommon::dspParam sos(S, PRODUCT_PREFIX_DSP, param::kSosMatrix,
                             entry::mapBlkSosMatrixMsgID(fragment));
  if (hasError(S)) return false;
  const int sections = sos.getNumberOfColumns();
  split->numSections = sections;
  split->isComplex = sos.isComplex();
  split->numReal.assign(3 * static_cast<size_t>(sections), 0.0);
  split->denReal.assign(2 * static_cast<size_t>(sections), 0.0);
  split->numImag.assign(split->isComplex ? split->numReal.size() : 0, 0.0);
  split->denImag.assign(split->isComplex ? split->denReal.size() : 0, 0.0);
  // Rows beyond the fifth (refused by the checks) are never read: only 5 values per column.
  const int rows = sos.getNumberOfRows();
  for (int j = 0; j < sections; ++j) {
    for (int r = 0; r < 5 && r < rows; ++r) {
      const int at = j * rows + r;
      const double re = sos.getRealValueAsDouble(at);
      const double im = split->isComplex ? sos.getImagValueAsDouble(at) : 0.0;
      if (r < 3) {
        split->numReal[3 * j + r] = re;
        if (split->isComplex) split->numImag[3 * j + r] = im;
      } else {
        split->denReal[2 * j + r - 3] = re;
        if (split->isComplex) split->denImag[2 * j + r - 3] = im;
      }
    }
  }
  return true;
}

}  // namespace digitalfilter
