// The system-object build of the uniform encoder (sob_uniformenc): the exported methods run the
// block's methods on the adaptor's record.
#include <sysobj_entry/exports.h>
#include <sysobj_entry/forward.h>
#include <sysobj_entry/method_glue.h>

#include "uniformenc_methods.h"

CODEC_UNIFORM_SYSOBJ_EXPORTS(codec::uniformenc)
