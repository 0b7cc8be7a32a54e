// Drives one block deliverable method by method, as the engine does, on a host record whose dialog
// values are written as in model files: for the corners of port propagation and work widths that
// a model run cannot reach (sized outputs, one port at a time).
#pragma once

#include <tes.h>
#include <zeb.h>

#include <memory>
#include <string>
#include <vector>

namespace math_test {

class BlockDriver {
 public:
  BlockDriver(const std::string &deliverable, const std::vector<std::string> &params);
  ~BlockDriver();

  TesStruct *record() const { return record_; }
  bool setUp();
  void call(int code, int port = 0, int intArg = 0, void *ptrArg = nullptr);
  void inputType(int port, int id) { call(113, port, id); }
  void inputComplexity(int port, int c) { call(120, port, c); }
  void inputDims(int port, std::vector<int> dims);
  void outputDims(int port, std::vector<int> dims);
  void workWidths() { call(111); }
  // "catalog:key" of the error status, or "" without one.
  std::string errorId() const;

 private:
  std::unique_ptr<zeb::Deliverable> lib_;
  TesStruct *model_ = nullptr;
  TesStruct *record_ = nullptr;
};

}  // namespace math_test
