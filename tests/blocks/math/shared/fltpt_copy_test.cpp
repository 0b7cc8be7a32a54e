// Copies of floating-point views: a second view shares the data, an owned one-element copy
// outlives its source.
#include <mathshared/fltpt_copy.h>

#include <gtest/gtest.h>

#include <complex>
#include <memory>

namespace {

using DSPFixpt::Fltpt;

TEST(FltptCopy, ViewSharesAndOwnedCopySurvivesItsSource) {
  double data[3] = {1.5, 2.5, 3.5};
  Fltpt<double> view(data, 3), shared, owned;
  mathshared::copyFltpt(shared, view, 1);
  EXPECT_EQ(shared.data(), data);
  EXPECT_EQ(shared.count(), 3);
  EXPECT_FALSE(shared.owns());
  auto source = std::make_unique<Fltpt<std::complex<double>>>(2, std::complex<double>(4, -1));
  Fltpt<std::complex<double>> copy;
  mathshared::copyFltpt(copy, *source, 0);
  source.reset();
  EXPECT_TRUE(copy.owns());
  EXPECT_EQ(copy.count(), 1);
  EXPECT_EQ(copy[0], std::complex<double>(4, -1));
  mathshared::copyFltpt(owned, view, 0);
  data[0] = 9;
  EXPECT_EQ(owned[0], 1.5);
}

}  // namespace
