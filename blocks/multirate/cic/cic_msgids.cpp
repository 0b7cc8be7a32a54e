#include "cic_msgids.h"

#include <msgids/msg_id_build.h>

namespace cic {

BaseMsgID &outWdLenNotInRangeMsgID(BaseMsgID &id, std::string_view path) {
  return msgids::buildMsgID(id, msgids::kCatalogBlock, "outWdLenNotInRange", path);
}

BaseMsgID &mapBlkOutputWordLengthMsgID(BaseMsgID &id) {
  return msgids::buildMsgID(id, msgids::kCatalogBlockFragment, "mapBlkOutputWordLength");
}

BaseMsgID &mapBlkOutputFractionLengthMsgID(BaseMsgID &id) {
  return msgids::buildMsgID(id, msgids::kCatalogBlockFragment, "mapBlkOutputFractionLength");
}

}  // namespace cic
