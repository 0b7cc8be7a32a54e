#include "control_port.h"

#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>

#include <cmath>
#include <limits>

namespace controlport {

namespace {

constexpr double kInherited = -1.0;
constexpr double kTolerance = 2.842170943040401e-14;  // 2^-45

bool isConstant(double period) { return period == std::numeric_limits<double>::infinity(); }

void raise(TesStruct *S, const char *key) {
  resource_core::BaseMsgID id;
  msgids::buildMsgID(id, msgids::kCatalogSharedBlock, key, std::string_view(tqGetPath(S)));
  DSPTesCommon::dspError(S, id);
}

void assignInheritedOutputs(TesStruct *S, double period, double offset) {
  for (int p = 0; p < tqGetNumOutputPorts(S); ++p) {
    if (tqGetOutputPortSampleTime(S, p) != kInherited) continue;
    tqSetOutputPortSampleTime(S, p, period);
    tqSetOutputPortOffsetTime(S, p, offset);
  }
}

void setPortSampleTime(TesStruct *S, bool isOutput, int port, double period, double offset) {
  if (period == kInherited && offset == kInherited) {
    for (int p = 0; p < tqGetNumInputPorts(S); ++p)
      if (tqGetInputPortSampleTime(S, p) == kInherited) {
        tqSetInputPortSampleTime(S, p, kInherited);
        tqSetInputPortOffsetTime(S, p, kInherited);
      }
    assignInheritedOutputs(S, kInherited, kInherited);
    return;
  }
  if (isOutput) {
    tqSetOutputPortSampleTime(S, port, period);
    tqSetOutputPortOffsetTime(S, port, offset);
  } else {
    tqSetInputPortSampleTime(S, port, period);
    tqSetInputPortOffsetTime(S, port, offset);
  }
  if (tqGetNumInputPorts(S) <= 1) return assignInheritedOutputs(S, period, offset);
  if (!isOutput && port == 0 && !isConstant(period)) assignInheritedOutputs(S, period, offset);
  if (allInputSampleTimesKnown(S)) {
    const int i = getFirstNonConstantInputPort(S);
    assignInheritedOutputs(S, tqGetInputPortSampleTime(S, i), tqGetInputPortOffsetTime(S, i));
  }
  if (isOutput) {
    const double input0 = tqGetInputPortSampleTime(S, 0);
    assignInheritedOutputs(S, period, offset);
    if (input0 == kInherited) {
      tqSetInputPortSampleTime(S, 0, period);
      tqSetInputPortOffsetTime(S, 0, offset);
    }
  }
}

// The inputs behave alike when the non-constant ones are all continuous (period 0) or all
// discrete. The host helper of that name compares the sample times themselves, which would refuse
// every slower control input.
bool inputsBehaveAlike(const TesStruct *S) {
  int continuous = 0, discrete = 0;
  for (int p = 0; p < tqGetNumInputPorts(S); ++p) {
    const double t = tqGetInputPortSampleTime(S, p);
    if (isConstant(t)) continue;
    (t == 0.0 ? continuous : discrete) += 1;
  }
  return continuous == 0 || discrete == 0;
}

}  // namespace

int getFirstNonConstantInputPort(const TesStruct *S) {
  for (int p = 0; p < tqGetNumInputPorts(S); ++p)
    if (!isConstant(tqGetInputPortSampleTime(S, p))) return p;
  return 0;
}

bool allInputSampleTimesKnown(const TesStruct *S) {
  for (int p = 0; p < tqGetNumInputPorts(S); ++p)
    if (tqGetInputPortSampleTime(S, p) == kInherited) return false;
  return true;
}

void mdlSetInputPortSampleTime(TesStruct *S, int port, double period, double offset) {
  setPortSampleTime(S, false, port, period, offset);
}

void mdlSetOutputPortSampleTime(TesStruct *S, int port, double period, double offset) {
  setPortSampleTime(S, true, port, period, offset);
}

bool isWholeMultiple(double P, double T) {
  const double q = P / T;
  const double k = std::floor(q + 0.5);
  return !(k < 1.0 || std::fabs(k - q) > kTolerance);
}

void checkControlPortSampleTimes(TesStruct *S) {
  const int inputs = tqGetNumInputPorts(S);
  if (inputs < 1) return;
  const int r = getFirstNonConstantInputPort(S);
  const double T = tqGetInputPortSampleTime(S, r), o = tqGetInputPortOffsetTime(S, r);
  for (int p = 0; p < tqGetNumOutputPorts(S); ++p)
    if (tqGetOutputPortSampleTime(S, p) != T || tqGetOutputPortOffsetTime(S, p) != o)
      return raise(S, r != 0 ? "nonConstSampTimesDiffer" : "sampleTimesDiffer");
  if (!inputsBehaveAlike(S)) return raise(S, "sampTimesNotAllDiscOrCont");
  if (!DSPTesCommon::areAllInputPortsDiscreteSampleTime(S) || inputs == 1) return;
  for (int j = 1; j < inputs; ++j) {
    const double P = tqGetInputPortSampleTime(S, j);
    if (isConstant(P)) continue;
    if (!isWholeMultiple(P, T)) return raise(S, "ctrlSampTimesWrong");
  }
}

void setInputAndOutputDims(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (port == 0) tqSetOutputPortDimensionInfo(S, 0, info);
}

void setOutputAndInputDims(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  tqSetInputPortDimensionInfo(S, 0, info);
}

resource_core::BaseMsgID &mapBlkDelay(resource_core::BaseMsgID &id) {
  return msgids::buildMsgID(id, msgids::kCatalogBlockFragment, "mapBlkDelay");
}

}  // namespace controlport
