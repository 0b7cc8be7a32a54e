// The digital filter's dialog: the positions of its 51 parameters, the codes they hold, and one
// plain record with the settings decoded. Every method of the block, its fixed-point setup and its
// code generators read the dialog through this record, so positions and codes live here only.
//
// The record is read after the parameter checks have passed; it does not check anything itself.
// Popups are the parameter's first element truncated to int (entry::getIntParam); word and
// fraction lengths likewise (the checks admit whole numbers only).
#pragma once

#include <tes.h>

namespace digitalfilter {

// Dialog parameter positions (zero based).
namespace param {
inline constexpr int kCoeffSource = 0;
inline constexpr int kFilterType = 1;
inline constexpr int kStructure = 2;
inline constexpr int kPerSampleCoeffs = 3;      // ports only: 0 one set per frame, else per sample
inline constexpr int kPortA0IsOne = 4;          // ports only: 1 means a0 is one
inline constexpr int kNumerator = 5;
inline constexpr int kDenominator = 6;
inline constexpr int kReflection = 7;
inline constexpr int kSosMatrix = 8;            // 5 rows: b0, b1, b2, a1, a2; one column a section
inline constexpr int kScaleValues = 9;          // sections + 1
inline constexpr int kInitialConditions = 10;
inline constexpr int kNumInitialConditions = 11;  // DF1, DF1T zero side
inline constexpr int kDenInitialConditions = 12;  // DF1, DF1T pole side
inline constexpr int kInputProcessing = 13;       // 1 frame based, 2 sample based, 3 inherited
inline constexpr int kDfiltArithmetic = 14;       // 2 with source 3: filter-object fixed point
inline constexpr int kDfiltInputWordLength = 15;
inline constexpr int kDfiltInputFracLength = 16;
inline constexpr int kDenCoeffFracLength = 17;
inline constexpr int kScaleValueFracLength = 18;
inline constexpr int kTapSumMode = 19;  // 1 same as input, 2 and 3 from 20 and 21
inline constexpr int kTapSumWordLength = 20;
inline constexpr int kTapSumFracLength = 21;
inline constexpr int kSectionIOMode = 22;  // 1 same as input, 2 and 3 from 23 to 27
inline constexpr int kSectionIOWordLength = 23;
inline constexpr int kSectionInputWordLength = 24;   // filter object
inline constexpr int kSectionInputFracLength = 25;
inline constexpr int kSectionOutputWordLength = 26;  // filter object
inline constexpr int kSectionOutputFracLength = 27;
inline constexpr int kMultiplicandMode = 28;  // 1 same as output, 2 and 3 from 29 and 30
inline constexpr int kMultiplicandWordLength = 29;
inline constexpr int kMultiplicandFracLength = 30;
inline constexpr int kDenProdOutFracLength = 31;
inline constexpr int kDenAccumFracLength = 32;
inline constexpr int kDenStateFracLength = 33;
inline constexpr int kCoeffMode = 34;  // the five settings: mode, WL, FL (modes -2..5)
inline constexpr int kCoeffWordLength = 35;
inline constexpr int kCoeffFracLength = 36;
inline constexpr int kProdOutMode = 37;
inline constexpr int kProdOutWordLength = 38;
inline constexpr int kProdOutFracLength = 39;
inline constexpr int kAccumMode = 40;
inline constexpr int kAccumWordLength = 41;
inline constexpr int kAccumFracLength = 42;
inline constexpr int kStateMode = 43;
inline constexpr int kStateWordLength = 44;
inline constexpr int kStateFracLength = 45;
inline constexpr int kOutputMode = 46;
inline constexpr int kOutputWordLength = 47;
inline constexpr int kOutputFracLength = 48;
inline constexpr int kRoundingMode = 49;  // popup 1..7
inline constexpr int kOverflowMode = 50;  // popup 1..2
inline constexpr int kCount = 51;
}  // namespace param

enum class CoeffSource : int { Dialog = 1, InputPorts = 2, FilterObject = 3 };
enum class FilterType : int { Iir = 0, Fir = 1, AllPole = 2, Sos = 3 };
enum class Structure : int {
  DF = 0,        // direct form (FIR, all-pole)
  TDF = 1,       // direct form transposed (FIR, all-pole)
  DF1 = 2,       // IIR, SOS
  DF1T = 3,      // IIR, SOS
  DF2 = 4,       // IIR, SOS
  DF2T = 5,      // IIR, SOS
  Lattice = 6,   // FIR moving average, all-pole autoregressive
  DFSym = 7,     // FIR
  DFAntisym = 8  // FIR
};

// One of the five settings with a mode -2..5 (coefficient, product output, accumulator, state,
// output): mode 0 gives word and fraction length, mode 1 the word length only, the others are
// resolved from ports or other settings by the fixed-point type rules.
struct FixptModeSetting {
  int mode = 0;
  int wordLength = 0;
  int fracLength = 0;
};

// A sub-setting with a mode 1..3 (tap sum, multiplicand): 1 inherits, 2 and 3 give the lengths.
struct FixptSubSetting {
  int mode = 1;
  int wordLength = 0;
  int fracLength = 0;
  bool specified() const { return mode == 2 || mode == 3; }
};

struct FilterParams {
  CoeffSource coeffSource = CoeffSource::Dialog;
  FilterType filterType = FilterType::Fir;
  Structure structure = Structure::DF;
  bool perSampleCoeffs = false;  // parameter 3 not 0; meaningful with coefficients from ports
  bool portA0IsOne = false;      // parameter 4 equal to 1; meaningful with coefficients from ports
  int inputProcessing = 1;       // 1 frame based, 2 sample based, 3 inherited

