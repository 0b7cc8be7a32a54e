// The code-generation names the matrix blocks' generators use: the IR's types and its index and
// number handles. A generator takes them with `using namespace linalg::codegen_names;`.
#pragma once

#include <cg/dspcg.h>

namespace linalg::codegen_names {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

}  // namespace linalg::codegen_names
