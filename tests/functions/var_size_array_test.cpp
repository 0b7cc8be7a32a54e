// Growth, borrowing and ownership of the Kalman functions' variable-size arrays.
#include <gtest/gtest.h>
#include <kobrt/kobrt.h>

#include "var_size_array.h"

namespace {

struct ArrayFixture : ::testing::Test {
  kobrtContextRecord context{"t", 1, false};
  kobrtRoot *root = nullptr;
  void SetUp() override {
    kobrtCreateRootTLSKvq9(&root, &context, nullptr, 1, nullptr, "", true);
    kobrtEnterRtStackKvq3(root);
  }
  void TearDown() override { kobrtDestroyRootTLS(&root); }
};

TEST_F(ArrayFixture, GrowthKeepsElementsAndFreesWithTheArray) {
  {
    kalman::Matrix<double> a;
    a.setSize(0, 5);
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.capacity(), 0);
    a.setSize(3, 4);
    EXPECT_EQ(a.capacity(), 16);
    for (int i = 0; i < 12; ++i) a[i] = i;
    a.setSize(5, 4);
    EXPECT_EQ(a.capacity(), 32);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(a[i], i);
    a.setSize(2, 2);
    EXPECT_EQ(a.capacity(), 32);
    EXPECT_EQ(kobrt::liveBuffers(root), 1u);
  }
  EXPECT_EQ(kobrt::liveBuffers(root), 0u);
}

TEST_F(ArrayFixture, BorrowedDataIsWrittenInPlaceUntilItMustGrow) {
  double host[6] = {1, 2, 3, 4, 5, 6};
  kalman::Matrix<double> a;
  a.borrow(host, 2, 3);
  a.setSize(3, 2);
  a(2, 1) = 60;
  EXPECT_EQ(host[5], 60);
  EXPECT_FALSE(a.owner());
  a.setSize(4, 2);  // more than borrowed: an owned copy
  EXPECT_TRUE(a.owner());
  EXPECT_NE(a.data(), host);
  EXPECT_EQ(a[5], 60);
  a[0] = -1;
  EXPECT_EQ(host[0], 1);
}

}  // namespace
