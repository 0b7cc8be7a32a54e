#include "block_driver.h"

#include <engine/model.h>
#include <tes_engine.h>

#include <optional>

namespace math_test {

BlockDriver::BlockDriver(const std::string &deliverable, const std::vector<std::string> &params)
    : lib_(zeb::Deliverable::open(deliverable)) {
  model_ = tes::createModelRecord("m");
  tes::BlockRecordSpec recordSpec;
  recordSpec.pluginName = deliverable;
  recordSpec.blockPath = "m/b";
  for (const std::string &p : params) recordSpec.dialogParams.push_back(engine::arrayFromJson(p));
  record_ = tes::createBlockRecord(model_, std::move(recordSpec));
}

BlockDriver::~BlockDriver() {
  tes::destroyRecord(record_);
  tes::destroyRecord(model_);
}

bool BlockDriver::setUp() {
  qy::ArrayPtr version = tes::makeVersionRecord(record_);
  qy::ArrayPtr e0(qyCreateDoubleMatrix(0, 0, qyREAL)), e2(qyCreateDoubleMatrix(0, 0, qyREAL));
  qy::ArrayPtr zero(qyCreateDoubleScalar(0));
  qyArray *prhs[4] = {e0.get(), version.get(), e2.get(), zero.get()};
  qyArray *plhs[1] = {nullptr};
  lib_->call(1, plhs, 4, prhs);
  if (plhs[0]) qyDestroyArray(plhs[0]);
  return errorId().empty();
}

void BlockDriver::call(int code, int port, int intArg, void *ptrArg) {
  tes::CallArgs args;
  args.callIndex = port;
  args.intArg = intArg;
  args.ptrArg = ptrArg;
  tes::setCallArgs(record_, args);
  qy::ArrayPtr e(qyCreateDoubleMatrix(0, 0, qyREAL)), c(qyCreateDoubleScalar(code));
  qyArray *prhs[4] = {e.get(), e.get(), e.get(), c.get()};
  qyArray *plhs[2] = {nullptr, reinterpret_cast<qyArray *>(record_)};
  lib_->call(-1, plhs, 4, prhs);
}

namespace {
DimsInfo dimsOf(std::vector<int> &dims) {
  int width = 1;
  for (int d : dims) width *= d;
  return DimsInfo{width, static_cast<int>(dims.size()), dims.data(), nullptr};
}
}  // namespace

void BlockDriver::inputDims(int port, std::vector<int> dims) {
  DimsInfo info = dimsOf(dims);
  call(126, port, 0, &info);
}

void BlockDriver::outputDims(int port, std::vector<int> dims) {
  DimsInfo info = dimsOf(dims);
  call(127, port, 0, &info);
}

std::string BlockDriver::errorId() const {
  const std::optional<tes::Diagnostic> d = tes::parseDiagnostic(tes::errorStatus(record_));
  if (d) return d->id;
  const char *status = tes::errorStatus(record_);
  return status ? status : "";
}

}  // namespace math_test
