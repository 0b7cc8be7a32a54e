// The block's shape (parameters, ports, options) and the propagation of port dimensions,
// complexity and frame status.
#include <DSPTesCommon.h>

#include <vector>

#include "block_methods.h"
#include "vfd_messages.h"
#include "vfd_params.h"

namespace vardelay {

namespace {

using namespace DSPTesCommon;

constexpr uint32_t kOptions = 0x25280022;

bool known(const TesStruct *S, int port) { return tqGetInputPortNumDimensions(S, port) >= 1 && tqGetInputPortWidth(S, port) >= 0; }

struct Dims {
  std::vector<int> d;
  int width = 1;
  DimsInfo info() {
    DimsInfo i = tqGetDefaultDimsInfo();
    i.numDims = static_cast<int>(d.size());
    i.dims = d.data();
    i.width = width;
    return i;
  }
};

Dims dimsOf(const DimsInfo *info) {
  Dims r;
  r.d.assign(info->dims, info->dims + info->numDims);
  r.width = info->width;
  return r;
}

Dims inputDims(const TesStruct *S, int port) {
  Dims r;
  const int n = tqGetInputPortNumDimensions(S, port);
  const int *d = tqGetInputPortDimensions(S, port);
  if (n > 0 && d) r.d.assign(d, d + n);
  r.width = tqGetInputPortWidth(S, port);
  return r;
}

void setOutputIfDynamic(TesStruct *S, Dims o) {
  if (!isOutputDynamicallySized(S, 0)) return;
  DimsInfo i = o.info();
  tqSetOutputPortDimensionInfo(S, 0, &i);
}

// Output of a frame-based interpolating block from the data input D and the delay input Y.
// Returns false when the output cannot be computed yet.
bool frameOutputDims(const Dims &D, const Dims &Y, Dims *out) {
  const int r = D.d[0], c = D.d.size() >= 2 ? D.d[1] : 1, w = D.width;
  *out = D;
  if (c == 1) {
    int t;
    if (Y.d.size() == 2) t = Y.d[1];
    else if (Y.d.size() == 3) t = Y.d[2];
    else return true;
    if (t < 0) return false;
    const bool y3 = Y.d.size() == 3;
    if (t == 1) {
      if (y3) *out = Dims{{r, 1, 1}, w};
    } else {
      *out = y3 ? Dims{{r, 1, t}, t * w} : Dims{{r, t}, t * w};
    }
    return true;
  }
  if (Y.d.size() == 3) {
    const int t = Y.d[2];
    if (t < 0) return false;
    *out = Dims{{r, c, t}, t * w};
  }
  return true;
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  tqAllowSignalsWithMoreThan2D(S);
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);

  DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (!tqSetNumInputPorts(S, 2)) return;
  for (int p = 0; p < 2; ++p) {
    if (!tqSetInputPortDimensionInfo(S, p, &dynamic)) return;
    tqSetInputPortFrameData(S, p, -1);
    tqSetInputPortDataType(S, p, -1);
    tqSetInputPortComplexSignal(S, p, p == 0 ? -1 : 0);
    tqSetInputPortDirectFeedThrough(S, p, p == 0 ? !directFeedthroughDisabled(S) : 1);
    tqSetInputPortOverWritable(S, p, false);
    tqSetInputPortSampleTime(S, p, -1.0);
    tqSetInputPortRequiredContiguous(S, p, true);
    tqSetInputPortOptimOpts(S, p, 2);
  }
  if (!tqSetNumOutputPorts(S, 1)) return;
  if (!tqSetOutputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetOutputPortFrameData(S, 0, -1);
  tqSetOutputPortDataType(S, 0, -1);
  tqSetOutputPortComplexSignal(S, 0, -1);
  tqSetOutputPortOptimOpts(S, 0, 2);
  tqSetOutputPortSampleTime(S, 0, -1.0);

  tqSetNumDWork(S, -1);
  const bool variable = isFrameBased(S) && (kSystemObject || interpolationMode(S) != kWholeSample);
  const int dimsMode = variable ? -1 : 0;
  tqSetInputPortDimensionsMode(S, 0, dimsMode);
  tqSetInputPortDimensionsMode(S, 1, dimsMode);
  tqSetOutputPortDimensionsMode(S, 0, dimsMode);
  if (variable) tqRegMdlSetInputPortDimensionsModeFcn(S, setInputPortDimensionsMode);
  tqSetVELCG(S, true);
  tqSetUserData(S, nullptr);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, kOptions);
}

void setInputPortDimensionsMode(TesStruct *S, int port, int mode) {
  tqSetInputPortDimensionsMode(S, port, mode);
  if (port == 0) tqSetOutputPortDimensionsMode(S, 0, mode);
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity) {
  tqSetInputPortComplexSignal(S, port, complexity);
  if (port == 0) tqSetOutputPortComplexSignal(S, 0, complexity);
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity) {
  tqSetOutputPortComplexSignal(S, port, complexity);
  tqSetInputPortComplexSignal(S, 0, complexity);
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  const int f = frame < 0 ? -1 : (frame & 1);
  tqSetInputPortFrameData(S, port, f);
  if (port == 0) tqSetOutputPortFrameData(S, 0, f);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  const bool frame = isFrameBased(S);
  if ((port == 0 && interpolationMode(S) == kWholeSample) || !frame) {
    if (port == 0) setOutputIfDynamic(S, dimsOf(info));
    return;
  }
  Dims D, Y;
  if (port == 0) {
    if (kSystemObject) return;
    D = dimsOf(info);
    if (D.d.size() > 2) return raiseSharedError(S, "nDFrameNotSupported");
    if (!known(S, 1)) return;
    Y = inputDims(S, 1);
  } else {
    if (!known(S, 0)) return;
    D = inputDims(S, 0);
    Y = dimsOf(info);
  }
  Dims out;
  if (frameOutputDims(D, Y, &out)) setOutputIfDynamic(S, out);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  const Dims O = dimsOf(info);
  if (interpolationMode(S) == kWholeSample || !isFrameBased(S)) {
    if (port == 0 && isInputDynamicallySized(S, 0)) {
      DimsInfo i = Dims(O).info();
      tqSetInputPortDimensionInfo(S, 0, &i);
    }
    return;
  }
  const bool dKnown = known(S, 0), yKnown = known(S, 1);
  const Dims D = inputDims(S, 0), Y = inputDims(S, 1);
  auto giveInput = [&](int p, Dims d) {
    DimsInfo i = d.info();
    return tqSetInputPortDimensionInfo(S, p, &i);
  };
  if (O.d.size() == 1) {
    if (!dKnown && !giveInput(0, O)) return;
    if (!yKnown) giveInput(1, O);
    return;
  }
  const int o0 = O.d[0], o1 = O.d[1];
  if (O.d.size() == 3) {
    if (!dKnown) {
      if (!giveInput(0, Dims{{o0, o1}, o0 * o1})) return;
    } else if (D.d[0] != o0 || (D.d.size() >= 2 ? D.d[1] : 1) != o1) {
      return raiseError(S, "DelayFrameChannelWrongDims");
    }
    if (!yKnown) return void(giveInput(1, O));
    if (Y.d.size() != 3) return raiseError(S, "DelayDimsBackPropMismatch");
    if (Y.d[2] != O.d[2]) return raiseError(S, "NumDelaysMismatch");
    if (!((Y.d[0] == 1 || Y.d[0] == o0) && (Y.d[1] == 1 || Y.d[1] == o1)))
      raiseError(S, "multiTapDelayInputNChanWrongDims");
    return;
  }
  if (!yKnown) {
    if (!giveInput(1, O)) return;
  } else if (Y.d.size() > 2) {
    return raiseError(S, "NumDelayDimsTooLarge");
  } else if (Y.d.size() == 2) {
    if (!((Y.d[0] == 1 || Y.d[0] == o0) && (Y.d[1] == 1 || Y.d[1] == o1)))
      return raiseError(S, "OutputDelayPortDimsMismatch");
  } else {
    const int y = Y.width;
    if (!(y == 1 || y == (o0 > 1 ? o0 : o1))) return raiseError(S, "OutputDelayPortDimsMismatch");
  }
  if (!dKnown) return void(giveInput(0, O));
  if (D.d[0] != o0 || !(D.d.size() < 2 || D.d[1] == 1 || D.d[1] == o1)) raiseError(S, "DelayFrameChannelWrongDims");
}

}  // namespace vardelay
