// The FIR rate conversion block build: its method table (inherited sample times, no state update
// of its own).
#include <entry/block_definition.h>
#include <foundation/features.h>

#include "block_methods.h"

MULTIRATE_LINK_FEATURES
ENTRY_BLOCK_DEFINITION("blk_firratechange", firsrc, ENTRY_NO_EXTRA_METHODS, MULTIRATE_BLOCK_METHODS)
