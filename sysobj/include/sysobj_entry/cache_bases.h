// Base of the run-time caches of the system-object builds: one object per instance, created by
// mdlStart and kept in the adaptor's user data until mdlTerminate deletes it. The first two
// virtual operations are the destructor and the run operation.
#pragma once

#include <sysobj/tq.h>

namespace sysobj_entry {

class SysObjYFcnCache {
 public:
  SysObjYFcnCache() = default;
  virtual ~SysObjYFcnCache() = default;
  SysObjYFcnCache(const SysObjYFcnCache &) = delete;
  SysObjYFcnCache &operator=(const SysObjYFcnCache &) = delete;
  // Computes the outputs of one step.
  virtual void run() = 0;
};

inline SysObjYFcnCache *cacheOf(const sysobj::SysObjAdaptorYFun *A) {
  return static_cast<SysObjYFcnCache *>(sysobj::tqGetUserData(A));
}

}  // namespace sysobj_entry
