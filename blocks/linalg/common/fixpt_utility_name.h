// The name under which a matrix block's generated fixed-point routine is registered: a prefix,
// the short names of the rounding and overflow modes, "_", "C" for complex data, then the distinct
// short C names of the scalar types the routine uses, in sorted order. Two instances that would
// generate the same routine share the name, so it is emitted once.
#pragma once

#include <cg/dspcg.h>

#include <set>
#include <string>
#include <vector>

namespace linalg {

inline std::string fixptUtilityName(const std::string &prefix, const CG::MathModes &modes, bool real,
                                    const std::vector<CG::Type> &types) {
  std::string name = prefix + CG::FixptConstructionFacade::roundingModeShortName(modes.rounding) +
                     CG::FixptConstructionFacade::overflowModeShortName(modes.overflow) + "_" + (real ? "" : "C");
  std::set<std::string> names;
  for (CG::Type t : types) {
    const std::string s = CG::TypeTools::toShortCName(CG::TypeTools::stripMatrixAndComplex(t));
    if (!s.empty()) names.insert(s);
  }
  for (const std::string &s : names) name += s;
  return name;
}

}  // namespace linalg
