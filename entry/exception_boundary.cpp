#include "exception_boundary.h"

#include <entry/shared_msg_ids.h>
#include <foundation/exceptions.h>
#include <tescommon/messages.h>
#include <zeb.h>

#include <new>

namespace entry {
namespace {

constexpr const char *kMemoryAllocationFailedNoPath =
    "<diag_root><diag id=\"dspshared:block:memoryAllocationFailed\"><arguments></arguments>"
    "</diag></diag_root>";
constexpr const char *kExceptionNoText =
    "<diag_root><diag id=\"dsphost:internal:exception\"><arguments></arguments></diag>"
    "</diag_root>";

void reportMemoryFailure(TesStruct *S) noexcept {
  try {
    BaseMsgID id;
    DSPTesCommon::dspError(S, memoryAllocationFailedMsgID(id, tqGetPath(S)));
  } catch (...) {
    tqSetErrorStatus(S, kMemoryAllocationFailedNoPath);
  }
}

}  // namespace

void reportCurrentException(TesStruct *S) noexcept {
  if (!S) return;
  try {
    try {
      throw;
    } catch (const foundation::IMsgIDException &e) {
      DSPTesCommon::dspError(S, e.msgId());
    } catch (const zeb::HostError &e) {
      tes::Diagnostic d{e.id(), {}};
      for (const std::string &a : e.args()) d.args.push_back({"string", a});
      tes::setErrorDiagnostic(S, d);
    } catch (const std::bad_alloc &) {
      reportMemoryFailure(S);
    } catch (const std::exception &e) {
      tes::setErrorFromException(S, e);
    } catch (...) {
      tes::setErrorFromUnknownException(S);
    }
  } catch (const std::bad_alloc &) {
    reportMemoryFailure(S);
  } catch (...) {
    tqSetErrorStatus(S, kExceptionNoText);  // reporting itself failed
  }
}

}  // namespace entry
