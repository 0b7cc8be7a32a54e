// Constructors of the ids of the shared catalogs, which every block build raises with the same
// catalog, key and shape: "dspshared:block" (conditions many blocks share) and
// "dspshared:blockmessagefragment" (names of dialog parameters). Those of blocks that are also
// built as system objects come from the one table both builds generate their constructors from
// (msgids/msg_id_table.h); the rest are written here. A block's own "dsp:block" ids live with
// the block (block_msg_ids.h has those of the blocks built both ways).
#pragma once

#include <entry/msg_ids.h>
#include <msgids/block_msg_ids.h>

namespace entry {

using blockmsg::backPropFixptMismatchSpecMsgID;
using blockmsg::failReadFixptSettingsMsgID;
using blockmsg::fixptNotPowTwoSlopeZeroBiasMsgID;
using blockmsg::initCondCmplxInputRealMsgID;
using blockmsg::initCondWrongDimsMsgID;
using blockmsg::inNotRealValOutRealValMsgID;
using blockmsg::inputNot1D2DMsgID;
using blockmsg::inputNot2DMsgID;
using blockmsg::inputNotSignFixptMsgID;
using blockmsg::inputOutputTypesDifferMsgID;
using blockmsg::memoryAllocationFailedMsgID;
using blockmsg::outputAndSettingTypeMismatchMsgID;
using blockmsg::outputNot1D2DMsgID;
using blockmsg::outputNotSignFixptMsgID;
using blockmsg::rtpAllocFailedMsgID;
using blockmsg::sampleTimeNotDiscreteMsgID;
using blockmsg::fixptFracLenNotInt1MsgID;
using blockmsg::sgnFixptWdLenWrong1MsgID;
using blockmsg::mapBlkCoefficientMsgID;
using blockmsg::mapBlkDenominatorAccumulatorFractionLengthMsgID;
using blockmsg::mapBlkDenominatorCoefficientsMsgID;
using blockmsg::mapBlkDenominatorFractionLengthMsgID;
using blockmsg::mapBlkDenominatorInitialConditionsMsgID;
using blockmsg::mapBlkDenominatorProductOutputFractionLengthMsgID;
using blockmsg::mapBlkDenominatorStateFractionLengthMsgID;
using blockmsg::mapBlkDfiltInputFractionLengthMsgID;
using blockmsg::mapBlkDfiltInputWordLengthMsgID;
using blockmsg::mapBlkFractionLengthMsgID;
using blockmsg::mapBlkInitialConditionsMsgID;
using blockmsg::mapBlkMultiplicandFracLengthMsgID;
using blockmsg::mapBlkMultiplicandWordLengthMsgID;
using blockmsg::mapBlkNumeratorCoefficientsMsgID;
using blockmsg::mapBlkNumeratorInitialConditionsMsgID;
using blockmsg::mapBlkScaleValueFractionLengthMsgID;
using blockmsg::mapBlkScaleValuesMsgID;
using blockmsg::mapBlkSosMatrixMsgID;
using blockmsg::mapBlkStageInputFracLengthMsgID;
using blockmsg::mapBlkStageInputWordLengthMsgID;
using blockmsg::mapBlkStageOutputFracLengthMsgID;
using blockmsg::mapBlkStageOutputWordLengthMsgID;
using blockmsg::mapBlkWordLengthMsgID;

// Fragments of blocks built only as blocks.
inline BaseMsgID &mapBlkReflectionCoefficientsMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkReflectionCoefficients"); }
inline BaseMsgID &mapBlkStageIoWordLengthMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkStageIoWordLength"); }
inline BaseMsgID &mapBlkTapSumFracLengthMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkTapSumFracLength"); }
inline BaseMsgID &mapBlkTapSumWordLengthMsgID(BaseMsgID &id) { return fragmentMsgID(id, "mapBlkTapSumWordLength"); }

}  // namespace entry
