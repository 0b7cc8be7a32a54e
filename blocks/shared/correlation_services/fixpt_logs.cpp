#include <correlation_services/fixpt_logs.h>

namespace correlation_services {

void collectLogLabels(const DSPFixpt::Fixpt *v, LogLabelMap &map, bool includeSelf) {
  if (!v) return;
  for (int i = 0; i < DSPFixpt::Fixpt::kNumInternalResults; ++i) collectLogLabels(v->getInternalResult(i), map, i < 4);
  if (!includeSelf) return;
  fxpBlockProperties *props = v->getFxpBlockProperties();
  const std::string &label = v->getAttributes().getLabel();
  auto it = map.find(label);
  if (it == map.end())
    map.emplace(label, props);
  else
    fxpLogUpdateMinMax(it->second, props);
}

void saveLogLabels(const LogLabelMap &map) {
  for (const auto &[label, props] : map) fxpInstrumentLogSaveNamed(props, label.c_str());
}

}  // namespace correlation_services
