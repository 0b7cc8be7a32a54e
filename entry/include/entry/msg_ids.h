// Building message ids: catalog, key and an ordered list of arguments (the block path first in
// every id of a block build except the fragments). One constructor per id, each a single call of
// the helper of its argument shape; a block adds its own ids the same way (see shared_msg_ids.h).
#pragma once

#include <resource_core/BaseMsgID.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace entry {

using resource_core::BaseMsgID;

inline constexpr std::string_view kCatalogBlock = "dsp:block";
inline constexpr std::string_view kCatalogSharedBlock = "dspshared:block";
inline constexpr std::string_view kCatalogFragment = "dspshared:blockmessagefragment";

// An id with n argument slots, each holding the integer 0.
BaseMsgID &constructMsgID(BaseMsgID &id, std::string_view catalog, std::string_view key, size_t n);
// A string moved into the slot (replacing whatever it held).
void assignMsgArgString(BaseMsgID::Arg &slot, std::string value);
// A 64-bit integer into the slot (a string it held is freed).
void assignMsgArgInt(BaseMsgID::Arg &slot, int64_t value);
// Frees key, catalog and every slot; the id is empty afterwards.
void destroyMsgID(BaseMsgID &id);

// The five shapes.
// 1: a fragment naming a dialog parameter: the fragment catalog, no arguments.
BaseMsgID &fragmentMsgID(BaseMsgID &id, std::string_view key);
// 2: the block path.
BaseMsgID &blockPathMsgID(BaseMsgID &id, std::string_view catalog, std::string_view key,
                          std::string_view blockPath);
// 3: the block path and a text (the name of a fixed-point setting).
BaseMsgID &blockPathTextMsgID(BaseMsgID &id, std::string_view catalog, std::string_view key,
                              std::string_view blockPath, std::string_view text);
// 4: the block path and a string the caller prepared (copied).
BaseMsgID &blockPathStringMsgID(BaseMsgID &id, std::string_view catalog, std::string_view key,
                                std::string_view blockPath, const std::string &prepared);
// 5: the block path and three integers. Callers pass an unsigned word length as it is (widened
// with zeros) and an int fraction length as it is (widened with its sign).
BaseMsgID &blockPathThreeIntsMsgID(BaseMsgID &id, std::string_view catalog, std::string_view key,
                                   std::string_view blockPath, int64_t a, int64_t b, int64_t c);

}  // namespace entry
