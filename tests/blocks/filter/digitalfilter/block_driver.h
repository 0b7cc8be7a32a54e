// Drives blk_digitalfilter method by method, as the engine does, on a host record whose dialog
// values are written as in model files; for the corners of port propagation and initial
// conditions that a model run cannot reach (fixed-point ports, one port at a time).
#pragma once

#include <engine/model.h>
#include <tes.h>
#include <tes_engine.h>
#include <zeb.h>

#include <DSPTesCommon.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace digitalfilter_test {

class BlockDriver {
 public:
  // params: the 51 dialog values as model-file JSON texts.
  explicit BlockDriver(const std::vector<std::string> &params);
  ~BlockDriver();

  TesStruct *record() const { return record_; }
  bool setUp();
  void call(int code, int port = 0, int intArg = 0, void *ptrArg = nullptr);
  // Port methods.
  void inputType(int port, int id) { call(113, port, id); }
  void outputType(int port, int id) { call(114, port, id); }
  void inputComplexity(int port, int c) { call(120, port, c); }
  void outputComplexity(int port, int c) { call(121, port, c); }
  void inputDims(int port, std::vector<int> dims);
  void outputDims(int port, std::vector<int> dims);
  int signedFixpt(int wordLength, int fracLength, bool isSigned = true) {
    return DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(record_, isSigned, wordLength,
                                                          fracLength, 1);
  }
  // "catalog:key" of the error status, or "" without one.
  std::string errorId() const;
  void clearError() { tes::clearErrorStatus(record_); }

 private:
  std::unique_ptr<zeb::Deliverable> lib_;
  TesStruct *model_ = nullptr;
  TesStruct *record_ = nullptr;
};

// The 51 default dialog values (dialog FIR direct form, frame based) with some replaced.
std::vector<std::string> dialog(std::vector<std::pair<int, std::string>> changes);

}  // namespace digitalfilter_test
