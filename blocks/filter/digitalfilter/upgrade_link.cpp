#include "upgrade_link.h"

namespace digitalfilter {

namespace {

std::string escapeForLink(std::string_view name) {
  std::string out;
  for (char c : name) {
    switch (c) {
      case '\'': out += "''"; break;
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string upgradeCheckLinkText(std::string_view modelName) {
  std::string text =
      "run the 'Block upgrade check with compile-time information' check in the <a href=";
  text += '"';
  text += "orvane:ts('trasvettool',";
  text += '\'';
  text += escapeForLink(modelName);
  text += '\'';
  text += ")";
  text += '"';
  text += ">Trasvet</a>";
  return text;
}

}  // namespace digitalfilter
