#include <entry/cache_bases.h>
#include <entry/fltpt.h>

namespace entry {

void destroyCache(DSPYFcnCache *cache, int flag) {
  if (!cache) return;
  if (flag & 1)
    delete cache;
  else
    cache->~DSPYFcnCache();
}

}  // namespace entry

namespace DSPFixpt {
template class Fltpt<float>;
template class Fltpt<double>;
template class Fltpt<std::complex<float>>;
template class Fltpt<std::complex<double>>;
}  // namespace DSPFixpt
