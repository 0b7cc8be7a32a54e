#include <MERODSPFixpt.h>

#include <algorithm>

namespace MERODSPFixpt {

void fxpBlockProperties::log(double value, bool overflowed) {
  minValue = std::min(minValue, value);
  maxValue = std::max(maxValue, value);
  overflows += overflowed ? 1 : 0;
  ++count;
}

void fxpLogUpdateMinMax(fxpBlockProperties *into, const fxpBlockProperties *from) {
  if (!into || !from) return;
  into->minValue = std::min(into->minValue, from->minValue);
  into->maxValue = std::max(into->maxValue, from->maxValue);
  into->overflows += from->overflows;
  into->count += from->count;
}

DSPDataAttributesHandle::DSPDataAttributesHandle() = default;

DSPDataAttributesHandle::DSPDataAttributesHandle(
    int wordLength, int fracLength, int accumWordLength, int accumFracLength, int prodWordLength,
    int prodFracLength, const sysobj::SysObjAdaptorYFun *A, int overflowMode, int roundingMode,
    bool isComplex, bool isSigned, const char *label, const char *prodName, const char *accumName,
    int overrideKind, bool /*isFinal*/)
    : wordLength_(wordLength),
      fracLength_(fracLength),
      accumWordLength_(accumWordLength),
      accumFracLength_(accumFracLength),
      prodWordLength_(prodWordLength),
      prodFracLength_(prodFracLength),
      adaptor_(A),
      overflowMode_(overflowMode),
      roundingMode_(roundingMode),
      complex_(isComplex),
      signed_(isSigned),
      label_(label ? label : ""),
      prodName_(prodName ? prodName : ""),
      accumName_(accumName ? accumName : ""),
      overrideKind_(overrideKind) {}

DSPDataAttributesHandle::DSPDataAttributesHandle(const DSPDataAttributesHandle &o)
    : wordLength_(o.wordLength_),
      fracLength_(o.fracLength_),
      accumWordLength_(o.accumWordLength_),
      accumFracLength_(o.accumFracLength_),
      prodWordLength_(o.prodWordLength_),
      prodFracLength_(o.prodFracLength_),
      adaptor_(o.adaptor_),
      overflowMode_(o.overflowMode_),
      roundingMode_(o.roundingMode_),
      complex_(o.complex_),
      signed_(o.signed_),
      label_(o.label_),
      prodName_(o.prodName_),
      accumName_(o.accumName_),
      overrideKind_(o.overrideKind_),
      properties_(o.properties_) {
  for (int i = 0; i < kNumChildren; ++i)
    if (o.children_[i]) children_[i] = std::make_unique<DSPDataAttributesHandle>(*o.children_[i]);
}

DSPDataAttributesHandle &DSPDataAttributesHandle::operator=(const DSPDataAttributesHandle &o) {
  if (this != &o) {
    DSPDataAttributesHandle copy(o);
    *this = std::move(copy);
  }
  return *this;
}

DSPDataAttributesHandle *DSPDataAttributesHandle::child(int i) const {
  return i >= 0 && i < kNumChildren ? children_[i].get() : nullptr;
}

void DSPDataAttributesHandle::setChild(int i, const DSPDataAttributesHandle &c) {
  if (i >= 0 && i < kNumChildren) children_[i] = std::make_unique<DSPDataAttributesHandle>(c);
}

}  // namespace MERODSPFixpt
