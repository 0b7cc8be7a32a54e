#include "known_differences.h"

namespace tools {

const std::vector<KnownDifference> &knownDifferences() {
  // One row per deliverable: {"blk_name", tolerance, "reason"}. Empty while every block's
  // generated code reproduces its simulation bit for bit.
  static const std::vector<KnownDifference> table = {};
  return table;
}

const KnownDifference *findKnownDifference(const std::vector<KnownDifference> &table, const std::string &deliverable) {
  for (const KnownDifference &k : table)
    if (k.deliverable == deliverable) return &k;
  return nullptr;
}

}  // namespace tools
