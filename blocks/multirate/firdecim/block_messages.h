// The block's errors and warning go through the multirate blocks' shared raisers.
#pragma once

#include <multirate/block_messages.h>

namespace firdecim {

using namespace multirate::messages;

}  // namespace firdecim
