// The cumulative sum and product block raises its messages with the shared raisers.
#pragma once

#include <mathshared/messages.h>

namespace cumsumprod {

using mathshared::hasError;
using mathshared::raiseError;
using mathshared::raiseSharedError;

}  // namespace cumsumprod
