// Stock method bodies.
#include <entry/cache_bases.h>
#include <entry/diagnostics.h>
#include <entry/stock_methods.h>

namespace entry {

void initializeSampleTimesInherited(TesStruct *S) {
  tqSetSampleTime(S, 0, -1.0);
  tqSetOffsetTime(S, 0, 0.0);
}

void outputsRunCache(TesStruct *S, int) {
  // A start that failed leaves no cache; running nothing beats following a null pointer.
  if (DSPYFcnCache *cache = cacheOf(S)) cache->run();
}

void terminateDeleteCache(TesStruct *S) {
  if (DSPYFcnCache *cache = cacheOf(S)) {
    // Cleared first, so that nothing can reach the cache while or after it is destroyed.
    tqSetUserData(S, nullptr);
    destroyCache(cache, 1);
  }
}

void reportNoTimeOfNextVarHit(TesStruct *S) { setFixedDiagnostic(S, kDiagNoTimeOfNextVarHit); }

void reportNoZeroCrossings(TesStruct *S) { setFixedDiagnostic(S, kDiagNoZeroCrossings); }

void propagateInputFrameData(TesStruct *S, int port, int frame) {
  const int status = frame == -1 ? -1 : (frame & 1);
  tqSetInputPortFrameData(S, port, status);
  if (port == 0) tqSetOutputPortFrameData(S, 0, status);
}

void propagateInputComplexSignal(TesStruct *S, int port, int complexity) {
  tqSetInputPortComplexSignal(S, port, complexity);
  tqSetOutputPortComplexSignal(S, 0, complexity);
}

void propagateOutputComplexSignal(TesStruct *S, int port, int complexity) {
  tqSetOutputPortComplexSignal(S, port, complexity);
  tqSetInputPortComplexSignal(S, 0, complexity);
}

void propagateDimsModeToOutput(TesStruct *S, int port, int mode) {
  tqSetInputPortDimensionsMode(S, port, mode);
  if (port == 0) tqSetOutputPortDimensionsMode(S, 0, mode);
}

}  // namespace entry
