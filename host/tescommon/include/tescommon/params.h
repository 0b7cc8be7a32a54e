// Dialog parameters: read-only views (dspParam), configurable checks (dspParamCheckerID and its
// presets), popup and check-box tests. Failures are reported under "dsphost:param:*" with the
// block path and the parameter's name (the caller's fragment) as the first two arguments.
#pragma once

#include <qy.h>
#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include "enums.h"
#include "messages.h"

namespace DSPTesCommon {

// ---- Views ------------------------------------------------------------------------------------

// A view on dialog parameter `index`. Opening fails, setting the error status
// ("dsphost:param:notNumeric"), when the parameter is missing or not a non-sparse numeric or
// logical array; the view then answers as an empty real array. Callers test the error status
// after opening. The fragment is copied: the caller may destroy it at once.
class dspParam {
 public:
  dspParam(TesStruct *S, ProductPrefix prefix, int index, const resource_core::BaseMsgID &fragment);
  dspParam(TesStruct *S, int index, const char *name);  // plain-name form ("Delay")
  dspParam(TesStruct *S, ProductPrefix prefix, int index, const char *name);
  dspParam(const dspParam &) = delete;
  dspParam &operator=(const dspParam &) = delete;

  bool isValid() const { return array_ != nullptr; }
  const qyArray *getArray() const { return array_; }

  bool isEmpty() const;
  bool isComplex() const;
  // Element count as int32; above 2^31 - 1 it reports "dsphost:param:tooManyElements" and gives 0.
  int getNumberOfElements() const;
  int getNumberOfRows() const;
  int getNumberOfColumns() const;  // product of the dimensions after the first
  int getNumberOfDimensions() const;
  int getDimension(int d) const;  // 1 beyond the last dimension
  bool isScalar() const;
  // 1 x n with n != 1 is a row; n x 1 (including 1 x 1) is a column: never both.
  bool isRowVector() const;
  bool isColumnVector() const;
  bool isVector() const;  // one element, 1 x n, n x 1 or one-dimensional

  // Element i as double (0 out of range or without an imaginary part).
  double getRealValueAsDouble(int i) const;
  double getImagValueAsDouble(int i) const;
  const void *getRealData() const;
  const void *getImagData() const;

  // Best-precision fraction length of the element of largest magnitude (real and imaginary parts
  // counted separately, sign kept, first on ties).
  int getBestPrecisionFracLength(int wordLength, bool isSigned) const;
  double getValueWithMaxAbsVal() const;

  // Every element (mode 0) or the first one (mode 1) compared with v; false when empty.
  bool isGreaterThan(double v, int checkMode = 0) const;
  bool isEqualTo(double v, int checkMode = 0) const;

 private:
  void open(TesStruct *S, int index);
  TesStruct *S_;
  const qyArray *array_ = nullptr;
  ParamName name_;
};

// ---- Checkers ---------------------------------------------------------------------------------

// Codes of the checker's settings.
enum paramTypeCheck : int { PARAM_TYPE_ANY = 0, PARAM_TYPE_NUMERIC = 1, PARAM_TYPE_DOUBLE = 6 };
enum paramValueClassCheck : int {
  PARAM_VALUE_CLASS_ANY = 0,
  PARAM_VALUE_CLASS_INTEGER = 1,  // integer-valued and finite
  PARAM_VALUE_CLASS_REAL = 2,     // not NaN (infinities allowed)
  PARAM_VALUE_CLASS_NUMERIC = 5   // any numeric value
};
enum paramDimensionsCheck : int {
  PARAM_DIMS_ANY = 0,
  PARAM_DIMS_SCALAR = 1,
  PARAM_DIMS_VECTOR = 2,  // one element, 1 x n, n x 1 or 1-D; empty admitted
  PARAM_DIMS_MATRIX = 5   // any two-dimensional array
};
enum paramValueCheck : int {
  PARAM_VALUE_NONE = 0,
  PARAM_VALUE_GREATER = 5,        // x > bound
  PARAM_VALUE_AT_LEAST = 7,       // x >= bound
  PARAM_VALUE_AT_MOST = 8,        // x <= bound
  PARAM_VALUE_INSIDE_RANGE = 9    // bound <= x <= bound2
};
// Check mode of value checks: 0 every element, 1 the first element only.
enum paramCheckMode : int { PARAM_CHECK_ALL_ELEMENTS = 0, PARAM_CHECK_FIRST_ELEMENT = 1 };

struct ParamCheckSettings {
  int type = PARAM_TYPE_ANY;
  int valueClass = PARAM_VALUE_CLASS_ANY;
  int complexity = 0;  // 1 = real only
  int dimensions = PARAM_DIMS_ANY;
  int valueKind = PARAM_VALUE_NONE;
  double bound = 0.0;
  double bound2 = 0.0;
  int checkMode = PARAM_CHECK_ALL_ELEMENTS;
  bool refuseEmpty = false;
  bool requireNumeric = false;  // stored; every check requires a numeric or logical array
  int vectorSizeKind = 0;  // 1: a vector of exactly vectorSize elements
  int vectorSize = 0;
  int matrixSizeKind = 0;  // 3: a vector of at least matrixMinElements elements
  int matrixMinElements = 0;
  // Value class 1: the integers an element may hold. By default those of a host int, which is how
  // blocks read most integer parameters; a caller that holds wider counts asks for its range.
  double integerLow = -2147483648.0;
  double integerHigh = 2147483647.0;
};

// A configurable check of one dialog parameter. Rules run in a fixed order (numeric or logical
// array, type, basic, complexity, dimensions, vector and matrix size, value class, value) and the
// first failing rule is the one reported. Type codes: 0 any, 1 numeric, 6 double.
class dspParamCheckerID {
 public:
  explicit dspParamCheckerID(ProductPrefix prefix = PRODUCT_PREFIX_DSP);

