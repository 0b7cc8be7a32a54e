// The system-object runtime driving tst_sob_gain: the host's order of methods, steps, tuning,
// errors with system ids, compiled data information and release.
#include <gtest/gtest.h>
#include <sysobj/runtime.h>
#include <tes_record.h>

#include <algorithm>

#include "adaptor_fixture.h"

namespace {

using sysobj::SystemObject;

std::unique_ptr<SystemObject> makeGain(double gain, qy::ArrayPtr initial, double mode = 0,
                                       double wl = 32, double fl = 10) {
  std::vector<qy::ArrayPtr> p;
  p.push_back(scalar(gain));
  p.push_back(std::move(initial));
  p.push_back(scalar(mode));
  p.push_back(scalar(wl));
  p.push_back(scalar(fl));
  sysobj::SystemObjectOptions options;
  options.name = "gain";
  options.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  return std::make_unique<SystemObject>("tst_sob_gain", std::move(p), options);
}

qy::ArrayPtr column(std::initializer_list<double> values) {
  qy::ArrayPtr a(qyCreateDoubleMatrix(static_cast<qySize>(values.size()), 1, qyREAL));
  std::copy(values.begin(), values.end(), qyGetPr(a.get()));
  return a;
}

std::vector<double> valuesOf(const qy::ArrayPtr &a) {
  const double *p = qyGetPr(a.get());
  return std::vector<double>(p, p + qyGetNumberOfElements(a.get()));
}

zeb::HostError raised(const std::function<void()> &fn) {
  try {
    fn();
  } catch (const zeb::HostError &e) {
    return e;
  }
  ADD_FAILURE() << "nothing was raised";
  return zeb::HostError("", "");
}

TEST(SystemObjectRuntime, StepsInTheHostsOrder) {
  auto obj = makeGain(2.0, scalar(10.0));
  EXPECT_FALSE(obj->isLocked());
  auto u = column({1.0, 2.0, 3.0});
  auto y = obj->step({u.get()});
  ASSERT_EQ(y.size(), 2u);
  EXPECT_EQ(valuesOf(y[0]), (std::vector<double>{2, 4, 6}));
  EXPECT_EQ(valuesOf(y[1]), (std::vector<double>{10, 10, 10}));
  EXPECT_EQ(qyGetM(y[0].get()), 3);
  EXPECT_EQ(qyGetN(y[0].get()), 1);
  y = obj->step({u.get()});
  EXPECT_EQ(valuesOf(y[1]), (std::vector<double>{11, 12, 13}));  // updated after the first step
  const std::vector<std::string> expected = {
      "mdlInitializeSizes", "mdlCheckParameters", "mdlSetInputPortFrameData",
      "mdlSetInputPortDataType", "mdlSetInputPortComplexSignal", "mdlInitializeSampleTimes",
      "mdlSetWorkWidths", "mdlStart", "mdlInitializeConditions", "mdlOutputs", "mdlUpdate",
      "mdlOutputs", "mdlUpdate"};
  EXPECT_EQ(obj->methodLog(), expected);
  EXPECT_EQ(tqGetInputPortFrameData(obj->record(), 0), 1);
  EXPECT_EQ(tqGetOutputPortFrameData(obj->record(), 0), 1);
}

TEST(SystemObjectRuntime, TuningReachesTheRunTimeParameterAndProcessParameters) {
  auto obj = makeGain(2.0, scalar(0.0));
  auto u = column({1.0, -1.0});
  obj->step({u.get()});
  obj->tune(0, scalar(-3.0));
  EXPECT_EQ(obj->methodLog().back(), "mdlProcessParameters");
  EXPECT_EQ(valuesOf(obj->step({u.get()})[0]), (std::vector<double>{-3, 3}));
  // A refused value keeps the old one.
  auto e = raised([&] { obj->tune(0, qy::ArrayPtr(qyCreateDoubleMatrix(1, 1, qyCOMPLEX))); });
  EXPECT_EQ(e.id(), "dsp:system:coeffsNotRealVal");
  EXPECT_TRUE(e.args().empty());
  EXPECT_EQ(valuesOf(obj->step({u.get()})[0]), (std::vector<double>{-3, 3}));
  // Not tunable while set up; allowed after release.
  e = raised([&] { obj->tune(1, scalar(5.0)); });
  EXPECT_EQ(e.id(), "dsphost:sysobj:notTunable");
  obj->release();
  obj->tune(1, scalar(5.0));
  EXPECT_EQ(valuesOf(obj->step({u.get()})[1]), (std::vector<double>{5, 5}));
}

TEST(SystemObjectRuntime, BadParametersAndInputsRaiseSystemIds) {
  struct Case {
    std::function<std::unique_ptr<SystemObject>()> make;
    const char *id;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {[] { return makeGain(1.0, scalar(0), 0, 1, 10); }, "dspshared:system:sgnFixptWdLenWrong1", {"accumulator"}},
      {[] { return makeGain(1.0, scalar(0), 0, 16, 2.5); }, "dspshared:system:fixptFracLenNotInt1", {"accumulator"}},
      {[] { return makeGain(1.0, scalar(0), 9); }, "dsphost:param:invalidPopup", {}},
  };
  for (const auto &c : cases) {
    auto e = raised([&] { c.make(); });
    EXPECT_EQ(e.id(), c.id);
    if (!c.args.empty()) {
      EXPECT_EQ(e.args(), c.args);
    }
    EXPECT_FALSE(e.message().empty());
  }
  auto e = raised([] {
    std::vector<qy::ArrayPtr> p;
    p.push_back(row({1.0, 2.0}));
    for (int i = 0; i < 4; ++i) p.push_back(scalar(i == 2 ? 32 : 0));
    sysobj::SystemObjectOptions options;
    options.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
    SystemObject obj("tst_sob_gain", std::move(p), options);
  });
  EXPECT_EQ(e.id(), "dsp:system:scaleValNotScalarOrWrongLen");

  // Set-up errors: the initial sum does not fit the input; a complex input.
  auto obj = makeGain(1.0, row({1.0, 2.0}));
  auto u = column({1.0, 2.0, 3.0});
  EXPECT_EQ(raised([&] { obj->step({u.get()}); }).id(), "dspshared:system:initCondWrongDims");
  EXPECT_FALSE(obj->isLocked());
  auto v = column({1.0, 2.0});
  EXPECT_EQ(valuesOf(obj->step({v.get()})[1]), (std::vector<double>{1, 2}));  // usable again
  EXPECT_EQ(raised([&] { obj->step({u.get()}); }).id(), "dsphost:sysobj:inputChanged");
  EXPECT_EQ(raised([&] { obj->step({}); }).id(), "dsphost:sysobj:inputCount");
  auto g = makeGain(1.0, scalar(0));
  qy::ArrayPtr z(qyCreateDoubleMatrix(2, 1, qyCOMPLEX));
  EXPECT_EQ(raised([&] { g->step({z.get()}); }).id(), "dspshared:system:outNotRealInReal");
  qy::ArrayPtr i8(qyCreateNumericMatrix(2, 1, qyINT8_CLASS, qyREAL));
  EXPECT_EQ(raised([&] { g->step({i8.get()}); }).id(), "dspshared:system:dataTypesNotSingleDbl");
}

TEST(SystemObjectRuntime, CompiledDataInformation) {
  auto obj = makeGain(1.0, scalar(0), 0, 24, 9);
  auto u = column({1.0});
  EXPECT_EQ(raised([&] { obj->compiledDataInfo(); }).id(), "dsphost:sysobj:notSetUp");
  obj->step({u.get()});
  auto info = obj->compiledDataInfo();
  ASSERT_TRUE(qyIsStruct(info.get()));
  const double *acc = qyGetPr(qyGetField(info.get(), 0, "AccumulatorDataType"));
  EXPECT_EQ(std::vector<double>(acc, acc + 3), (std::vector<double>{1, 24, 9}));
  auto other = makeGain(1.0, scalar(0), 2);
  other->step({u.get()});
  EXPECT_EQ(raised([&] { other->compiledDataInfo(); }).id(), "dsp:system:SystemObjectNotSupported");
}

TEST(SystemObjectRuntime, ReleaseTerminatesOnceAndStepsSetUpAgain) {
  auto obj = makeGain(1.0, scalar(0));
  auto u = column({4.0});
  obj->step({u.get()});
  obj->step({u.get()});
  obj->release();
  obj->release();
  auto count = [&](const char *name) {
    const auto log = obj->methodLog();
    return std::count(log.begin(), log.end(), name);
  };
  EXPECT_EQ(count("mdlTerminate"), 1);
  EXPECT_FALSE(obj->isLocked());
  EXPECT_EQ(valuesOf(obj->step({u.get()})[1]), (std::vector<double>{0}));  // state starts again
  EXPECT_EQ(count("mdlStart"), 2);
  obj->reset();
  EXPECT_EQ(obj->methodLog().back(), "mdlInitializeConditions");
}

// Bytes the host takes per element of tst_sob_gain's input: its input buffer, the buffers of
// its two outputs and its sum.
constexpr long long kBufferBytesPerElement = 4 * sizeof(double);

qy::ArrayPtr ones(qySize n) {
  qy::ArrayPtr a(qyCreateDoubleMatrix(n, 1, qyREAL));
  std::fill(qyGetPr(a.get()), qyGetPr(a.get()) + n, 1.0);
  return a;
}

long long charged(const SystemObject &obj) { return obj.record()->model->memoryCharged; }

TEST(SystemObjectRuntime, TheHostsBuffersAndCopiesCountAgainstTheMemoryLimit) {
  auto obj = makeGain(2.0, scalar(0.0));
  auto small = ones(10), large = ones(1000);
  obj->step({small.get()});
  const long long chargedSmall = charged(*obj);
  obj->release();
  // The output copies are charged while the caller holds them, and given back after.
  sysobj::MemoryCharge copies;
  obj->step({large.get()}, copies);
  EXPECT_EQ(copies.bytes(), 2 * 1000 * 8);
  EXPECT_EQ(charged(*obj), chargedSmall + 990 * kBufferBytesPerElement + copies.bytes());
  copies = {};
  EXPECT_EQ(charged(*obj), chargedSmall + 990 * kBufferBytesPerElement);
  obj->step({large.get()});
  EXPECT_EQ(charged(*obj), chargedSmall + 990 * kBufferBytesPerElement);

  // A caller's charge is refused past the limit with nothing charged, and given back.
  const long long before = charged(*obj);
  obj->record()->model->memoryLimit = before + 100;
  auto e = raised([&] { obj->chargeMemory(101, "its copy of input 1"); });
  EXPECT_EQ(e.id(), "dsphost:sysobj:memoryLimit");
  EXPECT_EQ(e.args(), (std::vector<std::string>{"gain", "its copy of input 1", "101", std::to_string(before + 100)}));
  EXPECT_EQ(charged(*obj), before);
  {
    sysobj::MemoryCharge held = obj->chargeMemory(100, "its copy of input 1");
    EXPECT_EQ(charged(*obj), before + 100);
  }
  EXPECT_EQ(charged(*obj), before);

  // A set-up object whose output copies no longer fit runs nothing of the step, and its state
  // is kept for the next step within the limit.
  obj->record()->model->memoryLimit = before + 2 * 1000 * 8 - 1;
  const size_t logged = obj->methodLog().size();
  e = raised([&] { obj->step({large.get()}); });
  EXPECT_EQ(e.id(), "dsphost:sysobj:memoryLimit");
  EXPECT_EQ(e.args()[1], "its copies of the outputs");
  EXPECT_EQ(e.args()[2], std::to_string(2 * 1000 * 8));
  EXPECT_EQ(obj->methodLog().size(), logged);
  EXPECT_TRUE(obj->isLocked());
  obj->record()->model->memoryLimit = -1;
  // The sum of the two steps before the refused one.
  EXPECT_EQ(valuesOf(obj->step({large.get()})[1]), std::vector<double>(1000, 2.0));

  // Buffers past the limit are refused at the set-up, before any is taken or the block starts;
  // the object sets up again from a smaller input.
  auto fresh = makeGain(2.0, scalar(0.0));
  const long long limit = charged(*fresh) + 1000 * kBufferBytesPerElement - 1;
  fresh->record()->model->memoryLimit = limit;
  e = raised([&] { fresh->step({large.get()}); });
  EXPECT_EQ(e.id(), "dsphost:sysobj:memoryLimit");
  EXPECT_EQ(e.args()[1], "its port buffers and work vectors");
  EXPECT_GE(std::stoll(e.args()[2]), 1000 * kBufferBytesPerElement);
  EXPECT_EQ(e.args()[3], std::to_string(limit));
  const auto log = fresh->methodLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "mdlStart"), 0);
  EXPECT_FALSE(fresh->isLocked());
  EXPECT_EQ(valuesOf(fresh->step({small.get()})[0]), std::vector<double>(10, 2.0));
}

