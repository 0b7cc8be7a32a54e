// Warnings that blocks raise with a message id (through the block helper library) take their
// text from the host catalog.
#include "warning_text.h"

#include <engine/message_catalog.h>
#include <tescommon/messages.h>

#include <mutex>

namespace engine {

void installCatalogWarningFormatter() {
  static std::once_flag once;
  std::call_once(once, [] {
    DSPTesCommon::setMessageTextFormatter([](const tes::Diagnostic &d) {
      std::vector<std::string> args, types;
      for (const auto &a : d.args) {
        args.push_back(a.value);
        types.push_back(a.type);
      }
      const MessageCatalog &catalog = MessageCatalog::host();
      if (catalog.text(d.id)) return catalog.format(d.id, args, types);
      std::string text = d.id;
      if (!args.empty()) text += " (" + catalog.format(d.id, args, types) + ")";
      return text;
    });
  });
}

}  // namespace engine
