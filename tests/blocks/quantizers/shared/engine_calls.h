// Calling a quantizer block build as the engine does, for tests of single methods: a host record
// with the given dialog parameters, the set-up call with its version record, then method codes
// with their arguments.
#pragma once

#include <gtest/gtest.h>
#include <qy.h>
#include <tes.h>
#include <tes_engine.h>
#include <zeb.h>

#include <memory>
#include <string>
#include <vector>

namespace quant_test {

inline qyArray *row(const std::vector<double> &values) {
  qyArray *a = qyCreateDoubleMatrix(1, static_cast<qySize>(values.size()), qyREAL);
  for (size_t i = 0; i < values.size(); ++i) qyGetPr(a)[i] = values[i];
  return a;
}

class EngineCalls {
 public:
  // params: the dialog values (the record takes them).
  EngineCalls(const std::string &deliverable, std::vector<qyArray *> params)
      : lib_(zeb::Deliverable::open(deliverable)), model_(tes::createModelRecord("test_model")) {
    tes::BlockRecordSpec recordInfo;
    recordInfo.pluginName = deliverable;
    recordInfo.blockPath = "test_model/b";
    for (qyArray *p : params) recordInfo.dialogParams.emplace_back(p);
    block_.reset(tes::createBlockRecord(model_.get(), std::move(recordInfo)));
  }
  ~EngineCalls() { block_.reset(); }

  TesStruct *record() const { return block_.get(); }

  bool setUp() {
    qy::ArrayPtr version = tes::makeVersionRecord(record()), e(qyCreateDoubleMatrix(0, 0, qyREAL));
    qy::ArrayPtr zero(qyCreateDoubleScalar(0));
    qyArray *prhs[4] = {e.get(), version.get(), e.get(), zero.get()};
    qyArray *plhs[2] = {nullptr, nullptr};
    const bool ok = lib_->call(1, plhs, 4, prhs).ok;
    if (plhs[0]) qyDestroyArray(plhs[0]);
    return ok;
  }

  bool call(double code, tes::CallArgs args = {}) {
    tes::setCallArgs(record(), args);
    qy::ArrayPtr e(qyCreateDoubleMatrix(0, 0, qyREAL)), c(qyCreateDoubleScalar(code));
    qyArray *prhs[4] = {e.get(), e.get(), e.get(), c.get()};
    qyArray *plhs[2] = {nullptr, reinterpret_cast<qyArray *>(record())};
    return lib_->call(-1, plhs, 4, prhs).ok;
  }

  // The error status's message id ("" without one).
  std::string errorId() const {
    auto d = tes::parseDiagnostic(tes::errorStatus(record()));
    return d ? d->id : "";
  }

 private:
  std::unique_ptr<zeb::Deliverable> lib_;
  tes::RecordPtr model_, block_;
};

}  // namespace quant_test