  // Filter-object fixed point (source 3 with parameter 14 equal to 2): input type and separate
  // section input and output word lengths.
  bool dfiltFixptInput = false;
  int dfiltInputWordLength = 0;
  int dfiltInputFracLength = 0;

  // Denominator-side fraction lengths (IIR and SOS keep numerator and denominator apart).
  int denCoeffFracLength = 0;
  int scaleValueFracLength = 0;
  int denProdOutFracLength = 0;
  int denAccumFracLength = 0;
  int denStateFracLength = 0;

  FixptSubSetting tapSum;        // FIR structures 7 and 8
  FixptSubSetting multiplicand;  // structure 3

  // Section input and output (SOS): mode 1 same as input, 2 and 3 the lengths below.
  int sectionIOMode = 1;
  int sectionIOWordLength = 0;
  int sectionInputWordLength = 0;   // parameter 24 (filter object), else sectionIOWordLength
  int sectionInputFracLength = 0;
  int sectionOutputWordLength = 0;  // parameter 26 (filter object), else sectionIOWordLength
  int sectionOutputFracLength = 0;

  FixptModeSetting coefficient;
  FixptModeSetting productOutput;
  FixptModeSetting accumulator;
  FixptModeSetting state;
  FixptModeSetting output;

  int roundingPopup = 1;  // 1..7
  int overflowPopup = 1;  // 1..2

  bool coeffsFromPorts() const { return coeffSource == CoeffSource::InputPorts; }
  // Dialog and filter object: coefficients live in run-time parameters.
  bool coeffsFromRtp() const { return !coeffsFromPorts(); }
  bool isFilterObject() const { return coeffSource == CoeffSource::FilterObject; }
  // One coefficient set per frame; per-sample sets exist only with coefficients from ports.
  bool singleCoeffSet() const { return !(coeffsFromPorts() && perSampleCoeffs); }
  bool isDF1Family() const { return structure == Structure::DF1 || structure == Structure::DF1T; }
  bool isSymmetricFir() const {
    return filterType == FilterType::Fir &&
           (structure == Structure::DFSym || structure == Structure::DFAntisym);
  }
  // IIR and SOS carry separate numerator and denominator fraction lengths.
  bool hasDenominatorSide() const {
    return filterType == FilterType::Iir || filterType == FilterType::Sos;
  }
  // The filter type and structure pair has a run time (the dialog checks admit every pair).
  bool structureSupported() const;
  // Host rounding code (popups 1..7 give 2, 6, 3, 1, 5, 4, 0) and overflow code (popup - 1).
  int hostRoundingMode() const;
  int hostOverflowMode() const { return overflowPopup - 1; }
};

// Decodes the dialog of the instance. Reads only; raises nothing.
FilterParams readFilterParams(const TesStruct *S);

}  // namespace digitalfilter
