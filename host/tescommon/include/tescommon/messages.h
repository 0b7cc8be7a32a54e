// Errors and warnings of blocks and of this library. A block hands a message id to dspError,
// which formats it into the record's XML diagnostic form and sets the root's error status; the
// engine parses it back. This library's own failures use the host catalog "dsphost" and name the
// dialog parameter by the caller's fragment.
#pragma once

#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include <functional>
#include <string>
#include <vector>

namespace DSPTesCommon {

// Sets the root's error status to the id and its arguments (integers as "int64", texts as
// "string") in the record's own buffer, which lives until the record's next diagnostic.
void dspError(TesStruct *S, const resource_core::BaseMsgID &id);

// Warnings: the formatted message; with a record, prefixed "block '<path>': ". Texts are shown as
// they stand, never used as formats.
void dspWarning(const resource_core::BaseMsgID &id);
void dspWarning(TesStruct *S, const resource_core::BaseMsgID &id);
// A plain-text warning of a block ("block '<path>': <text>"). The text is not a format; the
// trailing argument is ignored (blocks pass NULL).
void dspWarn(TesStruct *S, const char *text, const void *unused = nullptr);

// The diagnostic form of a message id (what dspError stores).
tes::Diagnostic toDiagnostic(const resource_core::BaseMsgID &id);

// How a warning's message id becomes text. The host installs its catalog formatter; without one
// the text is "catalog:key" followed by the arguments in parentheses. Returns the previous one.
using MessageTextFormatter = std::function<std::string(const tes::Diagnostic &)>;
MessageTextFormatter setMessageTextFormatter(MessageTextFormatter formatter);
std::string formatMessageText(const tes::Diagnostic &diag);

// ---- This library's own reports ---------------------------------------------------------------

// Names a dialog parameter inside a host-library message: a fragment id (argument type "msgid",
// value "catalog:key") or a plain name (type "string").
struct ParamName {
  tes::DiagnosticArg arg;
  static ParamName fromFragment(const resource_core::BaseMsgID &fragment);
  static ParamName fromText(const char *name);
};

// Raises "dsphost:<key>" with the block path first, then the given arguments.
void reportHostError(TesStruct *S, const std::string &key, std::vector<tes::DiagnosticArg> args = {});

// Argument helpers for reportHostError.
tes::DiagnosticArg textArg(std::string text);
tes::DiagnosticArg intArg(long long value);
tes::DiagnosticArg doubleArg(double value);  // "double", shortest round-trip text

}  // namespace DSPTesCommon
