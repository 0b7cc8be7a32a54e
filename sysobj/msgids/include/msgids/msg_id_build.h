// Filling a message id member by member: the argument slots first (each holding the integer 0),
// then the catalog, then the key, then the arguments in order (texts copied into owned strings
// and moved into their slots, integers widened to 64 bits). An id without arguments has no slot.
#pragma once

#include <resource_core/BaseMsgID.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace msgids {

using resource_core::BaseMsgID;

inline constexpr std::string_view kCatalogSystem = "dsp:system";
inline constexpr std::string_view kCatalogSharedSystem = "dspshared:system";
inline constexpr std::string_view kCatalogSystemFragment = "dspshared:systemmessagefragment";
inline constexpr std::string_view kCatalogBlock = "dsp:block";
inline constexpr std::string_view kCatalogSharedBlock = "dspshared:block";
inline constexpr std::string_view kCatalogBlockFragment = "dspshared:blockmessagefragment";

inline void fillArg(BaseMsgID::Arg &slot, std::string_view text) {
  std::string owned(text);
  if (auto *s = std::get_if<std::string>(&slot))
    *s = std::move(owned);
  else
    slot = std::move(owned);
}
inline void fillArg(BaseMsgID::Arg &slot, int64_t value) { slot = value; }

// An id with the given arguments, each a text (std::string_view) or an integer (int64_t).
template <class... Args>
BaseMsgID &buildMsgID(BaseMsgID &id, std::string_view catalog, std::string_view key, Args... args) {
  BaseMsgID built;
  built.resize(sizeof...(Args));
  built.setCatalog(std::string(catalog));
  built.setKey(std::string(key));
  size_t i = 0;
  (fillArg(built.arg(i++), args), ...);
  id = std::move(built);
  return id;
}

}  // namespace msgids
