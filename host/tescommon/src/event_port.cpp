// Event ports on element 0 of an input: classification of the element and the shared state
// machine (event_port_state.h).
#include <tescommon/event_port.h>
#include <tescommon/record_in_call.h>

#include <cmath>
#include <cstring>

namespace DSPTesCommon {
namespace {

using Uint128 = unsigned __int128;
using Int128 = __int128;

// The container's bits, sign- or zero-extended from its size to 128 bits.
Uint128 loadBits(const void *element, int bytes, bool isSigned) {
  Uint128 bits = 0;
  std::memcpy(&bits, element, static_cast<size_t>(bytes));
  int n = 8 * bytes;
  if (isSigned && n < 128 && ((bits >> (n - 1)) & 1)) bits |= ~Uint128{0} << n;
  return bits;
}

}  // namespace

bool eventValueTypeOf(const TesStruct *S, int id, EventValueType *type) {
  switch (id) {
    case tes::kTypeDouble: *type = {EventValueKind::Double, 8}; return true;
    case tes::kTypeSingle: *type = {EventValueKind::Single, 4}; return true;
    case tes::kTypeInt8: *type = {EventValueKind::Signed, 1}; return true;
    case tes::kTypeUint8: *type = {EventValueKind::Unsigned, 1}; return true;
    case tes::kTypeInt16: *type = {EventValueKind::Signed, 2}; return true;
    case tes::kTypeUint16: *type = {EventValueKind::Unsigned, 2}; return true;
    case tes::kTypeInt32: *type = {EventValueKind::Signed, 4}; return true;
    case tes::kTypeUint32: *type = {EventValueKind::Unsigned, 4}; return true;
    case tes::kTypeBoolean: *type = {EventValueKind::Boolean, 1}; return true;
    default: break;
  }
  if (!S) return false;
  const tes::DataTypeInfo *t = tqGetDataTypeInfo(S, id);
  if (!t || !t->isFixedPoint) return false;
  if (t->scaledDouble) *type = {EventValueKind::Double, 8};
  else *type = {t->isSigned ? EventValueKind::Signed : EventValueKind::Unsigned, t->size};
  return true;
}

uint32_t classifyEventValue(const EventValueType &type, const void *element) {
  switch (type.kind) {
    case EventValueKind::Double: {
      double v;
      std::memcpy(&v, element, sizeof v);
      return tesEventPortClassifyDouble(v);
    }
    case EventValueKind::Single: {
      float v;
      std::memcpy(&v, element, sizeof v);
      return tesEventPortClassifyDouble(v);
    }
    case EventValueKind::Boolean: {
      uint8_t v;
      std::memcpy(&v, element, 1);
      return tesEventPortClassifyBoolean(v);
    }
    case EventValueKind::Signed: {
      Int128 v = static_cast<Int128>(loadBits(element, type.bytes, true));
      return v > 0 ? TES_EPH_POSITIVE : (v < 0 ? TES_EPH_NEGATIVE : TES_EPH_ZERO);
    }
    case EventValueKind::Unsigned:
      return loadBits(element, type.bytes, false) != 0 ? TES_EPH_POSITIVE : TES_EPH_ZERO;
  }
  return TES_EPH_ZERO;
}

bool isEventValueNonZero(const EventValueType &type, const void *element) {
  switch (type.kind) {
    case EventValueKind::Double: {
      double v;
      std::memcpy(&v, element, sizeof v);
      return v != 0.0;  // NaN is non-zero
    }
    case EventValueKind::Single: {
      float v;
      std::memcpy(&v, element, sizeof v);
      return v != 0.0f;
    }
    default:
      return loadBits(element, type.bytes, false) != 0;
  }
}

EventPort::EventPort(int dataTypeId, const void *value, int /*flag*/, int mode, uint32_t *state)
    : value_(value), mode_(mode), state_(state ? state : &ownState_) {
  init(RecordInCall::current(), dataTypeId);
}

EventPort::EventPort(const TesStruct *S, int dataTypeId, const void *value, int /*flag*/, int mode,
                     uint32_t *state)
    : value_(value), mode_(mode), state_(state ? state : &ownState_) {
  init(S, dataTypeId);
}

void EventPort::init(const TesStruct *S, int dataTypeId) {
  readable_ = eventValueTypeOf(S, dataTypeId, &type_);
}

bool EventPort::eventPortHasEvent() { return eventPortHasEvent(value_); }

bool EventPort::eventPortHasEvent(const void *samplePtr) {
  lastResult_ = TES_EPH_NO_EVENT;
  if (!readable_ || !samplePtr) return false;
  switch (mode_) {
    case EVENT_PORT_MODE_RISING:
    case EVENT_PORT_MODE_FALLING:
    case EVENT_PORT_MODE_EITHER:
      lastResult_ = tesEventPortStep(state_, classifyEventValue(type_, samplePtr), mode_);
      return lastResult_ != TES_EPH_NO_EVENT;
    case EVENT_PORT_MODE_NONZERO:
      return isEventValueNonZero(type_, samplePtr);
    default:
      return false;
  }
}

}  // namespace DSPTesCommon
