// Which arithmetic a quantizer encoder's cache takes for input port 0.
#pragma once

#include <DSPTesCommon.h>
#include <tes.h>

#ifndef QUANTIZER_SYSTEM_OBJECT
#include <entry/fixpt_settings.h>
#endif

namespace quantizers {

// Floating point for a floating input, unless (block build) the host's min/max logging asks for
// the fixed-point path; the system-object build has no range logging of its own.
inline bool useFloatingPointPath(TesStruct *S, int port) {
#ifdef QUANTIZER_SYSTEM_OBJECT
  return DSPTesCommon::isInputFloat(S, port);
#else
  return entry::useFloatingPointPath(S, port);
#endif
}

}  // namespace quantizers
