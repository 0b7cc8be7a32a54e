// Port sample times of a block with a data input, a control input and one output: propagation to
// inherited ports and the final rules.
#include <limits>

#include "control_port.h"
#include "record_fixture.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

class ControlPort : public tctest::RecordTest {
 protected:
  void SetUp() override {
    makeRecord({});
    ASSERT_TRUE(tqSetNumInputPorts(rec(), 2));
    ASSERT_TRUE(tqSetNumOutputPorts(rec(), 1));
    for (int p = 0; p < 2; ++p) {
      tqSetInputPortSampleTime(rec(), p, -1.0);
      tqSetInputPortOffsetTime(rec(), p, -1.0);
    }
    tqSetOutputPortSampleTime(rec(), 0, -1.0);
    tqSetOutputPortOffsetTime(rec(), 0, -1.0);
  }
  double out() { return tqGetOutputPortSampleTime(rec(), 0); }
};

TEST_F(ControlPort, PropagatesToInheritedPorts) {
  controlport::mdlSetInputPortSampleTime(rec(), 1, 0.3, 0.0);  // the control rate alone sets nothing
  EXPECT_EQ(out(), -1.0);
  controlport::mdlSetInputPortSampleTime(rec(), 0, 0.1, 0.0);
  EXPECT_EQ(out(), 0.1);

  SetUp();
  controlport::mdlSetOutputPortSampleTime(rec(), 0, 0.2, 0.0);  // back to an inherited data input
  EXPECT_EQ(tqGetInputPortSampleTime(rec(), 0), 0.2);
  EXPECT_EQ(tqGetInputPortSampleTime(rec(), 1), -1.0);

  SetUp();
  controlport::mdlSetInputPortSampleTime(rec(), 0, kInf, 0.0);  // constant data: the control rate leads
  EXPECT_EQ(out(), -1.0);
  controlport::mdlSetInputPortSampleTime(rec(), 1, 0.2, 0.0);
  EXPECT_EQ(out(), 0.2);
  EXPECT_EQ(controlport::getFirstNonConstantInputPort(rec()), 1);
}

TEST_F(ControlPort, FinalRules) {
  struct Case {
    double data, control, output;
    const char *id;
  } cases[] = {
      {0.1, 0.3, 0.1, ""},
      {0.1, kInf, 0.1, ""},
      {0.1, 0.25, 0.1, "dspshared:block:ctrlSampTimesWrong"},
      {0.3, 0.1, 0.3, "dspshared:block:ctrlSampTimesWrong"},
      {0.1, 0.3, 0.2, "dspshared:block:sampleTimesDiffer"},
      {kInf, 0.2, 0.3, "dspshared:block:nonConstSampTimesDiffer"},
      {0.0, 0.1, 0.0, "dspshared:block:sampTimesNotAllDiscOrCont"},
  };
  for (const Case &c : cases) {
    SetUp();
    SCOPED_TRACE(c.id);
    tqSetInputPortSampleTime(rec(), 0, c.data);
    tqSetInputPortOffsetTime(rec(), 0, 0.0);
    tqSetInputPortSampleTime(rec(), 1, c.control);
    tqSetInputPortOffsetTime(rec(), 1, 0.0);
    tqSetOutputPortSampleTime(rec(), 0, c.output);
    tqSetOutputPortOffsetTime(rec(), 0, 0.0);
    controlport::checkControlPortSampleTimes(rec());
    EXPECT_EQ(errorId(), c.id);
  }
}

}  // namespace
