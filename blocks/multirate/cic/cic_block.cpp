// The CIC filter block build: its method table.
#include <entry/block_definition.h>

#include "cic_block_methods.h"

MULTIRATE_BLOCK_DEFINITION("blk_cicfilter", cicblock, MULTIRATE_WITH, MULTIRATE_WITHOUT)
