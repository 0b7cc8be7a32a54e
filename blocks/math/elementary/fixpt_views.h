// A check of the fixed-point views the block builds bind over host buffers: the element size the
// view reads and writes must be the size the host gave the buffer's data type, or the view would
// run past the buffer. A mismatch (or a host without a size) raises
// "dspshared:block:memoryAllocationFailed" and the caller builds no run time.
#pragma once

#include <fixpt_storage.h>
#include <fixpt_value.h>
#include <tes.h>

#include <initializer_list>
#include <utility>

#include "math_messages.h"

namespace mathblk {

inline int viewElementBytes(const DSPFixpt::Fixpt &v) {
  switch (v.getKind()) {
    case DSPFixpt::ValueKind::Fixed: return fxp_container_bytes(static_cast<int32_t>(v.getAttributes().getWordLength()));
    case DSPFixpt::ValueKind::Single: return 4;
    default: return 8;
  }
}

// Each pair: a view and the data type id of the buffer it is bound to.
inline bool viewsFitBuffers(TesStruct *S, std::initializer_list<std::pair<const DSPFixpt::Fixpt *, int>> views) {
  for (const auto &[view, typeId] : views) {
    const int hostBytes = tqGetDataTypeSize(S, typeId);
    if (!view || hostBytes <= 0 || viewElementBytes(*view) != hostBytes) {
      raiseSharedError(S, "memoryAllocationFailed");
      return false;
    }
  }
  return true;
}

}  // namespace mathblk
