// Start (the run-time cache for the resolved types), initial conditions, one output step, one
// state update, and terminate.
#include <DSPTesCommon.h>

#include <cstring>

#include "biquad_cache.h"
#include "biquad_params.h"
#include "block_methods.h"
#include "fixpt_cache.h"
#include "fltpt_caches.h"

#ifndef BIQUAD_SYSTEM_OBJECT
#include <entry/fixpt_settings.h>
#endif

namespace biquad {

namespace {

using namespace DSPTesCommon;

// Copies initial-condition run-time parameter rtp into state work vector w: one value to every
// state, 2L values to every channel, or 2LC values as they stand. False with the error set.
bool copyInitialConditions(TesStruct *S, int rtp, int w) {
  const size_t element =
      static_cast<size_t>(tqGetDataTypeSize(S, tqGetDWorkDataType(S, w))) * (tqGetDWorkComplexSignal(S, w) == 1 ? 2 : 1);
  const long long m = GetRTPNumElements(S, rtp);
  if (hasError(S)) return false;
  const long long L = getNumSections(S), C = getNumChannels(S);
  const auto *source = static_cast<const unsigned char *>(GetRTPDataPtr(S, rtp));
  auto *dest = static_cast<unsigned char *>(tqGetDWork(S, w));
  const long long states = 2 * L * C;
  if (states == 0) return true;
  if (m == 1) {
    for (long long i = 0; i < states; ++i) std::memcpy(dest + i * element, source, element);
  } else if (m == 2 * L) {
    for (long long c = 0; c < C; ++c) std::memcpy(dest + c * m * element, source, m * element);
  } else if (m == states) {
    std::memcpy(dest, source, m * element);
  } else {
    raiseSharedError(S, "initCondWrongDims");
    return false;
  }
  return true;
}

// A variable-size input keeps its channels; its rows are the frame length of this step.
void checkVarSizeChannels(TesStruct *S, TunableBiquadYFcnCache *cache) {
  if (tqGetInputPortNumDimensions(S, 0) >= 2 &&
      tqGetCurrentInputPortDimensions(S, 0, 1) != tqGetInputPortDimensions(S, 0)[1])
    raiseError(S, "varSizeChannelsNotSupported");
  cache->setFrameLength(tqGetCurrentInputPortDimensions(S, 0, 0));
}

// A floating-point input runs the floating-point caches, unless (block build) the host's range
// logging asks for the fixed-point caches, whose values log their ranges.
bool usesFloatingPointRunTime(TesStruct *S) {
#ifdef BIQUAD_SYSTEM_OBJECT
  return isInputFloat(S, 0);
#else
  return entry::useFloatingPointPath(S, 0);
#endif
}

}  // namespace

void mdlStart(TesStruct *S) {
  // Cleared first: a start that fails leaves no pointer to a cache an earlier run deleted.
  tqSetUserData(S, nullptr);
  if (tqGetSampleTime(S, 0) == 0.0) return raiseSharedError(S, "sampleTimeNotDiscrete");
  if (!usesFloatingPointRunTime(S)) return createFixptBiquadCache(S);
  const bool coeffsComplex =
      coeffsFromPorts(S) ? tqGetInputPortComplexSignal(S, 1) == 1 : GetRTPIsComplex(S, 1);
  const int index = 4 * (tqGetInputPortDataType(S, 0) == tes::kTypeSingle ? 1 : 0) +
                    2 * (tqGetInputPortComplexSignal(S, 0) == 1 ? 1 : 0) + (coeffsComplex ? 1 : 0);
  kFltptCacheFactories[index](S);
}

void mdlInitializeConditions(TesStruct *S) {
  const int structure = structureCode(S);
  if (!isTwoSided(structure) && structure <= 3) {
    copyInitialConditions(S, 0, 0);
  } else if (isTwoSided(structure)) {
    if (copyInitialConditions(S, 0, 0)) copyInitialConditions(S, ic2RtpIndex(S), 1);
  }
}

void mdlOutputs(TesStruct *S, int) {
  TunableBiquadYFcnCache *cache = biquadCacheOf(S);
  if (!cache) return;
  if (isInputVariableSized(S)) checkVarSizeChannels(S, cache);
  cache->outputs();
}

void mdlUpdate(TesStruct *S, int) {
  if (TunableBiquadYFcnCache *cache = biquadCacheOf(S)) cache->update();
}

void mdlTerminate(TesStruct *S) {
  if (TunableBiquadYFcnCache *cache = biquadCacheOf(S)) {
    tqSetUserData(S, nullptr);
    delete cache;
  }
}

}  // namespace biquad
