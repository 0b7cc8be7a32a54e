// MERODSPFixpt: the fixed-point data attributes of the system-object builds. A
// DSPDataAttributesHandle describes one quantity of a block (its own binary-point type, the
// product and accumulator types of operations with it, rounding and overflow, labels) and carries
// the minimum/maximum log of that quantity and up to five child handles.
#pragma once

#include <sysobj/adaptor.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace MERODSPFixpt {

// The minimum/maximum log of one quantity (real-world values) and its overflow count.
struct fxpBlockProperties {
  double minValue = std::numeric_limits<double>::infinity();
  double maxValue = -std::numeric_limits<double>::infinity();
  int64_t overflows = 0;
  int64_t count = 0;  // values logged

  void log(double value, bool overflowed = false);
};

// Merges `from` into `into`: minimum of the minima, maximum of the maxima, counts added.
void fxpLogUpdateMinMax(fxpBlockProperties *into, const fxpBlockProperties *from);

class DSPDataAttributesHandle {
 public:
  static constexpr int kNumChildren = 5;

  // The empty handle: lengths 0, overflow 0, rounding 3, not complex, not signed, empty labels.
  DSPDataAttributesHandle();
  DSPDataAttributesHandle(int wordLength, int fracLength, int accumWordLength, int accumFracLength,
                          int prodWordLength, int prodFracLength,
                          const sysobj::SysObjAdaptorYFun *A, int overflowMode, int roundingMode,
                          bool isComplex, bool isSigned, const char *label, const char *prodName,
                          const char *accumName, int overrideKind, bool isFinal);
  DSPDataAttributesHandle(const DSPDataAttributesHandle &other);  // children copied deeply
  DSPDataAttributesHandle &operator=(const DSPDataAttributesHandle &other);
  DSPDataAttributesHandle(DSPDataAttributesHandle &&) noexcept = default;
  DSPDataAttributesHandle &operator=(DSPDataAttributesHandle &&) noexcept = default;
  ~DSPDataAttributesHandle() = default;

  const std::string &getLabel() const { return label_; }
  const std::string &getProdName() const { return prodName_; }
  const std::string &getAccumName() const { return accumName_; }
  int getWordLength() const { return wordLength_; }
  int getFracLength() const { return fracLength_; }
  int getAccumWordLength() const { return accumWordLength_; }
  int getAccumFracLength() const { return accumFracLength_; }
  int getProdWordLength() const { return prodWordLength_; }
  int getProdFracLength() const { return prodFracLength_; }
  int getOverflowMode() const { return overflowMode_; }
  int getRoundingMode() const { return roundingMode_; }
  bool isComplex() const { return complex_; }
  bool isSigned() const { return signed_; }
  int getOverrideKind() const { return overrideKind_; }
  const sysobj::SysObjAdaptorYFun *adaptor() const { return adaptor_; }

  fxpBlockProperties &properties() { return properties_; }
  const fxpBlockProperties &properties() const { return properties_; }

  // Child i (0..4), null when absent. setChild takes a copy.
  DSPDataAttributesHandle *child(int i) const;
  void setChild(int i, const DSPDataAttributesHandle &child);

 private:
  int wordLength_ = 0, fracLength_ = 0;
  int accumWordLength_ = 0, accumFracLength_ = 0;
  int prodWordLength_ = 0, prodFracLength_ = 0;
  const sysobj::SysObjAdaptorYFun *adaptor_ = nullptr;
  int overflowMode_ = 0;
  int roundingMode_ = 3;
  bool complex_ = false;
  bool signed_ = false;
  std::string label_, prodName_, accumName_;
  int overrideKind_ = 2;
  fxpBlockProperties properties_;
  std::array<std::unique_ptr<DSPDataAttributesHandle>, kNumChildren> children_;
};

}  // namespace MERODSPFixpt
