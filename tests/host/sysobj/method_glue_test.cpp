// Method bodies of the build layer: frame data forms, terminate forms, parameter readers and the
// channel-count tracking of a variable-size input.
#include <gtest/gtest.h>
#include <sysobj_entry/method_glue.h>
#include <sysobj_entry/vel_records.h>

#include <algorithm>
#include <cmath>

#include "adaptor_fixture.h"

namespace {

using namespace sysobj_entry;

TEST(MethodGlue, FrameDataForms) {
  AdaptorFixture f;
  auto *A = f.A();
  sysobj::tqSetNumInputPorts(A, 2);
  sysobj::tqSetNumOutputPorts(A, 1);
  EXPECT_TRUE(setInputPortFrameDataFormA(A, 1, 1));
  EXPECT_EQ(tqGetInputPortFrameData(f.S(), 1), 1);
  EXPECT_EQ(tqGetOutputPortFrameData(f.S(), 0), -1);  // form A: port 1 sets only itself
  EXPECT_TRUE(setInputPortFrameDataFormA(A, 0, 0));
  EXPECT_EQ(tqGetOutputPortFrameData(f.S(), 0), 0);
  EXPECT_TRUE(setInputPortFrameDataFormB(A, 1, 1));
  EXPECT_EQ(tqGetOutputPortFrameData(f.S(), 0), 1);  // form B: output 0 always follows
}

struct CountedCache : SysObjYFcnCache {
  static inline int alive = 0, runs = 0;
  CountedCache() { ++alive; }
  ~CountedCache() override { --alive; }
  void run() override { ++runs; }
};

struct StateRecord {
  CountedCache *cache;
  int other;
};

TEST(MethodGlue, TerminateFormsLeaveNothingToReleaseTwice) {
  AdaptorFixture f;
  auto *A = f.A();
  sysobj::tqSetUserData(A, new CountedCache);
  outputsRunCache(A);
  EXPECT_EQ(CountedCache::runs, 1);
  terminateDeleteCache(A);
  terminateDeleteCache(A);  // the slot was cleared: nothing is deleted twice
  EXPECT_EQ(CountedCache::alive, 0);
  EXPECT_EQ(sysobj::tqGetUserData(A), nullptr);
  outputsRunCache(A);  // without a cache nothing runs
  EXPECT_EQ(CountedCache::runs, 1);

  auto *record = static_cast<StateRecord *>(MEROTesCommon::tsCalloc(A, 1, sizeof(StateRecord)));
  record->cache = new CountedCache;
  sysobj::tqSetUserData(A, record);
  terminateDeleteRecordAndCache(A, &StateRecord::cache);
  terminateDeleteRecordAndCache(A, &StateRecord::cache);
  EXPECT_EQ(CountedCache::alive, 0);

  sysobj::tqSetUserData(A, MEROTesCommon::tsCalloc(A, 4, 8));
  terminateFreeState(A);
  EXPECT_EQ(sysobj::tqGetUserData(A), nullptr);
  terminateFreeState(A);
}

TEST(MethodGlue, ParameterReadersConvertAndSaturate) {
  std::vector<qy::ArrayPtr> p = params({-2.9, 70000.7, std::nan(""), 1e12, 0.0});
  p.push_back(qy::ArrayPtr(qyCreateString("device")));
  p.push_back(qy::ArrayPtr(qyCreateDoubleMatrix(0, 0, qyREAL)));
  AdaptorFixture f(std::move(p));
  auto *A = f.A();
  EXPECT_EQ(paramInt(A, 0), -2);
  EXPECT_EQ(paramWordLength(A, 1), 70000u);
  EXPECT_EQ(paramPopup(A, 2), 0);  // NaN
  EXPECT_EQ(paramInt(A, 3), INT32_MAX);
  EXPECT_EQ(paramPopup(A, 6), 0);  // empty
  EXPECT_EQ(paramInt(A, 9), 0);    // missing
  EXPECT_EQ(paramString(A, 5), "device");
  EXPECT_EQ(paramString(A, 0), "");
  EXPECT_TRUE(paramIsNonZero(A, 2));  // NaN counts as not 0
  EXPECT_FALSE(paramIsNonZero(A, 4));
  EXPECT_FALSE(paramIsNonZero(A, 6));
  declareSettingNotTunable(A, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tqGetYFcnParamTunable(f.S(), i), 0);
  EXPECT_EQ(tqGetYFcnParamTunable(f.S(), 3), 1);
}

TEST(MethodGlue, ChannelCountOfAVariableSizeInput) {
  AdaptorFixture f;
  auto *A = f.A();
  TesStruct *S = f.S();
  sysobj::tqSetNumInputPorts(A, 1);
  sysobj::tqSetInputPortMatrixDimensions(A, 0, 8, 4);
  sysobj::tqSetNumDWork(A, 1);
  declareChannelCountWork(A, 0, "PreviousNumChannels");
  std::string error;
  ASSERT_TRUE(tes::allocateWorkVectors(S, &error)) << error;
  EXPECT_TRUE(tqGetDWorkUsedAsDState(S, 0));
  auto setCurrent = [&](int rows, int cols) {
    S->inputs[0].curNumDims = 2;
    S->inputs[0].curDims[0] = rows;
    S->inputs[0].curDims[1] = cols;
  };
  auto *stored = static_cast<int32_t *>(tqGetDWork(S, 0));
  setCurrent(0, 0);
  recordChannelCount(A, 0, true);
  EXPECT_EQ(*stored, -1);
  EXPECT_TRUE(checkChannelCount(A, 0, true));  // empty input: not compared
  EXPECT_EQ(*stored, -1);
  setCurrent(5, 3);
  EXPECT_TRUE(checkChannelCount(A, 0, true));  // first count recorded
  EXPECT_EQ(*stored, 3);
  setCurrent(2, 3);
  EXPECT_TRUE(checkChannelCount(A, 0, true));  // rows may change
  setCurrent(2, 4);
  EXPECT_FALSE(checkChannelCount(A, 0, true));
  EXPECT_EQ(f.takeError(), "dsp:system:varSizeChannelsNotSupported");
}

}  // namespace

namespace {

TEST(MethodGlue, OldStyleRecordsGoThroughTheAdaptorsRecord) {
  AdaptorFixture f;
  struct Lines {
    static int write(void *ctx, int, const char *name, const void *, int, int, int) {
      static_cast<std::vector<std::string> *>(ctx)->push_back(name ? name : "");
      return 1;
    }
    static int text(void *ctx, const char *t, const void *, const void *) {
      static_cast<std::vector<std::string> *>(ctx)->push_back(t ? t : "");
      return 1;
    }
  };
  std::vector<std::string> lines;
  f.S()->callInfo.writerContext = &lines;
  f.S()->callInfo.writePair = &Lines::write;
  f.S()->callInfo.writeText = &Lines::text;
  EXPECT_EQ(sysobj::writeVELStr(f.A(), "hello", nullptr, nullptr), 1);
  EXPECT_NE(sysobj::tqWriteVELParamSettings(f.A(), {entry::vel::doubleScalar("Gain", 2.0)}), 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "hello");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Gain"), lines.end());
}

}  // namespace
