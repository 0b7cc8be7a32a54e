// The G.711 codec block (block build only): linear samples to A-law or mu-law codes and back,
// and the code conversions between the laws, element by element. Encoding computes the code;
// decoding and code conversion look it up in the run-time parameter "Table", which the block
// computes once per compilation.
#include "g711_block.h"

#include <DSPTesCommon.h>
#include <codec/codec_messages.h>
#include <common/lpc_params.h>
#include <common/terminate_free_user_data.h>
#include <entry/block_definition.h>
#include <entry/stock_methods.h>
#include <quantizers/variable_size.h>

#include <cstdlib>

#include "g711_kernels.h"

namespace codec::g711 {

namespace {

using namespace DSPTesCommon;

constexpr int kInt16 = 4, kUInt8 = 3;

int conversion(const TesStruct *S) { return lpc::paramInt(S, 0); }
bool hasTable(int c) { return c >= kALawToLinear && c <= kMuLawToALaw; }

size_t count(const G711RunTimeRecord *r) { return r->elementCount > 0 ? static_cast<size_t>(r->elementCount) : 0; }
bool runEncodeALaw(const G711RunTimeRecord *r) {
  return encodeALaw(static_cast<const int16_t *>(r->input), static_cast<uint8_t *>(r->output), count(r));
}
bool runEncodeMuLaw(const G711RunTimeRecord *r) {
  return encodeMuLaw(static_cast<const int16_t *>(r->input), static_cast<uint8_t *>(r->output), count(r));
}
bool runDecodeByTable(const G711RunTimeRecord *r) {
  decodeByTable(static_cast<const uint8_t *>(r->input), static_cast<int16_t *>(r->output),
                static_cast<const int16_t *>(r->table), count(r));
  return false;
}
bool runALawToMuLaw(const G711RunTimeRecord *r) {
  convertALawToMuLaw(static_cast<const uint8_t *>(r->input), static_cast<uint8_t *>(r->output),
                     static_cast<const uint8_t *>(r->table), count(r));
  return false;
}
bool runMuLawToALaw(const G711RunTimeRecord *r) {
  convertMuLawToALaw(static_cast<const uint8_t *>(r->input), static_cast<uint8_t *>(r->output),
                     static_cast<const uint8_t *>(r->table), count(r));
  return false;
}

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, 2)) return;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  tqSetYFcnParamNotTunable(S, 0);
  tqSetYFcnParamNotTunable(S, 1);
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (!tqSetNumInputPorts(S, 1) || !tqSetInputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetInputPortFrameData(S, 0, -1);
  tqSetInputPortComplexSignal(S, 0, 0);
  tqSetInputPortDirectFeedThrough(S, 0, 1);
  tqSetInputPortRequiredContiguous(S, 0, true);
  tqSetInputPortOptimOpts(S, 0, 1);
  tqSetInputPortOverWritable(S, 0, false);
  if (!tqSetNumOutputPorts(S, 1) || !tqSetOutputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetOutputPortFrameData(S, 0, -1);
  tqSetOutputPortComplexSignal(S, 0, 0);
  tqSetOutputPortOptimOpts(S, 0, 1);
  const int c = conversion(S);
  if (c >= kLinearToALaw && c <= kMuLawToALaw) {
    tqSetInputPortDataType(S, 0, c <= kLinearToMuLaw ? kInt16 : kUInt8);
    tqSetOutputPortDataType(S, 0, c == kALawToLinear || c == kMuLawToLinear ? kInt16 : kUInt8);
  }
  tqSetVELCG(S, true);
  tqSetNumSampleTimes(S, 1);
  tqSetOptions(S, 0x22280002);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, 0, 1, 6)) return;
  dspIsPopupParamValid(S, 1, 1, 3);
}

