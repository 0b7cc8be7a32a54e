// The host-language functions "eps", "rcond", "eig" and "inv" through zebCallOrvane.
#include <gtest/gtest.h>
#include <kobrt/kobrt.h>

#include <cmath>
#include <vector>

namespace {

qy::ArrayPtr matrix(int n, std::vector<double> values) {
  qy::ArrayPtr a(qyCreateDoubleMatrix(n, n, qyREAL));
  std::copy(values.begin(), values.end(), qyGetPr(a.get()));
  return a;
}

// Status and, on success, the data of the one result.
std::pair<int, std::vector<double>> call(const char *name, qyArray *arg) {
  kobrt::registerLinearAlgebraFunctions();
  qyArray *out = nullptr;
  qyArray *in[1] = {arg};
  const int status = zebCallOrvane(1, &out, arg ? 1 : 0, in, name);
  std::vector<double> data;
  if (status == 0 && out) data.assign(qyGetPr(out), qyGetPr(out) + qyGetNumberOfElements(out));
  qyDestroyArray(out);
  return {status, data};
}

TEST(LinearAlgebraFunctions, ValuesAndFailureStatus) {
  EXPECT_EQ(call("eps", nullptr).second, std::vector<double>{std::ldexp(1.0, -52)});
  auto diag = matrix(2, {1, 0, 0, 1e-3});
  EXPECT_NEAR(call("rcond", diag.get()).second.at(0), 1e-3, 1e-15);
  auto singular = matrix(2, {1, 2, 2, 4});
  EXPECT_EQ(call("rcond", singular.get()).second, std::vector<double>{0.0});
  auto sym = matrix(2, {2, 1, 1, 2});
  auto e = call("eig", sym.get()).second;
  ASSERT_EQ(e.size(), 2u);
  EXPECT_NEAR(e[0], 1.0, 1e-14);
  EXPECT_NEAR(e[1], 3.0, 1e-14);
  auto inv = call("inv", sym.get()).second;
  ASSERT_EQ(inv.size(), 4u);
  EXPECT_NEAR(inv[0], 2.0 / 3, 1e-15);
  EXPECT_NEAR(inv[1], -1.0 / 3, 1e-15);

  qy::ArrayPtr rect(qyCreateDoubleMatrix(2, 3, qyREAL));
  for (const char *name : {"rcond", "eig", "inv"}) EXPECT_NE(call(name, rect.get()).first, 0) << name;
  EXPECT_NE(call("inv", singular.get()).first, 0);
}

}  // namespace
