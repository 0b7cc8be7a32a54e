// Message ids shared by the source blocks: the fragments that name their common dialog
// parameters, and the shared fixed-point ids. Fragments take no argument; block-level ids take
// the block path.
#pragma once

#include <resource_core/BaseMsgID.h>

#include <string_view>

namespace sources {

using resource_core::BaseMsgID;

// "dspshared:blockmessagefragment:<key>".
BaseMsgID &mapBlkAmplitudeMsgID(BaseMsgID &id);
BaseMsgID &mapBlkFrequencyMsgID(BaseMsgID &id);
BaseMsgID &mapBlkPhaseOffsetMsgID(BaseMsgID &id);
BaseMsgID &mapBlkSampleTimeMsgID(BaseMsgID &id);
BaseMsgID &mapBlkSamplesPerFrameMsgID(BaseMsgID &id);

// "dspshared:block:sgnFixptWdLenWrong" and "dspshared:block:fixptFracLenNotInt" (block path).
BaseMsgID &sgnFixptWdLenWrongMsgID(BaseMsgID &id, std::string_view path);
BaseMsgID &fixptFracLenNotIntMsgID(BaseMsgID &id, std::string_view path);

}  // namespace sources
