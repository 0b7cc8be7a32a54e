// The system-object build of the scalar quantizer decoder (sob_sqdecoder): the exported methods
// run the block's methods on the adaptor's record; terminate frees the run-time record.
#include <sysobj_entry/exports.h>
#include <sysobj_entry/forward.h>
#include <sysobj_entry/method_glue.h>

#include "sqdec_methods.h"

CODEC_DECODER_SYSOBJ_EXPORTS(codec::sqdecoder)
