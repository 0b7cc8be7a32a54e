// The block's errors and warnings: the multirate blocks' raisers, message ids with the block path
// first.
#pragma once

#include <multirate/block_messages.h>

namespace cicblock {

using namespace multirate::messages;

}  // namespace cicblock
