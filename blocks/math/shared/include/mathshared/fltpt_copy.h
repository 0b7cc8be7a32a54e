// Copy of a floating-point view: a second view on the same data, or an owned one-element copy of
// its first element (copy type 0), which outlives the source.
#pragma once

#include <entry/fltpt.h>

namespace mathshared {

template <class T>
DSPFixpt::Fltpt<T> &copyFltpt(DSPFixpt::Fltpt<T> &dst, const DSPFixpt::Fltpt<T> &src, int copyType) {
  if (copyType == 0) {
    dst = DSPFixpt::Fltpt<T>(1, src.count() > 0 ? src[0] : T{});
    return dst;
  }
  dst.bind(src.data(), src.count());
  return dst;
}

}  // namespace mathshared
