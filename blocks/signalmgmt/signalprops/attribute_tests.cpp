#include "attribute_tests.h"

#include <DSPTesCommon.h>
#include <signalmgmt/messages.h>
#include <signalmgmt/params.h>

#include <cmath>

namespace signalprops {

namespace {

using namespace DSPTesCommon;
using signalmgmt::raiseError;
using signalmgmt::raiseSharedError;

bool isDiscrete(double t) { return t > 0.0 && !std::isinf(t); }
bool isContinuous(double t) { return t == 0.0; }

// The input is of the dimension kind, as the matching test takes it.
bool isOfKind(TesStruct *S, int kind, bool *known) {
  *known = true;
  switch (kind) {
    case 1: return isInputUnoriented(S, 0);
    case 2: return isInput2D(S, 0);
    case 3: return isInputScalar(S, 0);
    case 4: return isInputVector(S, 0) && !isInputScalar(S, 0);
    case 5: return isInputVector(S, 0);
    case 6: return isInputRowVector(S, 0);
    case 7: return isInputRowVector(S, 0) || isInputScalar(S, 0);
    case 8: return isInputColVector(S, 0) && isInput2D(S, 0);
    case 9: return (isInputColVector(S, 0) && isInput2D(S, 0)) || isInputScalar(S, 0);
    case 10: return isInputFullMatrix(S, 0);
    case 11: return isInputSquareMatrix(S, 0);
    default: *known = false; return false;
  }
}

bool typeInSet(TesStruct *S) {
  return dspIsDataTypeSupported(S, tqGetInputPortDataType(S, 0), PRODUCT_PREFIX_DSP, 0, nullptr, dataTypeSetMask(S), 1);
}

struct TypeKeys {
  const char *catalog;  // "dsp:block" or "dspshared:block"
  const char *inSet, *notInSet;
};

TypeKeys typeKeys(const TesStruct *S) {
  const int cls = setting(S, param::kTypeClass);
  const int f = setting(S, param::kFloatType), x = setting(S, param::kFixptSign), i = setting(S, param::kIntType);
  switch (cls) {
    case 2: return {"s", "inDataTypeEnum", "inDataTypeNotEnum"};
    case 3:
      if (f == 2) return {"s", "inDataTypeDouble", "inputDataTypeNotDbl"};
      if (f == 3) return {"s", "inDataTypeSingle", "inDataTypeNotSingle"};
      return {"s", "inDataTypeFloat", "inputDataTypeNotFloat"};
    case 4:
      if (f == 2) return {"b", "inDataTypeDoubleBool", "inputDataTypeNotDblBool"};
      if (f == 3) return {"b", "inDataTypeSingleBool", "inDataTypeNotSingleBool"};
      return {"b", "inDataTypeFloatBool", "inputDataTypeNotFloatBool"};
    case 5:
      if (x == 2) return {"s", "inputSignFixpt", "inputNotSignFixpt"};
      if (x == 3) return {"s", "inputUnsignFixpt", "inputNotUnsignFixpt"};
      return {"s", "inputFixpt", "inputNotIntOrFixpt"};
    case 6:
      switch (i) {
        case 2: return {"s", "inDataTypeSignedInt", "inDataTypeNotSignedInt"};
        case 3: return {"s", "inDataTypeUnsgnInt", "outDataTypeNotUnsignedInt"};
        case 4: return {"s", "inDataTypeInt8", "inDataTypeNotInt8"};
        case 5: return {"s", "inDataTypeInt16", "inDataTypeNotInt16"};
        case 6: return {"s", "inDataTypeInt32", "inDataTypeNotInt32"};
        case 7: return {"s", "inDataTypeUInt8", "inDataTypeNotUInt8"};
        case 8: return {"s", "inDataTypeUInt16", "inDataTypeNotUInt16"};
        case 9: return {"s", "inDataTypeUInt32", "inDataTypeNotUInt32"};
        default: return {"s", "inDataTypeInt", "inputDataTypeNotInteger"};
      }
    default: return {"s", "inDataTypeBoolean", "inDataTypeNotBool"};
  }
}

void raiseTyped(TesStruct *S, const char *catalog, const char *key) {
  if (catalog[0] == 'b') raiseError(S, key);
  else raiseSharedError(S, key);
}

}  // namespace

int setting(const TesStruct *S, int index) { return signalmgmt::paramInt(S, index); }

bool complexityMatches(TesStruct *S) {
  const int c = setting(S, param::kComplexity);
  return (c == 2 && isInputReal(S, 0)) || (c == 3 && isInputComplex(S, 0));
}

bool frameStatusMatches(TesStruct *S) {
  const int f = setting(S, param::kFrame);
  return (f == 2 && isInputFrameDataOn(S, 0)) || (f == 3 && isInputFrameDataOff(S, 0));
}

bool dimensionsMatch(TesStruct *S) {
  const int t = setting(S, param::kDimsTest);
  if (t != 2 && t != 3) return false;
  bool known = false;
  const bool of = isOfKind(S, setting(S, param::kDimsKind), &known);
  return t == 3 ? !of : of;
}

bool dataTypeMatches(TesStruct *S) {
  const int t = setting(S, param::kTypeTest);
  if (t != 2 && t != 3) return false;
  const bool in = typeInSet(S);
  return t == 3 ? !in : in;
}

bool sampleModeMatches(TesStruct *S) {
  const int m = setting(S, param::kSampleMode);
  const double t = tqGetInputPortSampleTime(S, 0);
  return (m == 2 && isDiscrete(t)) || (m == 3 && isContinuous(t));
}

uint32_t dataTypeSetMask(const TesStruct *S) {
  const int f = setting(S, param::kFloatType);
  switch (setting(S, param::kTypeClass)) {
    case 1: return 0x100;
    case 2: return 0x1000;
    case 3: return f == 2 ? 0x1 : f == 3 ? 0x2 : 0x3;
    case 4: return f == 2 ? 0x101 : f == 3 ? 0x102 : 0x103;
    case 5: {
      const int x = setting(S, param::kFixptSign);
      return x == 2 ? 0x254 : x == 3 ? 0x4A8 : 0xEFC;
    }
    case 6: {
      static const uint32_t masks[] = {0x54, 0xA8, 0x4, 0x10, 0x40, 0x8, 0x20, 0x80};
      const int i = setting(S, param::kIntType);
      return i >= 2 && i <= 9 ? masks[i - 2] : 0xFC;
    }
    default: return 0;
  }
}

void errorIfDimensionKind(TesStruct *S) {
  switch (setting(S, param::kDimsKind)) {
    case 1: if (isInputUnoriented(S, 0)) raiseSharedError(S, "input1D"); return;
    case 2: if (isInput2D(S, 0)) raiseSharedError(S, "input2D"); return;
    case 3: if (isInputScalar(S, 0)) raiseSharedError(S, "inputScalar"); return;
    case 4: if (isInputVector(S, 0)) raiseSharedError(S, "inputVector"); return;
    case 5:
      if (isInputVector(S, 0)) raiseSharedError(S, "inputVector");
      else if (isInputScalar(S, 0)) raiseSharedError(S, "inputScalar");
      return;
    case 6: if (isInputRowVector(S, 0)) raiseSharedError(S, "inputRowVector"); return;
    case 7: if (isInputScalar(S, 0) || isInputRowVector(S, 0)) raiseSharedError(S, "inputSclOrRowVec"); return;
    case 8: if (isInputColVector(S, 0)) raiseSharedError(S, "inputColVector"); return;
    case 9: if (isInputScalar(S, 0) || isInputColVector(S, 0)) raiseSharedError(S, "inputSclOrColVec"); return;
    case 10: if (isInputFullMatrix(S, 0)) raiseSharedError(S, "inputFullMatrix"); return;
    case 11: if (isInputSquareMatrix(S, 0)) raiseSharedError(S, "inputSquareMatrix"); return;
    default: return;
  }
}

void errorIfNotDimensionKind(TesStruct *S) {
  switch (setting(S, param::kDimsKind)) {
    case 1: if (isInputOriented(S, 0)) raiseSharedError(S, "inputNot1D"); return;
    case 2: if (!isInput2D(S, 0)) raiseSharedError(S, "inputNot2D"); return;
    case 3: if (!isInputScalar(S, 0)) raiseSharedError(S, "inputNotScalar"); return;
    case 4:
      if (!isInputVector(S, 0)) raiseSharedError(S, "inputNotVector");
      else if (isInputScalar(S, 0)) raiseSharedError(S, "inputScalar");
      return;
    case 5: if (!isInputVector(S, 0)) raiseSharedError(S, "inputNotVector"); return;
    case 6: if (!isInputRowVector(S, 0)) raiseSharedError(S, "inputNotRowVector"); return;
    case 7:
      if (!isInputScalar(S, 0) && !isInputRowVector(S, 0)) raiseSharedError(S, "inputNotSclOrRowVec");
      return;
    case 8:
      if (!isInputColVector(S, 0)) raiseSharedError(S, "inputNotColVector");
      else if (!isInput2D(S, 0)) raiseSharedError(S, "inputNot2D");
      return;
    case 9:
      if (!isInputScalar(S, 0) && !isInputColVector(S, 0)) raiseSharedError(S, "inputNotSclOrColVec");
      return;
    case 10: if (!isInputFullMatrix(S, 0)) raiseSharedError(S, "inputNotFullMatrix"); return;
    case 11: if (!isInputSquareMatrix(S, 0)) raiseSharedError(S, "inputNotSquareMatrix"); return;
    default: return;
  }
}

void errorIfDataTypeInSet(TesStruct *S) {
  if (!typeInSet(S)) return;
  const TypeKeys k = typeKeys(S);
  raiseTyped(S, k.catalog, k.inSet);
}

void errorIfDataTypeNotInSet(TesStruct *S) {
  if (typeInSet(S)) return;
  const TypeKeys k = typeKeys(S);
  raiseTyped(S, k.catalog, k.notInSet);
}

void checkSampleMode(TesStruct *S, int choice, bool invert) {
  if (choice == 1) return;
  const double t = tqGetInputPortSampleTime(S, 0);
  const bool wantDiscrete = (choice == 2) != invert;  // the mode whose absence is an error
  if (choice != 2 && choice != 3) return;
  if (wantDiscrete && isContinuous(t)) return raiseSharedError(S, "sampleTimeNotDiscrete");
  if (!wantDiscrete && isDiscrete(t)) raiseSharedError(S, "sampleTimeNotContinuous");
}

}  // namespace signalprops
