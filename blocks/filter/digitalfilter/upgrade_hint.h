// The hint that ends the upgrade warnings of the digital filter and delay blocks: what the user
// does about a setting whose results may differ from earlier releases.
#pragma once

#include <string>
#include <string_view>

namespace digitalfilter {

// Plain text (a terminal prints it as it is): simulate the model, named in single quotes, and
// compare the block's output with trusted results. An empty name reads "the model".
std::string upgradeCheckHint(std::string_view modelName);

}  // namespace digitalfilter
