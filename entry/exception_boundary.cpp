#include "exception_boundary.h"

#include <foundation/exceptions.h>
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

tes::Diagnostic diagnosticOf(const resource_core::BaseMsgID &id) {
  tes::Diagnostic d{id.id(), {}};
  for (const auto &arg : id.args()) {
    const bool numeric = std::holds_alternative<int64_t>(arg);
    d.args.push_back({numeric ? "int64" : "string", resource_core::argText(arg)});
  }
  return d;
}

void reportMemoryFailure(TesStruct *S) noexcept {
  try {
    tes::setErrorDiagnostic(
        S, {"dspshared:block:memoryAllocationFailed", {{"string", tqGetPath(S)}}});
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
      tes::setErrorDiagnostic(S, diagnosticOf(e.msgId()));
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
