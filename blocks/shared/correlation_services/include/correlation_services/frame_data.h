// The input frame-data method several blocks share: the offered frame status is stored on that
// input port only (inherited kept as inherited, otherwise its lowest bit); outputs keep theirs.
#pragma once

#include <tes.h>

namespace correlation_services {

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame);

}  // namespace correlation_services
