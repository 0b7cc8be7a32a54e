// The biquad block's code-generation method: reads the dialog, the ports, the work vectors and
// the run-time parameters into the generator's settings, builds the generator on the stack and
// lets the host drive it.
#include <DSPTesCommon.h>

#include <cstring>

#include "biquad_params.h"
#include "mdl_velcg.h"
#include "type_rules.h"

namespace biquad {

namespace {

using namespace DSPTesCommon;
using codegen::BiquadCodegenSettings;

// Rounding popup 1..7 to the host's rounding codes.
int hostRounding(int popup) {
  static const int table[] = {2, 6, 3, 1, 5, 4, 0};
  return popup >= 1 && popup <= 7 ? table[popup - 1] : 3;
}

// The six intermediate type ids of a fixed-point input. False with the error status set.
bool fixptTypeIds(TesStruct *S, BiquadCodegenSettings &c) {
  WordFrac in, out;
  getSectionInOutWordFracLength(S, &in, &out);
  if (hasError(S)) return false;
  c.sectionInTypeId = signedTypeId(S, in.wordLength, in.fracLength);
  c.sectionOutTypeId = signedTypeId(S, out.wordLength, out.fracLength);
  if (hasError(S)) return false;
  const Triple prod = getBiquadProductOutputWordFracLength(S);
  if (hasError(S)) return false;
  c.numProdTypeId = signedTypeId(S, prod.wordLength, prod.numFracLength);
  c.denProdTypeId = signedTypeId(S, prod.wordLength, prod.denFracLength);
  if (hasError(S)) return false;
  const Triple acc = getBiquadAccumulatorWordFracLength(S);
  if (hasError(S)) return false;
  c.numAccTypeId = signedTypeId(S, acc.wordLength, acc.numFracLength);
  c.denAccTypeId = signedTypeId(S, acc.wordLength, acc.denFracLength);
  return !hasError(S);
}

}  // namespace

// What the generator needs of the record. False with the error status set.
bool readCodegenSettings(TesStruct *S, BiquadCodegenSettings &c) {
  c.numSections = getNumSections(S);
  if (hasError(S)) return false;
  c.structure = structureCode(S);
  const bool fixpt = takesFixedPointTypes(S);
  c.outputTypeId = tqGetOutputPortDataType(S, 0);
  c.outputComplex = isOutputComplex(S, 0);
  if (c.structure == 1) {
    // On floating-point data the run time keeps the multiplicand in the output's type.
    c.multiplicandTypeId = fixpt ? getBiquadMultiplicandDataTypeId(S) : c.outputTypeId;
    if (hasError(S)) return false;
  }
  if (fixpt) {
    if (!fixptTypeIds(S, c)) return false;
  } else {
    const int id = tqGetInputPortDataType(S, 0);
    c.numAccTypeId = c.numProdTypeId = c.denAccTypeId = c.denProdTypeId = c.sectionInTypeId = c.sectionOutTypeId = id;
  }
  c.numChannels = getNumChannels(S);
  c.frameLength = getFrameLength(S);
  c.rounding = hostRounding(paramInt(S, param::kRoundingMode));
  c.overflow = paramInt(S, param::kOverflowMode) == 2 ? 1 : 0;
  c.inputVariableSize = isInputVariableSized(S);
  c.inputIsOneDimensional = tqGetInputPortNumDimensions(S, 0) == 1;
  // The run time's rule for frame-based processing (input processing 1, or 3 with frame data):
  // the work vectors exist for exactly that choice.
  c.noUpdateFunction = isInputPortFrameBased(S, 0);
  c.stateTypeId = tqGetDWorkDataType(S, 0);
  c.stateComplex = tqGetDWorkComplexSignal(S, 0) == 1;
  c.coefficientsFromPorts = coeffsFromPorts(S);
  c.scaleValuePort = c.coefficientsFromPorts && tqGetNumInputPorts(S) == 4;
  // One rule with the run-time caches: the same gate and the same flags.
  c.gateScaleValues = isScaleValueGatingOn(S);
  c.scaleValueFlags.clear();
  if (c.gateScaleValues && !c.coefficientsFromPorts && scaleValueFlagsRegistered(S) &&
      GetRTPNumElements(S, 4) == c.numSections + 1) {
    const auto *flags = static_cast<const std::uint8_t *>(GetRTPDataPtr(S, 4));
    if (flags) c.scaleValueFlags.assign(flags, flags + c.numSections + 1);
  }
  c.icCount = GetRTPNumElements(S, 0);
  if (isTwoSided(c.structure)) {
    c.ic2Index = ic2RtpIndex(S);
    c.ic2Count = GetRTPNumElements(S, c.ic2Index);
  }
  c.systemObject = kSystemObject;
  if (kSystemObject) {
    c.gateScaleValues = hasScaleValues(S);
    // The separate matrices and the coefficient ports are both L x 3 in this build.
    c.columnCoefficients = coefficientSource(S) == 5 || c.coefficientsFromPorts;
  }
  return true;
}

void mdlVELCG(TesStruct *S, void *hostData) {
  BiquadCodegenSettings settings;
  if (!readCodegenSettings(S, settings)) return;
  codegen::VELCGBiquad generator(S, hostData, settings);
  generator.constructCode();
}

}  // namespace biquad
