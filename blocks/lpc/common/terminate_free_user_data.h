// The terminate method of blocks that keep a plain run-time record (allocated with tsCalloc) as
// their user data: frees it and clears the slot. Linear prediction blocks use it, and so may
// any block with such a record (target lpc_services).
#pragma once

#include <DSPTesCommon.h>
#include <tes.h>

namespace lpc {

inline void terminateFreeUserData(TesStruct *S) {
  DSPTesCommon::tsFree(tqGetUserData(S));
  tqSetUserData(S, nullptr);
}

}  // namespace lpc
