// Base of the fixed-point run-time caches: owns the cache's DSPFixpt::Fixpt values in member
// order and, when the cache is destroyed, saves their minimum/maximum logs merged per label
// before deleting them.
#pragma once

#include <entry/cache_bases.h>
#include <fixpt_value.h>

#include <memory>
#include <vector>

namespace digitalfilter::fixpt {

using DSPFixpt::Fixpt;
using FixptPtr = std::unique_ptr<Fixpt>;

class FixptFilterCache : public TunableDSPYFcnCache {
 public:
  ~FixptFilterCache() override;

 protected:
  FixptFilterCache() = default;
  // Takes ownership of v as the next member; log says whether its own record is saved (the
  // values its operators produced are saved in every case).
  Fixpt &own(FixptPtr v, bool log);
  // A second binding of v's storage and attributes with an element index of its own, owned as
  // the next member and never logged.
  Fixpt &ownSecondView(const Fixpt &v);

 private:
  struct Member {
    Fixpt *value;
    bool log;
  };
  std::vector<Member> members_;
};

// Asks the host to bring run-time parameter `index` up to date, then returns its data.
void *refreshedRtpData(TesStruct *S, int index);

}  // namespace digitalfilter::fixpt
