// The per-call root: first-call flag, buffers and arrays released with the root, the error road
// to the host's error, argument tests.
#include <gtest/gtest.h>
#include <kobrt/kobrt.h>
#include <tes_engine.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

void throwingBridge() { throw std::runtime_error(""); }

struct RootFixture : ::testing::Test {
  kobrtContextRecord context{"f", 1, false};
  kobrtRoot *root = nullptr;
  void SetUp() override {
    kobrtCreateRootTLSKvq9(&root, &context, nullptr, 1, throwingBridge, "windows-1252", true);
    kobrtEnterRtStackKvq3(root);
  }
  void TearDown() override { kobrtDestroyRootTLS(&root); }

  // Runs fn as an entry does and returns the host error that leaves the boundary.
  template <class F>
  zeb::HostError boundaryError(F fn) {
    try {
      try {
        fn();
      } catch (...) {
        kobrtCleanupOnException(root);
        kobrtRethrowAtBoundary();
      }
    } catch (const zeb::HostError &e) {
      return e;
    }
    ADD_FAILURE() << "nothing was raised";
    return zeb::HostError("", "");
  }
};

TEST_F(RootFixture, FirstTimeOncePerLoadAndBuffersGoWithTheRoot) {
  EXPECT_TRUE(kobrtFirstTimeKvq3(root));
  EXPECT_FALSE(kobrtFirstTimeKvq3(root));
  kobrtExitTimeCleanup(&context);
  EXPECT_TRUE(kobrtFirstTimeKvq3(root));

  void *kept = kobrtMallocZeb(64);
  void *freed = kobrtMallocZeb(8);
  kobrtFreeZeb(freed);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kobrt::liveBuffers(root), 1u);
  const int32_t sizes[2] = {2, 3};
  qyArray *unreturned = kobrtCreateNumericArray(root, 2, sizes, qyDOUBLE_CLASS, false);
  EXPECT_EQ(qyGetNumberOfElements(unreturned), 6);
  EXPECT_EQ(kobrt::liveArrays(root), 1u);
  kobrtDestroyRootTLS(&root);  // frees both; the sanitizer build would see a leak otherwise
  EXPECT_EQ(root, nullptr);
}

TEST_F(RootFixture, RaisedErrorsReachTheHostWithIdAndArguments) {
  struct Case {
    const char *what;
    std::function<void()> raise;
    std::string id;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {"input count", [&] { kobrtErrMsgIdAndTxt(root, "KOBRT:runTime:WrongNumberOfInputs", 5,
                                                kobrtArgInt32, 17, kobrtArgText, 17,
                                                "applyKalmanFilter"); },
       "KOBRT:runTime:WrongNumberOfInputs", {"17", "applyKalmanFilter"}},
      {"text length bounds the characters",
       [&] { kobrtErrMsgIdAndTxt(root, "KOBRT:runTime:TooManyOutputArguments", 3, kobrtArgText, 5,
                                 "applyKalmanFilter"); },
       "KOBRT:runTime:TooManyOutputArguments", {"apply"}},
      {"allocation failure", [&] {
         kobrt::failAllocationAfter(1);
         void *ok = kobrtMallocZeb(8);
         EXPECT_NE(ok, nullptr);
         if (!kobrtMallocZeb(8)) kobrtHeapAllocationErrorKvq3(nullptr, nullptr);
       },
       "KOBRT:runTime:OutOfMemory", {}},
      {"std::bad_alloc", [] { throw std::bad_alloc(); }, "KOBRT:runTime:OutOfMemory", {}},
      {"a buffer past the memory limit is refused, not taken", [&] {
         const size_t past = static_cast<size_t>(tes::modelMemoryLimit()) + 1;
         if (!kobrtMallocZeb(past)) kobrtHeapAllocationErrorKvq3(nullptr, nullptr);
       },
       "KOBRT:runTime:OutOfMemory", {}},
  };
  for (const Case &c : cases) {
    zeb::HostError e = boundaryError(c.raise);
    EXPECT_EQ(e.id(), c.id) << c.what;
    EXPECT_EQ(e.args(), c.args) << c.what;
    EXPECT_EQ(kobrt::liveBuffers(root), 0u) << c.what;
  }
  EXPECT_EQ(boundaryError([&] {
              kobrtErrMsgIdAndTxt(root, "KOBRT:runTime:WrongNumberOfInputs", 5, kobrtArgInt32, 17,
                                  kobrtArgText, 17, "applyKalmanFilter");
            }).message(),
            "Expected 17 inputs for 'applyKalmanFilter'.");
}

