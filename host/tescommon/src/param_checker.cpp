// Configurable checks of dialog parameters, their presets, and popup and check-box tests.
#include <tescommon/params.h>

#include <climits>
#include <cmath>

#include "array_values.h"

namespace DSPTesCommon {
namespace {

// One failing rule: its key and the arguments after the block path and the parameter name.
struct Failure {
  const char *key = nullptr;
  std::vector<tes::DiagnosticArg> args;
};

bool isVectorShape(const qyArray *a) {
  qySize nd = qyGetNumberOfDimensions(a);
  if (nd == 1) return true;
  return nd == 2 && (qyGetM(a) == 1 || qyGetN(a) == 1);
}

bool elementPassesValue(const ParamCheckSettings &s, double x) {
  switch (s.valueKind) {
    case PARAM_VALUE_GREATER: return x > s.bound;
    case PARAM_VALUE_AT_LEAST: return x >= s.bound;
    case PARAM_VALUE_AT_MOST: return x <= s.bound;
    case PARAM_VALUE_INSIDE_RANGE: return x >= s.bound && x <= s.bound2;
    default: return true;
  }
}

Failure valueFailure(const ParamCheckSettings &s) {
  switch (s.valueKind) {
    case PARAM_VALUE_GREATER: return {"param:notGreaterThan", {doubleArg(s.bound)}};
    case PARAM_VALUE_AT_LEAST: return {"param:notAtLeast", {doubleArg(s.bound)}};
    case PARAM_VALUE_AT_MOST: return {"param:notAtMost", {doubleArg(s.bound)}};
    default: return {"param:outOfRange", {doubleArg(s.bound), doubleArg(s.bound2)}};
  }
}

// The first rule the array breaks, or no key when it passes.
Failure firstFailure(const ParamCheckSettings &s, const qyArray *a) {
  if (!detail::isNumericOrLogical(a)) return {"param:notNumeric", {}};
  if (s.type == PARAM_TYPE_DOUBLE && !qyIsDouble(a)) return {"param:notDouble", {}};
  const qySize n = qyGetNumberOfElements(a);
  if (s.refuseEmpty && n == 0) return {"param:empty", {}};
  if (s.complexity == 1 && qyIsComplex(a)) return {"param:notReal", {}};
  switch (s.dimensions) {
    case PARAM_DIMS_SCALAR:
      if (n != 1) return {"param:notScalar", {}};
      break;
    case PARAM_DIMS_VECTOR:
      if (n > 0 && !isVectorShape(a)) return {"param:notVector", {}};
      break;
    case PARAM_DIMS_MATRIX:
      if (qyGetNumberOfDimensions(a) != 2) return {"param:notMatrix", {}};
      break;
    default:
      break;
  }
  if (s.vectorSizeKind == 1 && (!isVectorShape(a) || n != s.vectorSize))
    return {"param:wrongVectorSize", {intArg(s.vectorSize)}};
  if (s.matrixSizeKind == 3 && (!isVectorShape(a) || n < s.matrixMinElements))
    return {"param:tooFewElements", {intArg(s.matrixMinElements)}};
  const bool complex = qyIsComplex(a);
  if (s.valueClass == PARAM_VALUE_CLASS_INTEGER || s.valueClass == PARAM_VALUE_CLASS_REAL) {
    for (qySize i = 0; i < n; ++i) {
      for (int part = 0; part < (complex ? 2 : 1); ++part) {
        double x = part ? detail::imagAt(a, i) : detail::realAt(a, i);
        if (s.valueClass == PARAM_VALUE_CLASS_INTEGER) {
          if (!(std::isfinite(x) && std::trunc(x) == x)) return {"param:notInteger", {}};
          // A whole number is read as an integer of the caller's range later: one beyond it is
          // refused here.
          if (!(x >= s.integerLow && x <= s.integerHigh))
            return {"param:integerOutOfRange", {doubleArg(s.integerLow), doubleArg(s.integerHigh)}};
        }
        if (s.valueClass == PARAM_VALUE_CLASS_REAL && std::isnan(x)) return {"param:isNaN", {}};
      }
    }
  }
  if (s.valueKind != PARAM_VALUE_NONE) {
    qySize count = s.checkMode == PARAM_CHECK_FIRST_ELEMENT ? (n > 0 ? 1 : 0) : n;
    for (qySize i = 0; i < count; ++i)
      if (!elementPassesValue(s, detail::realAt(a, i))) return valueFailure(s);
  }
  return {};
}

bool isRealDoubleScalar(const qyArray *a) {
  return a && qyIsDouble(a) && !qyIsComplex(a) && qyGetNumberOfElements(a) == 1;
}

}  // namespace

dspParamCheckerID::dspParamCheckerID(ProductPrefix /*prefix*/) {}

void dspParamCheckerID::setTypeCheck(int type) { settings_.type = type; }
void dspParamCheckerID::setValueClassCheck(int valueClass) { settings_.valueClass = valueClass; }
void dspParamCheckerID::setIntegerValuedCheck(int on) {
  settings_.valueClass = on ? PARAM_VALUE_CLASS_INTEGER : PARAM_VALUE_CLASS_ANY;
}
void dspParamCheckerID::setIntegerRangeCheck(double low, double high) {
  settings_.integerLow = low;
  settings_.integerHigh = high;
}
void dspParamCheckerID::setComplexityCheck(int complexity) { settings_.complexity = complexity; }
void dspParamCheckerID::setDimensionsCheck(int dimensions) { settings_.dimensions = dimensions; }

void dspParamCheckerID::setValueCheck(int kind, double bound, int checkMode) {
  settings_.valueKind = kind;
  settings_.bound = bound;
  settings_.bound2 = bound;
  settings_.checkMode = checkMode;
}

void dspParamCheckerID::setValueCheck(int kind, double low, double high, int checkMode) {
  settings_.valueKind = kind;
  settings_.bound = low;
  settings_.bound2 = high;
  settings_.checkMode = checkMode;
}

void dspParamCheckerID::setBasicCheck(bool refuseEmpty, bool requireNumeric) {
  settings_.refuseEmpty = refuseEmpty;
  settings_.requireNumeric = requireNumeric;
}

void dspParamCheckerID::setVectorSizeCheck(int kind, int count) {
  settings_.vectorSizeKind = kind;
  settings_.vectorSize = count;
}

void dspParamCheckerID::setMatrixSizeCheck(int kind, int /*oneDim*/, int /*unused*/, int minElements) {
  settings_.matrixSizeKind = kind;
  settings_.matrixMinElements = minElements;
}

void dspParamCheckerID::setPresetChecks(int dimensions, int type, int valueClass) {
  settings_.dimensions = dimensions;
  settings_.type = type;
  settings_.valueClass = valueClass;
}

void dspParamCheckerID::reset() { settings_ = ParamCheckSettings{}; }

bool dspParamCheckerID::check(TesStruct *S, int index, const resource_core::BaseMsgID &fragment,
                              int errorMode, int condition) const {
  return run(S, index, ParamName::fromFragment(fragment), errorMode, condition);
}

bool dspParamCheckerID::check(TesStruct *S, int index, const char *name, int errorMode,
                              int condition) const {
  return run(S, index, ParamName::fromText(name), errorMode, condition);
}

bool dspParamCheckerID::run(TesStruct *S, int index, const ParamName &name, int errorMode,
                            int condition) const {
  const qyArray *a = tqGetYFcnParam(S, index);
  if (condition == PARAM_CHECK_UNLESS_EMPTY_IN_MODE_1 && tqGetTesMode(S) == tes::kModeSizesOnly &&
      a && qyIsEmpty(a))
    return true;
  Failure f = firstFailure(settings_, a);
  if (!f.key) return true;
  if (errorMode == PARAM_ERROR_MODE_REPORT) {
    std::vector<tes::DiagnosticArg> args{name.arg};
    for (auto &x : f.args) args.push_back(std::move(x));
    reportHostError(S, f.key, std::move(args));
  }
  return false;
}

dspParamCheckerID dspGetWordLengthChecker(ProductPrefix prefix, int minWordLength, int maxWordLength) {
  dspParamCheckerID c = dspGetIntegerValuedScalarChecker(prefix);
  c.setValueCheck(PARAM_VALUE_INSIDE_RANGE, minWordLength, maxWordLength, PARAM_CHECK_ALL_ELEMENTS);
  return c;
}

dspParamCheckerID dspGetFracLengthChecker(ProductPrefix prefix) {
  return dspGetIntegerValuedScalarChecker(prefix);
}

dspParamCheckerID dspGetIntegerValuedScalarChecker(ProductPrefix prefix) {
  dspParamCheckerID c(prefix);
  c.setDimensionsCheck(PARAM_DIMS_SCALAR);
  c.setComplexityCheck(1);
  c.setTypeCheck(PARAM_TYPE_DOUBLE);
  c.setValueClassCheck(PARAM_VALUE_CLASS_INTEGER);
  return c;
}

bool dspIsPopupParamValid(TesStruct *S, int index, int min, int max) {
  const qyArray *a = tqGetYFcnParam(S, index);
  if (isRealDoubleScalar(a)) {
    double v = qyGetScalar(a);
    if (std::isfinite(v) && std::trunc(v) == v && v >= min && v <= max) return true;
  }
  reportHostError(S, "param:invalidPopup", {intArg(index + 1), intArg(min), intArg(max)});
  return false;
}

bool dspIsCheckboxParamValid(TesStruct *S, int index) {
  const qyArray *a = tqGetYFcnParam(S, index);
  if (isRealDoubleScalar(a) || (qyIsLogical(a) && qyGetNumberOfElements(a) == 1)) {
    double v = qyGetScalar(a);
    if (v == 0.0 || v == 1.0) return true;
  }
  reportHostError(S, "param:invalidCheckbox", {intArg(index + 1)});
  return false;
}

}  // namespace DSPTesCommon
