// Parsing block error statuses and formatting the engine's reports.
#include <engine/diagnostic.h>
#include <engine/message_catalog.h>

#include <tes.h>

namespace engine {

std::string Diagnostic::format() const {
  std::string out;
  if (!blockPath.empty()) out = blockPath + ": ";
  if (!id.empty()) {
    out += id;
    if (!text.empty()) out += ": " + text;
  } else {
    out += text;
  }
  return out;
}

Diagnostic parseErrorStatus(const char *status) {
  Diagnostic d;
  if (!status) return d;
  if (auto parsed = tes::parseDiagnostic(status)) {
    d.id = parsed->id;
    for (auto &a : parsed->args) {
      d.args.push_back(a.value);
      d.argTypes.push_back(a.type);
    }
  } else {
    d.text = status;
  }
  return d;
}

Diagnostic withCatalogText(Diagnostic d) {
  if (!d.id.empty() && d.text.empty()) d.text = MessageCatalog::host().format(d.id, d.args, d.argTypes);
  return d;
}

EngineError::EngineError(Diagnostic d) : std::runtime_error(d.format()), diag_(std::move(d)) {}

EngineError engineError(const std::string &blockPath, const std::string &id,
                        std::vector<std::string> args) {
  Diagnostic d;
  d.blockPath = blockPath;
  d.id = id;
  d.args = std::move(args);
  return EngineError(withCatalogText(std::move(d)));
}

}  // namespace engine
