// The delay line at run time: fills from the initial conditions in the channel and frame layouts,
// the output frame and the update. Byte copies of whole elements, so one path serves every data
// type and complexity.
#pragma once

#include <cstdint>

#include "delay_state.h"

namespace delayline {

// IC elements each fill reads; compared with icCount before any fill.
int64_t icElementsNeeded(const DelayState &s);

// False for the one unsupported copy mode (one value per element with differing delays).
bool fillChannelLayout(const DelayState &s, int32_t *circBufIdx);
void fillFrameLayout(const DelayState &s, int32_t *circBufIdx);

void delayOutputs(const DelayState &s, const int32_t *circBufIdx, const void *in, void *out);
void delayUpdate(const DelayState &s, int32_t *circBufIdx, const void *in);

}  // namespace delayline
