#include "upgrade_hint.h"

namespace digitalfilter {

std::string upgradeCheckHint(std::string_view modelName) {
  std::string model = "the model";
  if (!modelName.empty()) {
    model = "the model '";
    model += modelName;
    model += "'";
  }
  return "simulate " + model + " and compare the output of this block with results you trust";
}

}  // namespace digitalfilter
