#include <qy.h>

#include <gtest/gtest.h>

namespace {

TEST(QyAllocation, MemoryLeftInAScopeIsCountedAndReclaimed) {
  qy::AllocationScope outer;
  void *kept = nullptr;
  {
    qy::AllocationScope inner;
    void *a = qyCalloc(10, 8);
    void *b = qyMalloc(16);
    kept = qyMalloc(4);
    EXPECT_EQ(inner.liveAllocations(), 3u);
    qyFree(b);
    EXPECT_EQ(inner.liveAllocations(), 2u);
    void *grown = qyRealloc(a, 1 << 20);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(inner.liveAllocations(), 2u);
    // Freeing through the host takes the block out of the scope: no double free at the end.
    qyFree(kept);
    kept = nullptr;
  }
  EXPECT_EQ(outer.liveAllocations(), 0u);
  void *outerBlock = qyCalloc(1, 1);
  EXPECT_EQ(outer.liveAllocations(), 1u);
  (void)outerBlock;  // reclaimed by the outer scope (the sanitizer run reports any leak)
}

TEST(QyAllocation, CallocZeroFillsAndZeroSizesGiveValidBlocks) {
  qy::AllocationScope scope;
  auto *p = static_cast<unsigned char *>(qyCalloc(848, 1));
  for (int i = 0; i < 848; ++i) ASSERT_EQ(p[i], 0);
  EXPECT_NE(qyMalloc(0), nullptr);
  EXPECT_NE(qyCalloc(0, 0), nullptr);
  qyFree(nullptr);
}

}  // namespace
