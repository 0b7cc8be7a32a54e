// The generator frame: construction, the functions it announces, the output function with its
// multirate task section and run-time output length, the coefficient rebuild, the output-buffer
// copy, and the initialize and update functions.
#include "velcg_firdn.h"

#include <DSPTesCommon.h>

#include "accelerated_path.h"
#include "firdecim_params.h"
#include "block_methods.h"
#include "type_rules.h"

namespace firdecim::codegen {

VELCGFirDn::VELCGFirDn(TesStruct *S_, void *block, const FIRDnInstanceData &r, int accumTypeId, int prodTypeId,
                       int rounding, int overflow)
    : multirate::FirUpdateGeneratorBase(S_, block, accumTypeId, prodTypeId, rounding, overflow), S(S_) {
  complexOut = DSPTesCommon::isOutputComplex(S, 0);
  complexIn = DSPTesCommon::isInputComplex(S, 0);
  complexCoef = areCoefficientsComplex(S);
  floatingInput = DSPTesCommon::isInputFloat(S, 0);
  decimFactor = r.decimFactor;
  numCoeffs = r.numCoeffs;
  phaseLength = r.phaseLength;
  numChannels = r.numChannels;
  inFrameLength = r.inFrameLength;
  outFrameLength = r.outFrameLength;
  coeffsFromPort = r.coeffsFromPort;
  inputVarSize = tqGetInputPortDimensionsMode(S, 0) == 1;
  inputOriented = DSPTesCommon::isInputOriented(S, 0);
  algorithmCode = getFIRDecimAlgorithmCode(S);
  // The block's polyphase coefficients hold D rows of L entries whatever the source.
  numPolyphaseCoeffs = phaseLength * decimFactor;
  multirate = isMultirateProcessing(S);
  frameBased = isFrameBased(S);
  directForm = filterStructure(S) == 1;
  // Generated code for simulation calls the accelerated decimator; code that logs ranges (a
  // location-logging context is offered) keeps the block's own builders.
  useHalide = useHalideKernels(S) && getLocLogCtx() == nullptr;
  hasRuntimeOutputLength = r.param29Set || inputVarSize;
  layout = workLayout(S);
}

void VELCGFirDn::config() {
  hasFirFunctions();
  if (!frameBased) hasUpdateFcn(true);
}

CG::Function *VELCGFirDn::getHostLibraryFcn(const std::string &name) {
  static const std::string prefix = "processHalide_firDecimator";
  if (name.compare(0, prefix.size(), prefix) != 0) return VELCG_Base::getHostLibraryFcn(name);
  const Type v = pointerT(voidT()), u = uint32T(), i = pointerT(sint32T());
  return declareExternFcn(name, {v, v, u, u, u, u, v, v, v, v, i, i, i, pointerT(uint32T()), boolT(), boolT()});
}

int VELCGFirDn::inputTask() const { return tqGetSampleTimeTaskID(S, tqGetInputPortSampleTimeIndex(S, 0)); }
int VELCGFirDn::outputTask() const { return tqGetSampleTimeTaskID(S, tqGetOutputPortSampleTimeIndex(S, 0)); }

int VELCGFirDn::dfDotProductThreshold() const {
  const bool single = tqGetInputPortDataType(S, 0) == 1;
  if (!complexIn && !complexCoef) return single ? 31 : 36;
  if (complexIn && complexCoef) return 9;
  return single ? 21 : 16;
}

NumRef VELCGFirDn::coefficients() {
  return coeffsFromPort ? work(layout.polyphaseBuffer) : toStaticSingletonMatrix(getParamNumRef(1), 1);
}

NumVal VELCGFirDn::stored(const NumVal &product) {
  if (floating) return product;
  const Type target = product.getValType().isComplex() ? CG::TypeFactory::complexType(accumReal) : accumReal;
  return NumVal(convert(product.node(), target), this);
}

NumVal VELCGFirDn::dfSampleProduct(const NumVal &v, const NumVal &h) {
  if (floatingInput && !v.getValType().isComplex() && h.getValType().isComplex())
    return complex(v, 0.0, h.getValType()) * h;
  return v * h;
}

NumVal VELCGFirDn::tdfSampleProduct(const NumVal &h, const NumVal &x) {
  if (floatingInput && x.getValType().isComplex() && !h.getValType().isComplex())
    return complex(h, 0.0, x.getValType()) * x;
  return h * x;
}

void VELCGFirDn::generateOutputFcn() {
  setDefaultAccumType(accumType);
  setDefaultProdType(prodType);
  const Type t = sint32T();
  if (multirate) {
    const int tIn = inputTask(), tOut = outputTask();
    startCodeForTID(tIn, FIRDN_SRC);
    const Frame f{idxConst(inFrameLength, t), idxConst(outFrameLength, t), idxConst(numChannels, t)};
    const IdxVal count = idxConst(static_cast<int64_t>(numChannels) * outFrameLength, t);
    // The host's special hit (a, b): task b also hits at this step of task a.
    if (inFrameLength > 1) {
      beginIf(isSpecialSampleHitIdxVal(tIn, tOut), FIRDN_SRC);
      emitOutputBufferCopy(count);
      endIf(FIRDN_SRC);
      emitFilterOutput(f);
    } else {
      emitFilterOutput(f);
      beginIf(isSpecialSampleHitIdxVal(tIn, tOut), FIRDN_SRC);
      emitOutputBufferCopy(count);
      endIf(FIRDN_SRC);
    }
    endCodeForTID(tIn);
    return;
  }
  const IdxRef numChans = localIdxVar(t, "numChans");
  const IdxRef inFrameSize = localIdxVar(t, "inFrameSize");
  const IdxRef outFrameSize = localIdxVar(t, "outFrameSize");
  const IdxRef outputLen = localIdxVar(t, "outputLen");
  if (inputVarSize) {
    if (inputOriented) {
      // The channel count of a variable-size matrix may not change: the host's size check.
      const IdxRef nInputChans = localIdxVar(t, "nInputChans");
      append(nInputChans = int64_t(numChannels), FIRDN_SRC);
      beginIf(getInputDimSizeIdxRef(0, 1) != int64_t(0), FIRDN_SRC);
      append(callIdxVal(CG::AlgorithmIntrinsic::SizeCheck, getInputDimSizeIdxRef(0, 1), nInputChans), FIRDN_SRC);
      endIf(FIRDN_SRC);
    }
    append(inFrameSize = getInputDimSizeIdxRef(0, 0), FIRDN_SRC);
    if (tqGetInputPortNumDimensions(S, 0) >= 2)
      append(numChans = getInputDimSizeIdxRef(0, 1), FIRDN_SRC);
    else
      append(numChans = int64_t(numChannels), FIRDN_SRC);
    append(outputLen = inFrameSize / int64_t(decimFactor), FIRDN_SRC);
  } else {
    append(inFrameSize = int64_t(inFrameLength), FIRDN_SRC);
    append(numChans = int64_t(numChannels), FIRDN_SRC);
    append(outputLen = int64_t(outFrameLength), FIRDN_SRC);
  }
  if (hasRuntimeOutputLength) emitRuntimeOutputLength(inFrameSize, outputLen);
  append(outFrameSize = outputLen, FIRDN_SRC);
  emitFilterOutput({inFrameSize, outFrameSize, numChans});
}

void VELCGFirDn::emitRuntimeOutputLength(const IdxRef &inFrameSize, const IdxRef &outputLen) {
  const Type t = sint32T();
  const IdxRef i = localIdxVar(t, "i");
  append("Calculate output length for the current process", FIRDN_SRC);
  const IdxRef next = localIdxVar(t, "nextPhaseIdx", indexWork(layout.phaseIdx)[int64_t(0)], FIRDN_SRC);
  append(outputLen = int64_t(0), FIRDN_SRC);
  const int64_t D = decimFactor;
  beginCFor(i = int64_t(0), i < inFrameSize, ++i, FIRDN_SRC);
  if (directForm) {
    append(++next, FIRDN_SRC);
    beginIf(next >= D, FIRDN_SRC);
    append(next = int64_t(0), FIRDN_SRC);
    append(++outputLen, FIRDN_SRC);
    endIf(FIRDN_SRC);
  } else {
    append(--next, FIRDN_SRC);
    beginIf(next == int64_t(-1), FIRDN_SRC);
    append(++outputLen, FIRDN_SRC);
    append(next = D - 1, FIRDN_SRC);
    endIf(FIRDN_SRC);
  }
  endCFor(FIRDN_SRC);
  append("Update output dimensions", FIRDN_SRC);
  append(getOutputDimSizeIdxRef(0, 0) = outputLen, FIRDN_SRC);
  if (tqGetInputPortNumDimensions(S, 0) >= 2)
    append(getOutputDimSizeIdxRef(0, 1) = getInputDimSizeIdxRef(0, 1), FIRDN_SRC);
}

void VELCGFirDn::emitFilterOutput(const Frame &f) {
  if (numChannels == 0) return;
  if (coeffsFromPort) emitCoefficientRebuild();
  if (frameBased) {
    if (directForm) return useHalide ? emitDFFrameAcceleratedOutput(f.F, f.C) : emitDFFrameOutput(f);
    return emitTDFFrameOutput(f);
  }
  if (directForm) return emitDFSampleOutput();
  emitTDFSampleOutput();
}

void VELCGFirDn::emitOutputBufferCopy(const IdxVal &count) {
  if (numChannels == 0 || !multirate) return;
  const NumRef y = flatOut(0), buffer = work(layout.outBuff);
  const IdxRef i = idx("i");
  beginCFor(i = int64_t(0), i < count, ++i, FIRDN_SRC);
  append(y[i] = buffer[i], FIRDN_SRC);
  endCFor(FIRDN_SRC);
  if (layout.outIdx >= 0) append(indexWork(layout.outIdx)[int64_t(0)] = int64_t(0), FIRDN_SRC);
}

// The polyphase buffer from the coefficient port: direct form row r takes h[D-1-r], h[2D-1-r],
// ...; the transposed form row r takes h[r], h[r+D], ...; the rest of a row keeps its zeros.
void VELCGFirDn::emitCoefficientRebuild() {
  const NumRef P = work(layout.polyphaseBuffer), H = flatIn(1);
  const int64_t D = decimFactor, L = phaseLength, N = numCoeffs;
  const IdxRef r = idx("r"), pos = idx("polyIdx"), j = idx("coefIdx");
  emitPortCoefficientReorder(P, H, D, L, N, directForm, r, pos, j, FIRDN_SRC);
}


void VELCGFirDn::generateInitializeFcn() {
  setDefaultAccumType(accumType);
  setDefaultProdType(prodType);
  const int64_t D = decimFactor, L = phaseLength, T = numPolyphaseCoeffs;
  const int64_t r = reducedInputOffset(S);
  const int64_t q = T == 0 ? 0 : (((r - 1) * L + T) % T + T) % T;
  if (directForm) {
    append(indexWork(layout.coeffIdx)[int64_t(0)] = q, FIRDN_SRC);
    append(indexWork(layout.phaseIdx)[int64_t(0)] = (D - 1 + r) % D, FIRDN_SRC);
    if (layout.tapDelayIndex >= 0)
      append(indexWork(layout.tapDelayIndex)[int64_t(0)] = (L - 1) * ((D - 1 + r) % D), FIRDN_SRC);
  } else {
    append(indexWork(layout.phaseIdx)[int64_t(0)] = int64_t(0), FIRDN_SRC);
  }
  if (multirate && frameBased) {
    append(indexWork(layout.outIdx)[int64_t(0)] = int64_t(0), FIRDN_SRC);
    append(getDWorkNumRef(layout.outBuff) = 0.0, FIRDN_SRC);
  }
  if (coeffsFromPort) append(getDWorkNumRef(layout.polyphaseBuffer) = 0.0, FIRDN_SRC);
  append(getDWorkNumRef(layout.sums) = 0.0, FIRDN_SRC);
  // The partial sums carry the accumulator's knob (a tag statement: no code).
  append(logThis(NumVal(convert(work(layout.sums)[int64_t(0)].node(), accumType), this), "CustomAccumulatorDataType"),
         FIRDN_SRC);
  if (layout.statesBuff >= 0) append(getDWorkNumRef(layout.statesBuff) = 0.0, FIRDN_SRC);
  if (layout.contextBuffer >= 0 && useHalideKernels(S)) {
    append(getDWorkNumRef(layout.contextBuffer) = 0.0, FIRDN_SRC);
    const IdxRef sel = indexWork(layout.polyphaseSelector);
    const int64_t F = L > 0 ? q / L : 0;
    for (int64_t k = 0; k < D; ++k) append(sel[k] = (F + k + 1) % D, FIRDN_SRC);
  }
  // The output buffer's first output frame from the initial conditions; none leaves it zero.
  const int64_t n = DSPTesCommon::GetRTPNumElements(S, 0);
  if (multirate && inFrameLength > 1 && n > 0) {
    const int64_t W = tqGetOutputPortWidth(S, 0);
    const NumRef buffer = work(layout.outBuff), IC = toStaticSingletonMatrix(getParamNumRef(0), 1);
    const IdxRef i = idx("i");
    beginCFor(i = int64_t(0), i < W, ++i, FIRDN_SRC);
    if (n == 1)
      append(buffer[i] = IC[int64_t(0)], FIRDN_SRC);
    else
      append(buffer[i] = IC[i], FIRDN_SRC);
    endCFor(FIRDN_SRC);
  }
}

void VELCGFirDn::generateUpdateFcn() {
  setDefaultAccumType(accumType);
  setDefaultProdType(prodType);
  auto emit = [&] {
    if (numChannels == 0) return;
    if (directForm) return emitDFSampleUpdate();
    emitTDFSampleUpdate();
  };
  if (!multirate) return emit();
  startCodeForTID(inputTask(), FIRDN_SRC);
  emit();
  endCodeForTID(inputTask());
}

}  // namespace firdecim::codegen

// Generation needs only the sizes start records: without a start (or after terminate) they come
// from the record as start would compute them.
void firdecim::mdlVELCG(TesStruct *S, void *velBlock) {
  multirate::runGenerator<codegen::VELCGFirDn>(S, velBlock, kTypeRules, hasFixedPointInput(S), [S] {
    const FIRDnInstanceData *started = multirate::instanceRecord<FIRDnInstanceData>(S);
    return std::tuple{started ? *started : instanceSizes(S)};
  });
}
