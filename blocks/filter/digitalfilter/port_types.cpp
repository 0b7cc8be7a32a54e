#include "port_types.h"

#include <DSPTesCommon.h>
#include <entry/fixpt_settings.h>
#include <entry/integer_as_fixpt.h>

#include "type_rules.h"

namespace digitalfilter {

namespace {

bool isScaledDouble(TesStruct *S, int dataTypeId) { return DSPTesCommon::isDataTypeScaledDouble(S, dataTypeId); }

bool isSignedScaledDouble(TesStruct *S, int dataTypeId) {
  return isScaledDouble(S, dataTypeId) && DSPTesCommon::dspGetDataTypeSignedStatus(S, dataTypeId) == 1;
}

}  // namespace

bool isFixptDataType(TesStruct *S, int dataTypeId) {
  return DSPTesCommon::isDataTypeFixpt(S, dataTypeId) || isScaledDouble(S, dataTypeId) ||
         entry::isBuiltinSignedIntegerType(dataTypeId);
}

bool isInputFixpt(TesStruct *S, int port) {
  return isFixptDataType(S, tqGetInputPortDataType(S, port));
}

bool isOutputFixpt(TesStruct *S, int port) {
  return isFixptDataType(S, tqGetOutputPortDataType(S, port));
}

bool isInputSignedFixpt(TesStruct *S, int port) {
  const int id = tqGetInputPortDataType(S, port);
  return DSPTesCommon::isInputPortSignedFixpt(S, port) || isSignedScaledDouble(S, id) ||
         entry::isBuiltinSignedIntegerType(id);
}

bool isOutputSignedFixpt(TesStruct *S, int port) {
  const int id = tqGetOutputPortDataType(S, port);
  return DSPTesCommon::isOutputPortSignedFixpt(S, port) || isSignedScaledDouble(S, id) ||
         entry::isBuiltinSignedIntegerType(id);
}

bool isInputPowTwoSlopeZeroBias(TesStruct *S, int port) {
  const int id = tqGetInputPortDataType(S, port);
  return DSPTesCommon::isInputPortUnitSlopeZeroBiasFixpt(S, port) || isScaledDouble(S, id) ||
         entry::isBuiltinSignedIntegerType(id);
}

bool isOutputPowTwoSlopeZeroBias(TesStruct *S, int port) {
  const int id = tqGetOutputPortDataType(S, port);
  return DSPTesCommon::isOutputPortUnitSlopeZeroBiasFixpt(S, port) || isScaledDouble(S, id) ||
         entry::isBuiltinSignedIntegerType(id);
}

bool anyPortFixpt(TesStruct *S) {
  for (int i = 0; i < tqGetNumInputPorts(S); ++i)
    if (isInputFixpt(S, i)) return true;
  for (int i = 0; i < tqGetNumOutputPorts(S); ++i)
    if (isOutputFixpt(S, i)) return true;
  return false;
}

bool outputMatchesSettings(TesStruct *S) {
  if (!isOutputFixpt(S, 0)) return true;
  int wordLength = 0, fracLength = 0;
  if (!getOutputWordFracLength(S, &wordLength, &fracLength)) return true;
  return wordLength == DSPTesCommon::dspGetOutputPortWordLength(S, 0) &&
         fracLength == DSPTesCommon::dspGetOutputPortFracLength(S, 0);
}

Modes storageModes(TesStruct *S, int dataTypeId, Modes defaults) {
  if (!entry::isBuiltinSignedIntegerType(dataTypeId)) return defaults;
  return {entry::mapOverflowModeParam(S), entry::mapRoundingModeParam(S)};
}

}  // namespace digitalfilter
