#include "cg/fixpt_lowering.h"

namespace CG {

std::shared_ptr<const FixptLowering> defaultFixptLowering() { return nullptr; }

}  // namespace CG
