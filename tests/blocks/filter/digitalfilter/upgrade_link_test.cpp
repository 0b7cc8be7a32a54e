// The link of the digital filter's upgrade warnings: the model name reaches the host command as
// one quoted argument, whatever characters it holds.
#include <gtest/gtest.h>

#include <string>

#include "upgrade_link.h"

namespace {

// Undoes the attribute entities, then reads the second quoted argument of the command.
std::string targetModelName(const std::string &link) {
  const std::string open = "<a href=\"";
  const size_t start = link.find(open) + open.size();
  const size_t end = link.find('"', start);  // no raw quote may remain inside the attribute
  std::string attr = link.substr(start, end - start);
  std::string command;
  for (size_t i = 0; i < attr.size(); ++i) {
    if (attr[i] != '&') {
      command += attr[i];
      continue;
    }
    const size_t semi = attr.find(';', i);
    const std::string entity = attr.substr(i, semi - i + 1);
    command += entity == "&quot;" ? '"' : entity == "&amp;" ? '&' : entity == "&lt;" ? '<' : '>';
    i = semi;
  }
  const std::string prefix = "orvane:ts('trasvettool','";
  EXPECT_EQ(command.rfind(prefix, 0), 0u) << command;
  std::string name;
  size_t i = prefix.size();
  for (; i < command.size(); ++i) {
    if (command[i] == '\'') {
      if (i + 1 < command.size() && command[i + 1] == '\'') {
        name += '\'';
        ++i;
        continue;
      }
      break;
    }
    name += command[i];
  }
  EXPECT_EQ(command.substr(i), "')");
  return name;
}

TEST(UpgradeLink, OrdinaryNameGivesThePlainTarget) {
  EXPECT_EQ(digitalfilter::upgradeCheckLinkText("m"),
            "run the 'Block upgrade check with compile-time information' check in the <a "
            "href=\"orvane:ts('trasvettool','m')\">Trasvet</a>");
}

TEST(UpgradeLink, QuotesAndEntitiesInTheNameStayInsideOneArgument) {
  for (const std::string name : {"a'b\"c", "x');evil('", "&quot;", "<a>'", "''"}) {
    EXPECT_EQ(targetModelName(digitalfilter::upgradeCheckLinkText(name)), name);
  }
}

}  // namespace
