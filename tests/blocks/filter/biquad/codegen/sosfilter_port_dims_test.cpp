// The system object's coefficient ports with coefficients from ports: one of them proposed sets
// the others (numerator and denominator sections x 3, scale values 1 x (sections + 1)); a
// numerator without three columns or scale values of more than one row are refused and set no
// other port.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <qy.h>
#include <sysobj/runtime.h>
#include <tes.h>

#include <string>
#include <vector>

namespace {

using DimsMethod = void (*)(sysobj::SysObjAdaptorYFun *, int, const DimsInfo *);

std::vector<qy::ArrayPtr> portParameters() {
  const double defaults[44] = {2, 3, 0, 0, 0, 1, 0, 0, 0, 1, 1, 16, 15, 15, 15, 1, 1, 16, 15, 16, 15, 1,
                               16, 15, 15, 15, 15, 0, 16, 15, 0, 32, 30, 0, 32, 30, 0, 16, 15, 0, 16, 15, 3, 1};
  std::vector<qy::ArrayPtr> p;
  for (double d : defaults) {
    qy::ArrayPtr a(qyCreateDoubleMatrix(1, 1, qyREAL));
    qyGetPr(a.get())[0] = d;
    p.push_back(std::move(a));
  }
  return p;
}

class SosFilterPortDims : public ::testing::Test {
 protected:
  void SetUp() override {
    sysobj::SystemObjectOptions o;
    o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
    obj_ = std::make_unique<sysobj::SystemObject>("sob_sosfilter", portParameters(), o);
    const std::string path = std::string(TESSARYN_TEST_DELIVERABLE_DIR) + "/sob_sosfilter.so";
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle_, nullptr) << dlerror();
    method_ = reinterpret_cast<DimsMethod>(dlsym(handle_, "mdlSetInputPortDimensionInfo"));
    ASSERT_NE(method_, nullptr);
  }
  void TearDown() override {
    if (handle_) dlclose(handle_);
  }

  // Proposes rows x cols to input `port` (zero-based); the error text, empty without error.
  std::string propose(int port, int rows, int cols) {
    int dims[2] = {rows, cols};
    DimsInfo d = tqGetDefaultDimsInfo();
    d.numDims = 2;
    d.dims = dims;
    d.width = rows * cols;
    method_(obj_->adaptor(), port, &d);
    const char *status = tqGetErrorStatus(obj_->record());
    return status ? status : "";
  }
  std::vector<int> dimsOf(int port) {
    const int *d = tqGetInputPortDimensions(obj_->record(), port);
    const int n = tqGetInputPortNumDimensions(obj_->record(), port);
    if (!d || n < 1 || tqGetInputPortWidth(obj_->record(), port) < 0) return {};
    return std::vector<int>(d, d + n);
  }

  std::unique_ptr<sysobj::SystemObject> obj_;
  void *handle_ = nullptr;
  DimsMethod method_ = nullptr;
};

TEST_F(SosFilterPortDims, NumeratorOfFourSectionsSetsTheOtherPorts) {
  EXPECT_EQ(propose(1, 4, 3), "");
  EXPECT_EQ(dimsOf(1), (std::vector<int>{4, 3}));
  EXPECT_EQ(dimsOf(2), (std::vector<int>{4, 3}));
  EXPECT_EQ(dimsOf(3), (std::vector<int>{1, 5}));
}

TEST_F(SosFilterPortDims, ScaleValuesSetNumeratorAndDenominator) {
  EXPECT_EQ(propose(3, 1, 3), "");
  EXPECT_EQ(dimsOf(1), (std::vector<int>{2, 3}));
  EXPECT_EQ(dimsOf(2), (std::vector<int>{2, 3}));
}

TEST_F(SosFilterPortDims, NumeratorWithoutThreeColumnsIsRefusedAndSetsNoOtherPort) {
  EXPECT_NE(propose(1, 3, 4).find("sosNumeratorWrongSize"), std::string::npos);
  EXPECT_EQ(dimsOf(2), std::vector<int>{});
  EXPECT_EQ(dimsOf(3), std::vector<int>{});
}

TEST_F(SosFilterPortDims, DenominatorWithoutThreeColumnsIsRefused) {
  EXPECT_NE(propose(2, 2, 2).find("sosDenominatorWrongSize"), std::string::npos);
  EXPECT_EQ(dimsOf(1), std::vector<int>{});
}

TEST_F(SosFilterPortDims, ScaleValuesOfTwoRowsAreRefused) {
  EXPECT_NE(propose(3, 2, 5).find("biquadScaleValWrongSize"), std::string::npos);
  EXPECT_EQ(dimsOf(1), std::vector<int>{});
}

}  // namespace
