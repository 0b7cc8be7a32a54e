// The system-object build of the forward DWT (sob_dwt): the exported methods run the methods on
// the adaptor's record.
#include <wavelet_sysobj_exports.h>

#include "dwt_block.h"

WAVELET_SYSOBJ_EXPORTS(dwt)
