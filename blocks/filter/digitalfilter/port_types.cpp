#include "port_types.h"

#include <DSPTesCommon.h>
#include <entry/fixpt_settings.h>
#include <entry/integer_as_fixpt.h>

#include "type_rules.h"

namespace digitalfilter {

bool isFixptDataType(TesStruct *S, int dataTypeId) {
  return DSPTesCommon::isDataTypeFixpt(S, dataTypeId) || entry::isBuiltinSignedIntegerType(dataTypeId);
}

bool isInputFixpt(TesStruct *S, int port) {
  return isFixptDataType(S, tqGetInputPortDataType(S, port));
}

bool isOutputFixpt(TesStruct *S, int port) {
  return isFixptDataType(S, tqGetOutputPortDataType(S, port));
}

bool isInputSignedFixpt(TesStruct *S, int port) {
  return DSPTesCommon::isInputPortSignedFixpt(S, port) ||
         entry::isBuiltinSignedIntegerType(tqGetInputPortDataType(S, port));
}

bool isOutputSignedFixpt(TesStruct *S, int port) {
  return DSPTesCommon::isOutputPortSignedFixpt(S, port) ||
         entry::isBuiltinSignedIntegerType(tqGetOutputPortDataType(S, port));
}

bool isInputPowTwoSlopeZeroBias(TesStruct *S, int port) {
  return DSPTesCommon::isInputPortUnitSlopeZeroBiasFixpt(S, port) ||
         entry::isBuiltinSignedIntegerType(tqGetInputPortDataType(S, port));
}

bool isOutputPowTwoSlopeZeroBias(TesStruct *S, int port) {
  return DSPTesCommon::isOutputPortUnitSlopeZeroBiasFixpt(S, port) ||
         entry::isBuiltinSignedIntegerType(tqGetOutputPortDataType(S, port));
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
