// Base of run-time caches for blocks whose signals may change size: it keeps the block's record
// and adds a dimension check (the current row count; the base answers false) and two hooks that
// do nothing, which a derived cache may override.
#pragma once

#include <entry/cache_bases.h>

namespace mathshared {

class DynDimYFcnCache : public DSPYFcnCache {
 public:
  explicit DynDimYFcnCache(TesStruct *S) : block_(S) {}
  virtual bool checkDims(int /*rows*/) { return false; }
  virtual void dimsHook() {}
  virtual void tuneHook(TesStruct * /*S*/) {}

 protected:
  TesStruct *block_;
};

}  // namespace mathshared
