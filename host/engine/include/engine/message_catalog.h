// The host's message catalog: texts for message ids ("catalog:key"), loaded from the JSON files
// of the catalog folder. A text holds numbered placeholders {1}, {2}, ... for the id's arguments
// (the block path is argument 1 of block messages). Catalog texts are data: they are never used
// as printf formats, and arguments are inserted as plain text.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class MessageCatalog {
 public:
  // Adds the messages of one file: {"messages": {"catalog:key": "text", ...}}. Throws
  // zeb::HostError "dsphost:catalog:badFile" when the file cannot be read or parsed.
  void loadFile(const std::string &path);
  // Adds every *.json file of a folder, in name order; a missing folder adds nothing.
  void loadFolder(const std::string &folder);
  void add(const std::string &id, const std::string &text) { texts_[id] = text; }

  std::optional<std::string> text(const std::string &id) const;
  // format() also reads a block message ("dsp:block:k", "dspshared:block:k") or fragment that has
  // no text of its own as its system-object twin (":system:", ":systemmessagefragment:"), whose
  // arguments are the block message's without the leading block path.
  // The text with its placeholders filled; without a text, the arguments joined by ", ".
  // Arguments whose type (argTypes, parallel to args; may be shorter) is "msgid", or that are ids
  // of a fragment catalog ("...messagefragment:key"), name a message fragment (a dialog
  // parameter's name): its own text is inserted in place of the id when the catalog has one.
  std::string format(const std::string &id, const std::vector<std::string> &args,
                     const std::vector<std::string> &argTypes = {}) const;
  size_t size() const { return texts_.size(); }

  // The catalog of this installation (the folder beside the host libraries), loaded once.
  static const MessageCatalog &host();

 private:
  std::map<std::string, std::string> texts_;
};

// Folder of the installed catalog: "share/tessaryn/catalog" beside the host library folder.
std::string catalogFolder();

}  // namespace engine
