// The biquad block's fixed-point data-type rules: word and fraction lengths of the internal
// quantities from the dialog settings and the ports, the ids the work vectors and run-time
// parameters take, and the full-precision ambiguity check. Floating-point inputs give every
// quantity the input's type. A rule that raises leaves the error status set; callers test it.
#pragma once

#include <tes.h>

namespace biquad {

// (word length, numerator fraction length, denominator fraction length).
struct Triple {
  int wordLength = 0;
  int numFracLength = 0;
  int denFracLength = 0;
};
struct WordFrac {
  int wordLength = 0;
  int fracLength = 0;
};

int signedTypeId(TesStruct *S, int wordLength, int fracLength);

// A port type that the fixed-point arithmetic takes: signed fixed point or a signed integer.
// Binary-point fixed point, stored as integers or (under the scaled-doubles override) as doubles:
// both take the fixed-point rules and caches, whose values view either storage.
bool isBinaryPointType(TesStruct *S, int id);
bool isSignedFixptOrInteger(TesStruct *S, int id);
// Input port 0 takes the fixed-point types and caches: fixed point or a signed integer.
bool takesFixedPointTypes(TesStruct *S);

Triple getBiquadProductOutputWordFracLength(TesStruct *S);
Triple getBiquadAccumulatorWordFracLength(TesStruct *S);
// Accumulator word length and numerator fraction length without the full-precision rule.
WordFrac getBiquadAccumulatorNumWordFracLength(TesStruct *S);
void getSectionInOutWordFracLength(TesStruct *S, WordFrac *in, WordFrac *out);
// False (0, -999) when the output setting does not fix the output type.
bool getBiquadOutputWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
void checkFullPrecisionProductAmbiguity(TesStruct *S);

int getBiquadStateDataTypeId(TesStruct *S);
void getDF1TStateDataTypeIds(TesStruct *S, int *numeratorSide, int *denominatorSide);
int getBiquadMultiplicandDataTypeId(TesStruct *S);
// Section input and output ids of a fixed-point input (the DF1 states and DF2T temporaries).
int sectionInputTypeId(TesStruct *S);
int sectionOutputTypeId(TesStruct *S);

struct CoefficientTypes {
  int numerator = 0;
  int denominator = 0;
  int scaleValues = 0;
};
// The run-time parameter types of the coefficients; floating-point input: the input's type.
// False with the error status set.
bool getCoefficientTypes(TesStruct *S, CoefficientTypes *types);

}  // namespace biquad
