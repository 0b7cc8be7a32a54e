// The boundary between the host and block code: no exception leaves a call into the block
// build. What a block method throws becomes the record's error status.
#pragma once

#include <tes.h>

namespace entry {

// Call inside a catch block: sets the status of S (if any) from the exception in flight.
// A message-id exception keeps its id; an allocation failure becomes
// "dspshared:block:memoryAllocationFailed" with the block path; a host error keeps its id and
// arguments; anything else is the host's "exception" diagnostic.
void reportCurrentException(TesStruct *S) noexcept;

template <class F>
void guardBoundary(TesStruct *S, F &&f) noexcept {
  try {
    f();
  } catch (...) {
    reportCurrentException(S);
  }
}

}  // namespace entry
