// The link text of the upgrade warnings: a hyperlink whose target runs the host's upgrade check
// on the model.
#pragma once

#include <string>
#include <string_view>

namespace digitalfilter {

// The model name is escaped for both layers it passes through: as a quoted host-language string
// (every ' doubled) inside an HTML attribute (&, <, > and " as entities). Ordinary names pass
// unchanged.
std::string upgradeCheckLinkText(std::string_view modelName);

}  // namespace digitalfilter