  void setTypeCheck(int type);
  void setValueClassCheck(int valueClass);
  void setIntegerValuedCheck(int on);  // 1 = value class 1
  // The range the integers of value class 1 must lie in (default: the host int's); a whole number
  // outside it is refused as out of range ("param:integerOutOfRange"), not as a non-integer.
  void setIntegerRangeCheck(double low, double high);
  void setComplexityCheck(int complexity);
  void setDimensionsCheck(int dimensions);
  // (kind, bound, check mode) and (9, low, high, check mode).
  void setValueCheck(int kind, double bound, int checkMode = PARAM_CHECK_ALL_ELEMENTS);
  void setValueCheck(int kind, double low, double high, int checkMode);
  void setBasicCheck(bool refuseEmpty, bool requireNumeric);
  void setVectorSizeCheck(int kind, int count);
  // (3, 1, 0, n): a vector (one dimension 1) of at least n elements; kind 0 none.
  void setMatrixSizeCheck(int kind, int oneDim, int unused, int minElements);
  // The unnamed preset fields some blocks write, read as (dimensions, type, value class).
  void setPresetChecks(int dimensions, int type, int valueClass);
  void reset();

  const ParamCheckSettings &settings() const { return settings_; }

  // True when parameter `index` passes. errorMode 0 reports the first failing rule (block path,
  // fragment, bounds); 1 only answers. condition 1 passes an empty parameter in simulation mode 1.
  bool check(TesStruct *S, int index, const resource_core::BaseMsgID &fragment, int errorMode,
             int condition) const;
  // The same with a plain parameter name.
  bool check(TesStruct *S, int index, const char *name, int errorMode, int condition) const;

 private:
  bool run(TesStruct *S, int index, const ParamName &name, int errorMode, int condition) const;
  ParamCheckSettings settings_;
};

// Presets: a real, integer-valued double scalar; the word-length checker also bounds it to
// [minWordLength, maxWordLength].
dspParamCheckerID dspGetWordLengthChecker(ProductPrefix prefix, int minWordLength, int maxWordLength);
dspParamCheckerID dspGetFracLengthChecker(ProductPrefix prefix);
dspParamCheckerID dspGetIntegerValuedScalarChecker(ProductPrefix prefix);

// Element 0 of parameter `index` is a real, integer-valued double in [min, max]; otherwise
// reports "dsphost:param:invalidPopup" (path, parameter number from 1, min, max) and gives false.
bool dspIsPopupParamValid(TesStruct *S, int index, int min, int max);
// A real double scalar equal to 0 or 1 (or a logical scalar); otherwise
// "dsphost:param:invalidCheckbox" (path, parameter number from 1).
bool dspIsCheckboxParamValid(TesStruct *S, int index);

}  // namespace DSPTesCommon
