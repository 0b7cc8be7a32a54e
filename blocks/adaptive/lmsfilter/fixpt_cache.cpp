// The fixed-point run time of the LMS filter block.
#include "lms_params.h"
#include "run_time.h"

namespace lms {

std::unique_ptr<LmsFixptCache> createLmsFixptCache(TesStruct *S, LmsRunTime &) {
  raiseError(S, "fixptRunTimeNotAvailable");
  return nullptr;
}

}  // namespace lms
