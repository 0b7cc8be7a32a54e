#include "sources/source_msgids.h"

#include <msgids/msg_id_build.h>

namespace sources {

namespace {
BaseMsgID &fragment(BaseMsgID &id, std::string_view key) {
  return msgids::buildMsgID(id, msgids::kCatalogBlockFragment, key);
}
}  // namespace

BaseMsgID &mapBlkAmplitudeMsgID(BaseMsgID &id) { return fragment(id, "mapBlkAmplitude"); }
BaseMsgID &mapBlkFrequencyMsgID(BaseMsgID &id) { return fragment(id, "mapBlkFrequency"); }
BaseMsgID &mapBlkPhaseOffsetMsgID(BaseMsgID &id) { return fragment(id, "mapBlkPhaseOffset"); }
BaseMsgID &mapBlkSampleTimeMsgID(BaseMsgID &id) { return fragment(id, "mapBlkSampleTime"); }
BaseMsgID &mapBlkSamplesPerFrameMsgID(BaseMsgID &id) { return fragment(id, "mapBlkSamplesPerFrame"); }

BaseMsgID &sgnFixptWdLenWrongMsgID(BaseMsgID &id, std::string_view path) {
  return msgids::buildMsgID(id, msgids::kCatalogSharedBlock, "sgnFixptWdLenWrong", path);
}

BaseMsgID &fixptFracLenNotIntMsgID(BaseMsgID &id, std::string_view path) {
  return msgids::buildMsgID(id, msgids::kCatalogSharedBlock, "fixptFracLenNotInt", path);
}

}  // namespace sources
