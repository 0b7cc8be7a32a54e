// Fixed-point cascades on stored integers (included only by the kernel units; callers include
// fixpt_fast_frame_kernel.h): the members of fixpt_kernels.h (df1Outputs,
// df1tOutputs, df2Outputs, df2tOutputs with their state updates, frame based, and the sample-based
// outputs with their temporaries and updates) operation by operation, each planned once from the
// cache's DSPFixpt values (DSPFixpt::fast), with the same bits and min/max logs. Made when every
// value is a real fixed-point value the int64 plans hold (at most 62 bits), else the 128-bit plans
// (at most 126 bits, factors of products within int64), and the cascade has sections; otherwise
// the Fixpt kernels run.
#pragma once

#include <fixpt_fast_lanes.h>
#include <fixpt_fast_ops.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "fixpt_fast_frame_kernel.h"
#include "fixpt_kernels.h"

namespace biquad {

namespace fast_frames {
using namespace DSPFixpt::fast;
using Word = int64_t;
#include "fixpt_fast_frames_forms.h"
}  // namespace fast_frames

// The same cascades in 128-bit words, for designs whose values need more than 62 bits.
namespace fast_frames_wide {
using namespace DSPFixpt::fast;
using Word = Wide;
#include "fixpt_fast_frames_forms.h"
}  // namespace fast_frames_wide


template <class Data>
std::unique_ptr<FastFrames<Data>> FastFrames<Data>::make(const Data &d) {
  auto form = Form::make(d);
  std::unique_ptr<Wide> wide;
  if (!form) wide = Wide::make(d);
  if (!form && !wide) return nullptr;
  return std::unique_ptr<FastFrames>(new FastFrames(std::move(form), std::move(wide)));
}
template <class Data>
FastFrames<Data>::FastFrames(std::unique_ptr<Form> form, std::unique_ptr<Wide> wide)
    : form_(std::move(form)), wide_(std::move(wide)) {}
template <class Data>
FastFrames<Data>::~FastFrames() = default;
template <class Data>
bool FastFrames<Data>::run(const Data &d) {
  return form_ ? form_->run(d) : wide_->run(d);
}
template <class Data>
bool FastFrames<Data>::runSample(const Data &d) {
  return form_ ? form_->runSample(d) : wide_->runSample(d);
}
template <class Data>
bool FastFrames<Data>::runUpdate(const Data &d) {
  return form_ ? form_->runUpdate(d) : wide_->runUpdate(d);
}

}  // namespace biquad
