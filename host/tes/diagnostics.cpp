// Error status: the XML diagnostic form (id and ordered arguments) and plain texts.
#include <tes.h>
#include <tes_block_memory.h>

#include <cstring>
#include <string_view>

namespace {

void appendEscaped(std::string &out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
}

// Decodes the five named entities and numeric ones; false on a malformed reference.
bool unescape(std::string_view text, std::string *out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      *out += text[i];
      continue;
    }
    size_t end = text.find(';', i);
    if (end == std::string_view::npos) return false;
    std::string_view name = text.substr(i + 1, end - i - 1);
    if (name == "amp") *out += '&';
    else if (name == "lt") *out += '<';
    else if (name == "gt") *out += '>';
    else if (name == "quot") *out += '"';
    else if (name == "apos") *out += '\'';
    else if (name.size() > 1 && name[0] == '#') {
      unsigned long code = 0;
      bool hex = name[1] == 'x' || name[1] == 'X';
      std::string_view digits = name.substr(hex ? 2 : 1);
      if (digits.empty()) return false;
      for (char c : digits) {
        int d = c >= '0' && c <= '9' ? c - '0'
                : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                              : -1;
        if (d < 0) return false;
        code = code * (hex ? 16 : 10) + static_cast<unsigned long>(d);
        if (code > 0x10ffff) return false;
      }
      // UTF-8 encoding of the code point.
      if (code < 0x80) {
        *out += static_cast<char>(code);
      } else if (code < 0x800) {
        *out += static_cast<char>(0xc0 | (code >> 6));
        *out += static_cast<char>(0x80 | (code & 0x3f));
      } else if (code < 0x10000) {
        *out += static_cast<char>(0xe0 | (code >> 12));
        *out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        *out += static_cast<char>(0x80 | (code & 0x3f));
      } else {
        *out += static_cast<char>(0xf0 | (code >> 18));
        *out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        *out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        *out += static_cast<char>(0x80 | (code & 0x3f));
      }
    } else {
      return false;
    }
    i = end;
  }
  return true;
}

bool consume(std::string_view &s, std::string_view prefix) {
  if (s.substr(0, prefix.size()) != prefix) return false;
  s.remove_prefix(prefix.size());
  return true;
}

// Reads a quoted attribute value up to its closing quote.
bool readQuoted(std::string_view &s, std::string *value) {
  size_t end = s.find('"');
  if (end == std::string_view::npos) return false;
  if (!unescape(s.substr(0, end), value)) return false;
  s.remove_prefix(end + 1);
  return true;
}

}  // namespace

namespace tes {

std::string formatDiagnostic(const Diagnostic &diag) {
  std::string out = "<diag_root><diag id=\"";
  appendEscaped(out, diag.id);
  out += "\"><arguments>";
  for (const DiagnosticArg &a : diag.args) {
    out += "<arg type=\"";
    appendEscaped(out, a.type);
    out += "\">";
    appendEscaped(out, a.value);
    out += "</arg>";
  }
  out += "</arguments></diag></diag_root>";
  return out;
}

std::optional<Diagnostic> parseDiagnostic(const char *status) {
  if (!status) return std::nullopt;
  std::string_view s(status);
  Diagnostic d;
  if (!consume(s, "<diag_root><diag id=\"") || !readQuoted(s, &d.id) || !consume(s, ">"))
    return std::nullopt;
  if (!consume(s, "<arguments>")) return std::nullopt;
  while (consume(s, "<arg")) {
    DiagnosticArg a;
    if (consume(s, " type=\"")) {
      if (!readQuoted(s, &a.type)) return std::nullopt;
    }
    if (!consume(s, ">")) return std::nullopt;
    size_t end = s.find("</arg>");
    if (end == std::string_view::npos || !unescape(s.substr(0, end), &a.value)) return std::nullopt;
    s.remove_prefix(end + 6);
    d.args.push_back(std::move(a));
  }
  if (!consume(s, "</arguments></diag></diag_root>") || !s.empty()) return std::nullopt;
  return d;
}

void setErrorDiagnostic(TesStruct *S, const Diagnostic &diag) {
  // Kept in the record's own string, which lives until the next diagnostic of the record; the
  // message buffer gets a copy when it fits.
  S->diagnosticText = formatDiagnostic(diag);
  const char *status = S->diagnosticText.c_str();
  if (S->diagnosticText.size() < kMessageBufferSize) {
    std::memcpy(S->message, status, S->diagnosticText.size() + 1);
    status = S->message;
  }
  tqSetErrorStatus(S, status);
}

void setErrorFromException(TesStruct *S, const std::exception &e) {
  setErrorDiagnostic(S, Diagnostic{"dsphost:internal:exception", {{"string", e.what()}}});
}

void setErrorFromUnknownException(TesStruct *S) {
  setErrorDiagnostic(S, Diagnostic{"dsphost:internal:exception", {{"string", "unknown exception"}}});
}

const char *errorStatus(const TesStruct *S) { return S->root->errorStatus; }

void clearErrorStatus(TesStruct *S) {
  S->root->errorStatus = nullptr;
  clearMemoryRefusal(S);
  S->callInfo.flags |= kCallFlagNoError;
  S->root->callInfo.flags |= kCallFlagNoError;
}

}  // namespace tes
