// The system-object build of the vector quantizer decoder (sob_vqdecoder): the exported methods
// run the block's methods on the adaptor's record; terminate frees the run-time record.
#include <sysobj_entry/exports.h>
#include <sysobj_entry/forward.h>
#include <sysobj_entry/method_glue.h>

#include "vqdec_methods.h"

CODEC_DECODER_SYSOBJ_EXPORTS(codec::vqdecoder)
