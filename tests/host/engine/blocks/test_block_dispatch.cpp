// zebFunction of every test block: the set-up call and the method-code dispatch, reduced to
// what the engine's tests need.
#include "test_block.h"

#include <cstring>

namespace {

void unexpected(TesStruct *S, const char *method) {
  tes::setErrorDiagnostic(S, {"Tessaryn:YFunctions:TesStructUnexpectedFunctionCall", {{"string", method}}});
}

template <class F, class... A>
void callIf(TesStruct *S, F fn, const char *name, A... args) {
  if (fn)
    fn(S, args...);
  else
    unexpected(S, name);
}

void setUp(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
  const std::string library = std::string("ZEB level2 Y-function \"") + kTestBlockName + "\"";
  if (nrhs < 4) zebErrMsgIdAndTxt("Tessaryn:YFunctions:TesStructTooFewRHSArguments", "%s", library.c_str());
  if (nlhs > 1) zebErrMsgIdAndTxt("Tessaryn:YFunctions:TesStructTooManyLHSArguments", "%s", library.c_str());
  TesStruct *S = nullptr;
  const qyArray *v = prhs[1];
  if (v && qyIsDouble(v) && qyGetM(v) == 3 && qyGetPr(v) && qyGetPr(v)[2] == tes::kInterfaceVersion) {
    const double *p = qyGetPr(v);
    const uint64_t address = static_cast<uint32_t>(static_cast<int64_t>(p[0])) |
                             static_cast<uint64_t>(static_cast<uint32_t>(static_cast<int64_t>(p[1]))) << 32;
    // Only a record the host registered is taken as the engine's.
    if (!tes::isLiveRecord(reinterpret_cast<void *>(address)))
      zebErrMsgIdAndTxt("Tessaryn:YFunctions:TesStructInvalidFlagPassedToYfcn", "%s", library.c_str());
    S = reinterpret_cast<TesStruct *>(address);
    if (S->pluginName != kTestBlockName)
      zebErrMsgIdAndTxt("Tessaryn:YFunctions:TesStructYFunctionNameMismatch", "%s", S->pluginName.c_str());
    S->sizes[tes::kSizeFlags] |= tes::kFlagDimsInfoMethods;
    installTestBlockMethods(S->methods, S->methodsExt);
  } else {
    S = tes::createStandaloneRecord(kTestBlockName, nrhs - 4, prhs + 4);
  }
  S->sizes[tes::kSizeVersion] = tes::kInterfaceVersion;
  if (S->hostLink && S->callInfo.service) S->callInfo.service(S, tes::kSvcSetUpNotification, 1, nullptr);
  // The stand-alone record has no method table: run the block's own sizes method.
  TesMethodTable own;
  TesMethodExtension ownExt;
  installTestBlockMethods(own, ownExt);
  own.mdlInitializeSizes(S);
  S->sizes[tes::kSizeOptions] |= tes::kOptionSetUpDone;
  qyArray *out = qyCreateDoubleMatrix(tes::kSizesCount, 1, qyREAL);
  double *d = qyGetPr(out);
  for (int i = 0; i < tes::kSizesCount; ++i) {
    const bool asUnsigned = (i >= 15 && i <= 18) || i == tes::kSizeOptions;
    d[i] = asUnsigned ? static_cast<double>(static_cast<uint32_t>(S->sizes[i])) : S->sizes[i];
  }
  plhs[0] = out;
}

void dispatch(TesStruct *S, int code) {
  TesMethodTable &m = S->methods;
  TesMethodExtension &x = S->methodsExt;
  const int port = tqGetCallIndex(S);
  const int arg = tqGetIntArg(S);
  switch (code) {
    case 101: callIf(S, m.mdlInitializeSampleTimes, "mdlInitializeSampleTimes"); break;
    case 102: callIf(S, m.mdlInitializeConditions, "mdlInitializeConditions"); break;
    case 104: callIf(S, m.mdlOutputs, "mdlOutputs", port == -2 ? -2 : 0); break;
    case 105: callIf(S, m.mdlUpdate, "mdlUpdate", 0); break;
    case 107:
      if (m.mdlTerminate) m.mdlTerminate(S);
      break;
    case 111: callIf(S, m.mdlSetWorkWidths, "mdlSetWorkWidths"); break;
    case 112: callIf(S, m.mdlCheckParameters, "mdlCheckParameters"); break;
    case 113: callIf(S, m.mdlSetInputPortDataType, "mdlSetInputPortDataType", port, arg); break;
    case 114: callIf(S, m.mdlSetOutputPortDataType, "mdlSetOutputPortDataType", port, arg); break;
    case 115:
      if (S->sizes[tes::kSizeFlags] & tes::kFlagDimsInfoMethods)
        unexpected(S, "mdlSetInputPortWidth");
      else
        callIf(S, m.inputPortWidthOrDims.width, "mdlSetInputPortWidth", port, arg);
      break;
    case 116:
      if (S->sizes[tes::kSizeFlags] & tes::kFlagDimsInfoMethods)
        unexpected(S, "mdlSetOutputPortWidth");
      else
        callIf(S, m.outputPortWidthOrDims.width, "mdlSetOutputPortWidth", port, arg);
      break;
    case 117: callIf(S, m.mdlStart, "mdlStart"); break;
    case 118: callIf(S, m.mdlProcessParameters, "mdlProcessParameters"); break;
    case 119: callIf(S, m.mdlVEL, "mdlVEL"); break;
    case 120: callIf(S, m.mdlSetInputPortComplexSignal, "mdlSetInputPortComplexSignal", port, arg); break;
    case 121: callIf(S, m.mdlSetOutputPortComplexSignal, "mdlSetOutputPortComplexSignal", port, arg); break;
    case 122:
      callIf(S, m.mdlSetInputPortSampleTime, "mdlSetInputPortSampleTime", port, tqGetCallSampleTime(S),
             tqGetCallOffsetTime(S));
      break;
    case 123:
      callIf(S, m.mdlSetOutputPortSampleTime, "mdlSetOutputPortSampleTime", port, tqGetCallSampleTime(S),
             tqGetCallOffsetTime(S));
      break;
    case 126:
      if (!(S->sizes[tes::kSizeFlags] & tes::kFlagDimsInfoMethods)) {
        unexpected(S, "mdlSetInputPortDimensionInfo");
        break;
      }
      callIf(S, m.inputPortWidthOrDims.dims, "mdlSetInputPortDimensionInfo", port,
             static_cast<const DimsInfo *>(tqGetPtrArg(S)));
      break;
    case 127:
      if (!(S->sizes[tes::kSizeFlags] & tes::kFlagDimsInfoMethods)) {
        unexpected(S, "mdlSetOutputPortDimensionInfo");
        break;
      }
      callIf(S, m.outputPortWidthOrDims.dims, "mdlSetOutputPortDimensionInfo", port,
             static_cast<const DimsInfo *>(tqGetPtrArg(S)));
      break;
    case 128: callIf(S, x.mdlSetInputPortFrameData, "mdlSetInputPortFrameData", port, arg); break;
    case 131: callIf(S, x.mdlSetDefaultPortDimensionInfo, "mdlSetDefaultPortDimensionInfo"); break;
    case 132: callIf(S, x.mdlSetDefaultPortDataTypes, "mdlSetDefaultPortDataTypes"); break;
    case 133: callIf(S, x.mdlSetDefaultPortComplexSignals, "mdlSetDefaultPortComplexSignals"); break;
    case 135: callIf(S, x.mdlVELCG, "mdlVELCG", tqGetPtrArg(S)); break;
    case 140: callIf(S, x.mdlDisable, "mdlDisable"); break;
    case 142: callIf(S, x.mdlInitializePropagationPass, "mdlInitializePropagationPass", port); break;
    default:
      tes::setErrorDiagnostic(S, {"Tessaryn:YFunctions:TesStructInvalidFlagInTessarynC", {}});
      break;
  }
}

}  // namespace

