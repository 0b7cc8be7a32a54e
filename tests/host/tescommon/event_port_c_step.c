/* The state machine compiled as C, as generated code includes it. */
#include <tescommon/event_port_state.h>

uint32_t tescommonTestCStep(uint32_t *state, uint32_t curState, int mode) {
  return tesEventPortStep(state, curState, mode);
}
