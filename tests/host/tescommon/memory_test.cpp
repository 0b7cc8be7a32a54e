// Block-owned allocations.
#include <tescommon/memory.h>
#include <tescommon/record_in_call.h>

#include <gtest/gtest.h>
#include <qy.h>
#include <tes.h>
#include <tes_block_memory.h>

#include <cstdint>
#include <limits>

namespace {

TEST(Memory, AllocationsAreZeroFilledAndOutliveTheHostCall) {
  unsigned char *p;
  {
    qy::AllocationScope scope;  // host call: its own allocations are reclaimed at the end
    p = static_cast<unsigned char *>(DSPTesCommon::tsCalloc(nullptr, 100, 3));
    auto *q = static_cast<unsigned char *>(DSPTesCommon::tsMalloc(50));
    ASSERT_TRUE(p && q);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(p[i], 0);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(q[i], 0);
    DSPTesCommon::tsFree(q);
  }
  p[299] = 1;  // still ours (checked by the address sanitizer)
  DSPTesCommon::tsFree(p);
  DSPTesCommon::tsFree(nullptr);
  DSPTesCommon::utFree(nullptr);
}

TEST(Memory, OverflowingSizesGiveNullAndZeroSizesAFreeablePointer) {
  size_t huge = std::numeric_limits<size_t>::max() / 2;
  EXPECT_EQ(DSPTesCommon::utCalloc(huge, 4), nullptr);
  EXPECT_EQ(DSPTesCommon::tsCalloc(nullptr, 3, huge), nullptr);
  void *z = DSPTesCommon::utCalloc(0, 8);
  EXPECT_NE(z, nullptr);
  DSPTesCommon::utFree(z);
}

// A block's allocations count against its model's memory limit: refused before they are taken,
// with the host's message id reported in place of whatever the block says about the null pointer,
// and given back when freed. utCalloc names no record and is charged to the call in progress.
TEST(Memory, BlockAllocationsAreChargedToTheModelLimit) {
  tes::RecordPtr root(tes::createModelRecord("m"));
  tes::RecordPtr S(tes::createBlockRecord(root.get(), tes::BlockRecordSpec{"blk_t", "m/T", {}}));
  TesModel &model = *S->model;
  model.memoryLimit = 4096;
  model.memoryCharged = 1000;  // buffers charged earlier

  void *table = DSPTesCommon::tsCalloc(S.get(), 100, 30);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(model.memoryCharged, 4000);
  EXPECT_EQ(tes::blockAllocationBytes(S.get()), 3000);

  EXPECT_EQ(DSPTesCommon::tsMalloc(S.get(), 97), nullptr);  // 4097 > 4096: nothing taken
  EXPECT_EQ(model.memoryCharged, 4000);
  const std::string refusal = tes::memoryRefusal(S.get());
  EXPECT_NE(refusal.find("dsphost:engine:memoryLimit"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("m/T"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("97"), std::string::npos) << refusal;
  ASSERT_NE(tes::errorStatus(S.get()), nullptr);
  tqSetErrorStatus(S.get(), "the block's own words for a null table");
  EXPECT_EQ(tes::memoryRefusal(S.get()), refusal);  // outlives the block's status
  tes::clearErrorStatus(S.get());
  EXPECT_EQ(tes::memoryRefusal(S.get()), "");

  DSPTesCommon::tsFree(table);
  EXPECT_EQ(model.memoryCharged, 1000);
  {
    DSPTesCommon::RecordInCall call(S.get());
    EXPECT_EQ(DSPTesCommon::utCalloc(1, 3097), nullptr);
    void *word = DSPTesCommon::utCalloc(1, 3096);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(model.memoryCharged, 4096);
    DSPTesCommon::utFree(word);
  }
  EXPECT_EQ(model.memoryCharged, 1000);
  EXPECT_EQ(tes::blockAllocationBytes(S.get()), 0);
}

// What a block leaves (its terminate never ran, or forgot) is freed with its record: the leak
// sanitizer sees no leak here.
TEST(Memory, TheRecordFreesWhatItsBlockLeft) {
  tes::RecordPtr root(tes::createModelRecord("m"));
  tes::RecordPtr S(tes::createBlockRecord(root.get(), tes::BlockRecordSpec{"blk_t", "m/T", {}}));
  auto *state = static_cast<unsigned char *>(DSPTesCommon::tsCalloc(S.get(), 1, 80));
  ASSERT_NE(state, nullptr);
  tqSetUserData(S.get(), state);
  void *other = DSPTesCommon::tsCalloc(root.get(), 1, 16);  // another record's: freed by its block
  EXPECT_EQ(tes::blockAllocationBytes(S.get()), 80);
  S.reset();
  EXPECT_EQ(tes::blockAllocationBytes(root.get()), 16);
  DSPTesCommon::tsFree(other);
  EXPECT_EQ(tes::blockAllocationBytes(root.get()), 0);
}

}  // namespace
