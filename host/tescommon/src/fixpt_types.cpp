// Fixed-point types: classes of type ids, word and fraction lengths, registration with the
// model's data-type override, and the override settings.
#include <tescommon/data_types.h>
#include <tescommon/messages.h>
#include <tescommon/port_predicates.h>

#include <fixpt_minmax_log.h>

namespace DSPTesCommon {
namespace {

const tes::DataTypeInfo *info(TesStruct *S, int id) { return tqGetDataTypeInfo(S, id); }

bool isFixptInfo(const tes::DataTypeInfo *t) { return t && t->isFixedPoint && !t->scaledDouble; }

int inputType(TesStruct *S, int port) { return tqGetInputPortDataType(S, port); }
int outputType(TesStruct *S, int port) { return tqGetOutputPortDataType(S, port); }

// The signedness classes of the type rules take a built-in integer as fixed point of its width
// with fraction length 0: a rule that refuses a signed or an unsigned fixed-point type refuses the
// integers of that signedness too.
bool isSignedInteger(int id) {
  return id == tes::kTypeInt8 || id == tes::kTypeInt16 || id == tes::kTypeInt32;
}
bool isUnsignedInteger(int id) {
  return id == tes::kTypeUint8 || id == tes::kTypeUint16 || id == tes::kTypeUint32;
}

bool signedFixpt(TesStruct *S, int id) {
  const tes::DataTypeInfo *t = info(S, id);
  return (isFixptInfo(t) && t->isSigned) || isSignedInteger(id);
}
bool unsignedFixpt(TesStruct *S, int id) {
  const tes::DataTypeInfo *t = info(S, id);
  return (isFixptInfo(t) && !t->isSigned) || isUnsignedInteger(id);
}

}  // namespace

// ---- Type classes -----------------------------------------------------------------------------

bool isDataTypeFixpt(TesStruct *S, int id) { return isFixptInfo(info(S, id)); }

bool isDataTypeScaledDouble(TesStruct *S, int id) {
  const tes::DataTypeInfo *t = info(S, id);
  return t && t->isFixedPoint && t->scaledDouble;
}

bool isInputPortFixpt(TesStruct *S, int port) { return isDataTypeFixpt(S, inputType(S, port)); }
bool isOutputPortFixpt(TesStruct *S, int port) { return isDataTypeFixpt(S, outputType(S, port)); }

bool isInputPortSigned(TesStruct *S, int port) {
  const tes::DataTypeInfo *t = info(S, inputType(S, port));
  return t && t->isSigned;
}
bool isInputPortUnsigned(TesStruct *S, int port) {
  const tes::DataTypeInfo *t = info(S, inputType(S, port));
  return t && !t->isSigned && t->id != tes::kTypePointer;
}
bool isInputPortSignedFixpt(TesStruct *S, int port) { return signedFixpt(S, inputType(S, port)); }
bool isOutputPortSignedFixpt(TesStruct *S, int port) { return signedFixpt(S, outputType(S, port)); }
bool isInputPortUnsignedFixpt(TesStruct *S, int port) { return unsignedFixpt(S, inputType(S, port)); }
bool isOutputPortUnsignedFixpt(TesStruct *S, int port) { return unsignedFixpt(S, outputType(S, port)); }
// Every fixed-point type of this host has binary-point scaling.
bool isInputPortUnitSlopeZeroBiasFixpt(TesStruct *S, int port) { return isInputPortFixpt(S, port); }
bool isOutputPortUnitSlopeZeroBiasFixpt(TesStruct *S, int port) { return isOutputPortFixpt(S, port); }
bool isInputPortSignedUnitSlopeZeroBiasFixpt(TesStruct *S, int port) {
  return isInputPortSignedFixpt(S, port);
}
bool isOutputPortSignedUnitSlopeZeroBiasFixpt(TesStruct *S, int port) {
  return isOutputPortSignedFixpt(S, port);
}
bool isOutputPortSignedZeroBiasFixpt(TesStruct *S, int port) { return isOutputPortSignedFixpt(S, port); }
bool isInputPortScaledDouble(TesStruct *S, int port) {
  return isDataTypeScaledDouble(S, inputType(S, port));
}

// ---- Word and fraction lengths ----------------------------------------------------------------

int dspGetDataTypeWordLength(TesStruct *S, int id) {
  const tes::DataTypeInfo *t = info(S, id);
  return t ? t->wordLength : 0;
}
int dspGetDataTypeFracLength(TesStruct *S, int id) {
  const tes::DataTypeInfo *t = info(S, id);
  return t ? t->fractionLength : 0;
}
int dspGetDataTypeSignedStatus(TesStruct *S, int id) {
  // A type not yet propagated is not known to be unsigned: blocks refuse complex signals on
  // unsigned ports, and must not refuse them before the type arrives.
  if (id == tes::kTypeInherited) return 1;
  const tes::DataTypeInfo *t = info(S, id);
  return t && t->isSigned ? 1 : 0;
}
int dspGetInputPortWordLength(TesStruct *S, int port) {
  return dspGetDataTypeWordLength(S, inputType(S, port));
}
int dspGetInputPortFracLength(TesStruct *S, int port) {
  return dspGetDataTypeFracLength(S, inputType(S, port));
}
int dspGetInputPortSignedStatus(TesStruct *S, int port) {
  return dspGetDataTypeSignedStatus(S, inputType(S, port));
}
int dspGetOutputPortWordLength(TesStruct *S, int port) {
  return dspGetDataTypeWordLength(S, outputType(S, port));
}
int dspGetOutputPortFracLength(TesStruct *S, int port) {
  return dspGetDataTypeFracLength(S, outputType(S, port));
}
int dspGetOutputPortSignedStatus(TesStruct *S, int port) {
  return dspGetDataTypeSignedStatus(S, outputType(S, port));
}

// ---- Override ---------------------------------------------------------------------------------

DSP_DT_OVERRIDE_FLAG getDTOverrideFlag(TesStruct *S) {
  int v = S->model->dataTypeOverride;
  return v >= 0 && v <= 3 ? static_cast<DSP_DT_OVERRIDE_FLAG>(v) : DSP_DT_OVERRIDE_NONE;
}

DSP_DT_OVERRIDE_APPLIES_TO_FLAG getDTOverrideAppliesToFlag(TesStruct *S) {
  int v = S->model->dataTypeOverrideAppliesTo;
  return v >= 0 && v <= 2 ? static_cast<DSP_DT_OVERRIDE_APPLIES_TO_FLAG>(v)
                          : DSP_DT_OVERRIDE_APPLIES_TO_ALL;
}

// ---- Registration -----------------------------------------------------------------------------

int dspGetFixPtDataTypeIDFromAttribs(TesStruct *S, int isSigned, int wordLength, int fracLength,
                                     int overrideKind) {
  if (wordLength < 1 || wordLength > 128) {
    reportHostError(S, "fixpt:badWordLength", {intArg(wordLength)});
    return -1;
  }
  bool sgn = isSigned != 0;
  DSP_DT_OVERRIDE_FLAG flag = getDTOverrideFlag(S);
  bool applies = overrideKind != OVERRIDE_DTYPE_EXEMPT && flag != DSP_DT_OVERRIDE_NONE &&
                 getDTOverrideAppliesToFlag(S) != DSP_DT_OVERRIDE_APPLIES_TO_FLOATING_POINT;
  if (applies) {
    if (flag == DSP_DT_OVERRIDE_DOUBLE) return tes::kTypeDouble;
    if (flag == DSP_DT_OVERRIDE_SINGLE) return tes::kTypeSingle;
  }
  bool scaledDouble = applies && flag == DSP_DT_OVERRIDE_SCALED_DOUBLE;
  int id = tqRegisterFixPtDataType(S, sgn, wordLength, fracLength, scaledDouble);
  if (id < 0) reportHostError(S, "fixpt:badWordLength", {intArg(wordLength)});
  return id;
}

int dspGetFixPtDataTypeIDFromAttribsLocal(TesStruct *S, int isSigned, int wordLength,
                                          int fracLength, const void * /*blockProperties*/,
                                          int /*unused1*/, int /*unused2*/) {
  return dspGetFixPtDataTypeIDFromAttribs(S, isSigned, wordLength, fracLength, OVERRIDE_DTYPE_APPLY);
}

bool dspSetOutputPortFixpt(TesStruct *S, int port, int wordLength, int fracLength, int isSigned,
                           int overrideKind, int /*last*/) {
  int id = dspGetFixPtDataTypeIDFromAttribs(S, isSigned, wordLength, fracLength, overrideKind);
  if (id < 0) return false;
  return tqSetOutputPortDataType(S, port, id);
}

void dspFxpBlockProp_SetYFunOrZeb(fxpBlockProperties *props, TesStruct *S) {
  fxpBlockProp_SetYFun(props, S, true);
}

}  // namespace DSPTesCommon
