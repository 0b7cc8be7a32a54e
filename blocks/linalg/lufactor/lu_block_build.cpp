// The LU factorization block build: its method table.
#include <entry/block_definition.h>
#include <entry/stock_methods.h>

#include <correlation_services/frame_data.h>

#include "../common/matrix_block_builds.h"
#include "lu_block.h"

LINALG_MATRIX_BLOCK_DEFINITION("blk_lufactor", lufactor)
