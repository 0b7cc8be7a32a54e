// Loading the host's message catalog and filling its texts.
#include <engine/message_catalog.h>
#include <zeb.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace engine {

void MessageCatalog::loadFile(const std::string &path) {
  std::ifstream in(path);
  if (!in) throw zeb::HostError("dsphost:catalog:badFile", "cannot read " + path, {path});
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("messages") || !j["messages"].is_object())
    throw zeb::HostError("dsphost:catalog:badFile", path + " is not a message catalog", {path});
  for (auto &[id, text] : j["messages"].items())
    if (text.is_string()) texts_[id] = text.get<std::string>();
}

void MessageCatalog::loadFolder(const std::string &folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  std::vector<fs::path> files;
  for (const auto &entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto &f : files) loadFile(f.string());
}

std::optional<std::string> MessageCatalog::text(const std::string &id) const {
  auto it = texts_.find(id);
  if (it == texts_.end()) return std::nullopt;
  return it->second;
}

namespace {

// The system-object twin of a block message id: the same key under the ":system" catalog
// ("dsp:block:k" -> "dsp:system:k", "...:blockmessagefragment:k" -> "...:systemmessagefragment:k").
std::optional<std::string> systemTwin(const std::string &id) {
  for (const char *from : {":blockmessagefragment:", ":block:"}) {
    const size_t at = id.find(from);
    if (at == std::string::npos) continue;
    const std::string to = std::string(from) == ":block:" ? ":system:" : ":systemmessagefragment:";
    return id.substr(0, at) + to + id.substr(at + std::strlen(from));
  }
  return std::nullopt;
}

}  // namespace

std::string MessageCatalog::format(const std::string &id, const std::vector<std::string> &rawArgs,
                                   const std::vector<std::string> &argTypes) const {
  std::vector<std::string> args = rawArgs;
  // Fragments: "msgid" arguments, and ids of a fragment catalog passed as plain strings.
  for (size_t i = 0; i < args.size(); ++i) {
    const bool isId = (i < argTypes.size() && argTypes[i] == "msgid") || args[i].find("messagefragment:") != std::string::npos;
    if (!isId) continue;
    if (auto fragment = text(args[i])) {
      args[i] = *fragment;
    } else if (auto twin = systemTwin(args[i]); twin && text(*twin)) {
      args[i] = *text(*twin);
    }
  }
  auto t = text(id);
  // A block message without a text of its own reads as its system-object twin, whose arguments
  // are the same without the leading block path.
  if (auto twin = systemTwin(id); !t && twin && text(*twin)) {
    std::vector<std::string> rest(args.size() > 1 ? args.begin() + 1 : args.end(), args.end());
    std::vector<std::string> restTypes(argTypes.size() > 1 ? argTypes.begin() + 1 : argTypes.end(), argTypes.end());
    return format(*twin, rest, restTypes);
  }
  std::string out;
  if (!t) {
    for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + args[i];
    return out;
  }
  const std::string &s = *t;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '{') {
      size_t j = i + 1;
      size_t n = 0;
      while (j < s.size() && j - i <= 3 && std::isdigit(static_cast<unsigned char>(s[j])))
        n = n * 10 + (s[j++] - '0');
      if (j > i + 1 && j < s.size() && s[j] == '}') {
        if (n >= 1 && n <= args.size()) out += args[n - 1];
        i = j;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

std::string catalogFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void *>(&catalogFolder), &info) && info.dli_fname) {
    fs::path lib = fs::weakly_canonical(fs::path(info.dli_fname));
    return (lib.parent_path().parent_path() / "share" / "tessaryn" / "catalog").string();
  }
  return "share/tessaryn/catalog";
}

const MessageCatalog &MessageCatalog::host() {
  static const MessageCatalog catalog = [] {
    MessageCatalog c;
    try {
      c.loadFolder(catalogFolder());
    } catch (const zeb::HostError &e) {
      zebWarnMsgTxt(e.what());
    }
    return c;
  }();
  return catalog;
}

}  // namespace engine
