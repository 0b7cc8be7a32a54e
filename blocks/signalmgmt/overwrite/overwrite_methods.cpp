// The overwrite values block's sizes, propagation and work widths.
#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>
#include <qy.h>
#include <signalmgmt/messages.h>
#include <signalmgmt/params.h>

#include "overwrite_params.h"

namespace overwrite {

namespace {

using namespace DSPTesCommon;
using signalmgmt::raiseError;
using signalmgmt::raiseSharedError;

constexpr uint32_t kOptions = 0x23080002;

bool dialogValuesComplex(const TesStruct *S) {
  const qyArray *a = tqGetYFcnParam(S, param::kValues);
  return a && qyIsComplex(a);
}

// Every port still untyped takes the type; one typed otherwise refuses it.
void homogeneousType(TesStruct *S, int id) {
  for (int p = 0; p < tqGetNumInputPorts(S); ++p) {
    const int t = tqGetInputPortDataType(S, p);
    if (t == -1) tqSetInputPortDataType(S, p, id);
    else if (t != id) return raiseError(S, "portDataTypeNotHomogeneous");
  }
  const int t = tqGetOutputPortDataType(S, 0);
  if (t == -1) tqSetOutputPortDataType(S, 0, id);
  else if (t != id) raiseError(S, "portDataTypeNotHomogeneous");
}

}  // namespace

bool fromPort(const TesStruct *S) { return signalmgmt::paramInt(S, param::kSource) == kPortSource; }
int targetOf(const TesStruct *S) { return signalmgmt::paramInt(S, param::kTarget); }

void mdlInitializeSizes(TesStruct *S) {
  if (!inherited_ports::registerNonTunableParams(S, param::kCount)) return;
  const int inputs = fromPort(S) ? 2 : 1;
  if (!tqSetNumInputPorts(S, inputs)) return;
  // The region to overwrite is resolved once on the compiled dimensions: variable-size inputs
  // are refused before the run.
  for (int p = 0; p < inputs; ++p) {
    if (!inherited_ports::setInputPort(S, p, {.overWritable = p == 0})) return;
    tqSetInputPortDimensionsMode(S, p, 0);
  }
  if (!tqSetNumOutputPorts(S, 1) || !inherited_ports::setOutputPort(S, 0, {.optimOpts = 2})) return;
  if (!tqSetNumDWork(S, -1)) return;
  tqSetVELCG(S, true);
  tqSetUserData(S, nullptr);
  dspEnableVEL33PlusCodeGen(S);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, kOptions);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (info->numDims > 2) return raiseSharedError(S, "inputNot1D2D");
  if (port == 0) tqSetOutputPortDimensionInfo(S, 0, info);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  tqSetInputPortDimensionInfo(S, 0, info);
}

void mdlSetInputPortDataType(TesStruct *S, int, int id) { homogeneousType(S, id); }
void mdlSetOutputPortDataType(TesStruct *S, int, int id) { homogeneousType(S, id); }
void mdlSetDefaultPortDataTypes(TesStruct *S) { homogeneousType(S, 0); }

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetInputPortComplexSignal(S, port, c);
  if (port == 0) {
    const int out = tqGetOutputPortComplexSignal(S, 0);
    if (out == -1) tqSetOutputPortComplexSignal(S, 0, c);
    else if (out != c) return raiseError(S, "inOutComplxMismatch");
    if (!fromPort(S) && c == 0 && dialogValuesComplex(S)) raiseError(S, "realInputCmplxOverwritingVal");
    return;
  }
  if (c == 1 && tqGetInputPortComplexSignal(S, 0) == 0) raiseError(S, "realInputCmplxOverwritingVal");
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetOutputPortComplexSignal(S, port, c);
  const int in = tqGetInputPortComplexSignal(S, 0);
  if (in == -1) tqSetInputPortComplexSignal(S, 0, c);
  else if (in != c) return raiseError(S, "inOutComplxMismatch");
  if (tqGetNumInputPorts(S) == 2 && c == 0) {
    const int values = tqGetInputPortComplexSignal(S, 1);
    if (values == -1) tqSetInputPortComplexSignal(S, 1, 0);
    else if (values == 1) raiseError(S, "owValuesCmplxForRealInput");
  }
}

void mdlSetWorkWidths(TesStruct *S) {
  if (tqGetInputPortDataType(S, 0) != tqGetOutputPortDataType(S, 0)) return raiseSharedError(S, "inOutTypesDiffer");
  if (!tqSetNumDWork(S, 0)) return;
  if (!fromPort(S)) {
    if (!tqSetNumRunTimeParams(S, 1)) return raiseSharedError(S, "rtpAllocFailed");
    tqRegDlgParamAsRunTimeParamFull(S, param::kValues, 0, "OverWritingVal", tqGetInputPortDataType(S, 0),
                                    tqGetOutputPortComplexSignal(S, 0) == 1 ? 1 : 0);
  } else if (tqGetInputPortDataType(S, 1) != tqGetInputPortDataType(S, 0)) {
    return raiseError(S, "inAndOverwriteDataTypeDiff");
  }
  tqSupportsMultipleExecInstances(S, true);
}

}  // namespace overwrite
