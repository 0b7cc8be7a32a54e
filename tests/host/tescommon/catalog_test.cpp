// The library's message catalog: a valid file holding a text for every id the library raises,
// with no placeholder beyond the arguments the id carries.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace {

TEST(Catalog, EveryRaisedIdHasATextWithinItsArguments) {
  std::ifstream in(std::string(TESSARYN_TEST_SOURCE_DIR) + "/host/tescommon/catalog/dsphost_tescommon.json");
  ASSERT_TRUE(in) << "catalog missing";
  nlohmann::json j = nlohmann::json::parse(in);  // throws on a malformed file
  const auto &messages = j.at("messages");
  // Id -> number of arguments, the block path included.
  const std::map<std::string, int> raised = {
      {"param:notNumeric", 2},      {"param:notDouble", 2},     {"param:empty", 2},
      {"param:notReal", 2},         {"param:notScalar", 2},     {"param:notVector", 2},
      {"param:notMatrix", 2},       {"param:wrongVectorSize", 3}, {"param:tooFewElements", 3},
      {"param:notInteger", 2},      {"param:integerOutOfRange", 4}, {"param:isNaN", 2},         {"param:notGreaterThan", 3},
      {"param:notAtLeast", 3},      {"param:notAtMost", 3},     {"param:outOfRange", 4},
      {"param:tooManyElements", 3}, {"param:invalidPopup", 4},  {"param:invalidCheckbox", 2},
      {"param:countMismatch", 3},   {"dataType:unsupported", 4}, {"dataType:portConflict", 5},
      {"dataType:complexUnsignedFixpt", 4}, {"fixpt:badWordLength", 2},
      {"fixpt:prodOutWordLengthTooLarge", 3}, {"fixpt:accumWordLengthTooLarge", 3},
      {"rtp:createFailed", 3},      {"rtp:updateFailed", 2},    {"rtp:conversionFailed", 2},
  };
  const std::regex placeholder(R"(\{(\d+)\})");
  for (const auto &[key, numArgs] : raised) {
    const std::string id = "dsphost:" + key;
    ASSERT_TRUE(messages.contains(id)) << id;
    const std::string text = messages.at(id).get<std::string>();
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
      EXPECT_LE(std::stoi((*it)[1]), numArgs) << id << ": " << text;
  }
  EXPECT_EQ(messages.size(), raised.size());
}

}  // namespace
