#include "block_harness.h"

namespace entry_test {

qy::ArrayPtr scalar(double v) { return qy::ArrayPtr(qyCreateDoubleScalar(v)); }
qy::ArrayPtr empty() { return qy::ArrayPtr(qyCreateDoubleMatrix(0, 0, qyREAL)); }

BlockHarness::BlockHarness(const std::string &deliverable)
    : lib_(zeb::Deliverable::open(deliverable)), name_(deliverable) {
  model_ = tes::createModelRecord("entry_model");
}

BlockHarness::~BlockHarness() {
  tes::destroyRecord(record_);
  tes::destroyRecord(model_);
}

TesStruct *BlockHarness::makeRecord(std::vector<double> params, const std::string &pluginName) {
  tes::destroyRecord(record_);
  tes::BlockRecordSpec recordSpec;
  recordSpec.pluginName = pluginName.empty() ? name_ : pluginName;
  recordSpec.blockPath = "entry_model/" + name_;
  for (double p : params) recordSpec.dialogParams.push_back(scalar(p));
  record_ = tes::createBlockRecord(model_, std::move(recordSpec));
  return record_;
}

SetUpResult BlockHarness::runSetUp(int nlhs, int nrhs, std::vector<qyArray *> prhs) {
  SetUpResult r;
  qyArray *plhs[2] = {nullptr, nullptr};
  zeb::WarningCollector collector;
  r.outcome = lib_->call(nlhs, plhs, nrhs, prhs.data());
  for (const std::string &w : collector.warnings()) warnings_.push_back(w);
  if (plhs[0]) {
    const double *d = qyGetPr(plhs[0]);
    r.sizes.assign(d, d + qyGetNumberOfElements(plhs[0]));
    qyDestroyArray(plhs[0]);
  }
  return r;
}

SetUpResult BlockHarness::setUp() {
  qy::ArrayPtr version = tes::makeVersionRecord(record_);
  return setUpWith(version.get());
}

SetUpResult BlockHarness::setUpWith(qyArray *versionRecord, int nlhs, int nrhs, qyArray *flag,
                                    std::vector<qyArray *> extra) {
  qy::ArrayPtr e0 = empty(), e2 = empty(), zero = scalar(0);
  std::vector<qyArray *> prhs = {e0.get(), versionRecord, e2.get(), flag ? flag : zero.get()};
  for (qyArray *a : extra) prhs.push_back(a);
  while (static_cast<int>(prhs.size()) < nrhs) prhs.push_back(nullptr);
  return runSetUp(nlhs, nrhs, prhs);
}

SetUpResult BlockHarness::commandLine(std::vector<qyArray *> params) {
  qy::ArrayPtr e0 = empty(), e1 = empty(), e2 = empty(), zero = scalar(0);
  std::vector<qyArray *> prhs = {e0.get(), e1.get(), e2.get(), zero.get()};
  for (qyArray *p : params) prhs.push_back(p);
  return runSetUp(1, static_cast<int>(prhs.size()), prhs);
}

zeb::CallOutcome BlockHarness::callWithCodeArray(qyArray *code) {
  qy::ArrayPtr e = empty();
  qyArray *prhs[4] = {e.get(), e.get(), e.get(), code};
  qyArray *plhs[2] = {nullptr, reinterpret_cast<qyArray *>(record_)};
  zeb::WarningCollector collector;
  zeb::CallOutcome outcome = lib_->call(-1, plhs, 4, prhs);
  for (const std::string &w : collector.warnings()) warnings_.push_back(w);
  return outcome;
}

zeb::CallOutcome BlockHarness::call(double code, tes::CallArgs args) {
  tes::setCallArgs(record_, args);
  qy::ArrayPtr c = scalar(code);
  return callWithCodeArray(c.get());
}

std::optional<tes::Diagnostic> BlockHarness::error() const {
  return tes::parseDiagnostic(tes::errorStatus(record_));
}

void BlockHarness::clearError() { tes::clearErrorStatus(record_); }

}  // namespace entry_test
