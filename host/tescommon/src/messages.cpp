// Errors and warnings: message ids into the record's diagnostic form, warning texts, and this
// library's own "dsphost" reports.
#include <tescommon/messages.h>
#include <zeb.h>

#include <charconv>
#include <mutex>
#include <variant>

namespace DSPTesCommon {
namespace {

std::mutex formatterMutex;
MessageTextFormatter &installedFormatter() {
  static MessageTextFormatter formatter;
  return formatter;
}

std::string defaultText(const tes::Diagnostic &diag) {
  std::string text = diag.id;
  if (!diag.args.empty()) {
    text += " (";
    for (size_t i = 0; i < diag.args.size(); ++i) {
      if (i) text += ", ";
      text += diag.args[i].value;
    }
    text += ")";
  }
  return text;
}

void warn(const std::string &text) { zebWarnMsgTxt(text.c_str()); }

// "<prefix><id>: <text>", the way errors show their id; a text that already starts with its id
// (the catalog-less form "id (args)") keeps it once.
void warnWithId(const std::string &prefix, const tes::Diagnostic &diag) {
  const std::string text = formatMessageText(diag);
  const bool named = !diag.id.empty() && text.compare(0, diag.id.size(), diag.id) == 0;
  const std::string line = prefix + (named || diag.id.empty() ? text : diag.id + ": " + text);
  zebWarnMsgIdAndTxt(diag.id.c_str(), line.c_str());
}

}  // namespace

tes::Diagnostic toDiagnostic(const resource_core::BaseMsgID &id) {
  tes::Diagnostic d;
  d.id = id.id();
  for (const auto &arg : id.args()) {
    if (std::holds_alternative<int64_t>(arg))
      d.args.push_back({"int64", resource_core::argText(arg)});
    else
      d.args.push_back({"string", resource_core::argText(arg)});
  }
  return d;
}

void dspError(TesStruct *S, const resource_core::BaseMsgID &id) {
  tes::setErrorDiagnostic(S, toDiagnostic(id));
}

MessageTextFormatter setMessageTextFormatter(MessageTextFormatter formatter) {
  std::lock_guard<std::mutex> lock(formatterMutex);
  MessageTextFormatter previous = std::move(installedFormatter());
  installedFormatter() = std::move(formatter);
  return previous;
}

std::string formatMessageText(const tes::Diagnostic &diag) {
  MessageTextFormatter formatter;
  {
    std::lock_guard<std::mutex> lock(formatterMutex);
    formatter = installedFormatter();
  }
  return formatter ? formatter(diag) : defaultText(diag);
}

void dspWarning(const resource_core::BaseMsgID &id) { warnWithId("", toDiagnostic(id)); }

void dspWarning(TesStruct *S, const resource_core::BaseMsgID &id) {
  warnWithId("block '" + S->blockPath + "': ", toDiagnostic(id));
}

void dspWarn(TesStruct *S, const char *text, const void * /*unused*/) {
  warn("block '" + S->blockPath + "': " + (text ? text : ""));
}

ParamName ParamName::fromFragment(const resource_core::BaseMsgID &fragment) {
  return ParamName{{"msgid", fragment.id()}};
}

ParamName ParamName::fromText(const char *name) { return ParamName{{"string", name ? name : ""}}; }

void reportHostError(TesStruct *S, const std::string &key, std::vector<tes::DiagnosticArg> args) {
  tes::Diagnostic d;
  d.id = "dsphost:" + key;
  d.args.reserve(args.size() + 1);
  d.args.push_back(textArg(S->blockPath));
  for (auto &a : args) d.args.push_back(std::move(a));
  tes::setErrorDiagnostic(S, d);
}

tes::DiagnosticArg textArg(std::string text) { return {"string", std::move(text)}; }

tes::DiagnosticArg intArg(long long value) { return {"int64", std::to_string(value)}; }

tes::DiagnosticArg doubleArg(double value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return {"double", std::string(buf, r.ptr)};
}

}  // namespace DSPTesCommon
