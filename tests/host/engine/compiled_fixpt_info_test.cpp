#include <engine/compiled_fixpt_info.h>

#include <gtest/gtest.h>
#include <qy.h>
#include <zeb.h>

namespace {

using qy::ArrayPtr;

int report(qyArray *info, const char *path) {
  ArrayPtr p(qyCreateString(path));
  qyArray *args[] = {info, p.get()};
  return zebCallOrvane(0, nullptr, 2, args, "registerCompiledFixedPointInfo");
}

ArrayPtr row(double s, double wl, double fl) {
  ArrayPtr r(qyCreateDoubleMatrix(1, 3, qyREAL));
  double *v = qyGetPr(r.get());
  v[0] = s, v[1] = wl, v[2] = fl;
  return r;
}

TEST(CompiledFixedPointInfo, KeepsEachBlocksLatestReportInFieldOrder) {
  engine::clearCompiledFixedPointInfo();
  const char *names[] = {"Coefficients", "Product"};
  ArrayPtr info(qyCreateStructMatrix(1, 1, 2, names));
  qySetFieldByNumber(info.get(), 0, 0, row(1, 16, 15).release());
  qySetFieldByNumber(info.get(), 0, 1, row(1, 32, 30).release());
  ASSERT_EQ(report(info.get(), "m/Biquad"), 0);
  engine::CompiledFixedPointInfo got = engine::compiledFixedPointInfo("m/Biquad");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].first, "Coefficients");
  EXPECT_EQ(got[1].second, (std::array<double, 3>{1, 32, 30}));
  EXPECT_TRUE(engine::compiledFixedPointInfo("m/Other").empty());

  // A later report replaces the earlier one; a malformed one fails and changes nothing.
  const char *one[] = {"Output"};
  ArrayPtr later(qyCreateStructMatrix(1, 1, 1, one));
  qySetFieldByNumber(later.get(), 0, 0, row(0, 8, 0).release());
  ASSERT_EQ(report(later.get(), "m/Biquad"), 0);
  EXPECT_EQ(engine::compiledFixedPointInfo("m/Biquad").size(), 1u);
  ArrayPtr bad(qyCreateStructMatrix(1, 1, 1, one));
  qySetFieldByNumber(bad.get(), 0, 0, qyCreateDoubleMatrix(1, 2, qyREAL));
  EXPECT_NE(report(bad.get(), "m/Biquad"), 0);
  ArrayPtr notStruct(qyCreateDoubleScalar(1));
  EXPECT_NE(report(notStruct.get(), "m/Biquad"), 0);
  EXPECT_EQ(engine::compiledFixedPointInfo("m/Biquad")[0].first, "Output");
}

}  // namespace
