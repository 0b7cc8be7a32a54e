// Value ranges of integer expressions. The printer asks them whether an operation's exact result
// always fits its type (then plain C arithmetic computes it without overflow) or may not (then
// the wrapping or saturating helper stays).
//
// The ranges come from one forward pass over a function: constants, loop counters (their start,
// bound and step), the values assigned to locals, conditions of ifs and loops, and element
// indexes (an element read or written lies inside its array, so the index variable does too:
// the IR, like C, has no meaning for an access outside the array).
#pragma once

#include <map>
#include <optional>

#include "cg/ir.h"

namespace CG {

__extension__ typedef __int128 RangeInt;

struct Interval {
  RangeInt lo = 0;
  RangeInt hi = -1;  // empty when hi < lo
  bool empty() const { return hi < lo; }
  bool within(const Interval &o) const { return !empty() && lo >= o.lo && hi <= o.hi; }
  bool operator==(const Interval &o) const { return lo == o.lo && hi == o.hi; }
  static Interval of(RangeInt lo, RangeInt hi) { return Interval{lo, hi}; }
};

// All values of an integer or boolean type; nullopt for other types.
std::optional<Interval> typeRange(Type t);

// Elements of the array that `base` designates (matrix types, global storage); 0 when unknown
// (pointers).
int64_t knownElementCount(const Node *base);

// What is known about the integer locals at one point of a function.
struct RangeState {
  bool reachable = true;
  std::map<const Var *, Interval> vars;  // absent: anything its type holds
};

class RangeAnalysis {
 public:
  explicit RangeAnalysis(const Function &f);

  // The state before statement `s` runs (for loops: at the test of the condition; an if: before
  // its first condition). Null for a statement the pass did not reach.
  const RangeState *before(const Stmt *s) const;

  // The values an integer node takes in `st` (its type's range when nothing better is known).
  Interval valueRange(const Node *n, const RangeState &st) const;
  // The exact mathematical result of an arithmetic node (before wrapping or saturating into
  // its type); nullopt when unknown or not an integer arithmetic node.
  std::optional<Interval> exactRange(const Node *n, const RangeState &st) const;

 private:
  bool tracked(const Var *v) const;
  RangeState run(const std::vector<Stmt *> &body, RangeState st);
  RangeState step(const Stmt *s, RangeState st);
  RangeState simpleStep(const Stmt *s, RangeState st);
  RangeState loop(const Stmt *s, RangeState entry, bool condFirst);
  RangeState assign(const Node *target, const Node *value, RangeState st) const;
  RangeState refine(const Node *cond, bool truth, RangeState st) const;
  void refineByIndexes(const Node *n, bool certain, RangeState &st) const;
  void narrow(const Var *v, const Interval &iv, RangeState &st) const;
  RangeState join(const RangeState &a, const RangeState &b) const;
  RangeState widen(const RangeState &prev, const RangeState &next) const;
  void record(const Stmt *s, const RangeState &st) { before_[s] = st; }

  std::map<const Var *, bool> tracked_;
  std::map<const Stmt *, RangeState> before_;
};

}  // namespace CG
