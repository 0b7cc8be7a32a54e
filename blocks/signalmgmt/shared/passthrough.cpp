#include <signalmgmt/passthrough.h>

namespace signalmgmt {

void setInputAndOutputDataType(TesStruct *S, int port, int dataTypeId) {
  tqSetInputPortDataType(S, port, dataTypeId);
  if (port == 0 && tqGetOutputPortDataType(S, 0) == -1) tqSetOutputPortDataType(S, 0, dataTypeId);
}

void setOutputAndInputDataType(TesStruct *S, int port, int dataTypeId) {
  tqSetOutputPortDataType(S, port, dataTypeId);
  if (tqGetInputPortDataType(S, 0) == -1) tqSetInputPortDataType(S, 0, dataTypeId);
}

}  // namespace signalmgmt
