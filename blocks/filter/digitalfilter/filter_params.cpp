#include "filter_params.h"

#include <entry/dialog_params.h>
#include <entry/fixpt_settings.h>

namespace digitalfilter {

namespace {

FixptModeSetting readModeSetting(const TesStruct *S, int modeIndex) {
  return {entry::getIntParam(S, modeIndex), entry::getIntParam(S, modeIndex + 1),
          entry::getIntParam(S, modeIndex + 2)};
}

FixptSubSetting readSubSetting(const TesStruct *S, int modeIndex) {
  return {entry::getIntParam(S, modeIndex), entry::getIntParam(S, modeIndex + 1),
          entry::getIntParam(S, modeIndex + 2)};
}

}  // namespace

bool FilterParams::structureSupported() const {
  switch (filterType) {
    case FilterType::Iir:
    case FilterType::Sos:
      return structure == Structure::DF1 || structure == Structure::DF1T ||
             structure == Structure::DF2 || structure == Structure::DF2T;
    case FilterType::Fir:
      return structure == Structure::DF || structure == Structure::TDF ||
             structure == Structure::Lattice || structure == Structure::DFSym ||
             structure == Structure::DFAntisym;
    case FilterType::AllPole:
      return structure == Structure::DF || structure == Structure::TDF ||
             structure == Structure::Lattice;
  }
  return false;
}

int FilterParams::hostRoundingMode() const { return entry::mapRoundingPopup(roundingPopup); }

FilterParams readFilterParams(const TesStruct *S) {
  using entry::getIntParam;
  FilterParams p;
  p.coeffSource = static_cast<CoeffSource>(getIntParam(S, param::kCoeffSource));
  p.filterType = static_cast<FilterType>(getIntParam(S, param::kFilterType));
  p.structure = static_cast<Structure>(getIntParam(S, param::kStructure));
  p.perSampleCoeffs = getIntParam(S, param::kPerSampleCoeffs) != 0;
  p.portA0IsOne = getIntParam(S, param::kPortA0IsOne) == 1;
  p.inputProcessing = getIntParam(S, param::kInputProcessing);

  p.dfiltFixptInput = p.coeffSource == CoeffSource::FilterObject &&
                      getIntParam(S, param::kDfiltArithmetic) == 2;
  p.dfiltInputWordLength = getIntParam(S, param::kDfiltInputWordLength);
  p.dfiltInputFracLength = getIntParam(S, param::kDfiltInputFracLength);

  p.denCoeffFracLength = getIntParam(S, param::kDenCoeffFracLength);
  p.scaleValueFracLength = getIntParam(S, param::kScaleValueFracLength);
  p.denProdOutFracLength = getIntParam(S, param::kDenProdOutFracLength);
  p.denAccumFracLength = getIntParam(S, param::kDenAccumFracLength);
  p.denStateFracLength = getIntParam(S, param::kDenStateFracLength);

  p.tapSum = readSubSetting(S, param::kTapSumMode);
  p.multiplicand = readSubSetting(S, param::kMultiplicandMode);

  p.sectionIOMode = getIntParam(S, param::kSectionIOMode);
  p.sectionIOWordLength = getIntParam(S, param::kSectionIOWordLength);
  const bool separateSectionLengths = p.isFilterObject();
  p.sectionInputWordLength = separateSectionLengths
                                 ? getIntParam(S, param::kSectionInputWordLength)
                                 : p.sectionIOWordLength;
  p.sectionOutputWordLength = separateSectionLengths
                                  ? getIntParam(S, param::kSectionOutputWordLength)
                                  : p.sectionIOWordLength;
  p.sectionInputFracLength = getIntParam(S, param::kSectionInputFracLength);
  p.sectionOutputFracLength = getIntParam(S, param::kSectionOutputFracLength);

  p.coefficient = readModeSetting(S, param::kCoeffMode);
  p.productOutput = readModeSetting(S, param::kProdOutMode);
  p.accumulator = readModeSetting(S, param::kAccumMode);
  p.state = readModeSetting(S, param::kStateMode);
  p.output = readModeSetting(S, param::kOutputMode);

  p.roundingPopup = getIntParam(S, param::kRoundingMode);
  p.overflowPopup = getIntParam(S, param::kOverflowMode);
  return p;
}

}  // namespace digitalfilter
