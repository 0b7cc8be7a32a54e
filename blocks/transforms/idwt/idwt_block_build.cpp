// The inverse DWT block build (blk_idwt): its method table. Sample times are inherited, frame
// data is kept per input port, outputs and terminate run and delete the run-time cache.
#include <correlation_services/frame_data.h>
#include <entry/block_definition.h>
#include <entry/method_set.h>
#include <entry/stock_methods.h>

#include "idwt_block.h"

#define IDWT_STOCK_METHODS(m)                                                   \
  m.mdlInitializeSampleTimes = entry::initializeSampleTimesInherited;          \
  m.mdlOutputs = entry::outputsRunCache;                                       \
  m.mdlTerminate = entry::terminateDeleteCache;                                \
  m.mdlSetInputPortFrameData = correlation_services::mdlSetInputPortFrameData;

ENTRY_BLOCK_DEFINITION("blk_idwt", idwt, IDWT_STOCK_METHODS, WAVELET_BLOCK_METHODS)
