// The digital filter's data-type rules that its port, work-width, initial-condition and start
// methods share with the fixed-point run time and the code generators: word and fraction lengths
// of the fixed-point quantities resolved from the dialog and the ports, the data types and
// complexity of the state work vectors, the leading-coefficient check of the fixed-point path and
// the split of the section matrix. Every rule reads the dialog and the resolved ports each time;
// nothing is cached. The data-attribute handles of the quantities live with the fixed-point run
// time (fixpt/).
#pragma once

#include <DSPTesCommon.h>
#include <tes.h>

#include <vector>

namespace digitalfilter {

// Word length and numerator and denominator fraction lengths (the denominator one differs only
// with a filter object). Product output: mode 0 the dialog, 2 input port 0, else all 0.
void getProductOutputLengthsNumDen(TesStruct *S, int *wordLength, int *numFracLength,
                                   int *denFracLength);
// Accumulator: mode 0 the dialog, 2 input port 0, 3 the product output's, else all 0.
void getAccumulatorLengthsNumDen(TesStruct *S, int *wordLength, int *numFracLength,
                                 int *denFracLength);
// Tap sum: mode 1 input port 0, 2 or 3 the dialog, else (0, 0).
void getTapSumWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
// Section input and output: mode 1 input port 0 for both, 2 or 3 the dialog, else all 0.
void getStageIOWordFracLengths(TesStruct *S, int *inWordLength, int *inFracLength,
                               int *outWordLength, int *outFracLength);
// Multiplicand type: mode 1 output port 0's type, 2 or 3 the signed dialog type; any other mode
// raises "dsp:block:invalidModeMultcanFixpt" and gives 0.
int getMultiplicandDataTypeId(TesStruct *S);
// Output setting: mode 0 the dialog, 2 input port 0 (unresolved while it is untyped), 4 the
// accumulator's (direct form I: with its denominator fraction length). Unresolved: false, with
// word length 0 and fraction length -999.
bool getOutputWordFracLength(TesStruct *S, int *wordLength, int *fracLength);

// Data type of FILT_STATES. Raises "dsp:block:invalidModeMemFixpt" for a state mode without a
// rule (and gives input port 0's type).
int getStateDataTypeId(TesStruct *S);
// Data types of DF1_ZERO_STATES and DF1_POLE_STATES of the transposed direct form I.
void getDF1StateDataTypeIds(TesStruct *S, int *zeroSide, int *poleSide);
// The states are complex when input 0 is, or (except for FIR direct forms 0, 7, 8) when the
// coefficients are.
bool isStateComplex(TesStruct *S);

// The same rules under the names the code generators call them by.
inline void getAccumulatorTypeWithSosFracLength(TesStruct *S, int *wordLength, int *fracLength,
                                                int *secondFracLength) {
  getAccumulatorLengthsNumDen(S, wordLength, fracLength, secondFracLength);
}
inline void getProductOutputTypeWithSosFracLength(TesStruct *S, int *wordLength, int *fracLength,
                                                  int *secondFracLength) {
  getProductOutputLengthsNumDen(S, wordLength, fracLength, secondFracLength);
}
inline bool getStateComplexity(TesStruct *S) { return isStateComplex(S); }

// On the fixed-point path the first denominator coefficient must be exactly 1 (1 + 0i);
// otherwise "dsp:block:a0MustEqualOne". The floating-point path checks nothing.
void checkA0IsOne(TesStruct *S, const DSPTesCommon::dspParam &denominator);

// The section matrix (dialog parameter 8, 5 rows) split into b0 b1 b2 and a1 a2 per section.
// Real and imaginary parts are kept apart, as the host's run-time parameter conversion reads them.
struct SosSplit {
  int numSections = 0;
  bool isComplex = false;
  std::vector<double> numReal, numImag;  // 3 per section
  std::vector<double> denReal, denImag;  // 2 per section
  // Real parts then imaginary parts (imaginary only when complex).
  std::vector<double> numeratorHostLayout() const;
  std::vector<double> denominatorHostLayout() const;
};
// False when the parameter view set the error status.
bool splitSosMatrix(TesStruct *S, SosSplit *split);

}  // namespace digitalfilter
