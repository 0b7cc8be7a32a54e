#include <msgids/msg_id_mapping.h>
#include <msgids/msg_id_table.h>

#include <unordered_map>

namespace msgids {
namespace {

using Table = std::unordered_map<std::string_view, KeyInfo>;

const Table &table() {
  static const Table t = [] {
    Table m;
#define MSGIDS_SHAPE_NONE Shape::None
#define MSGIDS_SHAPE_TEXT Shape::Text
#define MSGIDS_SHAPE_INT1 Shape::Int1
#define MSGIDS_SHAPE_INT2 Shape::Int2
#define MSGIDS_SHAPE_INT3 Shape::Int3
#define MSGIDS_SHAPE_HINT Shape::Hint
#define MSGIDS_SHAPE_SYSONLY Shape::SystemOnly
#define MSGIDS_ADD_DSP(key, shape) m.emplace(#key, KeyInfo{kCatalogSystem, MSGIDS_SHAPE_##shape});
#define MSGIDS_ADD_SHARED(key, shape) m.emplace(#key, KeyInfo{kCatalogSharedSystem, MSGIDS_SHAPE_##shape});
#define MSGIDS_ADD_FRAGMENT(key) m.emplace(#key, KeyInfo{kCatalogSystemFragment, Shape::None});
    MSGIDS_DSP_KEYS(MSGIDS_ADD_DSP)
    MSGIDS_SHARED_KEYS(MSGIDS_ADD_SHARED)
    MSGIDS_FRAGMENT_KEYS(MSGIDS_ADD_FRAGMENT)
#undef MSGIDS_ADD_DSP
#undef MSGIDS_ADD_SHARED
#undef MSGIDS_ADD_FRAGMENT
    return m;
  }();
  return t;
}

std::optional<std::string_view> systemCatalogOf(std::string_view blockCatalog) {
  if (blockCatalog == kCatalogBlock) return kCatalogSystem;
  if (blockCatalog == kCatalogSharedBlock) return kCatalogSharedSystem;
  if (blockCatalog == kCatalogBlockFragment) return kCatalogSystemFragment;
  return std::nullopt;
}

}  // namespace

std::optional<KeyInfo> systemKeyInfo(std::string_view key) {
  auto it = table().find(key);
  if (it == table().end()) return std::nullopt;
  return it->second;
}

std::optional<BaseMsgID> systemTwinOf(const BaseMsgID &blockId) {
  auto catalog = systemCatalogOf(blockId.catalog());
  auto info = systemKeyInfo(blockId.key());
  if (!catalog || !info || info->catalog != *catalog || info->shape == Shape::SystemOnly)
    return std::nullopt;
  BaseMsgID twin(std::string(*catalog), blockId.key());
  const bool fragment = *catalog == kCatalogSystemFragment;
  if (!fragment && info->shape != Shape::Hint && blockId.numArgs() > 1)
    twin.args().assign(blockId.args().begin() + 1, blockId.args().end());
  return twin;
}

RaiseKind raiseKindOf(std::string_view key) {
#define MSGIDS_IS(k) if (key == #k) return kind;
  {
    const RaiseKind kind = RaiseKind::Warning;
    MSGIDS_WARNING_KEYS(MSGIDS_IS)
  }
  {
    const RaiseKind kind = RaiseKind::WarningOrError;
    MSGIDS_WARNING_OR_ERROR_KEYS(MSGIDS_IS)
  }
#undef MSGIDS_IS
  return RaiseKind::Error;
}

}  // namespace msgids
