#include <convcorr_services/frame_data.h>

namespace convcorr_services {

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  tqSetInputPortFrameData(S, port, frame == -1 ? -1 : (frame & 1));
}

}  // namespace convcorr_services
