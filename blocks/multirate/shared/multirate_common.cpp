#include <DSPTesCommon.h>
#include <entry/data_attributes.h>
#include <msgids/msg_id_build.h>
#include <multirate/dialog_params.h>
#include <multirate/multirate_common.h>
#include <qy.h>
#include <zeb.h>

#include <cmath>

namespace multirate {

using namespace DSPTesCommon;

namespace {

bool failed(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

BaseMsgID &withPath(BaseMsgID &id, std::string_view catalog, std::string_view key, std::string_view path) {
  return msgids::buildMsgID(id, catalog, key, path);
}

void raiseShared(TesStruct *S, std::string_view key, bool systemObject = false) {
  BaseMsgID id;
  if (systemObject)
    msgids::buildMsgID(id, msgids::kCatalogSharedSystem, key);
  else
    withPath(id, msgids::kCatalogSharedBlock, key, tqGetPath(S));
  dspError(S, id);
}

int intParam(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  if (!p || qyGetNumberOfElements(p) < 1) return 0;
  const double v = qyGetScalar(p);
  return std::isfinite(v) ? static_cast<int>(v) : 0;
}

int viewedInt(TesStruct *S, int index, std::string_view fragmentKey) {
  BaseMsgID name;
  dspParam p(S, PRODUCT_PREFIX_DSP, index, msgids::buildMsgID(name, msgids::kCatalogBlockFragment, fragmentKey));
  if (failed(S) || p.isEmpty()) return 0;
  return static_cast<int>(p.getRealValueAsDouble(0));
}

}  // namespace

bool areCoefficientsComplex(TesStruct *S) {
  if (intParam(S, 0) == 2) return tqGetInputPortWidth(S, 1) > 0 && tqGetInputPortComplexSignal(S, 1) == 1;
  const qyArray *p = tqGetYFcnParam(S, 1);
  return p && qyGetNumberOfElements(p) > 0 && qyIsComplex(p);
}

int coefficientCount(TesStruct *S, int coefficientsParam) {
  if (intParam(S, 0) == 2) {
    const int w = tqGetInputPortWidth(S, 1);
    return w < 0 ? 0 : w;
  }
  return params::paramElementCount(S, coefficientsParam);
}

int getFilterObjectArithmetic(TesStruct *S, int index) {
  return viewedInt(S, index, "mapBlkFilterObjectArithmetic");
}
int getFilterObjectInputWordLength(TesStruct *S, int index) {
  return viewedInt(S, index, "mapBlkFilterObjectInputWordlength");
}
int getFilterObjectInputFractionLength(TesStruct *S, int index) {
  return viewedInt(S, index, "mapBlkFilterObjectInputFractionLength");
}

void setFixptOutputDataType(TesStruct *S, const FirTypeRules &rules) {
  const entry::FixptSetting &output = rules.settings.output;
  int wl = 0, fl = 0;
  switch (intParam(S, output.mode)) {
    case 0:
      wl = intParam(S, output.wordLength);
      fl = intParam(S, output.fractionLength);
      break;
    case 2:
      wl = dspGetInputPortWordLength(S, 0);
      fl = dspGetInputPortFracLength(S, 0);
      break;
    case 3: productOutputLengths(S, rules, &wl, &fl); break;
    case 4: accumulatorLengths(S, rules, &wl, &fl); break;
    default: return raiseShared(S, "fixptOutTypeError", rules.systemObject);
  }
  if (failed(S)) return;
  if (isOutputDynamicallyTyped(S, 0)) {
    if (wl == 0) return raiseShared(S, "outFixptTypeFailed", rules.systemObject);
    dspSetOutputPortFixpt(S, 0, wl, fl, 1, 2, 0);
    return;
  }
  if (dspGetOutputPortWordLength(S, 0) != wl || dspGetOutputPortFracLength(S, 0) != fl)
    raiseShared(S, "outTypeSettingMismatch", rules.systemObject);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int id, const FirTypeRules &rules) {
  if (!dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, PORT_DIRECTION_INPUT, nullptr, 26367, 0)) return;
  if (id == 0 || id == 1) {
    checkAndSetAllPortsToDblOrSngl(S, id);
    return;
  }
  tqSetInputPortDataType(S, port, id);
  for (int i = 0; i < tqGetNumInputPorts(S); ++i)
    if (isInputDynamicallyTyped(S, i)) return;
  setFixptOutputDataType(S, rules);
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int id, const FirTypeRules &rules) {
  const entry::FixptSetting &output = rules.settings.output;
  if (!dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, PORT_DIRECTION_OUTPUT, nullptr, 8791, 0)) return;
  if (id == 0 || id == 1) {
    checkAndSetAllPortsToDblOrSngl(S, id);
    return;
  }
  tqSetOutputPortDataType(S, port, id);
  if (intParam(S, output.mode) == 0 && (dspGetOutputPortWordLength(S, 0) != intParam(S, output.wordLength) ||
                                       dspGetOutputPortFracLength(S, 0) != intParam(S, output.fractionLength)))
    raiseShared(S, "backPropFixptMismatchSpec", rules.systemObject);
}

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  bool allInputs = true, noInput = true;
  for (int i = 0; i < tqGetNumInputPorts(S); ++i) {
    const bool untyped = isInputDynamicallyTyped(S, i);
    allInputs &= untyped;
    noInput &= !untyped;
  }
  if (allInputs && isOutputDynamicallyTyped(S, 0)) {
    const int d = tsGetDefaultDataTypeFromBlockContext(S);
    for (int i = 0; i < tqGetNumInputPorts(S); ++i) tqSetInputPortDataType(S, i, d);
    tqSetOutputPortDataType(S, 0, d);
    return;
  }
  if (noInput) return;  // only the output may still be inherited
  raiseShared(S, "fixptTypeBackPropError");
}

