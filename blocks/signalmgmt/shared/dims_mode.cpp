#include <signalmgmt/dims_mode.h>

namespace signalmgmt {

void acceptInputPortDimensionsMode(TesStruct *S, int port, int mode) { tqSetInputPortDimensionsMode(S, port, mode); }

}  // namespace signalmgmt
