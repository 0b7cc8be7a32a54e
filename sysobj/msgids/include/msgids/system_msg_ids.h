// Constructors of the system-object build's message ids, one per key of msg_id_table.h, named
// after the key with the suffix MsgID; they take the id's arguments in message order (no block
// path). Example: sgnFixptWdLenWrong1MsgID(id, "accumulator").
//
// Each also takes a NoBlockPath where the block build's twin takes the block path, so that one
// block source serves both builds: msg::keyMsgID(id, blockPathOf(S), ...) where blockPathOf gives
// the path in the block build and NoBlockPath{} in the system-object build.
#pragma once

#include <msgids/msg_id_build.h>
#include <msgids/msg_id_table.h>

namespace sysmsg {

using msgids::BaseMsgID;

// Stands where the block build passes the block path; the system-object build has none.
struct NoBlockPath {};

#define MSGIDS_SYS_NONE(cat, key)                                                              \
  inline BaseMsgID &key##MsgID(BaseMsgID &id) { return msgids::buildMsgID(id, cat, #key); }   \
  inline BaseMsgID &key##MsgID(BaseMsgID &id, NoBlockPath) { return msgids::buildMsgID(id, cat, #key); }
#define MSGIDS_SYS_HINT(cat, key)                                                  \
  MSGIDS_SYS_NONE(cat, key)                                                        \
  inline BaseMsgID &key##MsgID(BaseMsgID &id, NoBlockPath, std::string_view) {     \
    return msgids::buildMsgID(id, cat, #key);                                      \
  }
#define MSGIDS_SYS_SYSONLY(cat, key) MSGIDS_SYS_NONE(cat, key)
#define MSGIDS_SYS_TEXT(cat, key)                                                  \
  inline BaseMsgID &key##MsgID(BaseMsgID &id, std::string_view text) {             \
    return msgids::buildMsgID(id, cat, #key, text);                                \
  }                                                                                \
  inline BaseMsgID &key##MsgID(BaseMsgID &id, NoBlockPath, std::string_view text) { \
    return msgids::buildMsgID(id, cat, #key, text);                                \
  }
#define MSGIDS_SYS_INT1(cat, key)                                          \
  inline BaseMsgID &key##MsgID(BaseMsgID &id, int64_t a) {                 \
    return msgids::buildMsgID(id, cat, #key, a);                           \
  }                                                                        \
  inline BaseMsgID &key##MsgID(BaseMsgID &id, NoBlockPath, int64_t a) {    \
    return msgids::buildMsgID(id, cat, #key, a);                           \
  }
#define MSGIDS_SYS_INT2(cat, key)                                                  \
  inline BaseMsgID &key##MsgID(BaseMsgID &id, int64_t a, int64_t b) {             \
    return msgids::buildMsgID(id, cat, #key, a, b);                                \
  }                                                                                \
  inline BaseMsgID &key##MsgID(BaseMsgID &id, NoBlockPath, int64_t a, int64_t b) { \
    return msgids::buildMsgID(id, cat, #key, a, b);                                \
  }
#define MSGIDS_SYS_INT3(cat, key)                                                             \
  inline BaseMsgID &key##MsgID(BaseMsgID &id, int64_t a, int64_t b, int64_t c) {              \
    return msgids::buildMsgID(id, cat, #key, a, b, c);                                        \
  }                                                                                           \
  inline BaseMsgID &key##MsgID(BaseMsgID &id, NoBlockPath, int64_t a, int64_t b, int64_t c) { \
    return msgids::buildMsgID(id, cat, #key, a, b, c);                                        \
  }

#define MSGIDS_SYS_DSP(key, shape) MSGIDS_SYS_##shape(msgids::kCatalogSystem, key)
#define MSGIDS_SYS_SHARED(key, shape) MSGIDS_SYS_##shape(msgids::kCatalogSharedSystem, key)
#define MSGIDS_SYS_FRAGMENT(key) MSGIDS_SYS_NONE(msgids::kCatalogSystemFragment, key)

MSGIDS_DSP_KEYS(MSGIDS_SYS_DSP)
MSGIDS_SHARED_KEYS(MSGIDS_SYS_SHARED)
MSGIDS_FRAGMENT_KEYS(MSGIDS_SYS_FRAGMENT)

#undef MSGIDS_SYS_DSP
#undef MSGIDS_SYS_SHARED
#undef MSGIDS_SYS_FRAGMENT
#undef MSGIDS_SYS_NONE
#undef MSGIDS_SYS_HINT
#undef MSGIDS_SYS_SYSONLY
#undef MSGIDS_SYS_TEXT
#undef MSGIDS_SYS_INT1
#undef MSGIDS_SYS_INT2
#undef MSGIDS_SYS_INT3

}  // namespace sysmsg
