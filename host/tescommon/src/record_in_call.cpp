#include <tescommon/record_in_call.h>

namespace DSPTesCommon {
namespace {
thread_local TesStruct *currentRecord = nullptr;
}

RecordInCall::RecordInCall(TesStruct *S) : previous_(currentRecord) { currentRecord = S; }
RecordInCall::~RecordInCall() { currentRecord = previous_; }
TesStruct *RecordInCall::current() { return currentRecord; }

}  // namespace DSPTesCommon
