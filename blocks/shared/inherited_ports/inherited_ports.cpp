#include <inherited_ports/inherited_ports.h>
#include <tescommon/registration.h>

namespace inherited_ports {

bool registerNonTunableParams(TesStruct *S, int count) {
  if (!DSPTesCommon::registerYFunctionParams(S, count)) return false;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  for (int i = 0; i < count; ++i) tqSetYFcnParamNotTunable(S, i);
  return true;
}

bool setInputPort(TesStruct *S, int port, const InputPortSettings &in) {
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (!tqSetInputPortDimensionInfo(S, port, &dynamic)) return false;
  tqSetInputPortFrameData(S, port, in.frameData);
  if (in.dataType) tqSetInputPortDataType(S, port, *in.dataType);
  tqSetInputPortComplexSignal(S, port, in.complexity);
  if (in.directFeedThrough) tqSetInputPortDirectFeedThrough(S, port, *in.directFeedThrough);
  if (in.optimOpts) tqSetInputPortOptimOpts(S, port, *in.optimOpts);
  if (in.overWritable) tqSetInputPortOverWritable(S, port, *in.overWritable);
  tqSetInputPortRequiredContiguous(S, port, true);
  if (in.inheritDimensionsMode) tqSetInputPortDimensionsMode(S, port, -1);
  if (in.inheritSampleTime) tqSetInputPortSampleTime(S, port, -1.0);
  return true;
}

bool setOutputPort(TesStruct *S, int port, const OutputPortSettings &out) {
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (!tqSetOutputPortDimensionInfo(S, port, &dynamic)) return false;
  tqSetOutputPortFrameData(S, port, out.frameData);
  if (out.dataType) tqSetOutputPortDataType(S, port, *out.dataType);
  tqSetOutputPortComplexSignal(S, port, out.complexity);
  if (out.optimOpts) tqSetOutputPortOptimOpts(S, port, *out.optimOpts);
  if (out.inheritDimensionsMode) tqSetOutputPortDimensionsMode(S, port, -1);
  if (out.inheritSampleTime) tqSetOutputPortSampleTime(S, port, -1.0);
  return true;
}

bool setOneInputOneOutput(TesStruct *S, const InputPortSettings &in, const OutputPortSettings &out) {
  return tqSetNumInputPorts(S, 1) && setInputPort(S, 0, in) && tqSetNumOutputPorts(S, 1) && setOutputPort(S, 0, out);
}

void takeFixedSizeSignalsOnly(TesStruct *S) {
  for (int p = 0; p < tqGetNumInputPorts(S); ++p) tqSetInputPortDimensionsMode(S, p, 0);
  for (int p = 0; p < tqGetNumOutputPorts(S); ++p) tqSetOutputPortDimensionsMode(S, p, 0);
}

}  // namespace inherited_ports
