// The method-code dispatcher: turns a method call into a call of the block method that the
// record's method table holds for the code, or into a host diagnostic.
#include <entry/diagnostics.h>
#include <entry/stock_methods.h>
#include <entry/zeb_entry.h>

#include <cmath>
#include <climits>

namespace entry {
namespace {

// A registered method: call it when the record's entry is set, else the unexpected-call
// diagnostic naming it.
template <class Method, class Call>
void callRegistered(TesStruct *S, Method entry, const char *name, Call call) {
  if (entry)
    call(entry);
  else
    setUnexpectedCallDiagnostic(S, name);
}

// A method only some builds have: the invalid-flag diagnostic when this build lacks it.
template <class Method, class Call>
void callIfBuildHas(TesStruct *S, bool buildHas, Method entry, const char *name, Call call) {
  if (!buildHas)
    setFixedDiagnostic(S, kDiagInvalidFlag);
  else
    callRegistered(S, entry, name, call);
}

// Width (115/116) and dimension (126/127) calls share one entry per direction; the flags bit
// says which kind the record's entry is, and a call is made only when it selects the kind the
// host asked for and this build has a method of that kind (so a width is never handed to a
// dimension method). A port-method wrapper of the host takes the call when its flag is set.
void portWidthOrDims(const BlockMethods &m, TesStruct *S, bool input, bool dimsCall,
                     const char *name) {
  TesMethodTable *table = tqGetMethodTable(S);
  const TesPortDimsEntry &entry = input ? table->inputPortWidthOrDims : table->outputPortWidthOrDims;
  const bool dimsMode = (static_cast<unsigned>(tqGetSizes(S)[tes::kSizeFlags]) &
                         tes::kFlagDimsInfoMethods) != 0;
  // Both members share storage; either being non-null means the entry is set.
  const bool buildHasKind =
      dimsCall ? (input ? m.mdlSetInputPortDimensionInfo : m.mdlSetOutputPortDimensionInfo) != nullptr
               : (input ? m.mdlSetInputPortWidth : m.mdlSetOutputPortWidth) != nullptr;
  if (dimsMode != dimsCall || entry.dims == nullptr || !buildHasKind) {
    setUnexpectedCallDiagnostic(S, name);
    return;
  }
  const int port = tqGetCallIndex(S);
  TesHostInfo *host = tqGetHostInfo(S);
  if (host && host->wrapperFlag != 0 && host->wrapper) {
    TesWrapperEntry wrap = input ? host->wrapper->input : host->wrapper->output;
    if (!wrap) {
      setUnexpectedCallDiagnostic(S, name);
      return;
    }
    if (dimsCall)
      wrap(S, port, tqGetPtrArg(S), nullptr);
    else
      wrap(S, port, host->wrapper->context, reinterpret_cast<void *>(entry.width));
    return;
  }
  if (dimsCall)
    entry.dims(S, port, static_cast<const DimsInfo *>(tqGetPtrArg(S)));
  else
    entry.width(S, port, tqGetIntArg(S));
}

}  // namespace

int readMethodCode(int nrhs, qyArray *prhs[]) {
  if (nrhs < 4 || !prhs || !prhs[3] || qyGetNumberOfElements(prhs[3]) < 1) return -1;
  if (!qyIsNumeric(prhs[3]) && !qyIsLogical(prhs[3])) return -1;
  double v = qyGetScalar(prhs[3]);
  if (!(v > static_cast<double>(INT_MIN) - 1.0 && v < static_cast<double>(INT_MAX) + 1.0)) return -1;
  return static_cast<int>(v);  // truncation
}

void dispatchMethod(const BlockDefinition &block, TesStruct *S, int code) {
  if (!S) return;
  const BlockMethods &m = block.methods;
  TesMethodTable *t = tqGetMethodTable(S);
  TesMethodExtension *x = tqGetMethodExtension(S);
  const int port = tqGetCallIndex(S);
  const int intArg = tqGetIntArg(S);
  auto voidCall = [S](TesVoidMethod f) { f(S); };
  auto portIntCall = [S, port, intArg](TesPortIntMethod f) { f(S, port, intArg); };

  switch (code) {
    case 101:
      (m.mdlInitializeSampleTimes ? m.mdlInitializeSampleTimes : initializeSampleTimesInherited)(S);
      return;
    case 102:
      callRegistered(S, t->mdlInitializeConditions, "mdlInitializeConditions", voidCall);
      return;
    case 103:
      setFixedDiagnostic(S, kDiagNoTimeOfNextVarHit);
      return;
    case 104: {
      const int tid = tqGetCallIndex(S) == -2 ? -2 : 0;
      (m.mdlOutputs ? m.mdlOutputs : outputsRunCache)(S, tid);
      return;
    }
    case 105: {
      const int tid = tqGetCallIndex(S) == -2 ? -2 : 0;
      callIfBuildHas(S, m.mdlUpdate != nullptr, t->mdlUpdate, "mdlUpdate",
                     [S, tid](TesTidMethod f) { f(S, tid); });
      return;
    }
    case 107:
      (m.mdlTerminate ? m.mdlTerminate : terminateDeleteCache)(S);
      return;
    case 108:
      setFixedDiagnostic(S, kDiagNoZeroCrossings);
      return;
    case 111:
      callRegistered(S, t->mdlSetWorkWidths, "mdlSetWorkWidths", voidCall);
      return;
    case 112:
      callRegistered(S, t->mdlCheckParameters, "mdlCheckParameters", voidCall);
      return;
    case 113:
      callRegistered(S, t->mdlSetInputPortDataType, "mdlSetInputPortDataType", portIntCall);
      return;
    case 114:
      callRegistered(S, t->mdlSetOutputPortDataType, "mdlSetOutputPortDataType", portIntCall);
      return;
    case 115:
      portWidthOrDims(m, S, true, false, "mdlSetInputPortWidth");
      return;
    case 116:
      portWidthOrDims(m, S, false, false, "mdlSetOutputPortWidth");
      return;
    case 117:
      callRegistered(S, t->mdlStart, "mdlStart", voidCall);
      return;
    case 118:
      callIfBuildHas(S, m.mdlProcessParameters != nullptr, t->mdlProcessParameters,
                     "mdlProcessParameters", voidCall);
      return;
    case 119:
      callIfBuildHas(S, m.mdlVEL != nullptr, t->mdlVEL, "mdlVEL", voidCall);
      return;
    case 120:
      callRegistered(S, t->mdlSetInputPortComplexSignal, "mdlSetInputPortComplexSignal",
                     portIntCall);
      return;
    case 121:
      callRegistered(S, t->mdlSetOutputPortComplexSignal, "mdlSetOutputPortComplexSignal",
                     portIntCall);
      return;
    case 122:
    case 123: {
      const double period = tqGetCallSampleTime(S);
      const double offset = tqGetCallOffsetTime(S);
      auto call = [S, port, period, offset](TesPortSampleTimeMethod f) {
        f(S, port, period, offset);
      };
      if (code == 122)
        callRegistered(S, t->mdlSetInputPortSampleTime, "mdlSetInputPortSampleTime", call);
      else
        callRegistered(S, t->mdlSetOutputPortSampleTime, "mdlSetOutputPortSampleTime", call);
      return;
    }
    case 126:
      portWidthOrDims(m, S, true, true, "mdlSetInputPortDimensionInfo");
      return;
    case 127:
      portWidthOrDims(m, S, false, true, "mdlSetOutputPortDimensionInfo");
      return;
    case 128:
      callRegistered(S, x->mdlSetInputPortFrameData, "mdlSetInputPortFrameData", portIntCall);
      return;
    case 130:
      callIfBuildHas(S, m.mdlJacobian != nullptr, x->mdlJacobian, "mdlJacobian", voidCall);
      return;
    case 131:
      callRegistered(S, x->mdlSetDefaultPortDimensionInfo, "mdlSetDefaultPortDimensionInfo",
                     voidCall);
      return;
    case 132:
      callRegistered(S, x->mdlSetDefaultPortDataTypes, "mdlSetDefaultPortDataTypes", voidCall);
      return;
    case 133:
      callRegistered(S, x->mdlSetDefaultPortComplexSignals, "mdlSetDefaultPortComplexSignals",
                     voidCall);
      return;
    case 135: {
      void *handle = tqGetPtrArg(S);
      callIfBuildHas(S, m.mdlVELCG != nullptr, x->mdlVELCG, "mdlVELCG",
                     [S, handle](TesCodeGenMethod f) { f(S, handle); });
      return;
    }
    case 140:
      callIfBuildHas(S, m.mdlDisable != nullptr, x->mdlDisable, "mdlDisable", voidCall);
      return;
    case 142:
      callRegistered(S, x->mdlInitializePropagationPass, "mdlInitializePropagationPass",
                     [S, port](TesPropagationPassMethod f) { f(S, port); });
      return;
    case 144:
      setFixedDiagnostic(S, kDiagUnexpectedGetState);
      return;
    case 145:
      setFixedDiagnostic(S, kDiagUnexpectedSetState);
      return;
    case 148:
      callIfBuildHas(S, m.mdlJacobianIrJc != nullptr,
                     x->jacobian ? x->jacobian->mdlJacobianIrJc : nullptr, "mdlJacobianIrJc",
                     voidCall);
      return;
    case 149:
      callRegistered(S, x->symbolicDims ? x->symbolicDims->input : nullptr,
                     "mdlSetInputPortSymbolicDimensions", portIntCall);
      return;
    case 150:
      callRegistered(S, x->symbolicDims ? x->symbolicDims->output : nullptr,
                     "mdlSetOutputPortSymbolicDimensions", portIntCall);
      return;
    case 153:
      return;
    default:
      setFixedDiagnostic(S, kDiagInvalidFlag);
      return;
  }
}

}  // namespace entry
