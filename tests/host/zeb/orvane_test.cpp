#include <zeb.h>

#include <gtest/gtest.h>

namespace {

using qy::ArrayPtr;

TEST(ZebOrvane, RegisteredFunctionsAreCalledByNameAndUnknownNamesFail) {
  zeb::registerOrvaneFunction("test.twice", [](int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
    if (nlhs != 1 || nrhs != 1) return 1;
    plhs[0] = qyCreateDoubleScalar(2 * qyGetScalar(prhs[0]));
    return 0;
  });
  ArrayPtr x(qyCreateDoubleScalar(21));
  qyArray *in[] = {x.get()};
  qyArray *out[2] = {nullptr, nullptr};
  ASSERT_EQ(zebCallOrvane(1, out, 1, in, "test.twice"), 0);
  ArrayPtr result(out[0]);
  EXPECT_EQ(qyGetScalar(result.get()), 42.0);
  EXPECT_NE(zebCallOrvane(2, out, 1, in, "test.twice"), 0);
  EXPECT_NE(zebCallOrvane(1, out, 1, in, "no.such.function"), 0);
  EXPECT_NE(zebCallOrvane(1, out, 1, in, nullptr), 0);
}

TEST(ZebOrvane, OtsExceptionBuildsAnObjectThatThrowRaises) {
  ArrayPtr id(qyCreateString("Tessaryn:YFunctions:TesStructYFunctionNameMismatch"));
  ArrayPtr lib(qyCreateString("blk_a"));
  ArrayPtr other(qyCreateString("blk_b"));
  qyArray *in[] = {id.get(), lib.get(), other.get()};
  qyArray *exception = nullptr;
  ASSERT_EQ(zebCallOrvane(1, &exception, 3, in, "OTSException"), 0);
  ArrayPtr held(exception);
  EXPECT_STREQ(qyGetClassName(exception), "OTSException");
  try {
    zebCallOrvane(0, nullptr, 1, &exception, "throw");
    FAIL() << "throw returned";
  } catch (const zeb::HostError &e) {
    EXPECT_EQ(e.id(), "Tessaryn:YFunctions:TesStructYFunctionNameMismatch");
    EXPECT_EQ(e.args(), (std::vector<std::string>{"blk_a", "blk_b"}));
  }
  // "throw" of something that is not a host exception fails without raising.
  ArrayPtr notAnException(qyCreateDoubleScalar(1));
  qyArray *bad[] = {notAnException.get()};
  EXPECT_NE(zebCallOrvane(0, nullptr, 1, bad, "throw"), 0);
}

}  // namespace
