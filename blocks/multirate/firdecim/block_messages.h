// The block's errors and warning go through the multirate blocks' shared raisers.
#pragma once

#include <multirate/block_messages.h>

namespace firdecim {

using multirate::BaseMsgID;
using multirate::fragment;
using multirate::hasError;
using multirate::raiseError;
using multirate::raiseErrorNumbers;
using multirate::raiseSharedError;
using multirate::raiseSharedSettingError;
using multirate::warn;

}  // namespace firdecim
