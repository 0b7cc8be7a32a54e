#include <eventport/eph_generator.h>

#include <cg/errors.h>

namespace eventport {

namespace {

using CG::IdxRef;
using CG::IdxVal;
using CG::Type;

[[noreturn]] void assertionFailed(int line, const char *where, const char *what) {
  const std::string message = cg_assert_msgf_helper("In %s: Assertion failed: %s", where, what);
  client_assertion_failed(__FILE__, line, message.c_str());
}

#define EPH_ASSERT_TEXT(cond, text, where)           \
  do {                                               \
    if (!(cond)) assertionFailed(__LINE__, where, text); \
  } while (0)
#define EPH_ASSERT(cond, where) EPH_ASSERT_TEXT(cond, #cond, where)

}  // namespace

EphGenerator::EphGenerator(DSPCG::ConstructionFacade &caller, Type eventType, int mode) : LibGenerator(caller) {
  init(eventType, mode);
}

EphGenerator::EphGenerator(CG::Function *callerFcn, Type eventType, int mode) : LibGenerator(callerFcn) {
  init(eventType, mode);
}

void EphGenerator::init(Type eventType, int mode) {
  m_type = CG::TypeTools::scalarBase(eventType);
  m_mode = mode;
  EPH_ASSERT((m_mode != EVENT_PORT_MODE_NONE) && (m_mode != EVENT_PORT_MODE_NONZERO), "EphGenerator");
  setInput(m_type, "evt");
  setInput(CG::SimpleConstructionFacade::pointerT(CG::SimpleConstructionFacade::uint32T()), "sta");
  setOutput(CG::SimpleConstructionFacade::uint32T(), "retVal");
  setFcnName(fcnName());
}

Type EphGenerator::getInputType(int i) const {
  EPH_ASSERT_TEXT(i < 2, "inputTypeIndex<2", "getInputType");
  return i == 0 ? m_type : CG::SimpleConstructionFacade::pointerT(CG::SimpleConstructionFacade::uint32T());
}

std::string EphGenerator::getInputName(int i) const {
  EPH_ASSERT_TEXT(i < 2, "inputNameIndex<2", "getInputName");
  return i == 0 ? "evt" : "sta";
}

std::string EphGenerator::fcnName() const {
  std::string name = "VKDSP_EPH";
  EPH_ASSERT_TEXT(m_mode != EVENT_PORT_MODE_NONE, "m_mode!=EVENT_PORT_MODE_NONE", "fcnName");
  EPH_ASSERT_TEXT(m_mode != EVENT_PORT_MODE_NONZERO, "m_mode!=EVENT_PORT_MODE_NONZERO", "fcnName");
  name += m_mode == EVENT_PORT_MODE_RISING ? "_R" : (m_mode == EVENT_PORT_MODE_FALLING ? "_F" : "_E");
  if (CG::DoubleType::isa(m_type)) {
    name += "_D";
  } else if (CG::SingleType::isa(m_type)) {
    name += "_R";
  } else if (CG::BoolType::isa(m_type)) {
    name += "_B";
    m_isBoolean = true;
  } else if (CG::IntegerType::isa(m_type)) {
    const bool isSigned = CG::IntegerType::isSigned(m_type);
    name += isSigned ? "_S" : "_U";
    if (!isSigned) m_isUnsigned = true;
    const int numBits = CG::IntegerType::numBits(m_type);
    EPH_ASSERT_TEXT(numBits <= 32, "numBits<=32", "fcnName");
    name += std::to_string(numBits);
  } else {
    EPH_ASSERT_TEXT(false, "0", "fcnName");
  }
  return name;
}

void EphGenerator::generate() {
  const char *F = __FILE__;
  const Type u32 = uint32T();
  IdxRef curState = localIdxVar(u32, "curState", F, __LINE__);
  IdxRef newState = localIdxVar(u32, "newState", F, __LINE__);
  IdxRef newStateR = localIdxVar(u32, "newStateR", F, __LINE__);
  IdxRef lastzcevent = localIdxVar(u32, "lastzcevent", F, __LINE__);
  IdxRef previousState = localIdxVar(u32, "previousState", F, __LINE__);
  EPH_ASSERT_TEXT(m_mode != EVENT_PORT_MODE_NONE, "m_mode!=EVENT_PORT_MODE_NONE", "generate");
  EPH_ASSERT_TEXT(m_mode != EVENT_PORT_MODE_NONZERO, "m_mode!=EVENT_PORT_MODE_NONZERO", "generate");
  append(m_mode == EVENT_PORT_MODE_RISING    ? "Detect rising edge events\n"
         : m_mode == EVENT_PORT_MODE_FALLING ? "Detect falling edge events\n"
                                             : "Detect rising or falling edge events\n",
         F, __LINE__);

  IdxRef evt = getInputIdxRef(0);
  IdxRef sta = derefToIdxRef(getInputNumRef(1));
  IdxRef retVal = getOutputIdxRef(0);
  append(previousState = sta, F, __LINE__);
  append(retVal = 0.0, F, __LINE__);
  append(lastzcevent = 0.0, F, __LINE__);
  append(newState = 5.0, F, __LINE__);
  append(newStateR = 5.0, F, __LINE__);

  // Classify the sample: 0 negative, 1 zero, 2 positive.
  if (m_isUnsigned || m_isBoolean) {
    beginIf(m_isUnsigned ? (evt > 0.0) : (evt == 1.0), F, __LINE__);
    append(curState = 2.0, F, __LINE__);
    beginElse(F, __LINE__);
    append(curState = 1.0, F, __LINE__);
    endIf(F, __LINE__);
  } else {
    beginIf(evt > 0.0, F, __LINE__);
    append(curState = 2.0, F, __LINE__);
    beginElseIf(evt < 0.0, F, __LINE__);
    append(curState = 0.0, F, __LINE__);
    beginElse(F, __LINE__);
    append(curState = 1.0, F, __LINE__);
    endIf(F, __LINE__);
  }

  beginIf(previousState == 5.0, F, __LINE__);
  append(newStateR = curState, F, __LINE__);
  beginElse(F, __LINE__);
  beginIf(curState != previousState, F, __LINE__);
  // Leaving zero after an event reported on reaching it.
  for (const double atZero : {3.0, 4.0}) {
    beginIf(previousState == atZero, F, __LINE__);
    beginIf(curState == 1.0, F, __LINE__);
    append(newStateR = 1.0, F, __LINE__);
    beginElse(F, __LINE__);
    append(lastzcevent = atZero == 3.0 ? 2.0 : 3.0, F, __LINE__);
    append(previousState = 1.0, F, __LINE__);
    endIf(F, __LINE__);
    endIf(F, __LINE__);
  }
  if (m_mode != EVENT_PORT_MODE_RISING) {
    beginIf(previousState == 2.0, F, __LINE__);
    append(retVal = 3.0, F, __LINE__);
    endIf(F, __LINE__);
  }
  beginIf(previousState == 1.0, F, __LINE__);
  if (m_mode != EVENT_PORT_MODE_FALLING) {
    beginIf(curState == 2.0, F, __LINE__);
    append(retVal = 2.0, F, __LINE__);
    endIf(F, __LINE__);
  }
  if (m_mode != EVENT_PORT_MODE_RISING) {
    beginIf(curState == 0.0, F, __LINE__);
    append(retVal = 3.0, F, __LINE__);
    endIf(F, __LINE__);
  }
  endIf(F, __LINE__);
  if (m_mode != EVENT_PORT_MODE_FALLING) {
    beginIf(previousState == 0.0, F, __LINE__);
    append(retVal = 2.0, F, __LINE__);
    endIf(F, __LINE__);
  }
  beginIf(retVal == lastzcevent, F, __LINE__);
  append(retVal = 0.0, F, __LINE__);
  endIf(F, __LINE__);
  if (m_mode == EVENT_PORT_MODE_EITHER) {
    beginIf(curState == 1.0, F, __LINE__);
    beginIf(retVal == 2.0, F, __LINE__);
    append(newState = 3.0, F, __LINE__);
    beginElse(F, __LINE__);
    beginIf(retVal == 3.0, F, __LINE__);
    append(newState = 4.0, F, __LINE__);
    beginElse(F, __LINE__);
    append(newState = curState, F, __LINE__);
    endIf(F, __LINE__);
    endIf(F, __LINE__);
    beginElse(F, __LINE__);
    append(newState = curState, F, __LINE__);
    endIf(F, __LINE__);
  } else {
    const double event = m_mode == EVENT_PORT_MODE_RISING ? 2.0 : 3.0;
    beginIf(logicalAnd(curState == 1.0, retVal == event), F, __LINE__);
    append(newState = m_mode == EVENT_PORT_MODE_RISING ? 3.0 : 4.0, F, __LINE__);
    beginElse(F, __LINE__);
    append(newState = curState, F, __LINE__);
    endIf(F, __LINE__);
  }
  endIf(F, __LINE__);
  endIf(F, __LINE__);

  beginIf(newStateR != 5.0, F, __LINE__);
  append(sta = newStateR, F, __LINE__);
  append(retVal = 0.0, F, __LINE__);
  endIf(F, __LINE__);
  beginIf(newState != 5.0, F, __LINE__);
  append(sta = newState, F, __LINE__);
  endIf(F, __LINE__);
}

}  // namespace eventport
