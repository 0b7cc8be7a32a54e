// Readers of a block's dialog parameters by zero-based index. A missing parameter (an index
// beyond the dialog) reads like an empty one. The double readers give element 0 (0 when missing
// or empty); the int readers truncate it toward zero, NaN reading 0 and values beyond int
// saturating at INT_MIN / INT_MAX.
#pragma once

#include <tes.h>

namespace dialog_values {

// NaN reads 0; values beyond the int range saturate; the rest truncate toward zero.
int saturatedInt(double v);

// Element 0 of a parameter of any numeric, logical or char class, as a double.
double paramDouble(const TesStruct *S, int index);
int paramInt(const TesStruct *S, int index);

// The same, reading 0 also when the parameter is not of the double class.
double paramDoubleIfDouble(const TesStruct *S, int index);
int paramIntIfDouble(const TesStruct *S, int index);

// The same, reading 0 also when the parameter is not of a numeric class (logical and char read 0).
double paramDoubleIfNumeric(const TesStruct *S, int index);
int paramIntIfNumeric(const TesStruct *S, int index);

// A check box that is on: not empty and element 0 not 0 (NaN counts as on).
bool paramOn(const TesStruct *S, int index);

// Missing, or without elements.
bool paramEmpty(const TesStruct *S, int index);
// Number of elements (0 when missing), saturated at INT_MAX.
int paramElementCount(const TesStruct *S, int index);

}  // namespace dialog_values
