// A host record with an adaptor, for tests of what runs on the adaptor.
#pragma once

#include <sysobj/tq.h>
#include <tes.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct AdaptorFixture {
  TesStruct *model = tes::createModelRecord("m");
  tes::RecordPtr record;
  std::unique_ptr<sysobj::SysObjAdaptorYFun> adaptor;

  explicit AdaptorFixture(std::vector<qy::ArrayPtr> params = {}) {
    tes::BlockRecordSpec recordSpec{"tst_sob", "m/obj", std::move(params)};
    record.reset(tes::createBlockRecord(model, std::move(recordSpec)));
    adaptor = std::make_unique<sysobj::SysObjAdaptorYFun>(record.get());
  }
  ~AdaptorFixture() {
    adaptor.reset();
    record.reset();
    tes::destroyRecord(model);
  }
  sysobj::SysObjAdaptorYFun *A() const { return adaptor.get(); }
  TesStruct *S() const { return record.get(); }

  // The pending error's id ("" for none) and arguments; clears it.
  std::string takeError(std::vector<std::string> *args = nullptr) {
    const char *status = tqGetErrorStatus(S());
    if (!status) return "";
    auto d = tes::parseDiagnostic(status);
    tes::clearErrorStatus(S());
    if (!d) return status;
    if (args) {
      args->clear();
      for (auto &a : d->args) args->push_back(a.value);
    }
    return d->id;
  }
};

inline qy::ArrayPtr scalar(double v) { return qy::ArrayPtr(qyCreateDoubleScalar(v)); }
inline qy::ArrayPtr row(std::initializer_list<double> values) {
  qy::ArrayPtr a(qyCreateDoubleMatrix(1, static_cast<qySize>(values.size()), qyREAL));
  double *p = qyGetPr(a.get());
  for (double v : values) *p++ = v;
  return a;
}
inline std::vector<qy::ArrayPtr> params(std::initializer_list<double> values) {
  std::vector<qy::ArrayPtr> out;
  for (double v : values) out.push_back(scalar(v));
  return out;
}
