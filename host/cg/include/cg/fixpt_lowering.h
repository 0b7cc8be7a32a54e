// How the printer turns fixed-point operations into C. The fixed-point arithmetic of generated
// code is that of the simulation: an implementation of this interface maps every operation onto
// a function of the shared fixed-point run-time header, and the printer never re-derives rounding
// or overflow itself. Operands arrive as printed C expressions of their containers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cg/ir.h"

namespace CG {

class FixptLowering {
 public:
  virtual ~FixptLowering() = default;
  // Headers the printed unit must include (quoted paths) and folders to add with -I.
  virtual std::vector<std::string> includes() const = 0;
  virtual std::vector<std::string> includeDirs() const = 0;
  // C type holding the stored integer of a fixed-point type.
  virtual std::string containerType(Type fixpt) const = 0;
  // `v` of type `from` converted into `to` (at least one of them fixed point or an integer
  // receiving a float) with the rounding and overflow codes.
  virtual std::string convert(const std::string &v, Type from, Type to, int rounding,
                              int overflow) const = 0;
  // a op b, exact result converted into `result` with the codes: Add, Sub, Mul, Div.
  virtual std::string arith(Op op, const std::string &a, Type ta, const std::string &b, Type tb,
                            Type result, int rounding, int overflow) const = 0;
  virtual std::string negate(const std::string &a, Type ta, Type result, int overflow) const = 0;
  // Bit operations on stored integers, the result wrapped into `result`: BitAnd, BitOr, BitXor,
  // BitNot (b empty), Shl, ShrArith, ShrLogic (b the shift count, an integer).
  virtual std::string bitop(Op op, const std::string &a, Type ta, const std::string &b, Type tb,
                            Type result) const = 0;
  // The stored integer of `a` read as a stored integer of `to` (low bits kept, then extended).
  virtual std::string reinterpret(const std::string &a, Type from, Type to) const = 0;
  // Comparison by real-world value: Lt, Le, Gt, Ge, Eq, Ne; yields 0 or 1.
  virtual std::string compare(Op op, const std::string &a, Type ta, const std::string &b,
                              Type tb) const = 0;
};

// The lowering onto the fixed-point run-time header of the host, or null when that header is not
// part of this build.
std::shared_ptr<const FixptLowering> defaultFixptLowering();

}  // namespace CG
