#include "velcg_upfirdn.h"

#include <DSPTesCommon.h>
#include <entry/fixpt_settings.h>

#include "accelerated_path.h"
#include "block_methods.h"
#include "firsrc_params.h"
#include "type_rules.h"
#include "work_vectors.h"

namespace firsrc::codegen {

VELCGUpFirDn::VELCGUpFirDn(TesStruct *S_, void *block, int accumTypeId, int prodTypeId, int rounding, int overflow)
    : multirate::FirGeneratorBase(S_, block, accumTypeId, prodTypeId, rounding, overflow), S(S_) {
  L = getInterpolationFactor(S);
  M = getDecimationFactor(S);
  Lp = getPhaseLength(S);
  C = numChannels(S);
  F = inputRows(S);
  // The run time's choice of the two-segment sums (large work), made on the compiled sizes.
  largeWork = floating && Lp != 1 && static_cast<unsigned long long>(F) * static_cast<unsigned long long>(C) * Lp > 5000;
  variableLength = isInputVariableSize(S) || isArbitraryFrameLength(S);
  // Code for simulation through generated code logs no ranges: no location-logging context.
  useHalideCodegen = useHalideKernelsInGeneratedCode(S) && getLocLogCtx() == nullptr;
}

void VELCGUpFirDn::config() {
  hasFirFunctions();
}

void VELCGUpFirDn::generateOutputFcn() {
  setDefaultAccumType(accumType);
  setDefaultProdType(prodType);
  if (C == 0 || Lp < 1) return;
  const Type t = sint32T();
  const NumRef x = toStaticSingletonMatrix(getInputNumRef(0), 1), y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
  const NumRef h = toStaticSingletonMatrix(getParamNumRef(rtp::kFilter), 1), ring = work(work::kInBuf);
  const IdxRef sel = table(rtp::kPolyphaseSelector), start = table(rtp::kStartIdx), stop = table(rtp::kStopIdx);
  const IdxRef J = indexWork(work::kInBufIdx), A = indexWork(work::kModuloIdx);
  const IdxRef frameLen = localIdxVar(t, "frameLen"), outCount = localIdxVar(t, "outCount");
  const IdxRef j0 = localIdxVar(t, "inBufIdx0", J[int64_t(0)], FIRSRC_SRC);
  const IdxRef a0 = localIdxVar(t, "moduloIdx0", A[int64_t(0)], FIRSRC_SRC);
  const IdxRef j = idx("inBufIdx"), a = idx("moduloIdx"), c = idx("c"), n = idx("n"), k = idx("k"), tap = idx("t");
  const IdxRef outIdx = idx("outIdx"), coefBase = idx("coefBase"), chanBase = idx("chanBase");
  const NumRef acc = localNumVar(accumType, "acc");
  const NumRef second = localNumVar(accumType, "secondSum");
  if (isInputVariableSize(S))
    append(frameLen = getInputDimSizeIdxRef(0, 0), FIRSRC_SRC);
  else
    append(frameLen = int64_t(F), FIRSRC_SRC);
  if (variableLength) {
    // The output count from the tables at the current cycle position.
    const IdxRef p = idx("pos");
    append("Calculate output length for the current process", FIRSRC_SRC);
    append(outCount = int64_t(0), FIRSRC_SRC);
    append(p = IdxVal(a0), FIRSRC_SRC);
    beginCFor(n = int64_t(0), n < frameLen, ++n, FIRSRC_SRC);
    append(outCount += stop[p] - start[p], FIRSRC_SRC);
    append(++p, FIRSRC_SRC);
    beginIf(p == int64_t(M), FIRSRC_SRC);
    append(p = int64_t(0), FIRSRC_SRC);
    endIf(FIRSRC_SRC);
    endCFor(FIRSRC_SRC);
    append(getOutputDimSizeIdxRef(0, 0) = outCount, FIRSRC_SRC);
    if (tqGetInputPortNumDimensions(S, 0) >= 2)
      append(getOutputDimSizeIdxRef(0, 1) = getInputDimSizeIdxRef(0, 1), FIRSRC_SRC);
    if (useHalideCodegen) append(A[int64_t(0)] = p, FIRSRC_SRC);
  } else {
    append(outCount = (frameLen * int64_t(L) + int64_t(M - 1)) / int64_t(M), FIRSRC_SRC);
  }
  if (useHalideCodegen) return emitHalideRateConverterCall(x, y, frameLen, outCount);
  const int64_t P = Lp;
  beginCFor(c = int64_t(0), c < int64_t(C), ++c, FIRSRC_SRC);
  append(j = IdxVal(j0), FIRSRC_SRC);
  append(a = IdxVal(a0), FIRSRC_SRC);
  append(outIdx = c * outCount, FIRSRC_SRC);
  append(chanBase = c * P, FIRSRC_SRC);
  beginCFor(n = int64_t(0), n < frameLen, ++n, FIRSRC_SRC);
  append(ring[chanBase + j] = x[c * frameLen + n], FIRSRC_SRC);
  beginCFor(k = start[a], k < stop[a], ++k, FIRSRC_SRC);
  append(coefBase = sel[k] * P, FIRSRC_SRC);
  append(acc = 0.0, FIRSRC_SRC);
  beginCFor(tap = int64_t(0), tap < P - j, ++tap, FIRSRC_SRC);
  append(acc = accumulate(acc, logThis(h[coefBase + tap] * ring[chanBase + j + tap], "CustomProductDataType",
                                       "CustomAccumulatorDataType")),
         FIRSRC_SRC);
  endCFor(FIRSRC_SRC);
  if (largeWork) {
    append(second = 0.0, FIRSRC_SRC);
    beginCFor(tap = int64_t(0), tap < j, ++tap, FIRSRC_SRC);
    append(second = second + h[coefBase + (P - j) + tap] * ring[chanBase + tap], FIRSRC_SRC);
    endCFor(FIRSRC_SRC);
    append(acc = acc + second, FIRSRC_SRC);
  } else {
    beginCFor(tap = int64_t(0), tap < j, ++tap, FIRSRC_SRC);
    append(acc = accumulate(acc, h[coefBase + (P - j) + tap] * ring[chanBase + tap]), FIRSRC_SRC);
    endCFor(FIRSRC_SRC);
  }
  append(y[outIdx] = logThis(acc, "CustomOutputDataType"), FIRSRC_SRC);
  append(++outIdx, FIRSRC_SRC);
  endCFor(FIRSRC_SRC);
  beginIf(j == int64_t(0), FIRSRC_SRC);
  append(j = P - 1, FIRSRC_SRC);
  beginElse(FIRSRC_SRC);
  append(--j, FIRSRC_SRC);
  endIf(FIRSRC_SRC);
  append(++a, FIRSRC_SRC);
  beginIf(a == int64_t(M), FIRSRC_SRC);
  append(a = int64_t(0), FIRSRC_SRC);
  endIf(FIRSRC_SRC);
  endCFor(FIRSRC_SRC);
  endCFor(FIRSRC_SRC);
  append(J[int64_t(0)] = j, FIRSRC_SRC);
  append(A[int64_t(0)] = a, FIRSRC_SRC);
}

void VELCGUpFirDn::generateInitializeFcn() {
  append(indexWork(work::kInBufIdx)[int64_t(0)] = int64_t(0), FIRSRC_SRC);
  append(indexWork(work::kModuloIdx)[int64_t(0)] = int64_t(0), FIRSRC_SRC);
  append(getDWorkNumRef(work::kInBuf) = 0.0, FIRSRC_SRC);
  if (!useHalideCodegen) return;
  append(getDWorkNumRef(work::kContextBuffer) = 0.0, FIRSRC_SRC);
  append(indexWork(work::kPhaseIdx)[int64_t(0)] = int64_t(0), FIRSRC_SRC);
  append(indexWork(work::kUtilizedPsIdx)[int64_t(0)] = int64_t(L), FIRSRC_SRC);
  updateBuildInfoForHostLibrary(getVelBlock(), "libvkdsp_halidesim", "iHalideFIRRateConverter.hpp");
  append(callStmtVal(getHostLibraryFcn("halideInit"), {addressOf(indexWork(work::kCPUFlag)[int64_t(0)])}),
         FIRSRC_SRC);
}

CG::Function *VELCGUpFirDn::getHostLibraryFcn(const std::string &name) {
  static const std::string prefix = "processHalide_firRateConverter";
  const Type v = pointerT(voidT()), u = uint32T(), ip = pointerT(sint32T()), up = pointerT(uint32T());
  if (name == "halideInit") return declareExternFcn(name, {ip});
  if (name.compare(0, prefix.size(), prefix) == 0)
    return declareExternFcn(name, {v, v, u, u, u, u, u, ip, ip, v, v, v, sint32T(), u, up, up, boolT()});
  return VELCG_Base::getHostLibraryFcn(name);
}

void VELCGUpFirDn::emitHalideRateConverterCall(const NumRef &x, const NumRef &y, const IdxVal &frameLen,
                                               const IdxVal &outCount) {
  const Type u32 = uint32T();
  const NumRef h = toStaticSingletonMatrix(getParamNumRef(rtp::kFilter), 1);
  const NumRef flipped = work(work::kFlippedPolyphaseBuffer);
  const IdxRef i = localIdxVar(u32, "i"), j = localIdxVar(u32, "j");
  const IdxRef isMultiRate = localIdxVar(boolT(), "isMultiRate");
  const IdxRef outputLength = localIdxVar(sint32T(), "outputLength");
  append(outputLength = outCount, FIRSRC_SRC);
  append(isMultiRate = int64_t(0), FIRSRC_SRC);
  append("Flip the polyphase buffer", FIRSRC_SRC);
  beginCFor(i = int64_t(0), i < int64_t(L), ++i, FIRSRC_SRC);
  const IdxRef indx = localIdxVar(u32, "indx", i * int64_t(Lp), FIRSRC_SRC);
  beginCFor(j = int64_t(0), j < int64_t(Lp), ++j, FIRSRC_SRC);
  append(flipped[indx + j] = h[indx + int64_t(Lp) - j - int64_t(1)], FIRSRC_SRC);
  endCFor(FIRSRC_SRC);
  endCFor(FIRSRC_SRC);
  static const char *const names[] = {"processHalide_firRateConverterRRS", "processHalide_firRateConverterRCS",
                                      "processHalide_firRateConverterCRS", "processHalide_firRateConverterCCS",
                                      "processHalide_firRateConverterRRD", "processHalide_firRateConverterRCD",
                                      "processHalide_firRateConverterCRD", "processHalide_firRateConverterCCD"};
  const int index = (tqGetInputPortComplexSignal(S, 0) == 1 ? 2 : 0) + (DSPTesCommon::GetRTPIsComplex(S, rtp::kFilter) ? 1 : 0) +
                    (tqGetInputPortDataType(S, 0) == 0 ? 4 : 0);
  const IdxRef idxSel = table(rtp::kIndexSelector), sel = table(rtp::kPolyphaseSelector);
  append(callStmtVal(getHostLibraryFcn(names[index]),
                     {addressOf(x[int64_t(0)]), addressOf(flipped[int64_t(0)]), frameLen, idxConst(Lp, u32),
                      idxConst(C, u32), idxConst(L, u32), idxConst(M, u32), addressOf(idxSel[int64_t(0)]),
                      addressOf(sel[int64_t(0)]), addressOf(work(work::kInBuf)[int64_t(0)]), addressOf(y[int64_t(0)]),
                      addressOf(work(work::kContextBuffer)[int64_t(0)]), IdxVal(indexWork(work::kCPUFlag)[int64_t(0)]),
                      IdxVal(outputLength), addressOf(indexWork(work::kPhaseIdx)[int64_t(0)]),
                      addressOf(indexWork(work::kUtilizedPsIdx)[int64_t(0)]), IdxVal(isMultiRate)}),
         FIRSRC_SRC);
}

}  // namespace firsrc::codegen

// The run time's fixed-point path (an integer input takes it too).
void firsrc::mdlVELCG(TesStruct *S, void *velBlock) {
  multirate::runGenerator<codegen::VELCGUpFirDn>(S, velBlock, kTypeRules, !entry::useFloatingPointPath(S, 0),
                                                 [] { return std::tuple{}; });
}
