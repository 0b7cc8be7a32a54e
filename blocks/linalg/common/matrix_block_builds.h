// The two builds of a matrix block whose methods are LINALG_MATRIX_BLOCK_METHODS in namespace NS:
// the block build's method table and the system-object build's exports. Both take the inherited
// sample time and keep the frame flag of each input port (correlation_services/frame_data.h);
// every other method is the block's own. Expand one of them once, at file scope, in the build's
// own source, after the headers of its layer (entry/ or sysobj_entry/).
#pragma once

#include "matrix_block_methods.h"

#define LINALG_MATRIX_BLOCK_STOCK_METHODS(m)                             \
  m.mdlInitializeSampleTimes = entry::initializeSampleTimesInherited; \
  m.mdlSetInputPortFrameData = correlation_services::mdlSetInputPortFrameData;

#define LINALG_MATRIX_BLOCK_DEFINITION(LIBRARY, NS) \
  ENTRY_BLOCK_DEFINITION(LIBRARY, NS, LINALG_MATRIX_BLOCK_STOCK_METHODS, LINALG_MATRIX_BLOCK_METHODS)

#define LINALG_MATRIX_BLOCK_SYSOBJ_EXPORTS(NS)                           \
  extern "C" {                                                           \
  SYSOBJ_FORWARD_EACH(NS, LINALG_MATRIX_BLOCK_METHODS)                   \
  SYSOBJ_FORWARD(correlation_services, mdlSetInputPortFrameData)         \
  SYSOBJ_STOCK(mdlInitializeSampleTimes, initializeSampleTimesInherited) \
  }
