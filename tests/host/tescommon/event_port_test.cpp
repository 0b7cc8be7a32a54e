// Event ports: the shared edge-detection state machine against its sequence table, for every
// kind of input, in C++ and compiled as C; classification and the level mode.
#include <tescommon/event_port.h>
#include <tescommon/record_in_call.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "record_fixture.h"

extern "C" uint32_t tescommonTestCStep(uint32_t *state, uint32_t curState, int mode);

namespace {

using namespace DSPTesCommon;

struct Sequence {
  int mode;
  bool unsignedInput;  // the rows for unsigned and boolean inputs
  std::vector<int> inputs;
  std::vector<uint32_t> results;
  uint32_t finalState;
};

const Sequence kSequences[] = {
    {1, false, {-1, 0, 1}, {0, 2, 0}, 2},
    {1, false, {-1, 1}, {0, 2}, 2},
    {1, false, {-1, 0, -1}, {0, 2, 0}, 0},
    {1, false, {-1, 0, 0, 1}, {0, 2, 0, 2}, 2},
    {1, false, {1, 0, -1}, {0, 0, 0}, 0},
    {2, false, {1, 0, -1}, {0, 3, 0}, 0},
    {2, false, {1, -1}, {0, 3}, 0},
    {2, false, {1, 0, 0, -1}, {0, 3, 0, 3}, 0},
    {2, false, {-1, 0, 1}, {0, 0, 0}, 2},
    {3, false, {-1, 0, -1}, {0, 2, 3}, 0},
    {3, false, {1, 0, 1}, {0, 3, 2}, 2},
    {3, false, {2, 3}, {0, 0}, 2},
    {1, true, {0, 1, 0, 1}, {0, 2, 0, 2}, 2},
    {2, true, {0, 1, 0, 1}, {0, 0, 3, 0}, 2},
};

// Runs a sequence through an EventPort reading a value of type T whose bytes change per step.
template <class T>
void runSequence(const Sequence &s, int dataTypeId, const TesStruct *S = nullptr) {
  SCOPED_TRACE(testing::Message() << "type " << dataTypeId << " mode " << s.mode);
  T value{};
  uint32_t state = TES_EPH_INITIAL_STATE;
  EventPort port = S ? EventPort(S, dataTypeId, &value, 1, s.mode, &state)
                     : EventPort(dataTypeId, &value, 1, s.mode, &state);
  for (size_t k = 0; k < s.inputs.size(); ++k) {
    value = static_cast<T>(s.inputs[k]);
    EXPECT_EQ(port.eventPortHasEvent(), s.results[k] != 0) << "step " << k;
    EXPECT_EQ(port.lastResult(), s.results[k]) << "step " << k;
  }
  EXPECT_EQ(state, s.finalState);
}

TEST(EventPort, SequenceTableForSignedInputs) {
  for (const Sequence &s : kSequences) {
    if (s.unsignedInput) continue;
    runSequence<double>(s, tes::kTypeDouble);
    runSequence<float>(s, tes::kTypeSingle);
    runSequence<int8_t>(s, tes::kTypeInt8);
    runSequence<int16_t>(s, tes::kTypeInt16);
    runSequence<int32_t>(s, tes::kTypeInt32);
  }
}

TEST(EventPort, SequenceTableForUnsignedAndBooleanInputs) {
  for (const Sequence &s : kSequences) {
    if (!s.unsignedInput) continue;
    runSequence<uint8_t>(s, tes::kTypeUint8);
    runSequence<uint16_t>(s, tes::kTypeUint16);
    runSequence<uint32_t>(s, tes::kTypeUint32);
    runSequence<uint8_t>(s, tes::kTypeBoolean);
  }
}

TEST(EventPort, SequenceTableForFixedPointInputs) {
  tes::RecordPtr root(tes::createModelRecord("m"));
  // Stored integers: the sign of the stored integer is the sign of the value.
  int s12 = tqRegisterFixPtDataType(root.get(), true, 12, 4, false);
  int u8 = tqRegisterFixPtDataType(root.get(), false, 8, 8, false);
  int s40 = tqRegisterFixPtDataType(root.get(), true, 40, 0, false);
  int sd = tqRegisterFixPtDataType(root.get(), true, 16, 15, true);
  for (const Sequence &s : kSequences) {
    if (s.unsignedInput) {
      runSequence<uint8_t>(s, u8, root.get());
    } else {
      runSequence<int16_t>(s, s12, root.get());
      runSequence<int64_t>(s, s40, root.get());
      runSequence<double>(s, sd, root.get());
    }
  }
}

TEST(EventPort, CompiledAsCTheStateMachineGivesTheSameResults) {
  // Every (state, class, mode) from every reachable state: C and C++ agree.
  for (int mode = 1; mode <= 3; ++mode)
    for (uint32_t state = 0; state <= 5; ++state)
      for (uint32_t cls = 0; cls <= 2; ++cls) {
        uint32_t a = state, b = state;
        EXPECT_EQ(tescommonTestCStep(&a, cls, mode), tesEventPortStep(&b, cls, mode));
        EXPECT_EQ(a, b);
      }
  for (const Sequence &s : kSequences) {
    uint32_t state = TES_EPH_INITIAL_STATE;
    for (size_t k = 0; k < s.inputs.size(); ++k) {
      uint32_t cls = s.unsignedInput ? (s.inputs[k] > 0 ? 2u : 1u)
                                     : (s.inputs[k] > 0 ? 2u : s.inputs[k] < 0 ? 0u : 1u);
      EXPECT_EQ(tescommonTestCStep(&state, cls, s.mode), s.results[k]);
    }
    EXPECT_EQ(state, s.finalState);
  }
}

TEST(EventPort, FirstCallOnlyRecordsTheInputClass) {
  for (int mode = 1; mode <= 3; ++mode)
    for (double v : {-4.0, 0.0, 9.0}) {
      double value = v;
      EventPort port(tes::kTypeDouble, &value, 1, mode);  // owns its state, initialised to 5
      EXPECT_EQ(port.state(), 5u);
      EXPECT_FALSE(port.eventPortHasEvent());
      EXPECT_EQ(port.state(), v > 0 ? 2u : v < 0 ? 0u : 1u);
    }
}

TEST(EventPort, ExternalStateIsLeftAsTheBlockSetIt) {
  uint32_t state = 1;  // the block's own initial value
  double value = 1.0;
  EventPort port(tes::kTypeDouble, &value, 0, EVENT_PORT_MODE_RISING, &state);
  EXPECT_EQ(state, 1u);
  EXPECT_TRUE(port.eventPortHasEvent());  // from zero to positive
  EXPECT_EQ(state, 2u);
}

TEST(EventPort, ClassificationOfSpecialValues) {
  struct Case {
    int id;
    double v;  // written as the type
    uint32_t cls;
  } cases[] = {
      {tes::kTypeDouble, std::numeric_limits<double>::quiet_NaN(), TES_EPH_ZERO},
      {tes::kTypeDouble, -0.0, TES_EPH_ZERO},
      {tes::kTypeDouble, -std::numeric_limits<double>::infinity(), TES_EPH_NEGATIVE},
      {tes::kTypeSingle, 1e-40, TES_EPH_POSITIVE},  // a subnormal single
      {tes::kTypeInt8, -128, TES_EPH_NEGATIVE},
      {tes::kTypeUint8, 255, TES_EPH_POSITIVE},
      {tes::kTypeUint32, 4294967295.0, TES_EPH_POSITIVE},
      {tes::kTypeBoolean, 1, TES_EPH_POSITIVE},
      {tes::kTypeBoolean, 2, TES_EPH_ZERO},  // only exactly 1 counts
  };
  for (const Case &c : cases) {
    EventValueType t;
    ASSERT_TRUE(eventValueTypeOf(nullptr, c.id, &t));
    unsigned char bytes[16] = {};
    switch (c.id) {
      case tes::kTypeDouble: std::memcpy(bytes, &c.v, 8); break;
      case tes::kTypeSingle: { float f = static_cast<float>(c.v); std::memcpy(bytes, &f, 4); break; }
      case tes::kTypeInt8: bytes[0] = static_cast<unsigned char>(static_cast<int8_t>(c.v)); break;
      case tes::kTypeUint32: { uint32_t u = static_cast<uint32_t>(c.v); std::memcpy(bytes, &u, 4); break; }
      default: bytes[0] = static_cast<unsigned char>(c.v); break;
    }
    EXPECT_EQ(classifyEventValue(t, bytes), c.cls) << c.id << " " << c.v;
  }
  // An unsigned fixed-point value with its top bit set is positive, not negative.
  tes::RecordPtr root(tes::createModelRecord("m"));
  int u16 = tqRegisterFixPtDataType(root.get(), false, 16, 0, false);
  EventValueType t;
  ASSERT_TRUE(eventValueTypeOf(root.get(), u16, &t));
  uint16_t big = 0x8000;
  EXPECT_EQ(classifyEventValue(t, &big), TES_EPH_POSITIVE);
  EXPECT_FALSE(eventValueTypeOf(nullptr, u16, &t));  // registered ids need the record
  EXPECT_FALSE(eventValueTypeOf(root.get(), 99, &t));
}

TEST(EventPort, WithoutARecordTheRecordOfTheCallInProgressReadsFixedPointTypes) {
  tes::RecordPtr root(tes::createModelRecord("m"));
  int u16 = tqRegisterFixPtDataType(root.get(), false, 16, 3, false);
  uint16_t value = 0;
  {
    EventPort outside(u16, &value, 1, EVENT_PORT_MODE_RISING);  // no call in progress
    outside.eventPortHasEvent();
    value = 0x8000;
    EXPECT_FALSE(outside.eventPortHasEvent());
  }
  value = 0;
  DSPTesCommon::RecordInCall call(root.get());
  EXPECT_EQ(DSPTesCommon::RecordInCall::current(), root.get());
  EventPort port(u16, &value, 1, EVENT_PORT_MODE_RISING);
  EXPECT_FALSE(port.eventPortHasEvent());
  value = 0x8000;  // positive: unsigned
  EXPECT_TRUE(port.eventPortHasEvent());
  {
    DSPTesCommon::RecordInCall inner(nullptr);
    EXPECT_EQ(DSPTesCommon::RecordInCall::current(), nullptr);
  }
  EXPECT_EQ(DSPTesCommon::RecordInCall::current(), root.get());
}

TEST(EventPort, LevelModeAndModeNone) {
  double value = 0.0;
  EventPort level(tes::kTypeDouble, &value, 1, EVENT_PORT_MODE_NONZERO);
  EventPort none(tes::kTypeDouble, &value, 1, EVENT_PORT_MODE_NONE);
  EXPECT_FALSE(level.eventPortHasEvent());
  value = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(level.eventPortHasEvent());  // NaN is non-zero
  value = -3.0;
  EXPECT_TRUE(level.eventPortHasEvent());
  EXPECT_TRUE(level.eventPortHasEvent());  // every call while non-zero: no state
  EXPECT_EQ(level.state(), 5u);
  EXPECT_FALSE(none.eventPortHasEvent());
  uint8_t b = 2;
  EventPort boolLevel(tes::kTypeBoolean, &b, 1, EVENT_PORT_MODE_NONZERO);
  EXPECT_TRUE(boolLevel.eventPortHasEvent());
}

TEST(EventPort, ExplicitSampleAndUnreadableTypes) {
  double bound = 0.0, sample = -1.0;
  EventPort port(tes::kTypeDouble, &bound, 1, EVENT_PORT_MODE_FALLING);
  EXPECT_FALSE(port.eventPortHasEvent(&bound));   // first call: zero recorded
  EXPECT_TRUE(port.eventPortHasEvent(&sample));   // falling, on the given sample
  EXPECT_FALSE(port.eventPortHasEvent(nullptr));
  int32_t v = 1;
  EventPort unknown(42, &v, 1, EVENT_PORT_MODE_RISING);
  EXPECT_FALSE(unknown.eventPortHasEvent());
  EXPECT_EQ(unknown.state(), 5u);
}

}  // namespace
