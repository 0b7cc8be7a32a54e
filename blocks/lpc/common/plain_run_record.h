// The outputs method of a block whose user data is a plain run record (allocated with tsCalloc at
// start, freed by terminateFreeUserData): the record's `input` is null when start refused the
// ports, and `single` chooses the precision every channel is converted in.
#pragma once

#include <tes.h>

namespace lpc {

template <class RunState>
void outputsInPrecision(TesStruct *S, void (*convertSingle)(TesStruct *, RunState &),
                        void (*convertDouble)(TesStruct *, RunState &)) {
  auto *r = static_cast<RunState *>(tqGetUserData(S));
  if (!r || !r->input) return;
  if (r->single)
    convertSingle(S, *r);
  else
    convertDouble(S, *r);
}

}  // namespace lpc
