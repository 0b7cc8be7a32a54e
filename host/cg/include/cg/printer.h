// The C printer: turns a code unit into one C99 translation unit that compiles with
// `cc -std=c99 -Wall -Werror -ffp-contract=off`. Names come from scoped tables (a repeated local
// name gets "_1", "_2" ... within its function); constructs that cannot be printed exactly are
// refused with a CodeGenError naming the construct.
#pragma once

#include <memory>
#include <string>

#include "cg/fixpt_lowering.h"
#include "cg/ir.h"

namespace CG {

struct PrintOptions {
  // Print each statement's source tag as a trailing comment.
  bool sourceTags = false;
  // Fixed-point lowering; null: defaultFixptLowering(); fixed-point operations are refused when
  // neither is available.
  std::shared_ptr<const FixptLowering> fixpt;
  // C text that follows the unit in the same file (a program's harness): the prelude also
  // defines the run-time helpers it calls.
  std::string followingCode;
};

std::string printC(const Ctx &unit, const PrintOptions &options = {});

// The C expression of a global's storage: its name, or (*name) for storage on the heap. Its
// address (&) and size (sizeof) are those of the storage either way.
std::string storageExpression(const Var &global);

// C string literal (with quotes) of arbitrary bytes: quotes, backslashes, control characters,
// non-ASCII bytes and '?' (trigraphs) are escaped.
std::string cStringLiteral(const std::string &s);
// Exact C literal of a double or float value; non-finite values through their bit patterns.
std::string cFloatLiteral(double v, bool single);

}  // namespace CG