TEST(SystemObjectRuntime, ASourceObjectWithPortBasedSampleTimes) {
  sysobj::SystemObjectOptions options;
  options.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  std::vector<qy::ArrayPtr> p;
  p.push_back(scalar(3));
  SystemObject counter("tst_sob_counter", std::move(p), options);
  for (int k = 0; k < 3; ++k) {
    auto y = counter.step({});
    ASSERT_EQ(y.size(), 1u);
    ASSERT_EQ(qyGetClassID(y[0].get()), qyINT32_CLASS);
    ASSERT_EQ(qyGetM(y[0].get()), 1);
    ASSERT_EQ(qyGetN(y[0].get()), 3);
    EXPECT_EQ(static_cast<const int32_t *>(qyGetData(y[0].get()))[2], k);
  }
  const auto log = counter.methodLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "mdlSetDefaultPortDimensionInfo"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "mdlSetOutputPortSampleTime"), log.end());
  EXPECT_EQ(tqGetOutputPortSampleTime(counter.record(), 0), 1.0);
  counter.release();
  EXPECT_EQ(static_cast<const int32_t *>(qyGetData(counter.step({})[0].get()))[0], 0);
  std::vector<qy::ArrayPtr> bad;
  bad.push_back(scalar(0.5));
  EXPECT_EQ(raised([&] { SystemObject("tst_sob_counter", std::move(bad), options); }).id(),
            "dsp:system:numChansGT255");
}

