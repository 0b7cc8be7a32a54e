#include <entry/msg_ids.h>

namespace entry {

BaseMsgID &constructMsgID(BaseMsgID &id, std::string_view catalog, std::string_view key,
                          size_t n) {
  id = BaseMsgID(std::string(catalog), std::string(key), n);
  return id;
}

void assignMsgArgString(BaseMsgID::Arg &slot, std::string value) {
  if (auto *s = std::get_if<std::string>(&slot))
    *s = std::move(value);
  else
    slot = std::move(value);
}

void assignMsgArgInt(BaseMsgID::Arg &slot, int64_t value) { slot = value; }

void destroyMsgID(BaseMsgID &id) { id = BaseMsgID(); }

BaseMsgID &fragmentMsgID(BaseMsgID &id, std::string_view key) {
  return constructMsgID(id, kCatalogFragment, key, 0);
}

BaseMsgID &blockPathMsgID(BaseMsgID &id, std::string_view catalog, std::string_view key,
                          std::string_view blockPath) {
  constructMsgID(id, catalog, key, 1);
  assignMsgArgString(id.arg(0), std::string(blockPath));
  return id;
}

BaseMsgID &blockPathTextMsgID(BaseMsgID &id, std::string_view catalog, std::string_view key,
                              std::string_view blockPath, std::string_view text) {
  constructMsgID(id, catalog, key, 2);
  assignMsgArgString(id.arg(0), std::string(blockPath));
  assignMsgArgString(id.arg(1), std::string(text));
  return id;
}

BaseMsgID &blockPathStringMsgID(BaseMsgID &id, std::string_view catalog, std::string_view key,
                                std::string_view blockPath, const std::string &prepared) {
  constructMsgID(id, catalog, key, 2);
  assignMsgArgString(id.arg(0), std::string(blockPath));
  assignMsgArgString(id.arg(1), prepared);
  return id;
}

BaseMsgID &blockPathThreeIntsMsgID(BaseMsgID &id, std::string_view catalog, std::string_view key,
                                   std::string_view blockPath, int64_t a, int64_t b, int64_t c) {
  constructMsgID(id, catalog, key, 4);
  assignMsgArgString(id.arg(0), std::string(blockPath));
  assignMsgArgInt(id.arg(1), a);
  assignMsgArgInt(id.arg(2), b);
  assignMsgArgInt(id.arg(3), c);
  return id;
}

}  // namespace entry
