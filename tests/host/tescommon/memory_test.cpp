// Block-owned allocations.
#include <tescommon/memory.h>

#include <gtest/gtest.h>
#include <qy.h>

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

}  // namespace
