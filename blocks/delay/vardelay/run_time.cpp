// The step methods: the whole-sample delay runs here, the interpolating modes through the cache.
#include "block_methods.h"
#include "runtime_dims.h"
#include "vfd_cache.h"
#include "vfd_messages.h"
#include "vfd_params.h"
#include "vfd_user_data.h"
#include "whole_sample.h"

namespace vardelay {

void mdlOutputs(TesStruct *S, int /*tid*/) {
  VFDlyUserData *u = userDataOf(S);
  if (!u) return;
  VFDlyArgs &a = u->args;
  if (anyPortVariableSize(S) && !refreshRunTimeDims(S, a)) return;
  if (interpolationMode(S) == kWholeSample) {
    if (a.getIntDelay) wholeSampleOutputs(a);
    return;
  }
  if (a.cache) a.cache->outputs();
}

void mdlUpdate(TesStruct *S, int /*tid*/) {
  VFDlyUserData *u = userDataOf(S);
  if (!u) return;
  VFDlyArgs &a = u->args;
  // A step without data (or with refused sizes) stores nothing: the sizes of the last step with
  // data no longer describe the input.
  if (anyPortVariableSize(S) && a.emptyStep) return;
  if (interpolationMode(S) == kWholeSample && anyPortVariableSize(S)) {
    if (a.getIntDelay && !a.delayPerSample) wholeSampleUpdate(a);
    return;
  }
  if (interpolationMode(S) == kWholeSample && !a.delayPerSample) {
    if (a.getIntDelay) wholeSampleUpdate(a);
    return;
  }
  // The system-object build's interpolating output reads the frame from the input; the update
  // stores it.
  if (kSystemObject && a.directFeed && isFrameBased(S) && interpolationMode(S) != kWholeSample) {
    if (anyPortVariableSize(S) && !refreshRunTimeDims(S, a)) return;
    if (a.cache) a.cache->update();
    return;
  }
  // With direct feedthrough the output step has stored the frame already.
  if (a.directFeed) return;
  frameWriteUpdate(a);
}

}  // namespace vardelay
