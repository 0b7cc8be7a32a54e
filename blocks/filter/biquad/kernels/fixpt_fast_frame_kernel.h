// The planned integer kernel of each structure (fixpt_fast_frames.h) behind a small interface, so
// that its code is compiled once, in one kernel unit per structure, and linked by the caches, tests
// and benchmarks instead of being compiled again in each.
#pragma once

#include <memory>

#include "fixpt_kernels.h"

namespace biquad {

namespace fast_frames {
class DF1;
class DF1T;
class DF2;
class DF2T;
}  // namespace fast_frames
namespace fast_frames_wide {
class DF1;
class DF1T;
class DF2;
class DF2T;
}  // namespace fast_frames_wide

// The frame kernel on integers of each structure's data, in int64 and in 128-bit words.
template <class Data>
struct FastFrameKernel;
template <>
struct FastFrameKernel<DF1FixptData> {
  using type = fast_frames::DF1;
  using wide = fast_frames_wide::DF1;
};
template <>
struct FastFrameKernel<DF1TFixptData> {
  using type = fast_frames::DF1T;
  using wide = fast_frames_wide::DF1T;
};
template <>
struct FastFrameKernel<DF2FixptData> {
  using type = fast_frames::DF2;
  using wide = fast_frames_wide::DF2;
};
template <>
struct FastFrameKernel<DF2TFixptData> {
  using type = fast_frames::DF2T;
  using wide = fast_frames_wide::DF2T;
};

// Made once per cache; null when the values fall outside the plans (the Fixpt kernels run then).
// run: one frame; runSample and runUpdate: a sample-based step's outputs and state update. Each
// returns false, with nothing done, where the integer kernel does not apply.
template <class Data>
class FastFrames {
 public:
  static std::unique_ptr<FastFrames> make(const Data &d);
  FastFrames(const FastFrames &) = delete;
  FastFrames &operator=(const FastFrames &) = delete;
  ~FastFrames();
  bool run(const Data &d);
  bool runSample(const Data &d);
  bool runUpdate(const Data &d);

 private:
  using Form = typename FastFrameKernel<Data>::type;
  using Wide = typename FastFrameKernel<Data>::wide;
  FastFrames(std::unique_ptr<Form> form, std::unique_ptr<Wide> wide);
  std::unique_ptr<Form> form_;  // the int64 kernel, or
  std::unique_ptr<Wide> wide_;  // the 128-bit one
};

extern template class FastFrames<DF1FixptData>;
extern template class FastFrames<DF1TFixptData>;
extern template class FastFrames<DF2FixptData>;
extern template class FastFrames<DF2TFixptData>;

}  // namespace biquad
