#include <tescommon/record_in_call.h>

namespace DSPTesCommon {
namespace {
// Set around every method call of the time loop: initial-exec TLS keeps the TLS resolver off
// that path (the host libraries are loaded with the program or the host-language module).
[[gnu::tls_model("initial-exec")]] thread_local TesStruct *currentRecord = nullptr;
}

RecordInCall::RecordInCall(TesStruct *S) : previous_(currentRecord) { currentRecord = S; }
RecordInCall::~RecordInCall() { currentRecord = previous_; }
TesStruct *RecordInCall::current() { return currentRecord; }

}  // namespace DSPTesCommon
