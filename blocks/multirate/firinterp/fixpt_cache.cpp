// The fixed-point cache.
#include <multirate/block_messages.h>

#include "upfir_cache.h"

namespace firinterp {

TunableUpFIRYFcnCache *createUpFIRCacheFixpt(TesStruct *S, const UpFIRBlockData &) {
  multirate::raiseError(S, "firInterpFixptUnavailable");
  return nullptr;
}

}  // namespace firinterp
