// Guards of the CIC filter block on a bare record: an empty signal proposes an empty output
// without dividing, a failed allocation at start is an error (never a null cache used later), and
// a state type the host cannot size stops the reset before any byte is written.
#include <gtest/gtest.h>

#include <tes_engine.h>

#include <cstdlib>
#include <new>
#include <string>

#include "cic_block_methods.h"
#include "record_fixture.h"

// Allocation counter of the whole test program: allocation number `failAt` fails.
namespace {
long allocations = 0;
long failAt = -1;
}  // namespace

void *operator new(std::size_t n) {
  if (failAt >= 0 && allocations++ == failAt) throw std::bad_alloc();
  if (void *p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void *operator new(std::size_t n, const std::nothrow_t &) noexcept {
  try {
    return operator new(n);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

class CicGuards : public tctest::RecordTest {
protected:
  // A frame-based decimator: R = 4, M = 1, N = 3, `rows` x 2 int16 input; full precision, or
  // the given section lengths.
  void makeDecimator(int rows, std::vector<double> W = {}, std::vector<double> F = {}) {
    std::vector<qy::ArrayPtr> p;
    const double mode = W.empty() ? 1.0 : 4.0;
    for (double v : {1.0, 1.0, 4.0, 1.0, 3.0, 0.0, mode}) p.push_back(tctest::scalar(v));
    p.push_back(W.empty() ? tctest::doubles(1, 1, {24}) : tctest::doubles(1, W.size(), W));
    p.push_back(F.empty() ? tctest::doubles(1, 1, {15}) : tctest::doubles(1, F.size(), F));
    for (double v : {24.0, 15.0, 0.0, 1.0, 1.0, 1.0, 16.0, 15.0}) p.push_back(tctest::scalar(v));
    makeRecord(std::move(p));
    cicblock::mdlInitializeSizes(rec());
    ASSERT_EQ(errorId(), "");
    tqSetInputPortFrameData(rec(), 0, 1);
    tqSetOutputPortFrameData(rec(), 0, 1);
    DimsInfo d = tqGetDefaultDimsInfo();
    int dims[2] = {rows, 2};
    d.numDims = 2;
    d.dims = dims;
    d.width = rows * 2;
    cicblock::mdlSetInputPortDimensionInfo(rec(), 0, &d);
  }

  // Types, sample time and work vectors as the engine resolves them, then the buffers.
  void resolve() {
    cicblock::mdlSetInputPortDataType(rec(), 0, 4);  // int16
    cicblock::mdlSetInputPortComplexSignal(rec(), 0, 0);
    tqSetInputPortSampleTime(rec(), 0, 1.0);
    tqSetOutputPortSampleTime(rec(), 0, 1.0);
    cicblock::mdlSetWorkWidths(rec());
    ASSERT_EQ(errorId(), "");
    std::string why;
    ASSERT_TRUE(tes::allocatePortBuffers(rec(), &why)) << why;
    ASSERT_TRUE(tes::allocateWorkVectors(rec(), &why)) << why;
  }
};

TEST_F(CicGuards, EmptySignalProposesAnEmptyOutput) {
  makeDecimator(0);
  EXPECT_EQ(errorId(), "");
  EXPECT_EQ(tqGetOutputPortDimensions(rec(), 0)[0], 0);
  EXPECT_EQ(tqGetOutputPortWidth(rec(), 0), 0);
}

TEST_F(CicGuards, EveryFailedAllocationAtStartIsAnError) {
  // Fail the first, second, ... allocation of the start method until none is left to fail: each
  // failure raises the error and leaves nothing for the outputs to run; terminate frees what
  // was made.
  bool started = false;
  for (long k = 0; k < 200 && !started; ++k) {
    makeDecimator(8);
    resolve();
    allocations = 0;
    failAt = k;
    cicblock::mdlStart(rec());
    failAt = -1;
    started = errorId().empty();
    if (!started) {
      EXPECT_LE(k, allocations);
      EXPECT_EQ(errorId(), "dspshared:block:memoryAllocationFailed") << "allocation " << k;
      clearError();
      cicblock::mdlOutputs(rec(), 0);
    }
    cicblock::mdlTerminate(rec());
    EXPECT_EQ(tqGetUserData(rec()), nullptr);
  }
  EXPECT_TRUE(started);
}

TEST_F(CicGuards, StatesOfATypeTheHostCannotSizeAreNotReset) {
  makeDecimator(8);
  resolve();
  cicblock::mdlStart(rec());
  ASSERT_EQ(errorId(), "");
  tqSetDWorkDataType(rec(), 0, 97);  // no type the host knows
  cicblock::mdlInitializeConditions(rec());
  EXPECT_EQ(errorId(), "dspshared:block:memoryAllocationFailed");
  cicblock::mdlTerminate(rec());
}

TEST_F(CicGuards, StartRegistersEverySectionType) {
  const std::vector<double> W{30, 29, 28, 27, 26, 25}, F{3, 2, 1, 0, -1, -2};
  makeDecimator(8, W, F);
  resolve();
  auto registered = [&](int w, int f) {
    for (int id = 0; id < 4096; ++id)
      if (const tes::DataTypeInfo *t = tes::dataTypeInfo(model(), id))
        if (t->isFixedPoint && t->isSigned && t->wordLength == w && t->fractionLength == f) return true;
    return false;
  };
  for (size_t i = 0; i < W.size(); ++i) EXPECT_FALSE(registered(int(W[i]), int(F[i]))) << "section " << i;
  cicblock::mdlStart(rec());
  ASSERT_EQ(errorId(), "");
  for (size_t i = 0; i < W.size(); ++i) EXPECT_TRUE(registered(int(W[i]), int(F[i]))) << "section " << i;
  cicblock::mdlTerminate(rec());
}

}  // namespace