// The table of the conversion in a buffer of the block's own. The host keeps a copy of every
// run-time parameter's data, so the buffer is freed on every road out of the method.
void mdlSetWorkWidths(TesStruct *S) {
  const int c = conversion(S);
  if (hasTable(c)) {
    const bool decode = c == kALawToLinear || c == kMuLawToLinear;
    const int n = decode ? 256 : 128;
    void *table = std::calloc(static_cast<size_t>(n), decode ? sizeof(int16_t) : sizeof(uint8_t));
    if (!table) return raiseSharedError(S, "memoryAllocationFailed");
    switch (c) {
      case kALawToLinear: fillALawDecodeTable(*static_cast<int16_t(*)[256]>(table)); break;
      case kMuLawToLinear: fillMuLawDecodeTable(*static_cast<int16_t(*)[256]>(table)); break;
      case kALawToMuLaw: fillALawToMuLawTable(*static_cast<uint8_t(*)[128]>(table)); break;
      default: fillMuLawToALawTable(*static_cast<uint8_t(*)[128]>(table)); break;
    }
    const int dims[1] = {n};
    const int type = decode ? kInt16 : kUInt8;
    const bool registered = tqSetNumRunTimeParams(S, 1) &&
                            tqCreateRunTimeParamFromData(S, table, 1, dims, type, 0, 1, 0, nullptr, 0, "Table", type, 0);
    std::free(table);
    if (!registered) {
      if (!hasError(S)) raiseSharedError(S, "rtpAllocFailed");
      return;
    }
  }
  quantizers::carrySignalSizeToOutputs(S);
  if (!tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
}

void mdlStart(TesStruct *S) {
  auto *r = static_cast<G711RunTimeRecord *>(tsCalloc(S, 1, sizeof(G711RunTimeRecord)));
  tqSetUserData(S, r);
  if (!r) return raiseSharedError(S, "memoryAllocationFailed");
  if (hasError(S)) return;
  const int c = conversion(S);
  r->elementCount = quantizers::largestInputWidth(S);
  r->variableSize = quantizers::isVariableSizeInput(S);
  r->output = tqGetOutputPortSignal(S, 0);
  r->input = tqGetInputPortSignal(S, 0);
  if (tqGetNumRunTimeParams(S) >= 1) r->table = GetRTPDataPtr(S, 0);
  // Every kernel writes one output element per input element; the lookups need their table.
  if (quantizers::largestOutputWidth(S, 0) != r->elementCount || (hasTable(c) && !r->table))
    return raiseSharedError(S, "memoryAllocationFailed");
  switch (c) {
    case kLinearToALaw: r->kernel = runEncodeALaw; break;
    case kLinearToMuLaw: r->kernel = runEncodeMuLaw; break;
    case kALawToLinear:
    case kMuLawToLinear: r->kernel = runDecodeByTable; break;
    case kALawToMuLaw: r->kernel = runALawToMuLaw; break;
    case kMuLawToALaw: r->kernel = runMuLawToALaw; break;
    default: break;
  }
}

void mdlOutputs(TesStruct *S, int) {
  auto *r = static_cast<G711RunTimeRecord *>(tqGetUserData(S));
  if (!r || !r->kernel) return;
  if (r->variableSize) r->elementCount = quantizers::currentInputWidth(S);
  if (!r->kernel(r)) return;
  const int wordLength = conversion(S) == kLinearToALaw ? 13 : 14;
  switch (lpc::paramInt(S, 1)) {
    case 2: return raiseWarningWithInt(S, "sigOverflowDetectW", wordLength);
    case 3: return raiseErrorWithInt(S, "sigOverflowDetect", wordLength);
    default: return;
  }
}

}  // namespace

}  // namespace codec::g711

const entry::BlockDefinition &entry::thisBlock() {
  using namespace codec::g711;
  static const BlockDefinition block{
      "blk_g711codec",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = codec::mirrorInputDims,
       .mdlSetOutputPortDimensionInfo = codec::mirrorOutputDims,
       .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlOutputs = mdlOutputs,
       .mdlTerminate = lpc::terminateFreeUserData,
       .mdlVELCG = codec::g711::mdlVELCG}};
  return block;
}
