// The run-time state of one multirate block instance: the base of the blocks' caches (each adds
// the operations its own run time needs) and the release of an instance record that holds one.
#pragma once

#include <DSPTesCommon.h>
#include <tes.h>

namespace multirate {

class RunTimeCache {
 public:
  RunTimeCache() = default;
  virtual ~RunTimeCache() = default;
  RunTimeCache(const RunTimeCache &) = delete;
  RunTimeCache &operator=(const RunTimeCache &) = delete;

  // One step of the block's output.
  virtual void outputs() = 0;
};

// The instance record a block keeps in the user data (null before it is made).
template <class Record>
Record *instanceRecord(const TesStruct *S) {
  return static_cast<Record *>(tqGetUserData(S));
}

// Terminate of a block whose user data is an instance record (host-allocated) with its cache:
// deletes both and clears the user data.
template <class Record>
void releaseInstanceRecord(TesStruct *S) {
  Record *r = instanceRecord<Record>(S);
  if (!r) return;
  delete r->cache;
  DSPTesCommon::tsFree(r);
  tqSetUserData(S, nullptr);
}

}  // namespace multirate
