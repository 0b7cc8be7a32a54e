// The sine wave generators' mode emitters: output functions and state set-up of the continuous,
// trigonometric, differential and table-lookup modes, computing what the simulation's routines
// compute, in the same order.
#include <DSPTesCommon.h>

#include "../sine_messages.h"
#include "../sine_params.h"
#include "../sine_user_data.h"
#include "../table_setup.h"
#include "sine_velcg.h"

namespace sinewave {

namespace {
const char *const F = "dsp/blocks/blk_sinewave";
int64_t flag(bool v) { return v ? 1 : 0; }
}  // namespace

void VELCGSine2Continuous::generateOutputFcn() {
  const Type T = outputBaseType;
  NumRef y = getOutputRef(), A = getAmplitudeRef(), Fr = getFrequencyRef(), P = getPhaseRef();
  append(std::string("Continuous mode"), F, __LINE__);
  NumRef pi2t = localNumVar(T, "pi2_t", cast(numConst(kTwoPi, doubleT()) * getCurrentTimeExpr(0), T), F, __LINE__);
  IdxRef i = localIdxVar(sint32T(), "i", F, __LINE__);
  beginCFor(i = int64_t(0), i < idxConst(numChannels), ++i, F, __LINE__);
  NumRef arg = localNumVar(T, "arg", Fr[i * flag(freqIsVector)] * pi2t + P[i * flag(phaseIsVector)], F, __LINE__);
  if (outputIsComplex)
    append(y[i] = complex(A[i * flag(ampIsVector)] * getIntrinsicFcnCall(6, T, arg),
                          A[i * flag(ampIsVector)] * getIntrinsicFcnCall(7, T, arg)),
           F, __LINE__);
  else
    append(y[i] = A[i * flag(ampIsVector)] * getIntrinsicFcnCall(7, T, arg), F, __LINE__);
  endCFor(F, __LINE__);
}

void VELCGSine2Trig::generateOutputFcn() {
  const Type T = outputBaseType;
  const double w = userDataOf(blockRecord)->phaseStepPerHz;
  NumRef y = getOutputRef(), A = getAmplitudeRef(), Fr = getFrequencyRef(), acc = getStateRef();
  NumRef updateVal = localNumVar(T, "updateVal", F, __LINE__);
  IdxRef i = localIdxVar(sint32T(), "i", F, __LINE__);
  beginCFor(i = int64_t(0), i < idxConst(numChannels), ++i, F, __LINE__);
  append(updateVal = Fr[i * flag(freqIsVector)] * (T.isSingle() ? numConst(static_cast<float>(w), T) : numConst(w, T)),
         F, __LINE__);
  IdxRef j = localIdxVar(sint32T(), "j", F, __LINE__);
  IdxRef offsetIdx = localIdxVar(sint32T(), "offsetIdx", i * int64_t(samplesPerFrame), F, __LINE__);
  beginCFor(j = int64_t(0), j < idxConst(samplesPerFrame), ++j, F, __LINE__);
  NumRef arg = localNumVar(T, "arg", acc[i], F, __LINE__);
  if (outputIsComplex)
    append(y[offsetIdx + j] = complex(A[i * flag(ampIsVector)] * getIntrinsicFcnCall(6, T, arg),
                                      A[i * flag(ampIsVector)] * getIntrinsicFcnCall(7, T, arg)),
           F, __LINE__);
  else
    append(y[offsetIdx + j] = A[i * flag(ampIsVector)] * getIntrinsicFcnCall(7, T, arg), F, __LINE__);
  append(std::string("Update accumulated normalized freq value\nfor next sample.  Keep in range [0 2*pi)"), F,
         __LINE__);
  append(acc[i] += updateVal, F, __LINE__);
  beginIf(acc[i] >= twoPi(T), F, __LINE__);
  append(acc[i] -= twoPi(T), F, __LINE__);
  beginElseIf(acc[i] < numConst(0.0, T), F, __LINE__);
  append(acc[i] += twoPi(T), F, __LINE__);
  endIf(F, __LINE__);
  endCFor(F, __LINE__);
  endCFor(F, __LINE__);
}

void VELCGSine2Trig::generateStateSetup(bool resetToTimeZero) {
  const Type T = outputBaseType;
  NumRef Fr = getFrequencyRef(), P = getPhaseRef(), acc = getStateRef();
  append(std::string("Trigonometric mode: compute accumulated\nnormalized trig fcn argument for each channel"), F,
         __LINE__);
  NumRef arg = localNumVar(T, "arg", F, __LINE__);
  IdxRef i = localIdxVar(sint32T(), "i", F, __LINE__);
  beginCFor(i = int64_t(0), i < idxConst(numChannels), ++i, F, __LINE__);
  if (resetToTimeZero) {
    // The phase at time zero, formed as the run time forms it (frequency times 0 times 2 pi
    // plus the phase): equal to the phase for every finite frequency, and not a number for an
    // infinite one (a frequency beyond the range of a single output), as in the simulation.
    append(arg = Fr[i * flag(freqIsVector)] * numConst(0.0, T) * twoPi(T) + P[i * flag(phaseIsVector)], F, __LINE__);
  } else {
    NumRef t = localNumVar(T, "currSampTime", cast(getCurrentTimeExpr(0), T), F, __LINE__);
    append(arg = Fr[i * flag(freqIsVector)] * t * twoPi(T) + P[i * flag(phaseIsVector)], F, __LINE__);
  }
  append(std::string("Keep normalized value in range [0 2*pi)"), F, __LINE__);
  NumRef two = localNumVar(T, "dsp_two_pi", cast(twoPi(T), T), F, __LINE__);
  append(arg = callNumVal(CG::IntrinsicFcn::lookup(context(), 24, T), {arg, two}), F, __LINE__);
  beginIf(arg < numConst(0.0, T), F, __LINE__);
  append(arg += twoPi(T), F, __LINE__);
  endIf(F, __LINE__);
  append(acc[i] = arg, F, __LINE__);
  endCFor(F, __LINE__);
}

void VELCGSine2Diff::generateOutputFcn() {
  const Type T = outputBaseType;
  const int h = isCodeGenMode(blockRecord) ? 2 : 3;
  NumRef y = getOutputRef(), A = getAmplitudeRef(), s = getStateRef();
  NumRef H = toStaticSingletonMatrix(getParamNumRef(h), 1), Phi = toStaticSingletonMatrix(getParamNumRef(h + 1), 1);
  append(std::string("Differential mode:"), F, __LINE__);
  NumRef ampCorr = localNumVar(T, "ampCorr", F, __LINE__);
  IdxRef i = localIdxVar(sint32T(), "i", F, __LINE__);
  beginCFor(i = int64_t(0), i < idxConst(numChannels), ++i, F, __LINE__);
  IdxRef j = localIdxVar(sint32T(), "j", F, __LINE__);
  IdxRef offsetIdx = localIdxVar(sint32T(), "offsetIdx", i * int64_t(samplesPerFrame), F, __LINE__);
  beginCFor(j = int64_t(0), j < idxConst(samplesPerFrame), ++j, F, __LINE__);
  append(std::string("Amplitude stability correction (over many repetitions)"), F, __LINE__);
  append(ampCorr = complexAbs(s[i], T), F, __LINE__);
  append(s[i] = division(s[i], ampCorr, T), F, __LINE__);
  NumRef si = s[i], hi = H[i], fi = Phi[i];
  auto pRe = [&] { return si.re() * fi.re() - si.im() * fi.im(); };
  auto pIm = [&] { return si.re() * fi.im() + si.im() * fi.re(); };
  NumVal a = A[i * flag(ampIsVector)];
  if (outputIsComplex)
    append(y[offsetIdx + j] = complex(a * (hi.re() * pRe() - hi.im() * pIm()), a * (hi.re() * pIm() + hi.im() * pRe())),
           F, __LINE__);
  else
    append(y[offsetIdx + j] = a * (hi.re() * pIm() + hi.im() * pRe()), F, __LINE__);
  append(std::string("Update"), F, __LINE__);
  append(s[i] = multiply(s[i], hi, Type()), F, __LINE__);
  endCFor(F, __LINE__);
  endCFor(F, __LINE__);
}

void VELCGSine2Diff::generateStateSetup(bool resetToTimeZero) {
  const Type T = outputBaseType;
  NumRef s = getStateRef(), Fr = getFrequencyRef();
  append(std::string("Discrete differential mode:"), F, __LINE__);
  IdxRef i = localIdxVar(sint32T(), "i", F, __LINE__);
  if (resetToTimeZero) {
    beginCFor(i = int64_t(0), i < idxConst(numChannels), ++i, F, __LINE__);
    append(s[i] = complex(numConst(1.0, T), numConst(0.0, T)), F, __LINE__);
    endCFor(F, __LINE__);
    return;
  }
  NumRef t = localNumVar(T, "currSampTime", cast(getCurrentTimeExpr(0), T), F, __LINE__);
  NumRef pi2t = localNumVar(T, "pi2t", cast(numConst(kTwoPi, doubleT()) * t, T), F, __LINE__);
  beginCFor(i = int64_t(0), i < idxConst(numChannels), ++i, F, __LINE__);
  NumRef arg = localNumVar(T, "arg", Fr[i * flag(freqIsVector)] * pi2t, F, __LINE__);
  append(s[i] = complex(getIntrinsicFcnCall(6, T, arg), getIntrinsicFcnCall(7, T, arg)), F, __LINE__);
  endCFor(F, __LINE__);
}

void VELCGSine2TableLookup::generateOutputFcn() {
  const bool quarter = isQuarterTable(blockRecord);
  const Type T = outputBaseType;
  NumRef y = getOutputRef();
  IdxRef spp = getSamplesPerPeriodRef(), idx = getTableIdxRef();
  NumRef V = toStaticSingletonMatrix(getParamNumRef(kRtpTableValues), 1);
  IdxRef state = quarter ? toStaticSingletonMatrix(getDWorkIdxRef(1), 1) : IdxRef();
  NumRef A = sharedTableAmp ? toStaticSingletonMatrix(getParamNumRef(amplitudeRtpIndex(quarter)), 1) : NumRef();
  IdxRef i = localIdxVar(sint32T(), "i", F, __LINE__);
  IdxRef j = localIdxVar(sint32T(), "j", F, __LINE__);
  const IdxVal N = idxConst(numChannels);
  const Type idxT = matrixBaseT(idx);
  auto entry = [&](const IdxVal &k) -> NumVal { return sharedTableAmp ? NumVal(A[i] * V[k]) : NumVal(V[k]); };
  auto negEntry = [&](const IdxVal &k) -> NumVal { return sharedTableAmp ? NumVal(-A[i] * V[k]) : NumVal(-V[k]); };
  // value of walker w into target, negated on the second half period.
  auto quarterValue = [&](const NumRef &target, const IdxVal &w, const IdxVal &base) {
    beginIf((state[w] & int64_t(2)) != int64_t(0), F, __LINE__);
    // The negation saturates, as the simulation's element negation does for the most negative
    // integer or fixed-point value.
    const int overflow = overflowMode();
    setOverflowMode(1);
    const NumVal negated = negEntry(base + idx[w]);
    setOverflowMode(overflow);
    append(CG::Statement(assignStmt(target.node(), negated.node(), roundingMode(), 1), static_cast<CG::Builder *>(this)),
           F, __LINE__);
    beginElse(F, __LINE__);
    append(target = entry(base + idx[w]), F, __LINE__);
    endIf(F, __LINE__);
  };
  if (sharedTableAmp) {
    const Type stateT = quarter ? matrixBaseT(state) : Type();
    IdxRef origOffset0 = localIdxVar(idxT, "origOffset0", idx[int64_t(0)], F, __LINE__);
    IdxRef origState0, origOffset1, origState1;
    if (quarter) {
      origState0.rebind(localIdxVar(stateT, "origState0", state[int64_t(0)], F, __LINE__));
      if (outputIsComplex) {
        origOffset1.rebind(localIdxVar(idxT, "origOffset1", idx[int64_t(1)], F, __LINE__));
        origState1.rebind(localIdxVar(stateT, "origState1", state[int64_t(1)], F, __LINE__));
      }
    }
    beginCFor(i = int64_t(0), i < N, ++i, F, __LINE__);
    IdxRef offsetIdx = localIdxVar(sint32T(), "offsetIdx", i * int64_t(samplesPerFrame), F, __LINE__);
    beginCFor(j = int64_t(0), j < idxConst(samplesPerFrame), ++j, F, __LINE__);
    const IdxVal zero = idxConst(0), one = idxConst(1);
    if (quarter) {
      if (outputIsComplex) {
        NumRef yRe = localNumVar(T, "yRe", F, __LINE__);
        NumRef yIm = localNumVar(T, "yIm", F, __LINE__);
        quarterValue(yRe, zero, zero);
        advanceQuarterTableIdx(spp[int64_t(0)], idx[int64_t(0)], state[int64_t(0)]);
        quarterValue(yIm, one, zero);
        advanceQuarterTableIdx(spp[int64_t(0)], idx[int64_t(1)], state[int64_t(1)]);
        append(y[offsetIdx + j] = complex(yRe, yIm), F, __LINE__);
      } else {
        NumRef out = y[offsetIdx + j];
        quarterValue(out, zero, zero);
        advanceQuarterTableIdx(spp[int64_t(0)], idx[int64_t(0)], state[int64_t(0)]);
      }
    } else {
      append(y[offsetIdx + j] = entry(idx[int64_t(0)]), F, __LINE__);
      append(idx[int64_t(0)] += int64_t(1), F, __LINE__);
      beginIf(idx[int64_t(0)] >= spp[int64_t(0)], F, __LINE__);
      append(idx[int64_t(0)] = int64_t(0), F, __LINE__);
      endIf(F, __LINE__);
    }
    endCFor(F, __LINE__);
    beginIf(i < N - int64_t(1), F, __LINE__);
    append(idx[int64_t(0)] = origOffset0, F, __LINE__);
    if (quarter && outputIsComplex) append(idx[int64_t(1)] = origOffset1, F, __LINE__);
    if (quarter) append(state[int64_t(0)] = origState0, F, __LINE__);
    if (quarter && outputIsComplex) append(state[int64_t(1)] = origState1, F, __LINE__);
    endIf(F, __LINE__);
    endCFor(F, __LINE__);
    return;
  }
  IdxRef tblIdx = localIdxVar(sint32T(), "tblIdx", 0, F, __LINE__);
  beginCFor(i = int64_t(0), i < N, ++i, F, __LINE__);
  IdxRef offsetIdx = localIdxVar(sint32T(), "offsetIdx", i * int64_t(samplesPerFrame), F, __LINE__);
  beginCFor(j = int64_t(0), j < idxConst(samplesPerFrame), ++j, F, __LINE__);
  if (quarter) {
    if (outputIsComplex) {
      NumRef yRe = localNumVar(T, "yRe", F, __LINE__);
      NumRef yIm = localNumVar(T, "yIm", F, __LINE__);
      quarterValue(yRe, i * int64_t(2), tblIdx);
      quarterValue(yIm, i * int64_t(2) + int64_t(1), tblIdx);
      append(y[offsetIdx + j] = complex(yRe, yIm), F, __LINE__);
      advanceQuarterTableIdx(spp[i], idx[i * int64_t(2)], state[i * int64_t(2)]);
      advanceQuarterTableIdx(spp[i], idx[i * int64_t(2) + int64_t(1)], state[i * int64_t(2) + int64_t(1)]);
    } else {
      NumRef out = y[offsetIdx + j];
      quarterValue(out, i, tblIdx);
      advanceQuarterTableIdx(spp[i], idx[i], state[i]);
    }
  } else {
    append(y[offsetIdx + j] = V[tblIdx + idx[i]], F, __LINE__);
    append(idx[i] += int64_t(1), F, __LINE__);
    beginIf(idx[i] >= spp[i], F, __LINE__);
    append(idx[i] = int64_t(0), F, __LINE__);
    endIf(F, __LINE__);
  }
  endCFor(F, __LINE__);
  append(tblIdx += spp[i], F, __LINE__);
  endCFor(F, __LINE__);
}

void VELCGSine2TableLookup::generateStateSetup(bool resetToTimeZero) {
  const bool quarter = isQuarterTable(blockRecord);
  IdxRef idx = getTableIdxRef();
  IdxRef i = localIdxVar(sint32T(), "i", F, __LINE__);
  if (resetToTimeZero) {
    if (quarter) {
      append(std::string("Quarter-cycle Table lookup"), F, __LINE__);
      IdxRef state = toStaticSingletonMatrix(getDWorkIdxRef(1), 1);
      IdxRef startIdx = toStaticSingletonMatrix(getParamIdxRef(kRtpStartIndex), 1);
      IdxRef startState = toStaticSingletonMatrix(getParamIdxRef(kRtpStartState), 1);
      const int walkers = tqGetDWorkWidth(blockRecord, 0);
      beginCFor(i = int64_t(0), i < idxConst(walkers), ++i, F, __LINE__);
      append(idx[i] = startIdx[i], F, __LINE__);
      append(state[i] = startState[i], F, __LINE__);
      endCFor(F, __LINE__);
    } else {
      append(std::string("Full-cycle Table lookup"), F, __LINE__);
      beginCFor(i = int64_t(0), i < idxConst(tqGetDWorkWidth(blockRecord, 0)), ++i, F, __LINE__);
      append(idx[i] = int64_t(0), F, __LINE__);
      endCFor(F, __LINE__);
    }
    return;
  }
  if (quarter) return;
  append(std::string("Full-cycle Table lookup"), F, __LINE__);
  auto spfView = openView(blockRecord, param::kSamplesPerFrame);
  if (hasError(blockRecord)) return;
  const double Tsamp = tqGetSampleTime(blockRecord, 0) / static_cast<int32_t>(paramInt(blockRecord, param::kSamplesPerFrame));
  // The time stays in double whatever the output type, as in the simulation.
  NumRef t = localNumVar(doubleT(), "currSampTime", getCurrentTimeExpr(0), F, __LINE__);
  IdxRef spp = getSamplesPerPeriodRef();
  beginCFor(i = int64_t(0), i < idxConst(numTables), ++i, F, __LINE__);
  // The sample count since time zero (rounded), its low 32 bits, modulo the table length.
  const Type dT = doubleT();
  NumVal n = division(t, numConst(Tsamp, dT), dT) + numConst(0.5, dT);
  NumVal whole = callNumVal(CG::IntrinsicFcn::lookup(context(), 22, dT), {n});
  NumVal low = callNumVal(CG::IntrinsicFcn::lookup(context(), 24, dT), {whole, numConst(4294967296.0, dT)});
  const IdxVal count = cast(IdxVal(cast(low, uint32T()).node(), static_cast<CG::Builder *>(this)), uint32T());
  append(idx[i] = modulo(count, cast(spp[i], uint32T())), F, __LINE__);
  endCFor(F, __LINE__);
}

}  // namespace sinewave
