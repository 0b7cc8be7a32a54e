// Element arithmetic of the biquad kernels: the section walk's (sections/element_ops.h), whose
// names the biquad kernels use as their own.
#pragma once

#include "sections/element_ops.h"

namespace biquad {
using namespace ::sections;
}  // namespace biquad
