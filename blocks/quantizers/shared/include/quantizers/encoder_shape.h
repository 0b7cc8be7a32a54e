// What the scalar and vector quantizer encoders' shapes share: the end of the sizes method and the
// port rules. Inputs and the value outputs (1 to lastValuePort: the quantized values and the
// error or distortion) carry one data type; output 0 carries the index; the frame status of
// input 0 is every output's. Header-only, so that each build compiles it with its own definitions
// (quantizers/quant_messages.h).
#pragma once

#include <DSPTesCommon.h>
#include <quantizers/quant_messages.h>
#include <tes.h>

namespace quantizers {

// The end of an encoder's sizes method: no work vectors, generated code, one sample time.
inline void finishEncoderSizes(TesStruct *S) {
  if (!tqSetNumDWork(S, 0)) return;
  tqSetVELCG(S, true);
  tqSetNumSampleTimes(S, 1);
  tqSetModelReferenceNormalModeSupport(S, 2);
  DSPTesCommon::dspEnableVEL33PlusCodeGen(S);
  tqSetOptions(S, 0x27280002);
}

// Gives `type` to every input port without one; false, at the first input of another type.
inline bool spreadTypeToInputs(TesStruct *S, int type) {
  for (int in = 0; in < tqGetNumInputPorts(S); ++in) {
    const int have = tqGetInputPortDataType(S, in);
    if (have == -1)
      tqSetInputPortDataType(S, in, type);
    else if (have != type)
      return false;
  }
  return true;
}

// Gives `type` to every value output (1 to lastValuePort) without one; false, at the first value
// output of another type.
inline bool spreadTypeToValueOutputs(TesStruct *S, int lastValuePort, int type) {
  for (int out = 1; out <= lastValuePort; ++out) {
    const int have = tqGetOutputPortDataType(S, out);
    if (have == -1)
      tqSetOutputPortDataType(S, out, type);
    else if (have != type)
      return false;
  }
  return true;
}

// The default types: the first type an input or a value output has, else the context's; the
// index output an int32.
inline void setEncoderDefaultPortDataTypes(TesStruct *S, int lastValuePort) {
  int type = -1;
  for (int in = 0; in < tqGetNumInputPorts(S) && type < 0; ++in) type = tqGetInputPortDataType(S, in);
  for (int out = 1; out <= lastValuePort && type < 0; ++out) type = tqGetOutputPortDataType(S, out);
  if (type < 0) type = kSystemObject ? 0 : tsGetDefaultDataTypeFromBlockContext(S);
  for (int in = 0; in < tqGetNumInputPorts(S); ++in)
    if (tqGetInputPortDataType(S, in) == -1) tqSetInputPortDataType(S, in, type);
  if (tqGetOutputPortDataType(S, 0) == -1) tqSetOutputPortDataType(S, 0, 6);
  for (int out = 1; out <= lastValuePort; ++out)
    if (tqGetOutputPortDataType(S, out) == -1) tqSetOutputPortDataType(S, out, type);
}

// Every input keeps its own frame status; input 0's is every output's.
inline void setEncoderInputFrameData(TesStruct *S, int port, int frame) {
  const int stored = frame == -1 ? -1 : (frame & 1);
  tqSetInputPortFrameData(S, port, stored);
  if (port != 0) return;
  for (int out = 0; out < tqGetNumOutputPorts(S); ++out) tqSetOutputPortFrameData(S, out, stored);
}

}  // namespace quantizers
