// The exported methods of the two wavelet system objects (sob_dwt, sob_idwt): each runs the
// block's method of the same name in namespace NS on the adaptor's record; sample times are
// inherited, frame data is kept per input port, outputs and terminate run and delete the
// run-time cache. Expand once, at file scope, in the build's one system-object source.
#pragma once

#include <correlation_services/frame_data.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/forward.h>
#include <sysobj_entry/stock_exports.h>

#include "wavelet_methods.h"

#define WAVELET_SYSOBJ_EXPORTS(NS)                                                                      \
  extern "C" {                                                                                          \
  SYSOBJ_FORWARD_EACH(NS, WAVELET_BLOCK_METHODS)                                                        \
  SYSOBJ_FORWARD(correlation_services, mdlSetInputPortFrameData)                                        \
  SYSOBJ_STOCK(mdlInitializeSampleTimes, initializeSampleTimesInherited)                                \
  SYSOBJ_STOCK(mdlOutputs, outputsRunCache)                                                             \
  SYSOBJ_STOCK(mdlTerminate, terminateDeleteCache)                                                      \
  }
