#include "port_types.h"

#include <DSPTesCommon.h>
#include <entry/fixpt_settings.h>

#include "type_rules.h"

namespace digitalfilter {

bool isBuiltInSignedInteger(int dataTypeId) {
  return dataTypeId == tes::kTypeInt8 || dataTypeId == tes::kTypeInt16 ||
         dataTypeId == tes::kTypeInt32;
}

bool isFixptDataType(TesStruct *S, int dataTypeId) {
  return DSPTesCommon::isDataTypeFixpt(S, dataTypeId) || isBuiltInSignedInteger(dataTypeId);
}

bool isInputFixpt(TesStruct *S, int port) {
  return isFixptDataType(S, tqGetInputPortDataType(S, port));
}

bool isOutputFixpt(TesStruct *S, int port) {
  return isFixptDataType(S, tqGetOutputPortDataType(S, port));
}

bool isInputSignedFixpt(TesStruct *S, int port) {
  return DSPTesCommon::isInputPortSignedFixpt(S, port) ||
         isBuiltInSignedInteger(tqGetInputPortDataType(S, port));
}

bool isOutputSignedFixpt(TesStruct *S, int port) {
  return DSPTesCommon::isOutputPortSignedFixpt(S, port) ||
         isBuiltInSignedInteger(tqGetOutputPortDataType(S, port));
}

bool isInputPowTwoSlopeZeroBias(TesStruct *S, int port) {
  return DSPTesCommon::isInputPortUnitSlopeZeroBiasFixpt(S, port) ||
         isBuiltInSignedInteger(tqGetInputPortDataType(S, port));
}

bool isOutputPowTwoSlopeZeroBias(TesStruct *S, int port) {
  return DSPTesCommon::isOutputPortUnitSlopeZeroBiasFixpt(S, port) ||
         isBuiltInSignedInteger(tqGetOutputPortDataType(S, port));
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
  if (!isBuiltInSignedInteger(dataTypeId)) return defaults;
  return {entry::mapOverflowModeParam(S), entry::mapRoundingModeParam(S)};
}

}  // namespace digitalfilter
