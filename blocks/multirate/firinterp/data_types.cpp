// Data-type propagation: the multirate blocks' shared forms with this block's output rule.
#include <multirate/multirate_common.h>

#include "block_methods.h"
#include "type_rules.h"

namespace firinterp {

void mdlSetDefaultPortDataTypes(TesStruct *S) { multirate::mdlSetDefaultPortDataTypes(S); }

void mdlSetInputPortDataType(TesStruct *S, int port, int id) {
  multirate::mdlSetInputPortDataType(S, port, id, kOutputTypeRule);
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int id) {
  multirate::mdlSetOutputPortDataType(S, port, id, kOutputTypeRule);
}

}  // namespace firinterp
