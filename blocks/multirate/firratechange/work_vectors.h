// Positions of the rate converter's work vectors (the last five exist only on the accelerated
// paths) and of its run-time parameters.
#pragma once

#include <tes.h>

namespace firsrc {

namespace work {
inline constexpr int kInBuf = 0, kInBufIdx = 1, kModuloIdx = 2, kPhaseIdx = 3, kUtilizedPsIdx = 4,
                     kFlippedPolyphaseBuffer = 5, kContextBuffer = 6, kCPUFlag = 7;
}  // namespace work

namespace rtp {
inline constexpr int kFilter = 0, kPolyphaseSelector = 1, kStartIdx = 2, kStopIdx = 3, kIndexSelector = 4;
}  // namespace rtp

// Either accelerated predicate held at work-width time: the eight work vectors exist.
bool hasAcceleratedWorkVectors(TesStruct *S);

}  // namespace firsrc
