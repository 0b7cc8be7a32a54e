// The system-object build of the scalar quantizer encoder (sob_sqencoder): the exported methods
// run the block's methods on the adaptor's record; outputs run the cache, terminate deletes it.
#include <quantizers/tunable_cache.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/forward.h>
#include <sysobj_entry/method_glue.h>

#include "sqenc_methods.h"

QUANTIZER_ENCODER_SYSOBJ_EXPORTS(sqenc)
