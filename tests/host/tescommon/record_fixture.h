// A model record with one block record whose dialog parameters the test chooses, and helpers to
// build parameter values and read back the error status.
#pragma once

#include <gtest/gtest.h>
#include <qy.h>
#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include <complex>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace tctest {

inline qy::ArrayPtr doubles(qySize rows, qySize cols, std::vector<double> values = {}) {
  qy::ArrayPtr a(qyCreateDoubleMatrix(rows, cols, qyREAL));
  for (size_t i = 0; i < values.size(); ++i) qyGetPr(a.get())[i] = values[i];
  return a;
}
inline qy::ArrayPtr scalar(double v) { return qy::ArrayPtr(qyCreateDoubleScalar(v)); }
inline qy::ArrayPtr complexScalar(double re, double im) {
  qy::ArrayPtr a(qyCreateDoubleMatrix(1, 1, qyCOMPLEX));
  qyGetPr(a.get())[0] = re;
  qyGetPi(a.get())[0] = im;
  return a;
}
inline qy::ArrayPtr numeric(qyClassID cls, qySize rows, qySize cols) {
  return qy::ArrayPtr(qyCreateNumericMatrix(rows, cols, cls, qyREAL));
}
inline qy::ArrayPtr text(const char *t) { return qy::ArrayPtr(qyCreateString(t)); }

inline resource_core::BaseMsgID fragment(const char *key) {
  return resource_core::BaseMsgID("dspshared:blockmessagefragment", key);
}

class RecordTest : public ::testing::Test {
 protected:
  // Replaces the block record with one holding these dialog parameters.
  void makeRecord(std::vector<qy::ArrayPtr> params) {
    S.reset();
    if (!root) root.reset(tes::createModelRecord("m"));
    tes::BlockRecordSpec recordSpec{"blk_t", "m/T", std::move(params)};
    S.reset(tes::createBlockRecord(root.get(), std::move(recordSpec)));
    tes::clearErrorStatus(S.get());  // the status lives on the shared root
  }
  void SetUp() override { makeRecord({}); }
  void TearDown() override { S.reset(); }

  TesStruct *rec() { return S.get(); }
  TesModel &model() { return *S->model; }

  // The error status as id and arguments; nullopt when clear.
  std::optional<tes::Diagnostic> error() {
    const char *status = tqGetErrorStatus(S.get());
    if (!status) return std::nullopt;
    auto d = tes::parseDiagnostic(status);
    EXPECT_TRUE(d.has_value()) << status;
    return d;
  }
  std::string errorId() {
    auto d = error();
    return d ? d->id : std::string();
  }
  std::vector<std::string> errorArgs() {
    std::vector<std::string> out;
    if (auto d = error())
      for (auto &a : d->args) out.push_back(a.value);
    return out;
  }
  void clearError() { tes::clearErrorStatus(S.get()); }

  tes::RecordPtr root, S;
};

}  // namespace tctest
