// The system object's whole-sample delay on variable-size inputs: output and update functions
// that take each step's sizes and delay layout at run time. The output copies the delayed
// samples from each channel's buffer segment (and, for delays shorter than the frame, from the
// frame itself); with one delay per sample it writes the buffer as it reads. The update stores
// the frame otherwise.
#include "delay_layout.h"
#include "velcg_vdelay.h"
#include "vfd_params.h"

namespace vardelay::codegen {

namespace {

int numDims(TesStruct *S, int port) { return tqGetInputPortNumDimensions(S, port); }

}  // namespace

void VELCGVDelay::emitSysObjChannelCountChecks() {
  const int last = tqGetNumDWork(S) - 1;
  auto keepOrCheck = [&](const IdxRef &prev, const IdxVal &count) {
    beginIf(prev == int64_t(-1), VFD_SRC);
    append(prev = count, VFD_SRC);
    beginElse(VFD_SRC);
    append(callIdxVal(CG::AlgorithmIntrinsic::SizeCheck, count, prev), VFD_SRC);
    endIf(VFD_SRC);
  };
  if (numDims(S, 0) >= 2) {
    const IdxVal c = currentDim(0, 1), s = currentDim(0, 0);
    beginIf(logicalOr(c != int64_t(0), s != int64_t(0)), VFD_SRC);
    keepOrCheck(toStaticSingletonMatrix(getDWorkIdxRef(last), 1)[int64_t(0)], c);
    endIf(VFD_SRC);
  }
  if (isMultiTapDelay(S)) {
    const int lastDim = numDims(S, 1) - 1;
    const IdxVal t = delayVarSize ? currentDim(1, lastDim)
                                  : IdxVal(localIdxVar(sint32T(), "curTapsV", tqGetInputPortDimensions(S, 1)[lastDim], VFD_SRC));
    keepOrCheck(toStaticSingletonMatrix(getDWorkIdxRef(last - 1), 1)[int64_t(0)], t);
  }
}

void VELCGVDelay::emitVarSizeInputSizes(const IdxRef &nSamps, const IdxRef &nChans, const IdxRef &nSampsD,
                                        const IdxRef &nChansD) {
  // A port's rows and columns: its current dimensions when variable-size, else the compiled ones.
  auto sizesOf = [&](int port, bool varSize, int64_t rows, int64_t cols, const IdxRef &r, const IdxRef &c) {
    if (varSize) {
      append(r = getInputDimSizeIdxRef(port, 0), VFD_SRC);
      if (numDims(S, port) < 2)
        append(c = int64_t(1), VFD_SRC);
      else
        append(c = getInputDimSizeIdxRef(port, 1), VFD_SRC);
    } else {
      append(r = rows, VFD_SRC);
      append(c = cols, VFD_SRC);
    }
  };
  if (dataVarSize) emitChannelCountChecks();
  sizesOf(0, dataVarSize, a.frameLen, a.numChans, nSamps, nChans);
  sizesOf(1, delayVarSize, a.delayFrameLen, a.numDelayChans, nSampsD, nChansD);
}

void VELCGVDelay::generateVarSizeOutputFcn() {
  const int64_t B = a.buffLen, M = a.maxDelay;
  const NumRef x = flatIn(0), dl = flatIn(1), y = flatOut(0), BUFF = buff();
  const IdxRef off = offset();
  const IdxRef buffoff1 = idx("buffoff1");
  append(buffoff1 = off[int64_t(0)], VFD_SRC);
  const IdxRef ti = localIdxVar(sint32T(), "ti", 0, VFD_SRC), dly = localIdxVar(sint32T(), "dly", 0, VFD_SRC);
  const IdxRef chan = idx("chan"), samp = idx("samp");
  const IdxRef nSamps = idx("nSamps"), nChans = idx("nChans"), nSampsD = idx("nSampsD"), nChansD = idx("nChansD");
  emitVarSizeInputSizes(nSamps, nChans, nSampsD, nChansD);
  const qyArray *ic = tqGetYFcnParam(S, param::kInitialConditions);
  if (ic && qyGetNumberOfElements(ic) > 1) {
    const int nd = static_cast<int>(qyGetNumberOfDimensions(ic));
    const qySize *d = qyGetDimensions(ic);
    if (nd != 3) emitSizeError();
    if (d[0] != 1) emitSizeError();
    beginIf(logicalAnd(nChans != int64_t(0), nChans != static_cast<int64_t>(d[1])), VFD_SRC);
    emitSizeError();
    endIf(VFD_SRC);
    // A third dimension the array does not have reads as 1.
    const IdxRef maxDelay = localIdxVar(sint32T(), "maxDelay", static_cast<int>(M), VFD_SRC);
    beginIf(maxDelay != (nd >= 3 ? static_cast<int64_t>(d[2]) : int64_t(1)), VFD_SRC);
    emitSizeError();
    endIf(VFD_SRC);
  }
  const IdxRef perSample = localIdxVar(boolT(), "incrementDelayPerSample");
  const IdxRef perChan = localIdxVar(boolT(), "incrementDelayPerChannel");
  const IdxRef nDelayElements = localIdxVar(sint32T(), "nDelayElements", 1, VFD_SRC);
  emitDelayIncrementFlags(perSample, perChan, nDelayElements, nSamps, nChans);
  const IdxRef delayLen = idx("delayLen");
  append(delayLen = nSampsD * nChansD, VFD_SRC);
  emitRuntimeDimensionChecks(delayLen, nSamps, nChans, nSampsD, nChansD);

  auto tagged = [&](const NumRef &dst, const IdxVal &at, const NumVal &v) {
    append(dst[at] = v, VFD_SRC);
    append(dst[at] = logThis(NumVal(dst[at]), "CustomOutputDataType"), VFD_SRC);
  };
  beginIf(logicalAnd(nSamps > int64_t(0), nChans > int64_t(0)), VFD_SRC);
  beginIf(logicalAnd(!perSample, !perChan), VFD_SRC);
  emitIntDelay(dl[int64_t(0)], dly);
  endIf(VFD_SRC);
  beginIf(!perSample, VFD_SRC);
  {
    const IdxRef copy1 = localIdxVar(sint32T(), "copy1size", 0, VFD_SRC);
    const IdxRef copy2 = localIdxVar(sint32T(), "copy2size", 0, VFD_SRC);
    const IdxRef inBuf = localIdxVar(sint32T(), "elemInBuf", 0, VFD_SRC);
    const IdxRef notInBuf = localIdxVar(sint32T(), "elemNotInBuf", 0, VFD_SRC);
    auto split = [&] {
      append(inBuf = dly, VFD_SRC);
      append(notInBuf = nSamps - dly, VFD_SRC);
      append(ti = buffoff1 - dly, VFD_SRC);
      beginIf(ti < int64_t(0), VFD_SRC);
      append(ti = ti + B, VFD_SRC);
      endIf(VFD_SRC);
      append(copy1 = B - ti, VFD_SRC);
      beginIf(dly <= nSamps, VFD_SRC);
      beginIf(copy1 > dly, VFD_SRC);
      append(copy1 = dly, VFD_SRC);
      endIf(VFD_SRC);
      append(copy2 = dly - copy1, VFD_SRC);
      beginElse(VFD_SRC);
      beginIf(copy1 > nSamps, VFD_SRC);
      append(copy1 = nSamps, VFD_SRC);
      endIf(VFD_SRC);
      append(copy2 = nSamps - copy1, VFD_SRC);
      endIf(VFD_SRC);
    };
    beginIf(!perChan, VFD_SRC);
    split();
    endIf(VFD_SRC);
    const IdxRef inIdx = localIdxVar(sint32T(), "inIdx", 0, VFD_SRC);
    const IdxRef outIdx = localIdxVar(sint32T(), "outIdx", 0, VFD_SRC);
    const IdxRef buffIdx = localIdxVar(sint32T(), "buffIdx", 0, VFD_SRC);
    auto loopA = [&] {
      beginCFor(samp = int64_t(0), samp < copy1, ++samp, VFD_SRC);
      tagged(y, outIdx + samp, BUFF[buffIdx + ti + samp]);
      endCFor(VFD_SRC);
    };
    auto loopB = [&] {
      beginCFor(samp = int64_t(0), samp < copy2, ++samp, VFD_SRC);
      tagged(y, outIdx + copy1 + samp, BUFF[buffIdx + samp]);
      endCFor(VFD_SRC);
    };
    auto loopC = [&] {
      beginCFor(samp = int64_t(0), samp < notInBuf, ++samp, VFD_SRC);
      tagged(y, outIdx + inBuf + samp, x[inIdx + samp]);
      endCFor(VFD_SRC);
    };
    beginCFor(chan = int64_t(0), chan < nChans, ++chan, VFD_SRC);
    beginIf(perChan, VFD_SRC);
    emitIntDelay(dl[chan], dly);
    split();
    endIf(VFD_SRC);
    beginIf(dly == int64_t(0), VFD_SRC);
    beginCFor(samp = int64_t(0), samp < nSamps, ++samp, VFD_SRC);
    tagged(y, outIdx + samp, x[inIdx + samp]);
    endCFor(VFD_SRC);
    beginElse(VFD_SRC);
    beginIf(nSamps > M, VFD_SRC);
    loopA();
    loopB();
    loopC();
    beginElse(VFD_SRC);
    beginIf(dly < nSamps, VFD_SRC);
    loopA();
    loopB();
    loopC();
    beginElse(VFD_SRC);
    loopA();
    loopB();
    endIf(VFD_SRC);
    endIf(VFD_SRC);
    endIf(VFD_SRC);
    append(inIdx = inIdx + nSamps, VFD_SRC);
    append(outIdx = outIdx + nSamps, VFD_SRC);
    append(buffIdx = buffIdx + B, VFD_SRC);
    endCFor(VFD_SRC);
  }
  beginElse(VFD_SRC);
  {
    const IdxRef indx = localIdxVar(sint32T(), "indx", 0, VFD_SRC);
    const IdxRef inIdx = localIdxVar(sint32T(), "inIdx", 0, VFD_SRC);
    const IdxRef outIdx = localIdxVar(sint32T(), "outIdx", 0, VFD_SRC);
    const IdxRef buffIdx = localIdxVar(sint32T(), "buffIdx", 0, VFD_SRC);
    beginCFor(chan = int64_t(0), chan < nChans, ++chan, VFD_SRC);
    const IdxRef buffstart = localIdxVar(sint32T(), "buffstart", 0, VFD_SRC);
    append(buffstart = off[int64_t(0)], VFD_SRC);
    beginIf(perChan, VFD_SRC);
    emitIntDelay(dl[chan], dly);
    endIf(VFD_SRC);
    beginCFor(samp = int64_t(0), samp < nSamps, ++samp, VFD_SRC);
    beginIf(buffstart == B, VFD_SRC);
    append(buffstart = int64_t(0), VFD_SRC);
    endIf(VFD_SRC);
    append(BUFF[buffIdx + buffstart] = x[inIdx], VFD_SRC);
    append(inIdx = inIdx + int64_t(1), VFD_SRC);
    beginIf(perSample, VFD_SRC);
    emitIntDelay(dl[indx], dly);
    append(indx = indx + int64_t(1), VFD_SRC);
    endIf(VFD_SRC);
    append(ti = buffstart - dly, VFD_SRC);
    beginIf(ti < int64_t(0), VFD_SRC);
    append(ti = ti + B, VFD_SRC);
    endIf(VFD_SRC);
    tagged(y, outIdx, BUFF[buffIdx + ti]);
    append(outIdx = outIdx + int64_t(1), VFD_SRC);
    append(buffstart = buffstart + int64_t(1), VFD_SRC);
    endCFor(VFD_SRC);
    append(buffIdx = buffIdx + B, VFD_SRC);
    beginIf(delayLen == nSamps, VFD_SRC);
    append(indx = indx - delayLen, VFD_SRC);
    endIf(VFD_SRC);
    endCFor(VFD_SRC);
    append(off[int64_t(0)] = off[int64_t(0)] + nSamps, VFD_SRC);
    beginWhile(off[int64_t(0)] >= B, VFD_SRC);
    append(off[int64_t(0)] = off[int64_t(0)] - B, VFD_SRC);
    endWhile(VFD_SRC);
  }
  endIf(VFD_SRC);
  endIf(VFD_SRC);
}

void VELCGVDelay::generateVarSizeUpdateFcn() {
  const int64_t B = a.buffLen;
  const NumRef x = flatIn(0), BUFF = buff();
  const IdxRef off = offset();
  const IdxRef i = idx("i"), j = idx("j");
  const IdxRef nSamps = idx("nSamps"), nChans = idx("nChans"), nSampsD = idx("nSampsD"), nChansD = idx("nChansD");
  const IdxRef maxDelay = idx("maxDelay");
  append(maxDelay = int64_t(a.maxDelay), VFD_SRC);
  emitVarSizeInputSizes(nSamps, nChans, nSampsD, nChansD);
  const IdxRef perSample = localIdxVar(boolT(), "incrementDelayPerSample");
  const IdxRef perChan = localIdxVar(boolT(), "incrementDelayPerChannel");
  const IdxRef nDelayElements = localIdxVar(sint32T(), "nDelayElements", 1, VFD_SRC);
  emitDelayIncrementFlags(perSample, perChan, nDelayElements, nSamps, nChans);
  const IdxRef delayLen = idx("delayLen");
  append(delayLen = nSampsD * nChansD, VFD_SRC);
  emitRuntimeDimensionChecks(delayLen, nSamps, nChans, nSampsD, nChansD);
  beginIf(logicalAnd(nSamps > int64_t(0), nChans > int64_t(0)), VFD_SRC);
  beginIf(!perSample, VFD_SRC);
  const IdxRef inIdx = localIdxVar(sint32T(), "inIdx", 0, VFD_SRC);
  const IdxRef buffIdx = localIdxVar(sint32T(), "buffIdx", 0, VFD_SRC);
  const IdxRef buffoff1 = localIdxVar(sint32T(), "buffoff1", 0, VFD_SRC);
  append(buffoff1 = off[int64_t(0)], VFD_SRC);
  beginCFor(i = int64_t(0), i < nChans, ++i, VFD_SRC);
  beginIf(nSamps == int64_t(1), VFD_SRC);
  beginCFor(j = int64_t(0), j < nSamps, ++j, VFD_SRC);
  append(BUFF[buffIdx + buffoff1 + j] = x[inIdx + j], VFD_SRC);
  endCFor(VFD_SRC);
  beginElseIf(maxDelay >= nSamps, VFD_SRC);
  const IdxRef copy1 = idx("copy1size");
  append(copy1 = B - buffoff1, VFD_SRC);
  beginIf(copy1 > nSamps, VFD_SRC);
  append(copy1 = nSamps, VFD_SRC);
  endIf(VFD_SRC);
  const IdxRef copy2 = idx("copy2size");
  append(copy2 = nSamps - copy1, VFD_SRC);
  beginCFor(j = int64_t(0), j < copy1, ++j, VFD_SRC);
  append(BUFF[buffIdx + buffoff1 + j] = x[inIdx + j], VFD_SRC);
  endCFor(VFD_SRC);
  beginCFor(j = int64_t(0), j < copy2, ++j, VFD_SRC);
  append(BUFF[buffIdx + j] = x[inIdx + copy1 + j], VFD_SRC);
  endCFor(VFD_SRC);
  // A frame longer than the maximum delay keeps its newest samples; only a port whose largest
  // frame is that long gets the branch (it would read past a shorter port's storage).
  const int *dims0 = tqGetInputPortDimensions(S, 0);
  if (dims0 && dims0[0] > a.maxDelay) {
    beginElse(VFD_SRC);
    const IdxRef first = localIdxVar(sint32T(), "offset", 0, VFD_SRC);
    append(first = nSamps - maxDelay, VFD_SRC);
    beginCFor(j = int64_t(0), j < maxDelay, ++j, VFD_SRC);
    append(BUFF[buffIdx + j] = x[inIdx + first + j], VFD_SRC);
    endCFor(VFD_SRC);
  }
  endIf(VFD_SRC);
  append(inIdx = inIdx + nSamps, VFD_SRC);
  append(buffIdx = buffIdx + B, VFD_SRC);
  endCFor(VFD_SRC);
  beginIf(maxDelay >= nSamps, VFD_SRC);
  append(off[int64_t(0)] = off[int64_t(0)] + nSamps, VFD_SRC);
  beginWhile(off[int64_t(0)] >= B, VFD_SRC);
  append(off[int64_t(0)] = off[int64_t(0)] - B, VFD_SRC);
  endWhile(VFD_SRC);
  beginElse(VFD_SRC);
  append(off[int64_t(0)] = maxDelay, VFD_SRC);
  endIf(VFD_SRC);
  endIf(VFD_SRC);
  endIf(VFD_SRC);
}

}  // namespace vardelay::codegen

namespace vardelay::codegen {

bool VELCGVDelay::varSizeWholeSample() const { return sysObj && mode == kWholeSample && (dataVarSize || delayVarSize); }

}  // namespace vardelay::codegen
