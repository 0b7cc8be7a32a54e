// The code-generation names the linear prediction generators use (the IR's types and the
// construction API's index and number handles), and HERE: the file and line every construction
// call records.
#pragma once

#include <cg/dspcg.h>

namespace lpc {

using CG::Type;
using DSPCG::GenericVal;
using DSPCG::IdxRef;
using DSPCG::IdxVal;
using DSPCG::NumRef;
using DSPCG::NumVal;

}  // namespace lpc

#define HERE __FILE__, __LINE__
