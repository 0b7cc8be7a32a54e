// Texts of the system catalogs. A ":system" id shares its block twin's text when the host catalog
// has none of its own: the twin's first argument (the block path) is then the object's name.
#include <sysobj/runtime.h>

#include <engine/message_catalog.h>

#include <optional>
#include <string>

namespace sysobj {
namespace {

const std::pair<const char *, const char *> kTwinCatalogs[] = {
    {"dsp:system:", "dsp:block:"},
    {"dspshared:system:", "dspshared:block:"},
    {"dspshared:systemmessagefragment:", "dspshared:blockmessagefragment:"},
};

// The text of a fragment argument ("catalog:key" of a fragment catalog): its own, or for a
// system fragment without one, its block twin's.
std::optional<std::string> fragmentText(const engine::MessageCatalog &catalog, const std::string &arg) {
  if (arg.find("messagefragment:") == std::string::npos) return std::nullopt;
  if (auto text = catalog.text(arg)) return text;
  const auto &[system, block] = kTwinCatalogs[2];
  const std::string prefix = system;
  if (arg.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  return catalog.text(block + arg.substr(prefix.size()));
}

// Fills {1}, {2}, ... with the arguments as plain text; a fragment argument is replaced by its
// fragment's text when the catalog has one.
std::string fill(const engine::MessageCatalog &catalog, const std::string &text,
                 const std::vector<std::string> &args) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      size_t close = text.find('}', i);
      if (close != std::string::npos && close > i + 1 && close - i <= 4) {
        bool digits = true;
        for (size_t k = i + 1; k < close; ++k) digits &= text[k] >= '0' && text[k] <= '9';
        if (digits) {
          size_t n = std::stoul(text.substr(i + 1, close - i - 1));
          if (n >= 1 && n <= args.size()) {
            const std::string &a = args[n - 1];
            auto text = fragmentText(catalog, a);
            out += text ? *text : a;
          }
          i = close;
          continue;
        }
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::string systemMessageText(const std::string &id, const std::vector<std::string> &args,
                              const std::string &name) {
  const engine::MessageCatalog &catalog = engine::MessageCatalog::host();
  if (auto text = catalog.text(id)) return fill(catalog, *text, args);
  for (const auto &[system, block] : kTwinCatalogs) {
    const std::string prefix = system;
    if (id.compare(0, prefix.size(), prefix) != 0) continue;
    if (auto text = catalog.text(block + id.substr(prefix.size()))) {
      std::vector<std::string> withPath{name};
      withPath.insert(withPath.end(), args.begin(), args.end());
      return fill(catalog, *text, withPath);
    }
  }
  std::string out = id;
  for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : " (") + args[i];
  if (!args.empty()) out += ")";
  return out;
}

}  // namespace sysobj
