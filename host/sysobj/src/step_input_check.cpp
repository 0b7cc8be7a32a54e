// Step inputs against the agreed input ports (see step_input_check.h). A block's kernels read an
// input as the port's compiled type, complexity and size say; an input that differs would be read
// past its end or as something it is not, so the runtime refuses it here, as the engine refuses a
// line whose ports disagree.
#include <sysobj/runtime.h>
#include <sysobj/step_input_check.h>
#include <zeb.h>

#include <algorithm>

namespace sysobj {
namespace {

int dataTypeOfClass(qyClassID c) {
  switch (c) {
    case qyDOUBLE_CLASS: return tes::kTypeDouble;
    case qySINGLE_CLASS: return tes::kTypeSingle;
    case qyINT8_CLASS: return tes::kTypeInt8;
    case qyUINT8_CLASS: return tes::kTypeUint8;
    case qyINT16_CLASS: return tes::kTypeInt16;
    case qyUINT16_CLASS: return tes::kTypeUint16;
    case qyINT32_CLASS: return tes::kTypeInt32;
    case qyUINT32_CLASS: return tes::kTypeUint32;
    case qyLOGICAL_CLASS: return tes::kTypeBoolean;
    default: return tes::kTypeNone;
  }
}

int proposedFrame(const std::vector<int> &dims, bool frameBasedInputs) {
  return frameBasedInputs && dims.size() == 2 ? 1 : 0;
}

std::string dimsText(const std::vector<int> &dims) {
  std::string s;
  for (size_t i = 0; i < dims.size(); ++i) s += (i ? "x" : "") + std::to_string(dims[i]);
  return s.empty() ? "none" : s;
}

long long elementCount(const std::vector<int> &dims) {
  long long n = 1;
  for (int d : dims) n *= d;
  return n;
}

std::string agreedTypeName(const TesStruct *S, int id) {
  if (id == tes::kTypeInherited) return "none";
  const tes::DataTypeInfo *t = tqGetDataTypeInfo(S, id);
  return t ? t->name : "unknown (id " + std::to_string(id) + ")";
}

// Integer and fixed-point types agree by their stored integers' type: signedness, word length and
// fraction length (an int16 port takes sfix16_En0); floating and logical types by their id.
bool typesAgree(const TesStruct *S, int agreedId, const StepInput &given) {
  const tes::DataTypeInfo *agreed = tqGetDataTypeInfo(S, agreedId);
  if (!agreed) return false;
  if (!given.fixedPoint) {
    if (given.dataType == agreedId) return true;
    if (!agreed->isFixedPoint || agreed->scaledDouble) return false;
    const tes::DataTypeInfo *g = tqGetDataTypeInfo(S, given.dataType);
    return g && !g->isFloat && g->id != tes::kTypeBoolean && g->isSigned == agreed->isSigned &&
           g->wordLength == agreed->wordLength && agreed->fractionLength == 0;
  }
  const bool integerPort = !agreed->isFloat && agreed->id != tes::kTypeBoolean &&
                           agreed->id != tes::kTypePointer && !agreed->scaledDouble;
  return integerPort && agreed->isSigned == given.isSigned &&
         agreed->wordLength == given.wordLength && agreed->fractionLength == given.fractionLength;
}

// A fixed-size port takes the same number of elements in the same shape (a 1-D port and a 2-D
// vector of its width agree, as they do between blocks); a variable-size port takes any size
// within its compiled one, with as many dimensions.
bool dimsAgree(const TesStruct *S, int port, const std::vector<int> &compiled, const std::vector<int> &given) {
  if (compiled.empty()) return false;
  if (tqGetInputPortDimensionsMode(S, port) == 1) {
    if (given.size() != compiled.size()) return false;
    for (size_t i = 0; i < given.size(); ++i)
      if (given[i] < 0 || given[i] > compiled[i]) return false;
    return true;
  }
  if (elementCount(compiled) != elementCount(given)) return false;
  if (compiled.size() >= 2 && given.size() >= 2) return compiled == given;
  return true;
}

}  // namespace

StepInput describeHostArray(const qyArray *x, bool frameBasedInputs) {
  StepInput in;
  in.dataType = dataTypeOfClass(qyGetClassID(x));
  in.complex = qyIsComplex(x) != 0;
  const qySize n = qyGetNumberOfDimensions(x);
  const qySize *d = qyGetDimensions(x);
  for (qySize i = 0; i < n; ++i) in.dims.push_back(static_cast<int>(d[i]));
  in.frame = proposedFrame(in.dims, frameBasedInputs);
  in.className = qyGetClassName(x);
  return in;
}

StepInput describeFixedPointInput(bool isSigned, int wordLength, int fractionLength, bool complex,
                                  std::vector<int> dims, bool frameBasedInputs) {
  StepInput in;
  in.fixedPoint = true;
  in.isSigned = isSigned;
  in.wordLength = wordLength;
  in.fractionLength = fractionLength;
  in.complex = complex;
  in.dims = std::move(dims);
  in.frame = proposedFrame(in.dims, frameBasedInputs);
  in.className = "fixed point";
  return in;
}

std::string typeNameOf(const StepInput &given) {
  if (given.fixedPoint) {
    std::string name = (given.isSigned ? "sfix" : "ufix") + std::to_string(given.wordLength);
    if (given.fractionLength > 0) name += "_En" + std::to_string(given.fractionLength);
    if (given.fractionLength < 0) name += "_E" + std::to_string(-static_cast<long long>(given.fractionLength));
    return name;
  }
  static const char *const kNames[] = {"double", "single", "int8",  "uint8",  "int16",
                                       "uint16", "int32",  "uint32", "boolean"};
  if (given.dataType >= 0 && given.dataType <= tes::kTypeBoolean) return kNames[given.dataType];
  return given.className.empty() ? "unknown" : given.className;
}

std::optional<InputMismatch> findInputMismatch(const TesStruct *S, int port, const StepInput &given) {
  if (port < 0 || port >= tqGetNumInputPorts(S)) return InputMismatch{"port", "none", "an input"};
  const int agreedType = tqGetInputPortDataType(S, port);
  if (!typesAgree(S, agreedType, given))
    return InputMismatch{"data type", agreedTypeName(S, agreedType), typeNameOf(given)};
  // An unset complexity is real: a complex input needs the port's consent.
  const bool agreedComplex = tqGetInputPortComplexSignal(S, port) == 1;
  if (agreedComplex != given.complex)
    return InputMismatch{"complexity", agreedComplex ? "complex" : "real", given.complex ? "complex" : "real"};
  const int agreedFrame = tqGetInputPortFrameData(S, port);
  if (given.frameStated && agreedFrame != -1 && agreedFrame != given.frame)
    return InputMismatch{"frame data", agreedFrame == 1 ? "frame based" : "sample based",
                         given.frame == 1 ? "frame based" : "sample based"};
  const int nd = tqGetInputPortNumDimensions(S, port);
  const int *d = tqGetInputPortDimensions(S, port);
  const std::vector<int> compiled = d && nd > 0 ? std::vector<int>(d, d + nd) : std::vector<int>{};
  if (!dimsAgree(S, port, compiled, given.dims))
    return InputMismatch{"dimensions", dimsText(compiled), dimsText(given.dims)};
  return std::nullopt;
}

void checkStepInput(const TesStruct *S, int port, const StepInput &given, const std::string &objectName) {
  const std::optional<InputMismatch> m = findInputMismatch(S, port, given);
  if (!m) return;
  const std::string id = "dsphost:sysobj:portMismatch";
  const std::vector<std::string> args = {objectName, "input " + std::to_string(port + 1), m->attribute,
                                         m->agreed, m->given};
  throw zeb::HostError(id, systemMessageText(id, args, objectName), args);
}

}  // namespace sysobj
