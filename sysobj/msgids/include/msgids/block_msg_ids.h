// Constructors of the block build's twins of the ids of msg_id_table.h, generated from the same
// table: the same key and arguments, the block path first, catalogs "dsp:block",
// "dspshared:block" and "dspshared:blockmessagefragment" (fragments take no block path).
// Example: sgnFixptWdLenWrong1MsgID(id, blockPath, "accumulator").
#pragma once

#include <msgids/msg_id_build.h>
#include <msgids/msg_id_table.h>

namespace blockmsg {

using msgids::BaseMsgID;

#define MSGIDS_BLK_NONE(cat, key)                                          \
  inline BaseMsgID &key##MsgID(BaseMsgID &id, std::string_view blockPath) { \
    return msgids::buildMsgID(id, cat, #key, blockPath);                   \
  }
#define MSGIDS_BLK_SYSONLY(cat, key)
#define MSGIDS_BLK_TEXT(cat, key)                                                              \
  inline BaseMsgID &key##MsgID(BaseMsgID &id, std::string_view blockPath, std::string_view text) { \
    return msgids::buildMsgID(id, cat, #key, blockPath, text);                                 \
  }
#define MSGIDS_BLK_HINT(cat, key) MSGIDS_BLK_TEXT(cat, key)
#define MSGIDS_BLK_TEXT2(cat, key)                                                               \
  inline BaseMsgID &key##MsgID(BaseMsgID &id, std::string_view blockPath, std::string_view a,    \
                               std::string_view b) {                                             \
    return msgids::buildMsgID(id, cat, #key, blockPath, a, b);                                   \
  }
#define MSGIDS_BLK_INT1(cat, key)                                                      \
  inline BaseMsgID &key##MsgID(BaseMsgID &id, std::string_view blockPath, int64_t a) { \
    return msgids::buildMsgID(id, cat, #key, blockPath, a);                            \
  }
#define MSGIDS_BLK_INT2(cat, key)                                                                 \
  inline BaseMsgID &key##MsgID(BaseMsgID &id, std::string_view blockPath, int64_t a, int64_t b) { \
    return msgids::buildMsgID(id, cat, #key, blockPath, a, b);                                    \
  }
#define MSGIDS_BLK_INT3(cat, key)                                                          \
  inline BaseMsgID &key##MsgID(BaseMsgID &id, std::string_view blockPath, int64_t a,       \
                               int64_t b, int64_t c) {                                     \
    return msgids::buildMsgID(id, cat, #key, blockPath, a, b, c);                          \
  }
#define MSGIDS_BLK_FRAGMENT(key) \
  inline BaseMsgID &key##MsgID(BaseMsgID &id) { return msgids::buildMsgID(id, msgids::kCatalogBlockFragment, #key); }

#define MSGIDS_BLK_DSP(key, shape) MSGIDS_BLK_##shape(msgids::kCatalogBlock, key)
#define MSGIDS_BLK_SHARED(key, shape) MSGIDS_BLK_##shape(msgids::kCatalogSharedBlock, key)

MSGIDS_DSP_KEYS(MSGIDS_BLK_DSP)
MSGIDS_BLOCK_ONLY_KEYS(MSGIDS_BLK_DSP)
MSGIDS_SHARED_KEYS(MSGIDS_BLK_SHARED)
MSGIDS_FRAGMENT_KEYS(MSGIDS_BLK_FRAGMENT)

#undef MSGIDS_BLK_DSP
#undef MSGIDS_BLK_SHARED
#undef MSGIDS_BLK_FRAGMENT
#undef MSGIDS_BLK_NONE
#undef MSGIDS_BLK_SYSONLY
#undef MSGIDS_BLK_TEXT
#undef MSGIDS_BLK_HINT
#undef MSGIDS_BLK_TEXT2
#undef MSGIDS_BLK_INT1
#undef MSGIDS_BLK_INT2
#undef MSGIDS_BLK_INT3

}  // namespace blockmsg
