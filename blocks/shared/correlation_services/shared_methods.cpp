#include <DSPTesCommon.h>
#include <block_messages/block_messages.h>
#include <correlation_services/shared_methods.h>
#include <msgids/msg_id_build.h>
#include <qy.h>

namespace correlation_services {

namespace {

using msgids::BaseMsgID;

int popup(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  return p && qyGetNumberOfElements(p) > 0 ? static_cast<int>(qyGetScalar(p)) : 0;
}

constexpr unsigned kAcceptedTypes = 0x66FF;

}  // namespace

void raiseSharedError(TesStruct *S, bool systemObject, std::string_view key) {
  block_messages::raiseSharedError(S, systemObject, key);
}

void raiseSharedSettingError(TesStruct *S, bool systemObject, std::string_view key, std::string_view setting) {
  block_messages::raiseSharedError(S, systemObject, key, setting);
}

void raiseBlockError(TesStruct *S, bool systemObject, std::string_view key) {
  block_messages::raiseError(S, systemObject, key);
}

bool checkProductOutputFixptParams(TesStruct *S, const FixptSettingParams &setting,
                                   const DSPTesCommon::dspParamCheckerID &wordLengthChecker,
                                   const DSPTesCommon::dspParamCheckerID &fracLengthChecker, bool systemObject) {
  using namespace DSPTesCommon;
  if (!dspIsPopupParamValid(S, setting.mode, -2, 5)) return false;
  const int mode = popup(S, setting.mode);
  if (mode < 0 || mode > 1) return true;
  BaseMsgID wordFragment;
  block_messages::fragment(wordFragment, systemObject, "mapBlkWordLength");
  if (!wordLengthChecker.check(S, setting.wordLength, wordFragment, PARAM_ERROR_MODE_SILENT, 0)) {
    raiseSharedSettingError(S, systemObject, "fixptWdLenWrong", setting.name);
    return false;
  }
  if (mode != 0) return true;
  BaseMsgID fracFragment;
  block_messages::fragment(fracFragment, systemObject, "mapBlkFractionLength");
  if (!fracLengthChecker.check(S, setting.fracLength, fracFragment, PARAM_ERROR_MODE_SILENT, 0)) {
    raiseSharedSettingError(S, systemObject, "fixptFracLenNotInt1", setting.name);
    return false;
  }
  return true;
}

void setDefaultPortDataTypesFromContext(TesStruct *S, bool systemObject) {
  const bool inputDynamic = tqGetInputPortDataType(S, 0) == -1;
  const bool outputDynamic = tqGetOutputPortDataType(S, 0) == -1;
  if (inputDynamic && outputDynamic) {
    const int id = tsGetDefaultDataTypeFromBlockContext(S);
    tqSetInputPortDataType(S, 0, id);
    tqSetOutputPortDataType(S, 0, id);
  } else if (inputDynamic) {
    raiseSharedError(S, systemObject, "fixptTypeBackPropError");
  }
}

void inputComplexityToOutput(TesStruct *S, int port, int complexity, bool systemObject) {
  tqSetInputPortComplexSignal(S, port, complexity);
  if (complexity == 1 && DSPTesCommon::isInputPortUnsignedFixpt(S, port))
    return raiseSharedError(S, systemObject, "unsgnFixptNotReal");
  tqSetOutputPortComplexSignal(S, 0, complexity);
}

void outputComplexityToInput(TesStruct *S, int port, int complexity, bool systemObject) {
  tqSetOutputPortComplexSignal(S, port, complexity);
  if (complexity == 1 && DSPTesCommon::isOutputPortUnsignedFixpt(S, port))
    return raiseSharedError(S, systemObject, "unsgnFixptNotReal");
  tqSetInputPortComplexSignal(S, 0, complexity);
}

void outputDataTypeBackProp(TesStruct *S, int port, int dataTypeId, const OutputTypeModes &modes,
                            bool systemObject) {
  using namespace DSPTesCommon;
  if (!dspIsDataTypeSupported(S, dataTypeId, PRODUCT_PREFIX_DSP, PORT_DIRECTION_OUTPUT, nullptr, kAcceptedTypes, 0))
    return;
  if (dataTypeId == 0 || dataTypeId == 1) {
    checkAndSetAllPortsToDblOrSngl(S, dataTypeId);
    return;
  }
  if (!tqSetOutputPortDataType(S, port, dataTypeId)) return;
  const int out = popup(S, modes.outputMode);
  const int prod = popup(S, modes.productMode);
  const int acc = popup(S, modes.accumulatorMode);
  const bool followsInput = out == 2 || (out == 3 && prod == 2) || (out == 4 && (acc == 2 || (acc == 3 && prod == 2)));
  if (followsInput) {
    tqSetInputPortDataType(S, 0, dataTypeId);
  } else if (out == 0) {
    if (dspGetDataTypeWordLength(S, dataTypeId) != popup(S, modes.outputWordLength) ||
        dspGetDataTypeFracLength(S, dataTypeId) != popup(S, modes.outputFracLength))
      raiseSharedError(S, systemObject, "backPropFixptMismatchSpec");
  }
}

}  // namespace correlation_services