TEST(SystemObjectRuntime, ZebFunctionOfASystemObjectBuildDoesNothing) {
  auto d = zeb::Deliverable::open("tst_sob_gain", TESSARYN_TEST_DELIVERABLE_DIR);
  qyArray *plhs[2] = {nullptr, nullptr};
  qy::ArrayPtr x(qyCreateDoubleScalar(1));
  qyArray *prhs[4] = {x.get(), x.get(), x.get(), x.get()};
  for (int nlhs : {-1, 0, 1}) {
    zeb::CallOutcome outcome = d->call(nlhs, plhs, 4, prhs);
    EXPECT_TRUE(outcome.ok) << outcome.id;
    EXPECT_EQ(plhs[0], nullptr);
  }
  int release = 0, flags = 0;
  reinterpret_cast<zebApiVersionPtr>(d->symbol("zebfilerequiredapiversion"))(&release, &flags);
  EXPECT_EQ(release, 0x3107C);
  EXPECT_EQ(flags, 0x8000000);
}

TEST(SystemObjectRuntime, LoaderAndMissingMethods) {
  sysobj::SystemObjectOptions options;
  options.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  EXPECT_EQ(raised([&] { SystemObject("../tst_sob_gain", {}, options); }).id().rfind("dsphost:loader:", 0), 0u);
  EXPECT_EQ(raised([&] { SystemObject("tst_sob_absent", {}, options); }).id().rfind("dsphost:loader:", 0), 0u);
  // A block build exports no block methods.
  EXPECT_EQ(raised([&] { SystemObject("tst_probe", {}, options); }).id(), "dsphost:sysobj:missingMethod");
}

TEST(SystemObjectRuntime, SystemTextsFallBackToTheBlockTwin) {
  EXPECT_EQ(sysobj::systemMessageText("dsp:system:unknownKeyOfTest", {"1", "x"}, "obj"),
            "dsp:system:unknownKeyOfTest (1, x)");
  EXPECT_NE(sysobj::systemMessageText("dspshared:system:sgnFixptWdLenWrong1", {"accumulator"}, "obj")
                .find("accumulator"),
            std::string::npos);
}

}  // namespace
