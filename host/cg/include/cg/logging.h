// Location logging of generated code: knobs name data-type settings, and logging calls pass a
// value through a function of the unit that returns it unchanged, so a logging call can stand
// wherever the value stood. When the program sets cg_loc_logging_enabled, the function also
// records the value's minimum and maximum per knob slot in the data table.
#pragma once

#include <string>
#include <vector>

#include "cg/ir.h"

namespace CG {
class ModelCodeUnit;
class SimpleConstructionFacade;

namespace LOGGING {

class LocationLoggingCtx {
 public:
  explicit LocationLoggingCtx(ModelCodeUnit &unit);
  ~LocationLoggingCtx();
  LocationLoggingCtx(const LocationLoggingCtx &) = delete;
  LocationLoggingCtx &operator=(const LocationLoggingCtx &) = delete;
  static LocationLoggingCtx *get(Ctx *irCtx);
  static bool isInCodeGen(const LocationLoggingCtx *ctx);
  static Ctx *ctx(const LocationLoggingCtx *ctx);

  // A global object with an int32 member "locLogging" (the base slot of the block's knobs).
  Var *getFakeObjectVar();
  // The global table the logging functions record into: (minimum, maximum) per slot.
  Var *getDataTablesVar();
  // The global int32 switch of recording (0: off).
  Var *getEnabledVar();
  // rtLog_<type>(value, tables, slot): returns value.
  Function *createLoggingFcn(SimpleConstructionFacade &facade, Type t);
  Function *createLoggingFcn(Type t);

  ModelCodeUnit &unit() { return unit_; }

 private:
  ModelCodeUnit &unit_;
  Var *fake_ = nullptr;
  Var *tables_ = nullptr;
  Var *enabled_ = nullptr;
};

struct MEROInstanceTypeToKnobNamesTag {
  static void setMEROInstanceTypeToKnobNamesTag(Ctx *ctx, const std::vector<std::string> &names);
};

}  // namespace LOGGING
}  // namespace CG
