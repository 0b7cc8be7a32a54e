// Base of the fixed-point run-time caches: owns the cache's DSPFixpt::Fixpt values in member
// order and, when the cache is destroyed, saves their minimum/maximum logs merged per label
// before deleting them.
#pragma once

#include <entry/cache_bases.h>
#include <fixpt_value.h>

#include <memory>
#include <vector>

#include "fixpt_fast_kernels.h"

namespace digitalfilter::fixpt {

using DSPFixpt::Fixpt;
using FixptPtr = std::unique_ptr<Fixpt>;

class FixptFilterCache : public TunableDSPYFcnCache {
 public:
  ~FixptFilterCache() override;
  // Whether run() takes the integer kernel (while kernels are enabled).
  bool hasFastKernel() const { return fastKernel_ != nullptr; }

 protected:
  FixptFilterCache() = default;
  // Takes ownership of v as the next member; log says whether its own record is saved (the
  // values its operators produced are saved in every case).
  Fixpt &own(FixptPtr v, bool log);
  // A second binding of v's storage and attributes with an element index of its own, owned as
  // the next member and never logged.
  Fixpt &ownSecondView(const Fixpt &v);
  // The integer kernel of this cache (null: none fits its values).
  void setFastKernel(fast::KernelPtr k) { fastKernel_ = std::move(k); }
  // Runs the integer kernel when there is one and it can take this call.
  bool runFast() { return fastKernel_ && DSPFixpt::fast::kernelsEnabled() && fastKernel_->run(); }

 private:
  struct Member {
    Fixpt *value;
    bool log;
  };
  std::vector<Member> members_;
  fast::KernelPtr fastKernel_;
};

// Asks the host to bring run-time parameter `index` up to date, then returns its data.
void *refreshedRtpData(TesStruct *S, int index);

}  // namespace digitalfilter::fixpt
