// The system-object build of the substitution source (sob_fwdbacksubst): the exported methods take the adaptor
// and run the block's methods on its record.
#include <correlation_services/frame_data.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/forward.h>
#include <sysobj_entry/stock_exports.h>

#include "../common/matrix_block_builds.h"
#include "fbsubst_block.h"

LINALG_MATRIX_BLOCK_SYSOBJ_EXPORTS(fwdbacksubst)
