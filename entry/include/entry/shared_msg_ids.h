// Constructors of the ids of the shared catalogs, which every block build raises with the same
// catalog, key and shape: "dspshared:block" (conditions many blocks share) and
// "dspshared:blockmessagefragment" (names of dialog parameters). A block's own "dsp:block" ids
// live with the block, written the same way.
#pragma once

#include <entry/msg_ids.h>

namespace entry {

// "dspshared:block", block path only.
inline BaseMsgID &backPropFixptMismatchSpecMsgID(BaseMsgID &id, std::string_view blockPath) {
  return blockPathMsgID(id, kCatalogSharedBlock, "backPropFixptMismatchSpec", blockPath);
}
inline BaseMsgID &failReadFixptSettingsMsgID(BaseMsgID &id, std::string_view blockPath) {
  return blockPathMsgID(id, kCatalogSharedBlock, "failReadFixptSettings", blockPath);
}
inline BaseMsgID &fixptNotPowTwoSlopeZeroBiasMsgID(BaseMsgID &id, std::string_view blockPath) {
  return blockPathMsgID(id, kCatalogSharedBlock, "fixptNotPowTwoSlopeZeroBias", blockPath);
}
inline BaseMsgID &initCondCmplxInputRealMsgID(BaseMsgID &id, std::string_view blockPath) {
  return blockPathMsgID(id, kCatalogSharedBlock, "initCondCmplxInputReal", blockPath);
}
inline BaseMsgID &initCondWrongDimsMsgID(BaseMsgID &id, std::string_view blockPath) {
  return blockPathMsgID(id, kCatalogSharedBlock, "initCondWrongDims", blockPath);
}
inline BaseMsgID &inNotRealValOutRealValMsgID(BaseMsgID &id, std::string_view blockPath) {
  return blockPathMsgID(id, kCatalogSharedBlock, "inNotRealValOutRealVal", blockPath);
}
inline BaseMsgID &inputNot1D2DMsgID(BaseMsgID &id, std::string_view blockPath) {
  return blockPathMsgID(id, kCatalogSharedBlock, "inputNot1D2D", blockPath);
}
inline BaseMsgID &inputNot2DMsgID(BaseMsgID &id, std::string_view blockPath) {
  return blockPathMsgID(id, kCatalogSharedBlock, "inputNot2D", blockPath);
}
inline BaseMsgID &inputNotSignFixptMsgID(BaseMsgID &id, std::string_view blockPath) {
  return blockPathMsgID(id, kCatalogSharedBlock, "inputNotSignFixpt", blockPath);
}
inline BaseMsgID &inputOutputTypesDifferMsgID(BaseMsgID &id, std::string_view blockPath) {
  return blockPathMsgID(id, kCatalogSharedBlock, "inputOutputTypesDiffer", blockPath);
}
inline BaseMsgID &memoryAllocationFailedMsgID(BaseMsgID &id, std::string_view blockPath) {
  return blockPathMsgID(id, kCatalogSharedBlock, "memoryAllocationFailed", blockPath);
}
inline BaseMsgID &outputAndSettingTypeMismatchMsgID(BaseMsgID &id, std::string_view blockPath) {
  return blockPathMsgID(id, kCatalogSharedBlock, "outputAndSettingTypeMismatch", blockPath);
}
inline BaseMsgID &outputNot1D2DMsgID(BaseMsgID &id, std::string_view blockPath) {
  return blockPathMsgID(id, kCatalogSharedBlock, "outputNot1D2D", blockPath);
}
inline BaseMsgID &outputNotSignFixptMsgID(BaseMsgID &id, std::string_view blockPath) {
  return blockPathMsgID(id, kCatalogSharedBlock, "outputNotSignFixpt", blockPath);
}
inline BaseMsgID &rtpAllocFailedMsgID(BaseMsgID &id, std::string_view blockPath) {
  return blockPathMsgID(id, kCatalogSharedBlock, "rtpAllocFailed", blockPath);
}
inline BaseMsgID &sampleTimeNotDiscreteMsgID(BaseMsgID &id, std::string_view blockPath) {
  return blockPathMsgID(id, kCatalogSharedBlock, "sampleTimeNotDiscrete", blockPath);
}

// "dspshared:block", block path and the name of a fixed-point setting.
inline BaseMsgID &fixptFracLenNotInt1MsgID(BaseMsgID &id, std::string_view blockPath,
                                            std::string_view settingName) {
  return blockPathTextMsgID(id, kCatalogSharedBlock, "fixptFracLenNotInt1", blockPath, settingName);
}
inline BaseMsgID &sgnFixptWdLenWrong1MsgID(BaseMsgID &id, std::string_view blockPath,
                                            std::string_view settingName) {
  return blockPathTextMsgID(id, kCatalogSharedBlock, "sgnFixptWdLenWrong1", blockPath, settingName);
}

// "dspshared:blockmessagefragment": names of dialog parameters.
inline BaseMsgID &mapBlkCoefficientMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkCoefficient"); }
inline BaseMsgID &mapBlkDenominatorAccumulatorFractionLengthMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkDenominatorAccumulatorFractionLength"); }
inline BaseMsgID &mapBlkDenominatorCoefficientsMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkDenominatorCoefficients"); }
inline BaseMsgID &mapBlkDenominatorFractionLengthMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkDenominatorFractionLength"); }
inline BaseMsgID &mapBlkDenominatorInitialConditionsMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkDenominatorInitialConditions"); }
inline BaseMsgID &mapBlkDenominatorProductOutputFractionLengthMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkDenominatorProductOutputFractionLength"); }
inline BaseMsgID &mapBlkDenominatorStateFractionLengthMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkDenominatorStateFractionLength"); }
inline BaseMsgID &mapBlkDfiltInputFractionLengthMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkDfiltInputFractionLength"); }
inline BaseMsgID &mapBlkDfiltInputWordLengthMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkDfiltInputWordLength"); }
inline BaseMsgID &mapBlkFractionLengthMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkFractionLength"); }
inline BaseMsgID &mapBlkInitialConditionsMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkInitialConditions"); }
inline BaseMsgID &mapBlkMultiplicandFracLengthMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkMultiplicandFracLength"); }
inline BaseMsgID &mapBlkMultiplicandWordLengthMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkMultiplicandWordLength"); }
inline BaseMsgID &mapBlkNumeratorCoefficientsMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkNumeratorCoefficients"); }
inline BaseMsgID &mapBlkNumeratorInitialConditionsMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkNumeratorInitialConditions"); }
inline BaseMsgID &mapBlkReflectionCoefficientsMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkReflectionCoefficients"); }
inline BaseMsgID &mapBlkScaleValueFractionLengthMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkScaleValueFractionLength"); }
inline BaseMsgID &mapBlkScaleValuesMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkScaleValues"); }
inline BaseMsgID &mapBlkSosMatrixMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkSosMatrix"); }
inline BaseMsgID &mapBlkStageInputFracLengthMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkStageInputFracLength"); }
inline BaseMsgID &mapBlkStageInputWordLengthMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkStageInputWordLength"); }
inline BaseMsgID &mapBlkStageIoWordLengthMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkStageIoWordLength"); }
inline BaseMsgID &mapBlkStageOutputFracLengthMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkStageOutputFracLength"); }
inline BaseMsgID &mapBlkStageOutputWordLengthMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkStageOutputWordLength"); }
inline BaseMsgID &mapBlkTapSumFracLengthMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkTapSumFracLength"); }
inline BaseMsgID &mapBlkTapSumWordLengthMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkTapSumWordLength"); }
inline BaseMsgID &mapBlkWordLengthMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkWordLength"); }

}  // namespace entry