extern "C" ZEB_EXPORT void zebFunction(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
  if (nlhs >= 0) {
    setUp(nlhs, plhs, nrhs, prhs);
    return;
  }
  TesStruct *S = reinterpret_cast<TesStruct *>(plhs[1]);
  dispatch(S, static_cast<int>(qyGetScalar(prhs[3])));
}

namespace testblock {

void record(const TesStruct *S, const std::string &text) {
  if (!zeb::hasOrvaneFunction("tstRecord")) return;
  qyArray *arg = qyCreateString((S->blockPath + " " + text).c_str());
  zebCallOrvane(0, nullptr, 1, &arg, "tstRecord");
  qyDestroyArray(arg);
}

void error(TesStruct *S, const char *id, const std::string &arg) {
  tes::Diagnostic d{id, {{"string", S->blockPath}}};
  if (!arg.empty()) d.args.push_back({"string", arg});
  tes::setErrorDiagnostic(S, d);
}

void inheritDims(TesStruct *S, int port, const DimsInfo *info, bool input) {
  if (input) {
    if (!tqSetInputPortDimensionInfo(S, port, info)) return;
    if (tqGetOutputPortWidth(S, 0) == tes::kDynamicSize) tqSetOutputPortDimensionInfo(S, 0, info);
  } else {
    if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
    if (tqGetInputPortWidth(S, 0) == tes::kDynamicSize) tqSetInputPortDimensionInfo(S, 0, info);
  }
}

void inheritDataType(TesStruct *S, int port, int id, bool input) {
  (input ? tqSetInputPortDataType : tqSetOutputPortDataType)(S, port, id);
  if (input && tqGetOutputPortDataType(S, 0) == -1) tqSetOutputPortDataType(S, 0, id);
  if (!input && tqGetInputPortDataType(S, 0) == -1) tqSetInputPortDataType(S, 0, id);
}

void inheritComplexity(TesStruct *S, int port, int c, bool input) {
  (input ? tqSetInputPortComplexSignal : tqSetOutputPortComplexSignal)(S, port, c);
  if (input && tqGetOutputPortComplexSignal(S, 0) == -1) tqSetOutputPortComplexSignal(S, 0, c);
  if (!input && tqGetInputPortComplexSignal(S, 0) == -1) tqSetInputPortComplexSignal(S, 0, c);
}

void installInheritingPortMethods(TesMethodTable &m) {
  m.inputPortWidthOrDims.dims = [](TesStruct *S, int p, const DimsInfo *i) { inheritDims(S, p, i, true); };
  m.outputPortWidthOrDims.dims = [](TesStruct *S, int p, const DimsInfo *i) { inheritDims(S, p, i, false); };
  m.mdlSetInputPortDataType = [](TesStruct *S, int p, int id) { inheritDataType(S, p, id, true); };
  m.mdlSetOutputPortDataType = [](TesStruct *S, int p, int id) { inheritDataType(S, p, id, false); };
  m.mdlSetInputPortComplexSignal = [](TesStruct *S, int p, int c) { inheritComplexity(S, p, c, true); };
  m.mdlSetOutputPortComplexSignal = [](TesStruct *S, int p, int c) { inheritComplexity(S, p, c, false); };
}

int portElementBytes(const TesStruct *S, int dataType, int complexity) {
  return tqGetDataTypeSize(S, dataType) * (complexity == 1 ? 2 : 1);
}

}  // namespace testblock
