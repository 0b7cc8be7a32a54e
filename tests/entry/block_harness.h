// Drives a test block build as the engine does: a host record made with the engine-side API,
// the set-up call with the version record, then method calls with codes; or as the command line
// does, with dialog parameters in place of a version record.
#pragma once

#include <tes.h>
#include <zeb.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace entry_test {

qy::ArrayPtr scalar(double v);
qy::ArrayPtr empty();

struct SetUpResult {
  zeb::CallOutcome outcome;
  std::vector<double> sizes;  // empty when no vector came back
};

class BlockHarness {
 public:
  explicit BlockHarness(const std::string &deliverable);
  ~BlockHarness();

  // A fresh host record of this block with the given dialog parameters.
  TesStruct *makeRecord(std::vector<double> params = {}, const std::string &pluginName = "");
  TesStruct *record() const { return record_; }

  // Set-up call with the record's version record (or any array in its place).
  SetUpResult setUp();
  SetUpResult setUpWith(qyArray *versionRecord, int nlhs = 1, int nrhs = 4, qyArray *flag = nullptr,
                        std::vector<qyArray *> extra = {});
  // Command-line call: right-hand arguments 4.. are the dialog parameters.
  SetUpResult commandLine(std::vector<qyArray *> params);

  // Method call; the warnings it raised are collected in warnings().
  zeb::CallOutcome call(double code, tes::CallArgs args = {});
  zeb::CallOutcome callWithCodeArray(qyArray *code);

  const std::vector<std::string> &warnings() const { return warnings_; }
  void clearWarnings() { warnings_.clear(); }
  // The root's error status as a diagnostic id and arguments (nullopt: none or plain text).
  std::optional<tes::Diagnostic> error() const;
  void clearError();

  zeb::Deliverable &lib() { return *lib_; }

 private:
  SetUpResult runSetUp(int nlhs, int nrhs, std::vector<qyArray *> prhs);
  std::unique_ptr<zeb::Deliverable> lib_;
  std::string name_;
  TesStruct *model_ = nullptr;
  TesStruct *record_ = nullptr;
  std::vector<std::string> warnings_;
};

}  // namespace entry_test
