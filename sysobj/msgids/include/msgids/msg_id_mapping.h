// The correspondence between the block build's ids and the system-object build's, read from the
// table: catalog mapped ("dsp:block" -> "dsp:system", "dspshared:block" -> "dspshared:system",
// "dspshared:blockmessagefragment" -> "dspshared:systemmessagefragment"), the same key, the block
// path dropped (an upgrade hint too, for the HINT keys), and the kind of raise.
#pragma once

#include <msgids/msg_id_build.h>

#include <optional>

namespace msgids {

enum class Shape { None, Text, Int1, Int2, Int3, Hint, SystemOnly };
enum class RaiseKind { Error, Warning, WarningOrError };

struct KeyInfo {
  std::string_view catalog;  // the system catalog
  Shape shape;
};

// The system catalog and shape of a key of the three system catalogs; nullopt for another key.
std::optional<KeyInfo> systemKeyInfo(std::string_view key);
// The system build's id for a block build's id; nullopt for a key the system build never raises
// or a catalog that has no twin.
std::optional<BaseMsgID> systemTwinOf(const BaseMsgID &blockId);
// How the system build raises the key (fragments: Error, they are only quoted).
RaiseKind raiseKindOf(std::string_view key);

}  // namespace msgids
