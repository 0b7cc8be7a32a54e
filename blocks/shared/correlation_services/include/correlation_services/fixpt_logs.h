// Minimum/maximum logs of fixed-point value objects, gathered by label: the walk that collects
// them, the save of every label, and the base of a fixed-point cache holding four value objects
// whose destructor saves their logs.
#pragma once

#include <fixpt_value.h>

#include <map>
#include <string>

namespace correlation_services {

using LogLabelMap = std::map<std::string, fxpBlockProperties *>;

// Walks v's attached child values depth first (the first four recorded, the fifth walked only),
// then, when includeSelf is set, records v under its label: a new label stores its record, a
// known one merges v's minimum, maximum and overflow statistics into the stored record.
void collectLogLabels(const DSPFixpt::Fixpt *v, LogLabelMap &map, bool includeSelf);
// Saves the log of every label, in label order.
void saveLogLabels(const LogLabelMap &map);

// A fixed-point run-time cache over four value objects, owned. Its destructor collects the logs
// of the first value's children (not of the value itself), of the second value without itself,
// of the third and fourth with themselves, saves them by label, then deletes the four values.
template <class Base>
class ConvCorrFixptYFcnCache : public Base {
 public:
  ConvCorrFixptYFcnCache(DSPFixpt::Fixpt *first, DSPFixpt::Fixpt *second, DSPFixpt::Fixpt *third,
                         DSPFixpt::Fixpt *fourth)
      : first_(first), second_(second), third_(third), fourth_(fourth) {}
  ~ConvCorrFixptYFcnCache() override {
    LogLabelMap map;
    collectLogLabels(first_, map, false);
    collectLogLabels(second_, map, false);
    collectLogLabels(third_, map, true);
    collectLogLabels(fourth_, map, true);
    saveLogLabels(map);
    delete first_;
    delete second_;
    delete third_;
    delete fourth_;
  }

 protected:
  DSPFixpt::Fixpt *first_;
  DSPFixpt::Fixpt *second_;
  DSPFixpt::Fixpt *third_;
  DSPFixpt::Fixpt *fourth_;
};

}  // namespace correlation_services
