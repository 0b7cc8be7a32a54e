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

namespace {

TEST(QyAllocation, AReclaimingScopeDestroysArraysNotReleasedOrStored) {
  qyArray *kept = nullptr;
  {
    qy::AllocationScope scope;
    scope.reclaimArrays(true);
    qyCreateDoubleScalar(1);                      // left behind: reclaimed
    qyArray *destroyed = qyCreateString("gone");  // destroyed by its maker: untracked
    qyDestroyArray(destroyed);
    const char *names[] = {"a"};
    qyArray *s = qyCreateStructMatrix(1, 1, 1, names);
    qySetFieldByNumber(s, 0, 0, qyCreateDoubleScalar(2));  // owned by the struct
    qyArray *c = qyCreateCellMatrix(1, 1);
    qySetCell(c, 0, qyDuplicateArray(s));  // deep copy owned by the cell
    kept = qyDuplicateArray(c);
    EXPECT_EQ(scope.liveArrays(), 4u);  // scalar, struct, cell, kept
    scope.release(kept);
  }
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(qyGetScalar(qyGetField(qyGetCell(kept, 0), 0, "a")), 2.0);
  qyDestroyArray(kept);
}

}  // namespace
