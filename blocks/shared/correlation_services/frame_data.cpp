#include <correlation_services/frame_data.h>

namespace correlation_services {

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  tqSetInputPortFrameData(S, port, frame == -1 ? -1 : (frame & 1));
}

}  // namespace correlation_services
