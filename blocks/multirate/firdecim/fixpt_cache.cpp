#include "fixpt_cache.h"

#include "block_messages.h"

namespace firdecim {

MultiRateDSPYFcnCache *createFixptCache(TesStruct *S, const FIRDnInstanceData &) {
  raiseError(S, "fixptRunTimeUnavailable");
  return nullptr;
}

}  // namespace firdecim