TEST_F(RootFixture, ArgumentTestsNameTheArgument) {
  const uint32_t unbounded[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
  const bool variable[2] = {true, true};
  const kobrtMsgIdentifier id{"A"};
  qy::ArrayPtr good(qyCreateDoubleMatrix(3, 0, qyREAL));
  int32_t sizes[2] = {-1, -1};
  kobrtCheckVsBuiltInKvq3(root, &id, good.get(), "double", false, 2, unbounded, variable, sizes);
  EXPECT_EQ(sizes[0], 3);
  EXPECT_EQ(sizes[1], 0);

  const qySize dims3[3] = {2, 2, 2};
  qy::ArrayPtr single(qyCreateNumericMatrix(2, 2, qySINGLE_CLASS, qyREAL));
  qy::ArrayPtr complex(qyCreateDoubleMatrix(2, 2, qyCOMPLEX));
  qy::ArrayPtr threeD(qyCreateNumericArray(3, dims3, qyDOUBLE_CLASS, qyREAL));
  qy::ArrayPtr row(qyCreateDoubleMatrix(1, 2, qyREAL));
  qy::ArrayPtr logical(qyCreateLogicalScalar(1));
  struct Case {
    const qyArray *array;
    bool scalar;
    const char *className;
    std::string id;
  };
  const std::vector<Case> cases = {
      {single.get(), false, "double", "KOBRT:runTime:ClassMismatch"},
      {complex.get(), false, "double", "KOBRT:runTime:ComplexMismatch"},
      {threeD.get(), false, "double", "KOBRT:runTime:DimensionMismatch"},
      {row.get(), true, "double", "KOBRT:runTime:DimensionMismatch"},
      {row.get(), true, "logical", "KOBRT:runTime:ClassMismatch"},
      {nullptr, true, "double", "KOBRT:runTime:ClassMismatch"},
  };
  for (const Case &c : cases) {
    zeb::HostError e = boundaryError([&] {
      if (c.scalar)
        kobrtCheckBuiltInKvq3(root, &id, c.array, c.className, false, 0, nullptr);
      else
        kobrtCheckVsBuiltInKvq3(root, &id, c.array, c.className, false, 2, unbounded, variable, sizes);
    });
    EXPECT_EQ(e.id(), c.id);
    ASSERT_FALSE(e.args().empty());
    EXPECT_EQ(e.args()[0], "A");
  }
  kobrtCheckBuiltInKvq3(root, &id, logical.get(), "logical", false, 0, nullptr);
  EXPECT_TRUE(kobrtQyGetLogicals(logical.get())[0]);
}

TEST_F(RootFixture, ReturnedArraysLeaveTheRootAndProtectedCopiesStayApart) {
  qy::ArrayPtr input(qyCreateDoubleMatrix(2, 1, qyREAL));
  qyGetPr(input.get())[0] = 5.0;
  qyArray *mine = kobrtProtectKvq3(root, input.get(), 0, 1, -1);
  qyGetPr(mine)[0] = 7.0;
  EXPECT_EQ(qyGetPr(input.get())[0], 5.0);

  const int32_t sizes[1] = {3};
  qyArray *column = kobrtCreateNumericArray(root, 1, sizes, qySINGLE_CLASS, false);
  const float values[3] = {1.f, 2.f, 3.f};
  kobrtQySetData(column, values);
  EXPECT_EQ(qyGetM(column), 3);
  EXPECT_EQ(qyGetN(column), 1);
  qyArray *slots[2] = {};
  kobrtAssign(&slots[0], mine);
  kobrtAssign(&slots[1], column);
  qyArray *plhs[2] = {};
  kobrtReturnArrays(root, 2, plhs, slots);
  EXPECT_EQ(kobrt::liveArrays(root), 0u);
  EXPECT_EQ(static_cast<float *>(qyGetData(plhs[1]))[2], 3.f);
  qyDestroyArray(plhs[0]);
  qyDestroyArray(plhs[1]);
}

}  // namespace
