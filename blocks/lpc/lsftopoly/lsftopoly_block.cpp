// The LSF/LSP to polynomial block (blk_lsftopoly): P line spectral pairs or frequencies per
// channel in, the prediction polynomial of P + 1 coefficients out, double or single.
#include <DSPTesCommon.h>
#include <entry/block_definition.h>
#include <entry/cache_bases.h>
#include <entry/stock_methods.h>
#include <inherited_ports/inherited_ports.h>

#include "common/lpc_messages.h"
#include "common/lpc_params.h"
#include "common/lpc_ports.h"
#include "kernels/lsp_to_poly_kernels.h"
#include "lsftopoly_codegen.h"

namespace lpc::lsftopoly {

namespace {

using namespace DSPTesCommon;

constexpr int kInputKind = 0;  // 1 pairs, 2 frequencies in cycles per sample, 3 in radians

template <class T>
class Lsp2PolyYFcnCache final : public DSPYFcnCache {
 public:
  Lsp2PolyYFcnCache(const T *in, T *out, T *g1, T *g2, int32_t channels, int32_t order, int kind)
      : in_(in), out_(out), g1_(g1), g2_(g2), channels_(channels), order_(order), kind_(kind) {}
  void run() override { kernels::lspToPolyChannels(in_, out_, g1_, g2_, order_, channels_, kind_); }

 private:
  const T *in_;
  T *out_, *g1_, *g2_;
  int32_t channels_, order_;
  int kind_;
};

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, 1)) return;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  tqSetYFcnParamNotTunable(S, kInputKind);
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (!tqSetNumInputPorts(S, 1) || !tqSetInputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetInputPortComplexSignal(S, 0, 0);
  tqSetInputPortDataType(S, 0, -1);
  tqSetInputPortFrameData(S, 0, -1);
  tqSetInputPortDirectFeedThrough(S, 0, 1);
  tqSetInputPortRequiredContiguous(S, 0, true);
  tqSetInputPortOverWritable(S, 0, false);
  if (!tqSetNumOutputPorts(S, 1) || !tqSetOutputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetOutputPortComplexSignal(S, 0, 0);
  tqSetOutputPortDataType(S, 0, -1);
  tqSetOutputPortFrameData(S, 0, -1);
  // The order is the compiled length of the frequencies.
  inherited_ports::takeFixedSizeSignalsOnly(S);
  tqSetNumDWork(S, -1);
  tqSetVELCG(S, true);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, 0x23280002);
}

void mdlCheckParameters(TesStruct *S) { dspIsPopupParamValid(S, kInputKind, 1, 3); }

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (!DimensionsKnown(info->dims, info->numDims) || !isOutputDynamicallySized(S, 0)) return;
  setOutputDims(S, 0, info->numDims, dimsRows(info) + 1, dimsCols(info));
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (!isInputDynamicallySized(S, 0)) return;
  if (dimsRows(info) == 1 || dimsCols(info) == 0) return raiseError(S, "inputNoDimension");
  setInputDims(S, 0, info->numDims, dimsRows(info) - 1, dimsCols(info));
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  tqSetInputPortFrameData(S, port, frame);
  tqSetOutputPortFrameData(S, 0, frame);
}

void mdlSetPortDataType(TesStruct *S, int, int dataTypeId) {
  assignAllIoPortDataTypes(S, dataTypeId);
  if (hasError(S)) return;
  if (!isInputFloat(S, 0)) return raiseError(S, "inTypeNotFloat");
  if (!isOutputFloat(S, 0)) raiseError(S, "outTypeNotFloat");
}

int orderOf(TesStruct *S) {
  int rows = 0, cols = 0;
  getInportSamplesAndChannels(S, 0, &rows, &cols);
  return rows;
}

void mdlSetWorkWidths(TesStruct *S) {
  if (!tqSetNumDWork(S, 2)) return;
  const int order = orderOf(S);
  const int type = isInputSingle(S, 0) ? 1 : 0;
  const char *names[] = {"G1", "G2"};
  for (int i = 0; i < 2; ++i) {
    tqSetDWorkName(S, i, names[i]);
    tqSetDWorkWidth(S, i, (order + order % 2) / 2 + 1);
    tqSetDWorkDataType(S, i, type);
    tqSetDWorkComplexSignal(S, i, 0);
    tqSetDWorkUsageType(S, i, 2);
  }
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

template <class T>
DSPYFcnCache *makeCache(TesStruct *S, int order, int channels) {
  return new Lsp2PolyYFcnCache<T>(static_cast<const T *>(tqGetInputPortSignal(S, 0)),
                                  static_cast<T *>(tqGetOutputPortSignal(S, 0)), static_cast<T *>(tqGetDWork(S, 0)),
                                  static_cast<T *>(tqGetDWork(S, 1)), channels, order, paramInt(S, kInputKind));
}

void mdlStart(TesStruct *S) {
  tqSetUserData(S, nullptr);
  int order = 0, channels = 0;
  getInportSamplesAndChannels(S, 0, &order, &channels);
  if (!outputWidthIs(S, 0, static_cast<long long>(order + 1) * channels)) return raiseError(S, "inputNoDimension");
  tqSetUserData(S, isInputSingle(S, 0) ? makeCache<float>(S, order, channels) : makeCache<double>(S, order, channels));
}

}  // namespace

}  // namespace lpc::lsftopoly

const entry::BlockDefinition &entry::thisBlock() {
  using namespace lpc::lsftopoly;
  static const BlockDefinition block{
      "blk_lsftopoly",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetPortDataType,
       .mdlSetOutputPortDataType = mdlSetPortDataType,
       .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlSetInputPortFrameData = mdlSetInputPortFrameData,
       .mdlVELCG = mdlVELCG}};
  return block;
}
