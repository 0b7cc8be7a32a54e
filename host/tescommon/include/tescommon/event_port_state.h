/* The edge-detection state machine of event ports, shared by the simulation (EventPort) and by
   generated code, which must give the same results. Plain C so that the generated-code run time
   can include it.

   State word: 0 last input negative, 1 zero, 2 positive, 3 at zero after a rising event was
   reported on reaching zero, 4 at zero after a falling event, 5 no input yet (initial value).
   Result: 0 no event, 2 rising, 3 falling. */
#ifndef TESCOMMON_EVENT_PORT_STATE_H
#define TESCOMMON_EVENT_PORT_STATE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  TES_EPH_MODE_NONE = 0,
  TES_EPH_MODE_RISING = 1,
  TES_EPH_MODE_FALLING = 2,
  TES_EPH_MODE_EITHER = 3,
  TES_EPH_MODE_NONZERO = 4
};
enum { TES_EPH_NEGATIVE = 0, TES_EPH_ZERO = 1, TES_EPH_POSITIVE = 2 };
enum { TES_EPH_NO_EVENT = 0, TES_EPH_RISING = 2, TES_EPH_FALLING = 3 };
#define TES_EPH_INITIAL_STATE 5u

/* Classifies the input (TES_EPH_NEGATIVE, _ZERO or _POSITIVE), advances *state and returns the
   result, for edge modes 1 to 3. */
static inline uint32_t tesEventPortStep(uint32_t *state, uint32_t curState, int mode) {
  uint32_t previousState = *state;
  uint32_t retVal = 0;
  uint32_t lastzcevent = 0;
  uint32_t newState = 5;
  uint32_t newStateR = 5;
  if (previousState == 5) {
    newStateR = curState;
  } else if (curState != previousState) {
    if (previousState == 3) {
      if (curState == 1) {
        newStateR = 1;
      } else {
        lastzcevent = 2;
        previousState = 1;
      }
    }
    if (previousState == 4) {
      if (curState == 1) {
        newStateR = 1;
      } else {
        lastzcevent = 3;
        previousState = 1;
      }
    }
    if (mode != 1 && previousState == 2) retVal = 3;
    if (previousState == 1) {
      if (mode != 2 && curState == 2) retVal = 2;
      if (mode != 1 && curState == 0) retVal = 3;
    }
    if (mode != 2 && previousState == 0) retVal = 2;
    if (retVal == lastzcevent) retVal = 0;
    if (curState == 1 && retVal == 2 && mode != 2) {
      newState = 3;
    } else if (curState == 1 && retVal == 3 && mode != 1) {
      newState = 4;
    } else {
      newState = curState;
    }
  }
  if (newStateR != 5) {
    *state = newStateR;
    retVal = 0;
  }
  if (newState != 5) *state = newState;
  return retVal;
}

/* Classification of element values. Signed kinds (floating, signed integer and signed fixed
   point) by sign, NaN as zero; unsigned kinds positive when above zero; boolean positive only
   when equal to 1. */
static inline uint32_t tesEventPortClassifyDouble(double v) {
  return v > 0.0 ? TES_EPH_POSITIVE : (v < 0.0 ? TES_EPH_NEGATIVE : TES_EPH_ZERO);
}
static inline uint32_t tesEventPortClassifySigned(int64_t v) {
  return v > 0 ? TES_EPH_POSITIVE : (v < 0 ? TES_EPH_NEGATIVE : TES_EPH_ZERO);
}
static inline uint32_t tesEventPortClassifyUnsigned(uint64_t v) {
  return v > 0 ? TES_EPH_POSITIVE : TES_EPH_ZERO;
}
static inline uint32_t tesEventPortClassifyBoolean(uint8_t v) {
  return v == 1 ? TES_EPH_POSITIVE : TES_EPH_ZERO;
}

#ifdef __cplusplus
}
#endif

#endif
