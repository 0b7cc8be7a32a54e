// The channel-lane rate converter's group loops: float in 256-bit vectors.
#include "channel_lanes_defs.h"

CYCLELANES_DEFINE_CHANNEL_GROUPS(float, channelGroups256, "avx2", 32)
