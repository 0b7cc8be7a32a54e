// The CIC filter block build: its method table.
#include <entry/block_definition.h>

#include "cic_block_methods.h"

ENTRY_BLOCK_DEFINITION("blk_cicfilter", cicblock, ENTRY_NO_EXTRA_METHODS, MULTIRATE_BLOCK_METHODS, MULTIRATE_RATE_PROPAGATION_METHODS)
