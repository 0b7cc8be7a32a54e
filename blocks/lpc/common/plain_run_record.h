// A block whose user data is a plain run record (allocated with tsCalloc at start, freed by
// terminateFreeUserData): the record's allocation, and the outputs method, for which the
// record's `input` is null when start refused the ports and `single` chooses the precision
// every channel is converted in.
#pragma once

#include <DSPTesCommon.h>
#include <tes.h>

namespace lpc {

// The start method's record: value-initialized and set as the user data; null (and the user data
// cleared) when the allocation failed.
template <class RunState>
RunState *newRunRecord(TesStruct *S) {
  auto *r = static_cast<RunState *>(DSPTesCommon::tsCalloc(S, 1, sizeof(RunState)));
  tqSetUserData(S, r);
  if (r) *r = RunState{};
  return r;
}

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
