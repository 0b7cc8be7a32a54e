#include <foundation/cpu_info.h>
#include <foundation/exceptions.h>
#include <resource_core/BaseMsgID.h>

#include <gtest/gtest.h>

namespace {

using resource_core::BaseMsgID;

TEST(BaseMsgID, NewSlotsHoldIntegerZeroAndArgumentsPrintAsText) {
  BaseMsgID id("dspshared:block", "settingNotInRange", 3);
  EXPECT_EQ(id.id(), "dspshared:block:settingNotInRange");
  ASSERT_EQ(id.numArgs(), 3u);
  EXPECT_EQ(id.arg(1).index(), 0u);
  EXPECT_EQ(std::get<int64_t>(id.arg(1)), 0);
  id.arg(0) = std::string("model/Filter");
  id.arg(1) = int64_t{-7};
  id.arg(2) = std::u16string(u"W\u00e9");
  EXPECT_EQ(resource_core::argText(id.arg(0)), "model/Filter");
  EXPECT_EQ(resource_core::argText(id.arg(1)), "-7");
  EXPECT_EQ(resource_core::argText(id.arg(2)), "W?");
  EXPECT_FALSE(id.isFragment());
  EXPECT_TRUE(BaseMsgID("dspshared:blockmessagefragment", "mapBlkFilterLength").isFragment());
  foundation::IMsgIDException e(id);
  EXPECT_EQ(e.msgId(), id);
  EXPECT_STREQ(e.what(), "dspshared:block:settingNotInRange");
}

TEST(CpuInfo, ForcedCountOverridesTheAffinityMask) {
  foundation::core::system::x86_64::InstructionSet isa;
  (void)isa;
  foundation::core::system::CpuInfo info;
  foundation::core::system::CpuInfo::forceProcessorCount(1);
  info.refresh();
  EXPECT_EQ(info.numLogicalProcessors(), 1);
  foundation::core::system::CpuInfo::forceProcessorCount(12);
  info.refresh();
  EXPECT_EQ(info.numPhysicalProcessors(), 12);
  foundation::core::system::CpuInfo::forceProcessorCount(0);
  info.refresh();
  EXPECT_GE(info.numLogicalProcessors(), 1);
}

}  // namespace
