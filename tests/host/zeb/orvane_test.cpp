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

// The host language's user adds, replaces and removes functions of its own, never the host's.
TEST(ZebOrvane, UserFunctionsNeverReplaceOrRemoveHostFunctions) {
  auto constant = [](double v) {
    return [v](int, qyArray *plhs[], int, qyArray *[]) {
      plhs[0] = qyCreateDoubleScalar(v);
      return 0;
    };
  };
  auto valueOf = [](const char *name) {
    qyArray *out = nullptr;
    if (zebCallOrvane(1, &out, 0, nullptr, name) != 0) return -1.0;
    ArrayPtr held(out);
    return qyGetScalar(out);
  };
  zeb::registerOrvaneFunction("test.host", constant(1));
  EXPECT_FALSE(zeb::registerUserOrvaneFunction("test.host", constant(2)));
  EXPECT_FALSE(zeb::unregisterUserOrvaneFunction("test.host"));
  EXPECT_TRUE(zeb::isHostOrvaneFunction("test.host"));
  EXPECT_EQ(valueOf("test.host"), 1.0);

  ASSERT_TRUE(zeb::registerUserOrvaneFunction("test.user", constant(3)));
  EXPECT_FALSE(zeb::isHostOrvaneFunction("test.user"));
  ASSERT_TRUE(zeb::registerUserOrvaneFunction("test.user", constant(4)));
  EXPECT_EQ(valueOf("test.user"), 4.0);
  EXPECT_TRUE(zeb::unregisterUserOrvaneFunction("test.user"));
  EXPECT_FALSE(zeb::hasOrvaneFunction("test.user"));
  EXPECT_FALSE(zeb::unregisterUserOrvaneFunction("test.user"));

  // A host function registered later by a user function's name takes its place for good.
  ASSERT_TRUE(zeb::registerUserOrvaneFunction("test.later", constant(5)));
  zeb::registerOrvaneFunction("test.later", constant(6));
  EXPECT_FALSE(zeb::unregisterUserOrvaneFunction("test.later"));
  EXPECT_EQ(valueOf("test.later"), 6.0);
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
