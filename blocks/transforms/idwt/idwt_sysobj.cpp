// The system-object build of the inverse DWT (sob_idwt): the exported methods run the block's
// methods on the adaptor's record.
#include <wavelet_sysobj_exports.h>

#include "idwt_block.h"

WAVELET_SYSOBJ_EXPORTS(idwt)
