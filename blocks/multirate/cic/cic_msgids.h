// Message ids of the CIC filter block that other blocks raise too.
#pragma once

#include <resource_core/BaseMsgID.h>

#include <string_view>

namespace cic {

using resource_core::BaseMsgID;

// "dsp:block:outWdLenNotInRange" (block path).
BaseMsgID &outWdLenNotInRangeMsgID(BaseMsgID &id, std::string_view path);
// Fragments naming the output word and fraction length settings.
BaseMsgID &mapBlkOutputWordLengthMsgID(BaseMsgID &id);
BaseMsgID &mapBlkOutputFractionLengthMsgID(BaseMsgID &id);

}  // namespace cic
