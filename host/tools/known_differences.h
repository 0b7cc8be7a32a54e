// Known differences between generated code and the simulation: the blocks whose generated code
// may differ from their simulation by a stated, explained amount (for example a kernel that sums
// in another order). Every other block's generated code must equal its simulation bit for bit.
#pragma once

#include <tes_types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct KnownDifference {
  std::string deliverable;  // the block build, e.g. "blk_example"
  // Floating-point values may differ by |generated - simulated| <= tolerance * max(1, |simulated|),
  // a complex value by the modulus of its difference against its modulus; integer, boolean and
  // fixed-point values are always compared exactly.
  double tolerance = 0;
  std::string reason;  // why the generated code differs, shown with the check
};

// The host's table (known_differences.cpp). A block team adds one row per deliverable whose
// generated code is allowed to differ, with its reason.
const std::vector<KnownDifference> &knownDifferences();

// The entry of `deliverable` in `table`, or null.
const KnownDifference *findKnownDifference(const std::vector<KnownDifference> &table, const std::string &deliverable);

// A difference that shows only once a block has met a condition its simulation flags in a work
// vector, such as a factorization that stops at a pivot that is not positive: from then on the
// block's description fixes other contents of its output in generated code than in simulation.
// The check compares the sinks the block feeds through the steps before the first step that
// sets the flag, and says why it compares no further.
struct KnownDifferenceAfterFlag {
  std::string deliverable;
  std::string flagWorkVector;               // the work vector whose first element is non-zero then
  bool (*applies)(const TesStruct *block);  // the types or settings it holds for
  std::string reason;
};

// The host's table (known_differences.cpp), one row per deliverable.
const std::vector<KnownDifferenceAfterFlag> &knownDifferencesAfterFlag();

// Whether the work vector `name` of a started block holds a non-zero first byte.
bool workVectorFlagSet(const TesStruct *block, const std::string &name);

// Run-time errors that the generated code of a block has no path for: the simulation stops the
// run with the error `id`, the block's generated code (by its description) neither stops nor
// reports it and runs on. The check then compares the steps before the stop and passes, saying so.
struct NoErrorPath {
  std::string deliverable;  // the block build, e.g. "blk_example"
  std::string id;           // the error the simulation stops with, "catalog:key"
  std::string instead;      // what the block's generated code does where the simulation stops
};

// The host's table (known_differences.cpp): one row per (block, error) pair.
const std::vector<NoErrorPath> &noErrorPaths();

// The entry of (`deliverable`, `id`) in `table`, or null.
const NoErrorPath *findNoErrorPath(const std::vector<NoErrorPath> &table, const std::string &deliverable,
                                   const std::string &id);

}  // namespace tools
