// The set-up call: checks the arguments, takes the engine's record or builds a stand-alone one,
// installs the block's methods (engine records only), runs the sizes method and returns the
// 40-element size vector.
#include <entry/zeb_entry.h>
#include <entry/stock_methods.h>

#include <zeb.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "exception_boundary.h"

namespace entry {
namespace {

// The argument errors, raised through the host language. Builds the exception with
// "OTSException" and raises it with "throw", which does not come back. Whatever "throw" raises
// is the host's and passes to the host's side of the call; nothing else escapes from here.
struct HostRaise {
  std::string id;
  std::vector<std::string> texts;  // arguments created as strings, in order
  bool hasNumber = false;          // then a double after the texts
  double number = 0.0;
};

void raiseHostError(const HostRaise &r) {
  std::vector<qyArray *> inputs;
  qyArray *exception = nullptr;
  bool built = true;
  try {
    inputs.push_back(qyCreateString(r.id.c_str()));
    for (const std::string &t : r.texts) inputs.push_back(qyCreateString(t.c_str()));
    if (r.hasNumber) inputs.push_back(qyCreateDoubleScalar(r.number));
    for (qyArray *a : inputs) built = built && a != nullptr;
    if (built)
      built = zebCallOrvane(1, &exception, static_cast<int>(inputs.size()), inputs.data(),
                            "OTSException") == 0 &&
              exception != nullptr;
  } catch (...) {
    built = false;
  }
  for (qyArray *a : inputs) qyDestroyArray(a);
  if (!built) return;  // no way to raise: the call returns with no result
  qyArray *throwArgs[1] = {exception};
  zebCallOrvane(0, nullptr, 1, throwArgs, "throw");  // does not return when the host has it
  qyDestroyArray(exception);
}

std::string libraryText(const BlockDefinition &block) {
  return std::string("ZEB level2 Y-function \"") + block.libraryName + "\"";
}

// Checks of steps 1 to 3; false with the raise to make.
bool checkArguments(const BlockDefinition &block, int nlhs, int nrhs, qyArray *prhs[],
                    HostRaise *raise) {
  if (nrhs < 4 || !prhs) {
    *raise = {"Tessaryn:YFunctions:TesStructTooFewRHSArguments", {libraryText(block)}, true, 4.0};
    return false;
  }
  if (nlhs > 1) {
    *raise = {"Tessaryn:YFunctions:TesStructTooManyLHSArguments", {libraryText(block)}};
    return false;
  }
  const qyArray *flag = prhs[3];
  bool integral = flag && qyGetM(flag) * qyGetN(flag) == 1 && qyIsNumeric(flag) &&
                  !qyIsComplex(flag);
  double v = integral ? qyGetScalar(flag) : 0.0;
  integral = integral && v > static_cast<double>(INT_MIN) - 1.0 &&
             v < static_cast<double>(INT_MAX) + 1.0 && v == static_cast<double>(static_cast<int>(v));
  if (!integral) {
    *raise = {"Tessaryn:YFunctions:TesStructForthRHSArgIsNotInteger", {libraryText(block)}};
    return false;
  }
  if (static_cast<int>(v) != 0) {
    *raise = {"Tessaryn:YFunctions:TesStructInvalidFlagPassedToYfcn", {libraryText(block)}};
    return false;
  }
  return true;
}

bool fitsInt32(double v) { return v > -2147483649.0 && v < 2147483648.0; }

// Installs the build's methods into an engine record.
void installMethods(const BlockDefinition &block, TesStruct *S) {
  const BlockMethods &m = block.methods;
  TesMethodTable *t = tqGetMethodTable(S);
  TesMethodExtension *x = tqGetMethodExtension(S);
  int *sizes = tqGetSizes(S);
  const bool widthBuild = !m.mdlSetInputPortDimensionInfo && !m.mdlSetOutputPortDimensionInfo &&
                          (m.mdlSetInputPortWidth || m.mdlSetOutputPortWidth);
  if (widthBuild) {
    sizes[tes::kSizeFlags] &= ~static_cast<int>(tes::kFlagDimsInfoMethods);
    t->inputPortWidthOrDims.width = m.mdlSetInputPortWidth;
    t->outputPortWidthOrDims.width = m.mdlSetOutputPortWidth;
  } else {
    sizes[tes::kSizeFlags] |= static_cast<int>(tes::kFlagDimsInfoMethods);
    t->inputPortWidthOrDims.dims = m.mdlSetInputPortDimensionInfo;
    t->outputPortWidthOrDims.dims = m.mdlSetOutputPortDimensionInfo;
  }
  t->mdlInitializeSizes = m.mdlInitializeSizes;
  t->mdlSetInputPortDataType = m.mdlSetInputPortDataType;
  t->mdlSetOutputPortDataType = m.mdlSetOutputPortDataType;
  t->mdlInitializeSampleTimes =
      m.mdlInitializeSampleTimes ? m.mdlInitializeSampleTimes : initializeSampleTimesInherited;
  t->mdlSetInputPortSampleTime = m.mdlSetInputPortSampleTime;
  t->mdlSetOutputPortSampleTime = m.mdlSetOutputPortSampleTime;
  t->mdlSetWorkWidths = m.mdlSetWorkWidths;
  t->mdlVEL = m.mdlVEL;
  t->mdlInitializeConditions = m.mdlInitializeConditions;
  t->mdlStart = m.mdlStart;
  t->mdlCheckParameters = m.mdlCheckParameters;
  t->mdlProcessParameters = m.mdlProcessParameters;
  t->mdlGetTimeOfNextVarHit = reportNoTimeOfNextVarHit;
  t->mdlOutputs = m.mdlOutputs ? m.mdlOutputs : outputsRunCache;
  t->mdlUpdate = m.mdlUpdate;
  t->mdlZeroCrossings = reportNoZeroCrossings;
  t->mdlTerminate = m.mdlTerminate ? m.mdlTerminate : terminateDeleteCache;
  t->mdlSetInputPortComplexSignal = m.mdlSetInputPortComplexSignal;
  t->mdlSetOutputPortComplexSignal = m.mdlSetOutputPortComplexSignal;

  x->mdlJacobian = m.mdlJacobian;
  x->mdlSetInputPortFrameData = m.mdlSetInputPortFrameData;
  x->mdlSetDefaultPortDimensionInfo = m.mdlSetDefaultPortDimensionInfo;
  x->mdlSetDefaultPortDataTypes = m.mdlSetDefaultPortDataTypes;
  x->mdlSetDefaultPortComplexSignals = m.mdlSetDefaultPortComplexSignals;
  x->mdlVELCG = m.mdlVELCG;
  x->mdlDisable = m.mdlDisable;
  x->mdlInitializePropagationPass = m.mdlInitializePropagationPass;
  if (x->symbolicDims) {
    x->symbolicDims->input = m.mdlSetInputPortSymbolicDimensions;
    x->symbolicDims->output = m.mdlSetOutputPortSymbolicDimensions;
  }
  if (x->jacobian) x->jacobian->mdlJacobianIrJc = m.mdlJacobianIrJc;
}

// Element i of the sizes block as a double; the option-like elements are unsigned.
double sizeElement(const int *sizes, int i) {
  const bool isUnsigned = (i >= 15 && i <= 18) || i == tes::kSizeOptions;
  return isUnsigned ? static_cast<double>(static_cast<uint32_t>(sizes[i]))
                    : static_cast<double>(sizes[i]);
}

}  // namespace

TesStruct *recordFromVersionRecord(const qyArray *v) {
  if (!v || qyGetM(v) != 3 || !qyIsDouble(v) || qyIsComplex(v)) return nullptr;
  const double *d = qyGetPr(v);
  if (!d || d[2] != static_cast<double>(tes::kInterfaceVersion)) return nullptr;
  if (!fitsInt32(d[0]) || !fitsInt32(d[1])) return nullptr;
  const auto lo = static_cast<uint32_t>(static_cast<int32_t>(d[0]));
  const auto hi = static_cast<uint32_t>(static_cast<int32_t>(d[1]));
  const uintptr_t address = (static_cast<uint64_t>(hi) << 32) | lo;
  // The array's contents come from the caller: only a record the host made and still holds is
  // trusted; any other address is a command-line call.
  const void *candidate = reinterpret_cast<const void *>(address);
  if (!tesIsLiveRecord(candidate)) return nullptr;
  return static_cast<TesStruct *>(const_cast<void *>(candidate));
}

TesStruct *createStandaloneRecord(const BlockDefinition &block, int nrhs, qyArray *prhs[]) {
  const int numParams = nrhs > 4 ? nrhs - 4 : 0;
  return tes::createStandaloneRecord(block.libraryName, numParams, numParams ? prhs + 4 : nullptr);
}

void handleZebArguments(const BlockDefinition &block, int nlhs, qyArray *plhs[], int nrhs,
                        qyArray *prhs[]) {
  HostRaise raise;
  bool ok = false;
  TesStruct *S = nullptr;
  try {
    ok = checkArguments(block, nlhs, nrhs, prhs, &raise);
    if (ok) {
      S = recordFromVersionRecord(prhs[1]);
      if (S && std::strcmp(tqGetPluginName(S), block.libraryName) != 0) {
        raise = {"Tessaryn:YFunctions:TesStructYFunctionNameMismatch",
                 {block.libraryName, tqGetPluginName(S)}};
        ok = false;
      }
    }
  } catch (...) {
    return;  // could not even describe the failure: no result
  }
  if (!ok) {
    raiseHostError(raise);
    return;
  }

  guardBoundary(S, [&] {
    if (S)
      installMethods(block, S);
    else
      S = createStandaloneRecord(block, nrhs, prhs);
    int *sizes = tqGetSizes(S);
    sizes[tes::kSizeVersion] = tes::kInterfaceVersion;
    TesCallInfo *ci = tqGetCallInfo(S);
    if (tqGetHostLink(S) && ci->service)
      ci->service(S, tes::kSvcSetUpNotification, 1, nullptr);
    if (block.methods.mdlInitializeSizes)
      guardBoundary(S, [&] { block.methods.mdlInitializeSizes(S); });
    // The size vector goes back even when the sizes method failed.
    qyArray *vector = qyCreateDoubleMatrix(tes::kSizesCount, 1, qyREAL);
    if (plhs) plhs[0] = vector;
    if (!vector) return;
    sizes[tes::kSizeOptions] |= static_cast<int>(tes::kOptionSetUpDone);
    double *out = qyGetPr(vector);
    for (int i = 0; i < tes::kSizesCount; ++i) out[i] = sizeElement(sizes, i);
  });
}

}  // namespace entry
