// Event ports: edge or level detection on element 0 of a reset or clock input, with the state
// machine shared with generated code (event_port_state.h).
#pragma once

#include <tes.h>

#include <cstdint>

#include "event_port_state.h"

namespace DSPTesCommon {

enum EventPortMode : int {
  EVENT_PORT_MODE_NONE = TES_EPH_MODE_NONE,
  EVENT_PORT_MODE_RISING = TES_EPH_MODE_RISING,
  EVENT_PORT_MODE_FALLING = TES_EPH_MODE_FALLING,
  EVENT_PORT_MODE_EITHER = TES_EPH_MODE_EITHER,
  EVENT_PORT_MODE_NONZERO = TES_EPH_MODE_NONZERO
};

// How an element of the event input is read.
enum class EventValueKind { Double, Single, Signed, Unsigned, Boolean };
struct EventValueType {
  EventValueKind kind = EventValueKind::Double;
  int bytes = 8;  // container bytes of integer and fixed-point kinds (1, 2, 4, 8 or 16)
};
// The reading of a data type: built-in ids without a record; registered fixed-point ids need it
// (scaled doubles read as double). False for an id it cannot read.
bool eventValueTypeOf(const TesStruct *S, int dataTypeId, EventValueType *type);
// TES_EPH_NEGATIVE, _ZERO or _POSITIVE for one element.
uint32_t classifyEventValue(const EventValueType &type, const void *element);
// Level mode: the element is non-zero (NaN counts as non-zero).
bool isEventValueNonZero(const EventValueType &type, const void *element);

class EventPort {
 public:
  // value: the event input (element 0 is read at every call); flag: 1 the port's signal, 0 a
  // buffering work vector (changes nothing); state: the block's state word (left as the block
  // initialised it, normally 5) or null for a word the object owns, initialised to 5.
  // Registered fixed-point types are read through the record: the given one, or without one the
  // record of the block call in progress (RecordInCall).
  EventPort(int dataTypeId, const void *value, int flag, int mode, uint32_t *state = nullptr);
  EventPort(const TesStruct *S, int dataTypeId, const void *value, int flag, int mode,
            uint32_t *state = nullptr);
  ~EventPort() = default;
  EventPort(const EventPort &) = delete;
  EventPort &operator=(const EventPort &) = delete;

  // Called once per hit: modes 1..3 advance the state machine and answer result != 0; mode 4
  // answers whether element 0 is non-zero; mode 0 always false. An unreadable type never fires.
  bool eventPortHasEvent();
  bool eventPortHasEvent(const void *samplePtr);

  uint32_t state() const { return *state_; }
  uint32_t lastResult() const { return lastResult_; }  // 0, 2 or 3 for edge modes

 private:
  void init(const TesStruct *S, int dataTypeId);
  EventValueType type_;
  bool readable_ = false;
  const void *value_;
  int mode_;
  uint32_t ownState_ = TES_EPH_INITIAL_STATE;
  uint32_t *state_;
  uint32_t lastResult_ = 0;
};

}  // namespace DSPTesCommon
