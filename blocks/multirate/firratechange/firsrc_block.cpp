// The FIR rate conversion block build: its method table (inherited sample times, no state update
// of its own).
#include <entry/block_definition.h>
#include <foundation/features.h>

#include "block_methods.h"

MULTIRATE_LINK_FEATURES
MULTIRATE_BLOCK_DEFINITION("blk_firratechange", firsrc, MULTIRATE_WITHOUT, MULTIRATE_WITHOUT)
