// Old-style code-generation records over the host's three writers.
#include <entry/diagnostics.h>
#include <entry/vel_records.h>

#include <cstdio>
#include <cstring>

namespace entry {
namespace {

#define VEL_DIAG(key)                                                                     \
  "<diag_root><diag id=\"Tessaryn:YFunctions:" key "\"><arguments></arguments></diag>" \
  "</diag_root>"

constexpr const char *kPairValueType = VEL_DIAG("TesStructInvalidVELPairValueType");
constexpr const char *kPairName = VEL_DIAG("TesStructInvalidVELPairName");
constexpr const char *kPairDimension = VEL_DIAG("TesStructInvalidVELPairDimension");
constexpr const char *kNullPair = VEL_DIAG("TesStructNullVELPair");
constexpr const char *kParamSetting = VEL_DIAG("TesStructInvalidVELParamSetting");
constexpr const char *kParamValueType = VEL_DIAG("TesStructInvalidVELParamValueType");
constexpr const char *kParamArgument = VEL_DIAG("TesStructInvalidVELParamArgument");
constexpr const char *kWorkVectorName = VEL_DIAG("TesStructInvalidVELWorkVectorName");
constexpr const char *kWorkVectorNumArgs = VEL_DIAG("TesStructInvalidVELWorkVectorNumArgs");
#undef VEL_DIAG

bool isMatrixType(int type) { return type == 5 || type == 8 || type == 10; }
bool isComplexType(int type) { return type == 9 || type == 10; }

int writeText(TesStruct *S, const char *text) {
  TesCallInfo *ci = tqGetCallInfo(S);
  if (!ci->writeText) return 0;
  return ci->writeText(ci->writerContext, text, nullptr, nullptr);
}

// The integer arguments writeVELNameValuePair takes for an entry of its type.
int pairOf(TesStruct *S, const VELEntry &e, int dataType) {
  const void *value = e.type == 3 ? static_cast<const void *>(&e.scalar) : e.value;
  VELComplexPair pair{e.value, e.imag};
  if (isComplexType(e.type)) value = &pair;
  switch (e.type) {
    case 2: return writeVELNameValuePair(S, e.type, e.name, value, e.count);
    case 3:
    case 6: return writeVELNameValuePair(S, e.type, e.name, value, dataType);
    case 4:
    case 7:
    case 9: return writeVELNameValuePair(S, e.type, e.name, value, dataType, e.count);
    case 5:
    case 8:
    case 10: return writeVELNameValuePair(S, e.type, e.name, value, dataType, e.rows, e.cols);
    default: return writeVELNameValuePair(S, e.type, e.name, value);
  }
}

}  // namespace

namespace vel {
VELEntry pointer(const char *name, const void *value) { return {0, name, value}; }
VELEntry elementNames(const char *name, const void *value) { return {1, name, value}; }
VELEntry values(const char *name, const void *value, int n) {
  VELEntry e{2, name, value};
  e.count = n;
  return e;
}
VELEntry doubleScalar(const char *name, double value) {
  VELEntry e{3, name};
  e.scalar = value;
  return e;
}
VELEntry doubleVector(const char *name, const double *value, int n) {
  VELEntry e{4, name, value};
  e.count = n;
  return e;
}
VELEntry doubleMatrix(const char *name, const double *value, int rows, int cols) {
  VELEntry e{5, name, value};
  e.rows = rows;
  e.cols = cols;
  return e;
}
VELEntry scalar(const char *name, const void *value, int dataType) {
  VELEntry e{6, name, value};
  e.dataType = dataType;
  return e;
}
VELEntry vector(const char *name, const void *value, int n, int dataType) {
  VELEntry e{7, name, value};
  e.count = n;
  e.dataType = dataType;
  return e;
}
VELEntry matrix(const char *name, const void *value, int rows, int cols, int dataType) {
  VELEntry e{8, name, value};
  e.rows = rows;
  e.cols = cols;
  e.dataType = dataType;
  return e;
}
VELEntry complexVector(const char *name, const void *re, const void *im, int n, int dataType) {
  VELEntry e{9, name, re, im};
  e.count = n;
  e.dataType = dataType;
  return e;
}
VELEntry complexMatrix(const char *name, const void *re, const void *im, int rows, int cols,
                       int dataType) {
  VELEntry e{10, name, re, im};
  e.rows = rows;
  e.cols = cols;
  e.dataType = dataType;
  return e;
}
VELEntry withSecond(VELEntry entry, const void *second) {
  entry.second = second;
  return entry;
}
}  // namespace vel

int writeVELNameValuePair(TesStruct *S, int type, const char *name, const void *value, int a1,
                          int a2, int a3) {
  if (type < 0 || type > 10) {
    setFixedDiagnostic(S, kPairValueType);
    return 0;
  }
  int dtype = 0, rows = 1, cols = 1;
  switch (type) {
    case 2: rows = a1; break;
    case 3:
    case 6: dtype = a1; break;
    case 4:
    case 7:
    case 9: dtype = a1; rows = a2; break;
    case 5:
    case 8:
    case 10: dtype = a1; rows = a2; cols = a3; break;
    default: break;
  }
  if (!name || !*name) {
    setFixedDiagnostic(S, kPairName);
    return 0;
  }
  if (rows < 0 || cols < 0 || (isMatrixType(type) && ((rows == 0) != (cols == 0)))) {
    setFixedDiagnostic(S, kPairDimension);
    return 0;
  }
  if (rows != 0) {
    bool present;
    if (isComplexType(type)) {
      const auto *pair = static_cast<const VELComplexPair *>(value);
      present = pair && pair->re && (!(dtype & kVELImagRequired) || pair->im);
    } else {
      present = value != nullptr;
    }
    if (!present) {
      setFixedDiagnostic(S, kNullPair);
      return 0;
    }
  }
  TesCallInfo *ci = tqGetCallInfo(S);
  if (!ci->writePair) return 0;
  return ci->writePair(ci->writerContext, type, name, value, dtype, rows, cols);
}

int writeVELComplexMatrixPair(TesStruct *S, const char *name, const void *re, const void *im,
                              int dataTypeWord, int rows, int cols) {
  VELComplexPair pair{re, im};
  return writeVELNameValuePair(S, 10, name, &pair, dataTypeWord, rows, cols);
}

int writeVELComplexVectorPair(TesStruct *S, const char *name, const void *re, const void *im,
                              int dataTypeWord, int n) {
  VELComplexPair pair{re, im};
  return writeVELNameValuePair(S, 9, name, &pair, dataTypeWord, n);
}

int tqWriteVELParamSettings(TesStruct *S, int count, const VELEntry *entries) {
  if (count < 1 || !entries) return 0;
  int result = writeText(S, "YFcnParamSettings {");
  if (result != 1) return result;
  for (int i = 0; i < count; ++i) {
    const VELEntry &e = entries[i];
    if (e.type < 0 || e.type > 10) {
      setFixedDiagnostic(S, kParamSetting);
      return 0;
    }
    const int dataType = (e.type >= 3 && e.type <= 5) ? 0 : e.dataType;
    result = pairOf(S, e, dataType);
    if (result != 1) return result;
  }
  return writeText(S, "}");
}

int writeVELParameters(TesStruct *S, int count, const VELEntry *entries) {
  if (count < 1 || !entries) return 1;
  TesCallInfo *ci = tqGetCallInfo(S);
  int result = 0;
  for (int i = 0; i < count; ++i) {
    const VELEntry &e = entries[i];
    int rows = 0, cols = 0;
    switch (e.type) {
      case 4:
      case 7:
      case 9:
        rows = e.count;
        cols = e.count != 0 ? 1 : 0;
        break;
      case 5:
      case 8:
      case 10:
        rows = e.rows;
        cols = e.cols;
        break;
      default:
        setFixedDiagnostic(S, kParamValueType);
        return 0;
    }
    const int dataType = (e.type == 4 || e.type == 5) ? 0 : e.dataType;
    VELComplexPair pair{e.value, e.imag};
    const void *value = isComplexType(e.type) ? &pair : e.value;
    const bool present = isComplexType(e.type) || e.value != nullptr;
    if (!e.name || !*e.name || (rows != 0 && !present) || rows < 0 || cols < 0 ||
        ((rows == 0) != (cols == 0))) {
      setFixedDiagnostic(S, kParamArgument);
      return 0;
    }
    if (!ci->writeParam) return 0;
    result = ci->writeParam(ci->writerContext, e.type, e.name, e.second, value, dataType, rows, cols);
    if (result == 0) return 0;
  }
  return result;
}

int writeVELWorkVect(TesStruct *S, const char *kind, int count, const VELWorkElement *elements) {
  int sizeIndex;
  if (kind && std::strcmp(kind, "RWork") == 0)
    sizeIndex = tes::kSizeNumRWork;
  else if (kind && std::strcmp(kind, "IWork") == 0)
    sizeIndex = tes::kSizeNumIWork;
  else if (kind && std::strcmp(kind, "PWork") == 0)
    sizeIndex = tes::kSizeNumPWork;
  else {
    setFixedDiagnostic(S, kWorkVectorName);
    return 0;
  }
  if (count < 1 || !elements) {
    setFixedDiagnostic(S, kWorkVectorNumArgs);
    return 0;
  }
  const int declared = tqGetSizes(S)[sizeIndex];
  char text[64];
  std::snprintf(text, sizeof text, "Num%sDefines", kind);
  int value = count;
  int result = writeVELNameValuePair(S, 6, text, &value, tes::kTypeInt32);
  if (result != 1) return result;
  long long start = 0;
  for (int i = 0; i < count; ++i) {
    std::snprintf(text, sizeof text, "%sDefine {", kind);
    if ((result = writeText(S, text)) != 1) return result;
    if ((result = writeVELNameValuePair(S, 1, "Name", elements[i].name)) != 1) return result;
    int width = elements[i].width;
    if ((result = writeVELNameValuePair(S, 6, "Width", &width, tes::kTypeInt32)) != 1) return result;
    int startIndex = static_cast<int>(start);
    if ((result = writeVELNameValuePair(S, 6, "StartIndex", &startIndex, tes::kTypeInt32)) != 1)
      return result;
    if ((result = writeText(S, "}")) != 1) return result;
    start += width;
  }
  if (start != declared) {
    char diag[tes::kMessageBufferSize];
    std::snprintf(diag, sizeof diag,
                  "<diag_root><diag id=\"Tessaryn:YFunctions:TesStructVELWorkVectorSizeMismatch\">"
                  "<arguments><arg type=\"string\">%s</arg><arg type=\"numeric\">%lld</arg>"
                  "<arg type=\"string\">%s</arg><arg type=\"numeric\">%d</arg></arguments></diag>"
                  "</diag_root>",
                  kind, start, kind, declared);
    setMessageBufferDiagnostic(S, diag);
    return 0;
  }
  return 1;
}

int writeVELStr(TesStruct *S, const char *text, const void *arg1, const void *arg2) {
  TesCallInfo *ci = tqGetCallInfo(S);
  if (!ci->writeText) return 0;
  return ci->writeText(ci->writerContext, text, arg1, arg2);
}

}  // namespace entry
