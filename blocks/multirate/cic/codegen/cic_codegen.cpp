// The generator frame: construction with the section and container types, the functions it
// announces, the initialize function, the output function with its task sections, and the
// block method.
#include "cic_codegen.h"

#include <DSPTesCommon.h>

#include <algorithm>

#include "cic_messages.h"
#include "cic_params.h"
#include "run_time_rules.h"

namespace cicblock::codegen {

// Rounding floor and overflow wrap: the codes the run time's data attributes carry.
constexpr int kRoundFloor = 3, kOverflowWrap = 0;

DSPCGCICFilter::DSPCGCICFilter(TesStruct *S, void *velBlock, const CicGenSettings &s)
    : IndexWrappingGenerator(S, velBlock, kRoundFloor, kOverflowWrap),
      block(S),
      filterType(s.filterType),
      resampleFactor(s.R),
      numSections(s.N),
      diffDelay(s.M),
      numChannels(s.numChannels),
      frameSize(s.frameSize),
      isDecimator(s.isDecimator),
      isSingleRate(s.isSingleRate),
      isInputBuffered(s.isInputBuffered),
      scaledDoubleStates(tqGetDWorkDataType(S, kStates) == 0) {
  // States move to and from the work vectors in a container as wide as the widest section
  // (at least the 32-bit integer the work vectors then hold), with each section's fraction length.
  int container = 32;
  for (int w : s.W) container = std::max(container, w);
  const int complexity = DSPTesCommon::isInputComplex(S, 0) ? 1 : 0;
  for (size_t i = 0; i < s.W.size(); ++i) {
    const int sectionId = DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, 1, s.W[i], s.F[i], 2);
    const int containerId = DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, 1, container, s.F[i], 2);
    sectionTypes.push_back(Type::cast(getVelBlock()->getType(sectionId, 1, complexity)));
    containerTypes.push_back(Type::cast(getVelBlock()->getType(containerId, 1, complexity)));
  }
  integratorOffset = isDecimator ? 0 : numSections;
  combOffset = isDecimator ? numSections : 0;
}

void DSPCGCICFilter::config() {
  hasOutputFcn(true);
  hasInitializeFcn(true);
}

void DSPCGCICFilter::generateInitializeFcn() {
  append(getDWorkIdxRef(kSlots) = int64_t(0), CIC_SRC);
  append(getDWorkNumRef(kStates) = 0.0, CIC_SRC);
  append(getDWorkNumRef(kCombStates) = 0.0, CIC_SRC);
  if (isInputBuffered) append(getDWorkNumRef(kInputBuf) = 0.0, CIC_SRC);
}

void DSPCGCICFilter::generateOutputFcn() {
  const NumRef in = toStaticSingletonMatrix(getInputNumRef(0), 1);
  const NumRef out = toStaticSingletonMatrix(getOutputNumRef(0), 1);
  if (isSingleRate) {
    if (filterType == 1) return emitDecimatorSingleRate(in, out);
    return emitInterpolatorSingleRate(in, out);
  }
  const int inTID = tqGetSampleTimeTaskID(block, tqGetInputPortSampleTimeIndex(block, 0));
  const int outTID = tqGetSampleTimeTaskID(block, tqGetOutputPortSampleTimeIndex(block, 0));
  if (isDecimator) {
    startCodeForTID(inTID, CIC_SRC);
    emitDecimatorMultiRate(in, out, inTID, outTID);
    endCodeForTID(inTID);
    return;
  }
  if (!isInputBuffered) {
    startCodeForTID(outTID, CIC_SRC);
    emitInterpolatorMultiRate(in, out, inTID, outTID);
    endCodeForTID(outTID);
    return;
  }
  // The output task filters the latched input; the input task only refreshes the latch.
  const NumRef buf = work(kInputBuf);
  startCodeForTID(outTID, CIC_SRC);
  emitInterpolatorMultiRate(buf, out, inTID, outTID);
  endCodeForTID(outTID);
  startCodeForTID(inTID, CIC_SRC);
  const IdxRef i = index("inIdx");
  beginCFor(i = int64_t(0), i < int64_t(numChannels), ++i, CIC_SRC);
  append(buf[i] = in[i], CIC_SRC);
  endCFor(CIC_SRC);
  endCodeForTID(inTID);
}

void mdlVELCG(TesStruct *S, void *velBlock) {
  cic::SectionLengths l;
  if (!computeLengths(S, &l)) return;
  int K = 0, C = 0;
  getCICFrameAndChannels(S, &K, &C);
  CicGenSettings s;
  s.filterType = filterType(S);
  s.isDecimator = isCICDecimator(S);
  s.R = resampleFactor(S);
  s.M = paramInt(S, param::kDifferentialDelay);
  s.N = paramInt(S, param::kNumSections);
  s.numChannels = C;
  s.frameSize = s.isDecimator ? K / s.R : K;
  s.isSingleRate = isCICSingleRate(S) || !DSPTesCommon::isBlockMultiRate(S, 0, 0);
  s.isInputBuffered = inputBuffered(S);
  s.W = l.W;
  s.F = l.F;
  DSPCGCICFilter generator(S, velBlock, s);
  generator.constructCode();
}

}  // namespace cicblock::codegen

namespace cicblock {
void mdlVELCG(TesStruct *S, void *velBlock) { codegen::mdlVELCG(S, velBlock); }
}  // namespace cicblock
