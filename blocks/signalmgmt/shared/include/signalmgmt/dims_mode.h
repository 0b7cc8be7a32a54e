// The dimensions-mode method that blocks register for their input ports (host service 108).
#pragma once

#include <tes.h>

namespace signalmgmt {

// Passes the proposed dimensions mode of the input port to the host (service 106); nothing on a
// record without a host service function.
void acceptInputPortDimensionsMode(TesStruct *S, int port, int mode);

}  // namespace signalmgmt
