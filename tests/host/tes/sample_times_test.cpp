// Sample times, tasks and sample hits in a two-rate model, in both tasking modes.
#include <gtest/gtest.h>
#include <tes.h>

#include <vector>

namespace {

class TwoRate : public ::testing::Test {
 protected:
  // Sample time 0 is the base rate (task 0), sample time 1 three times slower (task 1).
  void make(bool multiTasking) {
    S.reset();
    root.reset(tes::createModelRecord("m"));
    S.reset(tes::createBlockRecord(root.get(), tes::BlockRecordSpec{"blk_t", "m/T", {}}));
    tes::setCompiledSampleTimes(S.get(), {0.1, 0.3}, {0, 0}, {0, 1});
    tes::configureTasks(*root->model, 2, multiTasking);
  }
  void step(long long k) { tes::setStepHits(*root->model, k, {1, 3}, 0.0, 0.1); }
  void TearDown() override { S.reset(); }
  tes::RecordPtr root, S;
};

TEST_F(TwoRate, SingleTaskingHitsFollowTheStep) {
  make(false);
  std::vector<int> slowHits, special;
  for (long long k = 0; k < 7; ++k) {
    step(k);
    EXPECT_TRUE(tqIsSampleHit(S.get(), 0, 0));
    slowHits.push_back(tqIsSampleHit(S.get(), 1, 0));  // tid ignored
    special.push_back(tqIsSpecialSampleHit(S.get(), 0, 1, 0));
  }
  EXPECT_EQ(slowHits, (std::vector<int>{1, 0, 0, 1, 0, 0, 1}));
  EXPECT_EQ(special, slowHits);
}

TEST_F(TwoRate, MultiTaskingHitsFollowTheTask) {
  make(true);
  step(1);
  EXPECT_TRUE(tqIsSampleHit(S.get(), 0, 0));
  EXPECT_FALSE(tqIsSampleHit(S.get(), 1, 0));
  EXPECT_TRUE(tqIsSampleHit(S.get(), 1, 1));
  EXPECT_FALSE(tqIsSpecialSampleHit(S.get(), 0, 1, 0));  // the slow rate has no hit at step 1
  step(3);
  EXPECT_TRUE(tqIsSpecialSampleHit(S.get(), 0, 1, 0));
  EXPECT_FALSE(tqIsSpecialSampleHit(S.get(), 0, 1, 1));  // the call must run in stA's task
  EXPECT_TRUE(tqIsSpecialSampleHit(S.get(), 1, 0, 1));
  const char *rt = tqGetRateTransitionHits(S.get());
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt[0 * 2 + 1], 1);  // [faster * tasks + slower]
  step(4);
  EXPECT_EQ(tqGetRateTransitionHits(S.get())[1], 0);
  EXPECT_EQ(tqGetPerTaskSampleHits(S.get())[0], 1);
  EXPECT_EQ(tqGetPerTaskSampleHits(S.get())[1], 0);
  EXPECT_DOUBLE_EQ(tqGetTaskTime(S.get(), 0), 0.4);
  EXPECT_DOUBLE_EQ(tqGetTaskTime(S.get(), 1), 0.30000000000000004);  // 3 * 0.1, the last slow hit
  EXPECT_DOUBLE_EQ(tqGetTaskTime(S.get(), 7), 0.4);                  // out of range: task 0
}

TEST_F(TwoRate, CompiledSampleTimesAndTasks) {
  make(true);
  EXPECT_EQ(tqGetNumSampleTimes(S.get()), 2);
  EXPECT_EQ(tqGetSampleTime(S.get(), 1), 0.3);
  EXPECT_EQ(tqGetSampleTimeTaskID(S.get(), 1), 1);
  EXPECT_EQ(tqGetSampleTimeTaskIDs(S.get())[0], 0);
  EXPECT_EQ(tqGetSampleTimeTaskID(S.get(), 2), -1);
  EXPECT_FALSE(tqIsSampleHit(S.get(), 5, 0));
  EXPECT_EQ(tqGetNumTasks(S.get()), 2);
  EXPECT_EQ(tqGetHitMode(S.get()), 1);
  EXPECT_TRUE(tqIsMultiTasking(S.get()));
}

TEST(SampleTimes, DeclarationsByTheBlock) {
  TesStruct S;
  EXPECT_FALSE(tqSetNumSampleTimes(&S, -2));
  EXPECT_TRUE(tqSetNumSampleTimes(&S, -1));  // per-port
  EXPECT_EQ(tqGetNumSampleTimes(&S), -1);
  EXPECT_FALSE(tqSetSampleTime(&S, 0, 1.0));
  EXPECT_TRUE(tqSetNumSampleTimes(&S, 2));
  EXPECT_TRUE(tqSetSampleTime(&S, 1, -1.0));
  EXPECT_TRUE(tqSetOffsetTime(&S, 1, 1.0));
  EXPECT_EQ(tqGetOffsetTime(&S, 1), 1.0);
  EXPECT_EQ(tqGetSampleTime(&S, 2), -1.0);
  // Without hit tables every rate hits (single-rate runs need none).
  EXPECT_TRUE(tqIsSampleHit(&S, 1, 0));
}

}  // namespace
