// The record of the block method running on this thread. The host opens a scope around every
// call into a block, so that helpers whose arguments carry no record (an EventPort made from a
// data-type id alone) can still read the model's registered data types.
#pragma once

#include <tes.h>

namespace DSPTesCommon {

class RecordInCall {
 public:
  explicit RecordInCall(TesStruct *S);
  ~RecordInCall();
  RecordInCall(const RecordInCall &) = delete;
  RecordInCall &operator=(const RecordInCall &) = delete;

  // The innermost open scope's record on this thread, or null.
  static TesStruct *current();

 private:
  TesStruct *previous_;
};

}  // namespace DSPTesCommon
