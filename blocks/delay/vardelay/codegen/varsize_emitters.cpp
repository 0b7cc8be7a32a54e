// Variable-size inputs in generated code: the sizes of each step read from the inputs' current
// dimensions, the channel-count checks, the delay-layout flags, the dimension checks of the delay
// input and of the initial conditions, and the output's current dimensions. A failed check is
// the run-time size-error call.
#include <DSPTesCommon.h>

#include "delay_layout.h"
#include "velcg_vdelay.h"
#include "vfd_params.h"

namespace vardelay::codegen {

namespace {

int numDims(TesStruct *S, int port) { return tqGetInputPortNumDimensions(S, port); }

int compiledDim(TesStruct *S, int port, int d) {
  const int *dims = tqGetInputPortDimensions(S, port);
  return d < numDims(S, port) && dims ? dims[d] : 1;
}

}  // namespace

IdxVal VELCGVDelay::currentDim(int port, int d) {
  const bool variable = port == 0 ? dataVarSize : delayVarSize;
  // A dimension the port does not have is 1; such reads sit only in branches that do not run.
  if (!variable || d >= numDims(S, port)) return idxConst(compiledDim(S, port, d), sint32T());
  return getInputDimSizeIdxRef(port, d);
}

void VELCGVDelay::emitSizeError() {
  append(callIdxVal(CG::AlgorithmIntrinsic::SizeCheck, idxConst(1, sint32T()), idxConst(0, sint32T())), VFD_SRC);
}

void VELCGVDelay::emitChannelCountChecks() {
  if (sysObj) return emitSysObjChannelCountChecks();
  if (dataVarSize && numDims(S, 0) >= 2) {
    const IdxRef nInputChans = idx("nInputChans");
    append(nInputChans = int64_t(a.numChans), VFD_SRC);
    beginIf(getInputDimSizeIdxRef(0, 1) != int64_t(0), VFD_SRC);
    append(callIdxVal(CG::AlgorithmIntrinsic::SizeCheck, getInputDimSizeIdxRef(0, 1), nInputChans), VFD_SRC);
    endIf(VFD_SRC);
  }
  if (isMultiTapDelay(S) && delayVarSize) {
    const IdxRef nTaps = idx("nTapsPerChannel");
    append(nTaps = int64_t(a.numTaps), VFD_SRC);
    const int last = numDims(S, 1) - 1;
    beginIf(getInputDimSizeIdxRef(1, last) != int64_t(0), VFD_SRC);
    append(callIdxVal(CG::AlgorithmIntrinsic::SizeCheck, getInputDimSizeIdxRef(1, last), nTaps), VFD_SRC);
    endIf(VFD_SRC);
  }
}

void VELCGVDelay::emitDelayIncrementFlags(const IdxRef &perSample, const IdxRef &perChan, const IdxRef &nDelayElements,
                                          const IdxRef &nSamps, const IdxRef &nChans) {
  const int dims = numDims(S, 1);
  const IdxRef nNumDelayDims = localIdxVar(sint32T(), "nNumDelayDims", dims, VFD_SRC);
  if (delayVarSize) {
    const IdxVal D0 = currentDim(1, 0), D1 = currentDim(1, 1), D2 = currentDim(1, 2);
    beginIf(nNumDelayDims == int64_t(1), VFD_SRC);
    append(nDelayElements = D0, VFD_SRC);
    beginElse(VFD_SRC);
    beginIf(nNumDelayDims == int64_t(2), VFD_SRC);
    append(nDelayElements = D0 * D1, VFD_SRC);
    beginElse(VFD_SRC);
    append(nDelayElements = D0 * D1 * D2, VFD_SRC);
    endIf(VFD_SRC);
    endIf(VFD_SRC);
  } else {
    append(nDelayElements = int64_t(tqGetInputPortWidth(S, 1)), VFD_SRC);
  }
  IdxVal delayDim0, delayDim1;
  if (delayVarSize) {
    delayDim0 = currentDim(1, 0);
    delayDim1 = currentDim(1, 1);
  } else {
    delayDim0 = localIdxVar(sint32T(), "delayDim0", compiledDim(S, 1, 0), VFD_SRC);
    delayDim1 = localIdxVar(sint32T(), "delayDim1", compiledDim(S, 1, 1), VFD_SRC);
  }
  beginIf(nDelayElements == int64_t(1), VFD_SRC);
  append(perSample = int64_t(0), VFD_SRC);
  append(perChan = int64_t(0), VFD_SRC);
  beginElse(VFD_SRC);
  beginIf(nChans == int64_t(1), VFD_SRC);
  append(perChan = int64_t(0), VFD_SRC);
  append(perSample = int64_t(1), VFD_SRC);
  beginElseIf(nNumDelayDims == int64_t(1), VFD_SRC);
  beginIf(delayDim0 == nChans, VFD_SRC);
  append(perChan = int64_t(1), VFD_SRC);
  append(perSample = int64_t(0), VFD_SRC);
  beginElse(VFD_SRC);
  append(perChan = int64_t(0), VFD_SRC);
  append(perSample = int64_t(1), VFD_SRC);
  endIf(VFD_SRC);
  beginElse(VFD_SRC);
  beginIf(delayDim1 > int64_t(1), VFD_SRC);
  append(perChan = int64_t(1), VFD_SRC);
  beginElse(VFD_SRC);
  append(perChan = int64_t(0), VFD_SRC);
  endIf(VFD_SRC);
  endIf(VFD_SRC);
  beginIf(nNumDelayDims > int64_t(1), VFD_SRC);
  beginIf(logicalAnd(nSamps > int64_t(1), delayDim0 == nSamps), VFD_SRC);
  append(perSample = int64_t(1), VFD_SRC);
  beginElse(VFD_SRC);
  append(perSample = int64_t(0), VFD_SRC);
  endIf(VFD_SRC);
  endIf(VFD_SRC);
  beginIf(logicalAnd(perSample == int64_t(1), perChan == int64_t(1)), VFD_SRC);
  append(perChan = int64_t(0), VFD_SRC);
  endIf(VFD_SRC);
  endIf(VFD_SRC);
}

void VELCGVDelay::emitRuntimeDimensionChecks(const IdxRef &delayLen, const IdxRef &nSamps, const IdxRef &nChans,
                                             const IdxRef &nSampsD, const IdxRef &nChansD) {
  if (!isMultiTapDelay(S)) {
    beginIf(delayLen != int64_t(1), VFD_SRC);
    beginIf(nSamps * nChans == int64_t(1), VFD_SRC);
    emitSizeError();
    beginElse(VFD_SRC);
    const Type b = boolT();
    const IdxRef inOriented = localIdxVar(b, "InputisOriented", numDims(S, 0) >= 2 ? 1 : 0, VFD_SRC);
    const IdxRef inMatrix = localIdxVar(
        b, "InputisMatrix",
        logicalOr(logicalAnd(logicalAnd(inOriented, nSamps > int64_t(1)), nChans > int64_t(1)), nSamps == int64_t(0)),
        VFD_SRC);
    const IdxRef dlyOriented = localIdxVar(b, "DelayisOriented", numDims(S, 1) >= 2 ? 1 : 0, VFD_SRC);
    const IdxRef dlyMatrix =
        localIdxVar(b, "DelayisMatrix",
                    logicalOr(logicalAnd(logicalAnd(dlyOriented, nSampsD > int64_t(1)), nChansD > int64_t(1)),
                              nSampsD == int64_t(0)),
                    VFD_SRC);
    beginIf(logicalAnd(!inMatrix, dlyMatrix), VFD_SRC);
    emitSizeError();
    endIf(VFD_SRC);
    const IdxRef inRow =
        localIdxVar(b, "InputisRowVector", logicalAnd(logicalAnd(inOriented, !inMatrix), nSamps == int64_t(1)), VFD_SRC);
    const IdxRef inCol =
        localIdxVar(b, "InputisColVector", logicalAnd(logicalAnd(inOriented, !inMatrix), nChans == int64_t(1)), VFD_SRC);
    const IdxRef dlyRow = localIdxVar(b, "DelayisRowVector",
                                      logicalAnd(logicalAnd(dlyOriented, !dlyMatrix), nSampsD == int64_t(1)), VFD_SRC);
    const IdxRef dlyCol = localIdxVar(b, "DelayisColVector",
                                      logicalAnd(logicalAnd(dlyOriented, !dlyMatrix), nChansD == int64_t(1)), VFD_SRC);
    beginIf(logicalAnd(!inMatrix, !dlyMatrix), VFD_SRC);
    beginIf(logicalOr(logicalAnd(dlyRow, !inRow), logicalAnd(dlyCol, !inCol)), VFD_SRC);
    emitSizeError();
    beginElseIf(delayLen != nSamps * nChans, VFD_SRC);
    emitSizeError();
    endIf(VFD_SRC);
    beginElseIf(inMatrix, VFD_SRC);
    beginIf(logicalAnd(dlyMatrix, logicalOr(nSamps != nSampsD, nChans != nChansD)), VFD_SRC);
    emitSizeError();
    beginElseIf(logicalAnd(dlyRow, delayLen != nChans), VFD_SRC);
    emitSizeError();
    beginElseIf(logicalAnd(dlyCol, delayLen != nSamps), VFD_SRC);
    emitSizeError();
    beginElseIf(!dlyOriented, VFD_SRC);
    emitSizeError();
    endIf(VFD_SRC);
    endIf(VFD_SRC);
    endIf(VFD_SRC);
    endIf(VFD_SRC);
    return;
  }
  const IdxRef taps = localIdxVar(sint32T(), "nTapsPerChannel", a.numTaps, VFD_SRC);
  const IdxRef nNumDelayDims = localIdxVar(sint32T(), "nNumDelayDims", numDims(S, 1), VFD_SRC);
  auto dimOf = [&](int port, int d, const char *name) -> IdxVal {
    if (port == 0 ? dataVarSize : delayVarSize) return currentDim(port, d);
    return localIdxVar(sint32T(), name, compiledDim(S, port, d), VFD_SRC);
  };
  const IdxVal delayDim0 = dimOf(1, 0, "delayDim0"), delayDim1 = dimOf(1, 1, "delayDim1");
  const IdxVal inputDim0 = dimOf(0, 0, "inputDim0");
  auto twoDimChecks = [&] {
    beginIf(delayDim1 != taps, VFD_SRC);
    emitSizeError();
    endIf(VFD_SRC);
    beginIf(!logicalOr(delayDim0 == int64_t(1), delayDim0 == inputDim0), VFD_SRC);
    emitSizeError();
    endIf(VFD_SRC);
  };
  auto threeDimChecks = [&] {
    const IdxVal delayDim2 = dimOf(1, 2, "delayDim2");
    const Type b = boolT();
    const IdxRef firstOK =
        localIdxVar(b, "firstDimOK", logicalOr(delayDim0 == int64_t(1), delayDim0 == inputDim0), VFD_SRC);
    const IdxVal inputDim1 = dimOf(0, 1, "inputDim1");
    const IdxRef secondOK =
        localIdxVar(b, "secondDimOK", logicalOr(delayDim1 == int64_t(1), delayDim1 == inputDim1), VFD_SRC);
    const IdxRef thirdOK = localIdxVar(b, "thirdDimOK", delayDim2 == taps, VFD_SRC);
    beginIf(!logicalAnd(logicalAnd(firstOK, secondOK), thirdOK), VFD_SRC);
    emitSizeError();
    endIf(VFD_SRC);
  };
  if (DSPTesCommon::isInputUnoriented(S, 0)) {
    beginIf(nNumDelayDims != int64_t(2), VFD_SRC);
    emitSizeError();
    endIf(VFD_SRC);
    twoDimChecks();
  } else if (compiledDim(S, 0, 1) == 1) {
    beginIf(logicalAnd(nNumDelayDims != int64_t(2), nNumDelayDims != int64_t(3)), VFD_SRC);
    emitSizeError();
    endIf(VFD_SRC);
    beginIf(nNumDelayDims == int64_t(2), VFD_SRC);
    twoDimChecks();
    beginElse(VFD_SRC);
    threeDimChecks();
    endIf(VFD_SRC);
  } else {
    threeDimChecks();
  }
}

void VELCGVDelay::emitInitialConditionChecks(const IdxRef &nChans) {
  const qyArray *ic = tqGetYFcnParam(S, param::kInitialConditions);
  const int64_t n = ic ? static_cast<int64_t>(qyGetNumberOfElements(ic)) : 0;
  if (n <= 1) return;
  if (isMultiTapDelay(S)) return emitSizeError();
  const int64_t BW = tqGetDWorkWidth(S, 1);
  const IdxRef reqLength = idx("reqLength");
  beginIf(nChans == int64_t(0), VFD_SRC);
  append(reqLength = int64_t(0), VFD_SRC);
  beginElse(VFD_SRC);
  append(reqLength = BW / nChans - int64_t(1), VFD_SRC);
  endIf(VFD_SRC);
  beginIf(reqLength < int64_t(0), VFD_SRC);
  append(reqLength = int64_t(0), VFD_SRC);
  endIf(VFD_SRC);
  const int nd = qyGetNumberOfDimensions(ic);
  const qySize *dims = qyGetDimensions(ic);
  const int64_t d0 = static_cast<int64_t>(dims[0]), d1 = static_cast<int64_t>(dims[1]);
  if (nd == 2) {
    beginIf(reqLength == int64_t(1), VFD_SRC);
    beginIf(logicalOr(d0 != 1, nChans != d1), VFD_SRC);
    emitSizeError();
    endIf(VFD_SRC);
    beginElse(VFD_SRC);
    if (d0 != 1 && d1 != 1) emitSizeError();
    beginIf(reqLength != n, VFD_SRC);
    emitSizeError();
    endIf(VFD_SRC);
    endIf(VFD_SRC);
  } else {
    beginIf(reqLength != static_cast<int64_t>(dims[nd - 1]), VFD_SRC);
    emitSizeError();
    endIf(VFD_SRC);
    beginIf(logicalOr(d0 != 1, nChans != d1), VFD_SRC);
    emitSizeError();
    endIf(VFD_SRC);
  }
}

void VELCGVDelay::emitOutputDims() {
  if (!dataVarSize || tqGetOutputPortDimensionsMode(S, 0) != 1) return;
  const int outDims = tqGetOutputPortNumDimensions(S, 0);
  append(getOutputDimSizeIdxRef(0, 0) = currentDim(0, 0), VFD_SRC);
  if (isMultiTapDelay(S)) {
    if (outDims == 3) {
      append(getOutputDimSizeIdxRef(0, 1) = currentDim(0, 1), VFD_SRC);
      append(getOutputDimSizeIdxRef(0, 2) = int64_t(getNumTapsPerChannel(S)), VFD_SRC);
    } else {
      append(getOutputDimSizeIdxRef(0, 1) = int64_t(getNumTapsPerChannel(S)), VFD_SRC);
    }
  } else if (outDims >= 2) {
    append(getOutputDimSizeIdxRef(0, 1) = currentDim(0, 1), VFD_SRC);
  }
}

bool VELCGVDelay::beginStepSizes() {
  if (!dataVarSize && !delayVarSize) {
    sz.chans = idxConst(a.numChans, sint32T());
    sz.samps = idxConst(a.frameLen, sint32T());
    sz.buflen = idxConst(a.buffLen, sint32T());
    return false;
  }
  const IdxRef nSamps = idx("nSamps"), nChans = idx("nChans"), nSampsD = idx("nSampsD"), nChansD = idx("nChansD");
  const IdxRef buflen = idx("buflen"), delayLen = idx("delayLen"), tapStride = idx("mTapStride");
  const IdxRef perSample = localIdxVar(boolT(), "incrementDelayPerSample");
  const IdxRef perChan = localIdxVar(boolT(), "incrementDelayPerChannel");
  emitVarSizeInputSizes(nSamps, nChans, nSampsD, nChansD);
  // Sizes and layout flags of a step with any data; the step's checks and work need all four.
  beginIf(logicalOr(logicalOr(nSamps != int64_t(0), nSampsD != int64_t(0)),
                    logicalOr(nChans != int64_t(0), nChansD != int64_t(0))),
          VFD_SRC);
  append(delayLen = nSampsD * nChansD, VFD_SRC);
  beginIf(nChans == int64_t(0), VFD_SRC);
  append(buflen = int64_t(0), VFD_SRC);
  beginElse(VFD_SRC);
  append(buflen = int64_t(tqGetDWorkWidth(S, 1)) / nChans, VFD_SRC);
  endIf(VFD_SRC);
  const IdxRef nDelayElements = localIdxVar(sint32T(), "nDelayElements", 1, VFD_SRC);
  emitDelayIncrementFlags(perSample, perChan, nDelayElements, nSamps, nChans);
  append(tapStride = nDelayElements / int64_t(a.numTaps), VFD_SRC);
  endIf(VFD_SRC);
  // A step with an empty port computes nothing and, as in the simulation, checks nothing.
  beginIf(logicalAnd(logicalAnd(nSamps != int64_t(0), nSampsD != int64_t(0)),
                     logicalAnd(nChans != int64_t(0), nChansD != int64_t(0))),
          VFD_SRC);
  emitRuntimeDimensionChecks(delayLen, nSamps, nChans, nSampsD, nChansD);
  emitInitialConditionChecks(nChans);
  sz.chans = nChans;
  sz.samps = nSamps;
  sz.buflen = buflen;
  sz.tapStride = tapStride;
  sz.perSample = perSample;
  sz.perChan = perChan;
  return true;
}

void VELCGVDelay::emitSampleDelayIndex(const IdxRef &dlyIdx, const IdxVal &c, const IdxVal &n) {
  beginIf(sz.perSample, VFD_SRC);
  beginIf(sz.tapStride == sz.samps, VFD_SRC);
  append(dlyIdx = n, VFD_SRC);
  beginElse(VFD_SRC);
  append(dlyIdx = c * sz.samps + n, VFD_SRC);
  endIf(VFD_SRC);
  beginElseIf(sz.perChan, VFD_SRC);
  append(dlyIdx = c, VFD_SRC);
  beginElse(VFD_SRC);
  append(dlyIdx = int64_t(0), VFD_SRC);
  endIf(VFD_SRC);
}

}  // namespace vardelay::codegen
