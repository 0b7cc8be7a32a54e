// What the engine reports: a message id with its arguments, or a plain text, attached to the
// path of the block it concerns. A block's error status is either the dispatcher's XML form
// "<diag_root><diag id=...><arguments><arg ...>...</arg></arguments></diag></diag_root>" or a plain
// text reported verbatim.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

struct Diagnostic {
  std::string blockPath;          // empty for model-level problems
  std::string id;                 // "catalog:key"; empty for a plain text
  std::vector<std::string> args;  // the id's arguments in order
  std::vector<std::string> argTypes;  // "string", "int64", "msgid" (a fragment id), ...
  std::string text;               // plain text, or the catalog text once formatted

  // "block path: catalog:key: text" (the path and the id left out when absent).
  std::string format() const;
};

// Reads an error status; the id and arguments of the XML form (entities decoded), or a plain text.
Diagnostic parseErrorStatus(const char *status);

// Fills text from the host catalog when the diagnostic has an id.
Diagnostic withCatalogText(Diagnostic d);

// Error raised by the engine: compile or run stopped with this diagnostic.
class EngineError : public std::runtime_error {
 public:
  explicit EngineError(Diagnostic d);
  const Diagnostic &diagnostic() const { return diag_; }

 private:
  Diagnostic diag_;
};

// Builds an engine error for a host-defined id; the text comes from the host catalog.
EngineError engineError(const std::string &blockPath, const std::string &id,
                        std::vector<std::string> args);

}  // namespace engine
