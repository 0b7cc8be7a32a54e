// Old-style code-generation records: the block side of the three writers the host places in the
// call information (text, name/value pair, parameter). Each entry's shape is checked before
// anything is written; the first failure stops with a host diagnostic in the error status.
// Entries are typed values here (no C variadics); build them with the vel:: helpers.
#pragma once

#include <initializer_list>

#include <tes.h>

namespace entry {

// Bit of the data type word: the imaginary array of a type 9 or 10 value must be present.
inline constexpr int kVELImagRequired = 0x10000;

// The two-pointer record of a complex value with separate real and imaginary arrays.
struct VELComplexPair {
  const void *re;
  const void *im;
};

// One value: type 0..10 and the arguments its type takes.
struct VELEntry {
  int type = 0;
  const char *name = nullptr;
  const void *value = nullptr;  // types 0..8 (type 3 uses scalar)
  const void *imag = nullptr;   // types 9, 10 (value is the real array)
  double scalar = 0.0;          // type 3
  int count = 0;                // types 2, 4, 7, 9
  int rows = 0;                 // types 5, 8, 10
  int cols = 0;
  int dataType = 0;             // types 6..10 (the data type word)
  const void *second = nullptr; // writeVELParameters: passed through unchanged
};

namespace vel {
VELEntry pointer(const char *name, const void *value);                       // 0
VELEntry elementNames(const char *name, const void *value);                  // 1
VELEntry values(const char *name, const void *value, int n);                 // 2
VELEntry doubleScalar(const char *name, double value);                       // 3
VELEntry doubleVector(const char *name, const double *value, int n);         // 4
VELEntry doubleMatrix(const char *name, const double *value, int rows, int cols);  // 5
VELEntry scalar(const char *name, const void *value, int dataType);          // 6
VELEntry vector(const char *name, const void *value, int n, int dataType);   // 7
VELEntry matrix(const char *name, const void *value, int rows, int cols, int dataType);  // 8
VELEntry complexVector(const char *name, const void *re, const void *im, int n, int dataType);
VELEntry complexMatrix(const char *name, const void *re, const void *im, int rows, int cols,
                       int dataType);
// The same with the second value of a writeVELParameters entry.
VELEntry withSecond(VELEntry entry, const void *second);
}  // namespace vel

// One pair: (type, name, value, then up to three ints by type: the count for type 2; the data
// type word for 3 and 6; data type word and count for 4, 7, 9; data type word, rows and cols for
// 5, 8, 10). For 9 and 10 the value is a VELComplexPair. The writer's result, or 0 on a failure.
int writeVELNameValuePair(TesStruct *S, int type, const char *name, const void *value, int a1 = 0,
                          int a2 = 0, int a3 = 0);
int writeVELComplexMatrixPair(TesStruct *S, const char *name, const void *re, const void *im,
                              int dataTypeWord, int rows, int cols);
int writeVELComplexVectorPair(TesStruct *S, const char *name, const void *re, const void *im,
                              int dataTypeWord, int n);

// "YFcnParamSettings {" entries "}". 0 when count < 1, else the last writer result.
int tqWriteVELParamSettings(TesStruct *S, int count, const VELEntry *entries);
inline int tqWriteVELParamSettings(TesStruct *S, std::initializer_list<VELEntry> entries) {
  return tqWriteVELParamSettings(S, static_cast<int>(entries.size()), entries.begin());
}

// Parameter records (types 4, 5, 7, 8, 9, 10). 1 when count < 1, else the last writer result or
// 0 after a failure.
int writeVELParameters(TesStruct *S, int count, const VELEntry *entries);
inline int writeVELParameters(TesStruct *S, std::initializer_list<VELEntry> entries) {
  return writeVELParameters(S, static_cast<int>(entries.size()), entries.begin());
}

// "Num<kind>Defines" and one "<kind>Define { Name Width StartIndex }" per element, for kind
// "RWork", "IWork" or "PWork"; the widths must add up to the kind's declared length. 1 on success.
struct VELWorkElement {
  const char *name;
  int width;
};
int writeVELWorkVect(TesStruct *S, const char *kind, int count, const VELWorkElement *elements);
inline int writeVELWorkVect(TesStruct *S, const char *kind,
                            std::initializer_list<VELWorkElement> elements) {
  return writeVELWorkVect(S, kind, static_cast<int>(elements.size()), elements.begin());
}

// Hands a text and two values to the text writer unchanged; its result (0 without a writer).
int writeVELStr(TesStruct *S, const char *text, const void *arg1, const void *arg2);

}  // namespace entry