DSPFixpt::DSPDataAttributesHandle makeMultirateDataAttributesHandle(
    TesStruct *S, int dataTypeId, int complexity, const char *label, int prodWordLength, int prodFracLength,
    int accWordLength, int accFracLength, const FirTypeRules &rules) {
  if (dataTypeId > 1) {
    if (prodWordLength == 0) productOutputLengths(S, rules, &prodWordLength, &prodFracLength);
    if (accWordLength == 0) accumulatorLengths(S, rules, &accWordLength, &accFracLength);
  }
  DSPFixpt::DSPDataAttributesHandle h;
  entry::makeDataAttributesHandle(h, S, dataTypeId, complexity, label, prodWordLength, prodFracLength, accWordLength,
                                  accFracLength, "Product output", "Accumulator", 0, 3, 2, rules.settings);
  return h;
}

#define MULTIRATE_PATH_ID(name, catalog, key)                   \
  BaseMsgID &name(BaseMsgID &id, std::string_view path) {       \
    return withPath(id, msgids::catalog, key, path);            \
  }
MULTIRATE_PATH_ID(multirateNotAllowedMsgID, kCatalogBlock, "multirateNotAllowed")
MULTIRATE_PATH_ID(sampTimeNotDiscreteNonConstMsgID, kCatalogSharedBlock, "sampTimeNotDiscreteNonConst")
MULTIRATE_PATH_ID(sampleTimePropFailedMsgID, kCatalogSharedBlock, "sampleTimePropFailed")
MULTIRATE_PATH_ID(inOutFrameSizDiffMsgID, kCatalogBlock, "inOutFrameSizDiff")
MULTIRATE_PATH_ID(outNotCmpxWhenInFiltCmpxMsgID, kCatalogBlock, "outNotCmpxWhenInFiltCmpx")
MULTIRATE_PATH_ID(inputNotVectorMsgID, kCatalogSharedBlock, "inputNotVector")
MULTIRATE_PATH_ID(unsgnFixptNotRealMsgID, kCatalogSharedBlock, "unsgnFixptNotReal")
MULTIRATE_PATH_ID(fixptOutTypeErrorMsgID, kCatalogSharedBlock, "fixptOutTypeError")
MULTIRATE_PATH_ID(outFixptTypeFailedMsgID, kCatalogSharedBlock, "outFixptTypeFailed")
MULTIRATE_PATH_ID(fixptTypeBackPropErrorMsgID, kCatalogSharedBlock, "fixptTypeBackPropError")
#undef MULTIRATE_PATH_ID

#define MULTIRATE_FRAGMENT(name, key) \
  BaseMsgID &name(BaseMsgID &id) { return msgids::buildMsgID(id, msgids::kCatalogBlockFragment, key); }
MULTIRATE_FRAGMENT(mapBlkFIRFilterCoefficientsMsgID, "mapBlkFIRFilterCoefficients")
MULTIRATE_FRAGMENT(mapBlkDecimationFactorMsgID, "mapBlkDecimationFactor")
MULTIRATE_FRAGMENT(mapBlkFilterObjectInputWordlengthMsgID, "mapBlkFilterObjectInputWordlength")
MULTIRATE_FRAGMENT(mapBlkFilterObjectInputFractionLengthMsgID, "mapBlkFilterObjectInputFractionLength")
MULTIRATE_FRAGMENT(mapBlkFilterObjectArithmeticMsgID, "mapBlkFilterObjectArithmetic")
#undef MULTIRATE_FRAGMENT

// The compiled types: [signed, word length, fraction length] of coefficients, product,
// accumulator and output.
void registerCompiledTypes(TesStruct *S, const DSPFixpt::DSPDataAttributesHandle *const handles[4]) {
  if (!zeb::hasOrvaneFunction("registerCompiledFixedPointInfo")) return;
  const char *fields[] = {"CoefficientsDataType", "ProductDataType", "AccumulatorDataType", "OutputDataType"};
  qyArray *info = qyCreateStructMatrix(1, 1, 4, fields);
  for (int i = 0; i < 4; ++i) {
    qyArray *row = qyCreateDoubleMatrix(1, 3, qyREAL);
    qyGetPr(row)[0] = handles[i]->isSigned() ? 1.0 : 0.0;
    qyGetPr(row)[1] = static_cast<double>(handles[i]->getWordLength());
    qyGetPr(row)[2] = static_cast<double>(handles[i]->getFracLength());
    qySetFieldByNumber(info, 0, i, row);
  }
  qyArray *path = qyCreateString(tqGetPath(S));
  qyArray *args[] = {info, path};
  zebCallOrvane(0, nullptr, 2, args, "registerCompiledFixedPointInfo");
  qyDestroyArray(info);
  qyDestroyArray(path);
}


}  // namespace multirate
