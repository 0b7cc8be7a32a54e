// Enumerations of the block helper library. Every function that takes one of these takes it as
// int, so that blocks may pass the plain codes (0, 1, ...) as well as the names.
#pragma once

// Product prefix of checkers and views; 0 is the only one in use.
using ProductPrefix = int;
inline constexpr ProductPrefix PRODUCT_PREFIX_DSP = 0;

namespace DSPTesCommon {

// Error mode of a parameter check: 0 the checker reports its own failure, 1 it only answers.
enum paramErrorMode : int { PARAM_ERROR_MODE_REPORT = 0, PARAM_ERROR_MODE_SILENT = 1 };

// Check condition: 1 skips the check of an empty parameter in simulation mode 1; 0 always checks.
enum paramCheckCondition : int { PARAM_CHECK_ALWAYS = 0, PARAM_CHECK_UNLESS_EMPTY_IN_MODE_1 = 1 };

// Override argument of fixed-point registration: 0 and 2 let the model's data-type override
// apply, 1 exempts the type.
enum overrideDType : int { OVERRIDE_DTYPE_APPLY = 0, OVERRIDE_DTYPE_EXEMPT = 1, OVERRIDE_DTYPE_INTERNAL = 2 };

// The model's data-type override and what it applies to.
enum DSP_DT_OVERRIDE_FLAG : int {
  DSP_DT_OVERRIDE_NONE = 0,
  DSP_DT_OVERRIDE_DOUBLE = 1,
  DSP_DT_OVERRIDE_SINGLE = 2,
  DSP_DT_OVERRIDE_SCALED_DOUBLE = 3
};
enum DSP_DT_OVERRIDE_APPLIES_TO_FLAG : int {
  DSP_DT_OVERRIDE_APPLIES_TO_ALL = 0,
  DSP_DT_OVERRIDE_APPLIES_TO_FLOATING_POINT = 1,
  DSP_DT_OVERRIDE_APPLIES_TO_FIXED_POINT = 2
};

// Direction argument of data-type checks.
enum portDirection : int { PORT_DIRECTION_INPUT = 0, PORT_DIRECTION_OUTPUT = 1 };

}  // namespace DSPTesCommon
