// Work widths: the checks that need settled ports, the run-time parameters (coefficients and
// initial conditions in their run-time types) and the named state work vectors.
#include <DSPTesCommon.h>
#include <entry/fixpt_settings.h>
#include <entry/shared_msg_ids.h>

#include <algorithm>
#include <vector>

#include "block_messages.h"
#include "block_methods.h"
#include "filter_layout.h"
#include "filter_params.h"
#include "filter_shared.h"
#include "port_types.h"
#include "type_rules.h"

namespace digitalfilter {

namespace {

using namespace DSPTesCommon;
using FragmentFn = entry::BaseMsgID &(*)(entry::BaseMsgID &);

constexpr int kSigned = 1;

struct CoefficientTypes {
  int first = 0;        // T1
  int denominator = 0;  // T2
  int scaleValues = 0;  // T3
};

int signedTypeId(TesStruct *S, int wordLength, int fracLength) {
  return dspGetFixPtDataTypeIDFromAttribs(S, kSigned, wordLength, fracLength,
                                          OVERRIDE_DTYPE_INTERNAL);
}

int bestPrecisionOf(TesStruct *S, int index, FragmentFn fragment, int wordLength) {
  entry::BaseMsgID name;
  dspParam view(S, PRODUCT_PREFIX_DSP, index, fragment(name));
  return view.getBestPrecisionFracLength(wordLength, true);
}

double maxAbsOf(const std::vector<double> &re, const std::vector<double> &im, bool complex) {
  std::vector<double> interleaved;
  interleaved.reserve(re.size() * (complex ? 2 : 1));
  for (size_t i = 0; i < re.size(); ++i) {
    interleaved.push_back(re[i]);
    if (complex) interleaved.push_back(im[i]);
  }
  return dspGetDoubleValueWithMaxAbsVal(interleaved.data(), static_cast<int>(re.size()), complex);
}

// T1, T2, T3. False with the error status set.
bool coefficientTypes(TesStruct *S, const FilterParams &p, CoefficientTypes *t) {
  const int inputType = tqGetInputPortDataType(S, 0);
  *t = {inputType, inputType, inputType};
  if (!isInputFixpt(S, 0)) return true;

  int wordLength = 0;
  switch (p.coefficient.mode) {
    case 0:
    case 1: wordLength = p.coefficient.wordLength; break;
    case 2: wordLength = dspGetInputPortWordLength(S, 0); break;
    default: raiseBlockError(S, "invalidModeSpecCoefFixpt"); return false;
  }
  int firstFrac = 0, denFrac = 0, scaleFrac = 0;
  if (p.coefficient.mode == 0) {
    firstFrac = p.coefficient.fracLength;
    denFrac = p.hasDenominatorSide() ? p.denCoeffFracLength : 0;
    scaleFrac = p.filterType == FilterType::Sos ? p.scaleValueFracLength : 0;
  } else if (p.filterType == FilterType::Sos) {
    SosSplit split;
    if (!splitSosMatrix(S, &split)) return false;
    firstFrac = dspComputeBestPrecFracLength(
        maxAbsOf(split.numReal, split.numImag, split.isComplex), wordLength, kSigned);
    denFrac = dspComputeBestPrecFracLength(
        maxAbsOf(split.denReal, split.denImag, split.isComplex), wordLength, kSigned);
    scaleFrac = bestPrecisionOf(S, param::kScaleValues, entry::mapBlkScaleValuesMsgID, wordLength);
  } else {
    if (p.structure == Structure::Lattice)
      firstFrac = bestPrecisionOf(S, param::kReflection,
                                  entry::mapBlkReflectionCoefficientsMsgID, wordLength);
    else if (p.filterType == FilterType::AllPole)
      firstFrac = bestPrecisionOf(S, param::kDenominator,
                                  entry::mapBlkDenominatorCoefficientsMsgID, wordLength);
    else
      firstFrac = bestPrecisionOf(S, param::kNumerator, entry::mapBlkNumeratorCoefficientsMsgID,
                                  wordLength);
    if (p.filterType == FilterType::Iir)
      denFrac = bestPrecisionOf(S, param::kDenominator,
                                entry::mapBlkDenominatorCoefficientsMsgID, wordLength);
  }
  if (hasError(S)) return false;
  t->first = signedTypeId(S, wordLength, firstFrac);
  if (p.hasDenominatorSide()) t->denominator = signedTypeId(S, wordLength, denFrac);
  if (p.filterType == FilterType::Sos) t->scaleValues = signedTypeId(S, wordLength, scaleFrac);
  return !hasError(S);
}

// Zero-side and pole-side state types of the two-sided structures.
void twoSidedStateTypes(TesStruct *S, const FilterParams &p, int *zeroSide, int *poleSide) {
  const bool fixpt = isInputFixpt(S, 0);
  *zeroSide = *poleSide = tqGetInputPortDataType(S, 0);
  if (p.structure == Structure::DF1T) {
    getDF1StateDataTypeIds(S, zeroSide, poleSide);
    return;
  }
  if (p.filterType == FilterType::Iir) {
    *poleSide = tqGetOutputPortDataType(S, 0);
  } else if (fixpt) {
    int inWl = 0, inFl = 0, outWl = 0, outFl = 0;
    getStageIOWordFracLengths(S, &inWl, &inFl, &outWl, &outFl);
    *zeroSide = signedTypeId(S, inWl, inFl);
    *poleSide = signedTypeId(S, outWl, outFl);
  }
}

bool regDialog(TesStruct *S, int dlgIndex, int rtpIndex, const char *name, int type) {
  return tqRegDlgParamAsRunTimeParam(S, dlgIndex, rtpIndex, name, type);
}
bool regDialogFull(TesStruct *S, int dlgIndex, int rtpIndex, const char *name, int type,
                   int complexity) {
  return tqRegDlgParamAsRunTimeParamFull(S, dlgIndex, rtpIndex, name, type, complexity);
}

// The section arrays of the fixed-point path, created from the split matrix.
void registerSplitSections(TesStruct *S, const CoefficientTypes &t) {
  SosSplit split;
  if (!splitSosMatrix(S, &split)) return;
  const int complexity = split.isComplex ? 1 : 0;
  const int dialogIndex[] = {param::kSosMatrix};
  const std::vector<double> num = split.numeratorHostLayout();
  const int numDims[] = {3, split.numSections};
  if (!ConvertDTypeAndCreateRTP(S, num.data(), 2, numDims, 0, complexity, kRtp1, kRtp1Name,
                                t.first, -1, true, 1, dialogIndex))
    return;
  const std::vector<double> den = split.denominatorHostLayout();
  const int denDims[] = {2, split.numSections};
  ConvertDTypeAndCreateRTP(S, den.data(), 2, denDims, 0, complexity, kRtp2, kRtp2Name,
                           t.denominator, -1, true, 1, dialogIndex);
}

// Coefficient run-time parameters of a dialog or filter-object configuration.
// A failed leading-coefficient check sets *a0Failed and does not stop the registration.
void registerCoefficients(TesStruct *S, const FilterParams &p, bool floatPath, bool *a0Failed) {
  CoefficientTypes t;
  if (!coefficientTypes(S, p, &t)) return;
  switch (p.filterType) {
    case FilterType::Sos:
      if (floatPath) {
        if (!regDialog(S, param::kSosMatrix, kRtp1, kRtp1Name, t.first)) return;
        regDialogFull(S, param::kScaleValues, kRtp2, kRtp2Name, t.scaleValues,
                      GetRTPIsComplex(S, kRtp1) ? 1 : 0);
      } else {
        registerSplitSections(S, t);
        if (hasError(S)) return;
        regDialog(S, param::kScaleValues, kRtp3, kRtp3Name, t.scaleValues);
      }
      return;
    case FilterType::Iir: {
      entry::BaseMsgID numName, denName;
      dspParam num(S, PRODUCT_PREFIX_DSP, param::kNumerator,
                   entry::mapBlkNumeratorCoefficientsMsgID(numName));
      if (hasError(S)) return;
      dspParam den(S, PRODUCT_PREFIX_DSP, param::kDenominator,
                   entry::mapBlkDenominatorCoefficientsMsgID(denName));
      if (hasError(S)) return;
      checkA0IsOne(S, den);
      *a0Failed = hasError(S);
      // Numerator and denominator of different complexity are both registered complex.
      const int complexity = num.isComplex() == den.isComplex() ? -1 : 1;
      if (!regDialogFull(S, param::kNumerator, kRtp1, kRtp1Name, t.first, complexity)) return;
      regDialogFull(S, param::kDenominator, kRtp2, kRtp2Name, t.denominator, complexity);
      return;
    }
    case FilterType::Fir:
    case FilterType::AllPole:
      if (p.structure == Structure::Lattice) {
        regDialog(S, param::kReflection, kRtp1, kRtp1Name, t.first);
      } else if (p.filterType == FilterType::AllPole) {
        entry::BaseMsgID denName;
        dspParam den(S, PRODUCT_PREFIX_DSP, param::kDenominator,
                     entry::mapBlkDenominatorCoefficientsMsgID(denName));
        if (hasError(S)) return;
        checkA0IsOne(S, den);
        *a0Failed = hasError(S);
        regDialog(S, param::kDenominator, kRtp1, kRtp1Name, t.first);
      } else {
        regDialog(S, param::kNumerator, kRtp1, kRtp1Name, t.first);
      }
      return;
  }
}

void registerInitialConditions(TesStruct *S, const FilterParams &p, bool floatPath) {
  const int complexity = isStateComplex(S) ? 1 : 0;
  if (!hasTwoStateSides(p)) {
    const int stateType = getStateDataTypeId(S);
    regDialogFull(S, param::kInitialConditions, kIcRtp, kIcRtpName, stateType, complexity);
    return;
  }
  int zeroSide = 0, poleSide = 0;
  twoSidedStateTypes(S, p, &zeroSide, &poleSide);
  if (!regDialogFull(S, param::kNumInitialConditions, kIcRtp, kIcRtpName, zeroSide, complexity))
    return;
  regDialogFull(S, param::kDenInitialConditions, ic2RtpIndex(p, floatPath), kIc2RtpName, poleSide,
                complexity);
}

int runTimeParamCount(const FilterParams &p, bool floatPath) {
  const int twoSides = hasTwoStateSides(p) ? 1 : 0;
  if (p.coeffsFromPorts()) return 1 + twoSides;
  switch (p.filterType) {
    case FilterType::Sos: return 3 + (floatPath ? 0 : 1) + twoSides;
    case FilterType::Iir: return 3 + twoSides;
    default: return 2;
  }
}

void registerRunTimeParams(TesStruct *S, const FilterParams &p, bool floatPath) {
  if (!tqSetNumRunTimeParams(S, runTimeParamCount(p, floatPath))) {
    raiseSharedError(S, "rtpAllocFailed");
    return;
  }
  // A failed leading-coefficient check still registers the initial conditions (and the work
  // vectors are then not declared).
  bool a0Failed = false;
  if (p.coeffsFromPorts()) {
    const bool needsUnitA0 =
        p.filterType == FilterType::Iir || p.filterType == FilterType::AllPole;
    if (needsUnitA0 && !floatPath && !p.portA0IsOne) {
      raiseBlockError(S, "a0MustEqualOneFromInput");
      a0Failed = true;
    }
  } else {
    registerCoefficients(S, p, floatPath, &a0Failed);
  }
  if (hasError(S) && !a0Failed) return;
  registerInitialConditions(S, p, floatPath);
}

// Coefficient ports: complexities, and shapes against the frame.
void checkCoefficientPorts(TesStruct *S, const FilterParams &p) {
  const bool iir = p.filterType == FilterType::Iir;
  if (iir && isInputComplex(S, 1) != isInputComplex(S, 2)) {
    raiseBlockError(S, "numDenomCplxtyDiffer");
    return;
  }
  const int frameLength = getFrameLength(S);
  const int lastPort = iir ? 2 : 1;
  for (int port = 1; port <= lastPort; ++port) {
    if (!p.perSampleCoeffs) {
      if (isInputFullMatrix(S, port)) {
        raiseBlockError(S, "coefMtxNotAllowForUpdateRt");
        return;
      }
      continue;
    }
    if (frameLength <= 0 || tqGetInputPortWidth(S, port) % frameLength != 0) {
      raiseBlockError(S, "numCoefsNotMultiple");
      return;
    }
    int rows = 1, cols = 1;
    getInportSamplesAndChannels(S, port, &rows, &cols);
    if (isFrameBased(S, port) && rows > 1 && cols > 1 && cols != frameLength) {
      raiseBlockError(S, "coefMatrixWrongRows");
      return;
    }
  }
}

// Initial conditions must be real when the output is.
void checkInitialConditionComplexity(TesStruct *S, const FilterParams &p) {
  if (tqGetOutputPortComplexSignal(S, 0) == 1) return;
  auto complexParam = [&](int index, FragmentFn fragment) {
    entry::BaseMsgID name;
    dspParam view(S, PRODUCT_PREFIX_DSP, index, fragment(name));
    return !hasError(S) && view.isComplex();
  };
  bool complex = false;
  if (p.isDF1Family()) {
    complex = complexParam(param::kNumInitialConditions,
                           entry::mapBlkNumeratorInitialConditionsMsgID);
    if (!hasError(S) && !complex)
      complex = complexParam(param::kDenInitialConditions,
                             entry::mapBlkDenominatorInitialConditionsMsgID);
  } else {
    complex = complexParam(param::kInitialConditions, entry::mapBlkInitialConditionsMsgID);
  }
  if (complex) raiseSharedError(S, "initCondCmplxInputReal");
}

struct WorkVector {
  const char *name;
  int width;
  int dataType;
  int complexity;
  bool isState;
};

WorkVector circBuffIdx(int width) { return {kCircBuffIdx, width, tes::kTypeInt32, 0, false}; }

bool declareWorkVectors(TesStruct *S, const std::vector<WorkVector> &vectors) {
  if (!tqSetNumDWork(S, static_cast<int>(vectors.size()))) return false;
  for (size_t i = 0; i < vectors.size(); ++i) {
    const WorkVector &v = vectors[i];
    const int index = static_cast<int>(i);
    tqSetDWorkName(S, index, v.name);
    tqSetDWorkWidth(S, index, v.width);
    tqSetDWorkDataType(S, index, v.dataType);
    tqSetDWorkComplexSignal(S, index, v.complexity);
    if (v.isState) tqSetDWorkUsedAsDState(S, index, true);
  }
  return true;
}

void declareWork(TesStruct *S, const FilterParams &p) {
  const FilterLayout l = computeLayout(S, p);
  const int C = l.numChannels, N = l.numCount, D = l.denCount, M = l.numSections;
  if (!p.structureSupported()) {
    // Start refuses the configuration; nothing to bind.
    declareWorkVectors(S, {});
    return;
  }
  // The kernels index at least one coefficient of each set (a0, h0, k1).
  if (p.filterType != FilterType::Sos &&
      (N <= 0 || (p.filterType == FilterType::Iir && D <= 0))) {
    raiseBlockError(S, "emptyCoefficients");
    return;
  }
  const int stateComplexity = isStateComplex(S) ? 1 : 0;
  const int outputComplexity = tqGetOutputPortComplexSignal(S, 0) == 1 ? 1 : 0;
  auto filtStates = [&](int width) {
    return WorkVector{kFiltStates, width, getStateDataTypeId(S), stateComplexity, true};
  };

  if (p.filterType == FilterType::Sos) {
    if (p.isDF1Family()) {
      int zeroSide = 0, poleSide = 0;
      twoSidedStateTypes(S, p, &zeroSide, &poleSide);
      const int complexity = p.structure == Structure::DF1 ? outputComplexity : stateComplexity;
      declareWorkVectors(S, {{kDF1ZeroStates, 2 * M * C, zeroSide, complexity, true},
                             {kDF1PoleStates, 2 * M * C, poleSide, complexity, true}});
    } else {
      declareWorkVectors(S, {filtStates(2 * M * C)});
    }
    return;
  }

  if (p.filterType == FilterType::Iir) {
    switch (p.structure) {
      case Structure::DF1:
        if (!l.floatPath) {
          const int inputComplexity = tqGetInputPortComplexSignal(S, 0) == 1 ? 1 : 0;
          if (!declareWorkVectors(
                  S, {{kDF1ZeroStates, C * (N - 1), tqGetInputPortDataType(S, 0), inputComplexity,
                       true},
                      {kDF1PoleStates, C * (D - 1), tqGetOutputPortDataType(S, 0),
                       outputComplexity, true},
                      circBuffIdx(2)}))
            return;
          if (N == 1 || D == 1) raiseBlockError(S, "scalarCoeffNotAllowFixptIIRDirI");
          return;
        }
        declareWorkVectors(S, {filtStates(C * (N + D)), circBuffIdx(2)});
        return;
      case Structure::DF1T:
        if (!l.floatPath) {
          int zeroSide = 0, poleSide = 0;
          getDF1StateDataTypeIds(S, &zeroSide, &poleSide);
          if (hasError(S)) return;
          declareWorkVectors(S, {{kDF1ZeroStates, C * N, zeroSide, stateComplexity, true},
                                 {kDF1PoleStates, C * D, poleSide, stateComplexity, true}});
          return;
        }
        declareWorkVectors(S, {filtStates(C * (N + D))});
        return;
      case Structure::DF2:
        declareWorkVectors(S, {filtStates(C * std::max(N, D)), circBuffIdx(1)});
        return;
      default:  // DF2T
        declareWorkVectors(S, {filtStates(C * std::max(N, D))});
        return;
    }
  }

  // FIR and all-pole.
  if (p.isSymmetricFir()) {
    if (N == 1) {
      raiseBlockError(S, "scalarNumeratorsNotAllowed");
      return;
    }
    declareWorkVectors(S, {filtStates(C * (N - 1)), circBuffIdx(1)});
  } else if (p.structure == Structure::DF) {
    declareWorkVectors(S, {filtStates(C * N), circBuffIdx(1)});
  } else {
    declareWorkVectors(S, {filtStates(C * N)});
  }
}

}  // namespace

void mdlSetWorkWidths(TesStruct *S) {
  const FilterParams p = readFilterParams(S);
  if (p.inputProcessing == 3 && tqGetInputPortFrameData(S, 0) == 0 && !isInputScalar(S, 0))
    tqSetWarnForFrameUpgrade(S);
  reportUpgradeIssues(S);
  if (hasError(S)) return;

  if (isInputFixpt(S, 0) && p.dfiltFixptInput) {
    const int wordLength = dspGetInputPortWordLength(S, 0);
    const int fracLength = dspGetInputPortFracLength(S, 0);
    if (wordLength != p.dfiltInputWordLength) {
      raiseBlockErrorInts(S, "inFltWdLenMismatch", p.dfiltInputWordLength, p.dfiltInputFracLength,
                          wordLength);
      return;
    }
    if (fracLength != p.dfiltInputFracLength) {
      raiseBlockErrorInts(S, "inFltFraLenMismatch", p.dfiltInputWordLength,
                          p.dfiltInputFracLength, fracLength);
      return;
    }
  }
  if (p.coeffsFromPorts()) {
    checkCoefficientPorts(S, p);
    if (hasError(S)) return;
  }
  checkInitialConditionComplexity(S, p);
  if (hasError(S)) return;

  const bool floatPath = entry::useFloatingPointPath(S, 0);
  registerRunTimeParams(S, p, floatPath);
  if (hasError(S)) return;
  declareWork(S, p);
  if (hasError(S)) return;
  tqSupportsMultipleExecInstances(S, true);
}

}  // namespace digitalfilter
