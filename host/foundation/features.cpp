#include <foundation/features.h>

#include <cstdlib>
#include <string>

namespace {

int initialState(const char *name) {
  const std::string variable = std::string("TESSARYN_FEATURE_") + name;
  const char *value = std::getenv(variable.c_str());
  if (!value) return 0;
  char *end = nullptr;
  const long v = std::strtol(value, &end, 10);
  return end != value && *end == '\0' && v >= -1000 && v <= 1000 ? static_cast<int>(v) : 0;
}

}  // namespace

__attribute__((visibility("default"))) TsFeature::Flag TSFEAT_tsFIRDecimatorHalideSimulations{
    "FIRDecimatorHalideSimulations", initialState("FIRDecimatorHalideSimulations")};
__attribute__((visibility("default"))) TsFeature::Flag TSFEAT_tsFIRInterpolatorHalideSimulations{
    "FIRInterpolatorHalideSimulations", initialState("FIRInterpolatorHalideSimulations")};
__attribute__((visibility("default"))) TsFeature::Flag TSFEAT_CrlFunctionReplacementForFIRIntrp{
    "CrlFunctionReplacementForFIRIntrp", initialState("CrlFunctionReplacementForFIRIntrp")};
__attribute__((visibility("default"))) TsFeature::Flag TSFEAT_tsFIRRateConverterHalideSimulations{
    "FIRRateConverterHalideSimulations", initialState("FIRRateConverterHalideSimulations")};

namespace TsFeature {
__attribute__((visibility("default"))) void ifLinkerFailsAddtoYourModuleDependencies_ts_feature() {}
}  // namespace TsFeature
