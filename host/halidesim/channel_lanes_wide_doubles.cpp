// The channel-lane rate converter's group loops: double in 512-bit vectors.
#include "channel_lanes_defs.h"

CYCLELANES_DEFINE_CHANNEL_GROUPS(double, channelGroups512, "avx512f", 64)
