// Read-only views on dialog parameters.
#include <tescommon/data_types.h>
#include <tescommon/params.h>

#include <climits>
#include <cmath>

#include "array_values.h"

namespace DSPTesCommon {

dspParam::dspParam(TesStruct *S, ProductPrefix /*prefix*/, int index,
                   const resource_core::BaseMsgID &fragment)
    : S_(S), name_(ParamName::fromFragment(fragment)) {
  open(S, index);
}

dspParam::dspParam(TesStruct *S, int index, const char *name)
    : S_(S), name_(ParamName::fromText(name)) {
  open(S, index);
}

dspParam::dspParam(TesStruct *S, ProductPrefix /*prefix*/, int index, const char *name)
    : S_(S), name_(ParamName::fromText(name)) {
  open(S, index);
}

void dspParam::open(TesStruct *S, int index) {
  const qyArray *a = tqGetYFcnParam(S, index);
  if (!detail::isNumericOrLogical(a)) {
    reportHostError(S, "param:notNumeric", {name_.arg});
    return;
  }
  array_ = a;
}

bool dspParam::isEmpty() const { return !array_ || qyIsEmpty(array_); }
bool dspParam::isComplex() const { return array_ && qyIsComplex(array_); }

int dspParam::getNumberOfElements() const {
  if (!array_) return 0;
  qySize n = qyGetNumberOfElements(array_);
  if (n > INT_MAX) {
    reportHostError(S_, "param:tooManyElements", {name_.arg, intArg(n)});
    return 0;
  }
  return static_cast<int>(n);
}

int dspParam::getNumberOfRows() const { return array_ ? static_cast<int>(qyGetM(array_)) : 0; }
int dspParam::getNumberOfColumns() const { return array_ ? static_cast<int>(qyGetN(array_)) : 0; }
int dspParam::getNumberOfDimensions() const {
  return array_ ? static_cast<int>(qyGetNumberOfDimensions(array_)) : 2;
}
int dspParam::getDimension(int d) const {
  if (!array_) return 0;
  if (d < 0) return 0;
  if (d >= qyGetNumberOfDimensions(array_)) return 1;
  return static_cast<int>(qyGetDimensions(array_)[d]);
}

bool dspParam::isScalar() const { return array_ && qyGetNumberOfElements(array_) == 1; }

bool dspParam::isRowVector() const {
  return array_ && qyGetNumberOfDimensions(array_) == 2 && qyGetM(array_) == 1 && qyGetN(array_) != 1;
}

bool dspParam::isColumnVector() const {
  return array_ && qyGetNumberOfDimensions(array_) == 2 && qyGetN(array_) == 1;
}

bool dspParam::isVector() const {
  if (!array_) return false;
  if (qyGetNumberOfDimensions(array_) == 1) return true;
  return qyGetNumberOfDimensions(array_) == 2 && (qyGetM(array_) == 1 || qyGetN(array_) == 1);
}

double dspParam::getRealValueAsDouble(int i) const { return detail::realAt(array_, i); }
double dspParam::getImagValueAsDouble(int i) const { return detail::imagAt(array_, i); }
const void *dspParam::getRealData() const { return array_ ? qyGetData(array_) : nullptr; }
const void *dspParam::getImagData() const { return array_ ? qyGetImagData(array_) : nullptr; }

double dspParam::getValueWithMaxAbsVal() const { return detail::valueWithMaxAbs(array_); }

int dspParam::getBestPrecisionFracLength(int wordLength, bool isSigned) const {
  return dspComputeBestPrecFracLength(getValueWithMaxAbsVal(), wordLength, isSigned ? 1 : 0);
}

bool dspParam::isGreaterThan(double v, int checkMode) const {
  if (isEmpty()) return false;
  qySize n = checkMode == PARAM_CHECK_FIRST_ELEMENT ? 1 : qyGetNumberOfElements(array_);
  for (qySize i = 0; i < n; ++i)
    if (!(detail::realAt(array_, i) > v)) return false;
  return true;
}

bool dspParam::isEqualTo(double v, int checkMode) const {
  if (isEmpty()) return false;
  qySize n = checkMode == PARAM_CHECK_FIRST_ELEMENT ? 1 : qyGetNumberOfElements(array_);
  for (qySize i = 0; i < n; ++i)
    if (!(detail::realAt(array_, i) == v) || detail::imagAt(array_, i) != 0.0) return false;
  return true;
}

}  // namespace DSPTesCommon
