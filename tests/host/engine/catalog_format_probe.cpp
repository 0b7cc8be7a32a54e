// Fills catalog texts as the host does, for the catalog text test: reads a JSON list of
// {"id", "args", "types"} on standard input and writes, for each, the engine's text of the id and
// the system-object runtime's text (named "obj").
#include <engine/message_catalog.h>
#include <sysobj/runtime.h>

#include <iostream>
#include <nlohmann/json.hpp>

int main() {
  const nlohmann::json requests = nlohmann::json::parse(std::cin, nullptr, false);
  if (!requests.is_array()) {
    std::cerr << "expected a JSON list of requests\n";
    return 2;
  }
  const engine::MessageCatalog &catalog = engine::MessageCatalog::host();
  nlohmann::json out = nlohmann::json::array();
  for (const auto &r : requests) {
    const auto id = r.at("id").get<std::string>();
    const auto args = r.at("args").get<std::vector<std::string>>();
    const auto types = r.value("types", std::vector<std::string>{});
    out.push_back({{"engine", catalog.format(id, args, types)},
                   {"system", sysobj::systemMessageText(id, args, "obj")},
                   {"known", catalog.text(id).has_value()}});
  }
  std::cout << out.dump() << "\n";
  return 0;
}
