#include <signalmgmt/rates.h>

namespace signalmgmt {

bool portRateHit(const TesStruct *S, int sampleTimeIndex, int tid) {
  if (sampleTimeIndex < 0 || sampleTimeIndex >= tqGetNumSampleTimes(S)) return true;
  const int t = tqGetSampleTimeTaskID(S, sampleTimeIndex);
  if (t < 0 || t >= tqGetNumTasks(S)) return true;
  return tqIsSampleHit(S, sampleTimeIndex, tid);
}

}  // namespace signalmgmt
