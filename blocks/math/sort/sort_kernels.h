// The three kernels of the sort block over channels of n consecutive elements: values sorted,
// indices (one-based within the channel) with or without the values, and one sample per
// channel. Descending order is the ascending result reversed.
#pragma once

#include <cstdint>
#include <type_traits>

#include "radix_values.h"
#include "sort_access.h"
#include "sort_routines.h"

namespace sortblk {

template <class X>
void sortRange(X &x, int32_t off, int32_t n, bool quick) {
  if (quick)
    quickSortRange(x, off, off + n - 1);
  else
    insertionSortChannel(x, off, n);
}

template <class X>
void reverseRange(X &x, int32_t off, int32_t n) {
  for (int32_t a = off, b = off + n - 1; a < b; ++a, --b) x.swap(a, b);
}

// Floating point. values may equal in (sorting in place). With scratch space of n elements, a
// real channel without NaN or negative zero is radix sorted: its values come out the same.
template <class T>
void valueSortKernel(const T *in, T *values, int32_t n, int32_t channels, bool inPlace, bool descending,
                     bool quick, T *scratch = nullptr) {
  FltAccess<T, false> x{in, values, nullptr};
  for (int32_t c = 0; c < channels; ++c) {
    const int32_t off = c * n;
    if (!inPlace)
      for (int32_t j = 0; j < n; ++j) values[off + j] = in[off + j];
    if constexpr (std::is_floating_point_v<T>) {
      if (scratch && n > 64 && radixSortable(values + off, n)) {
        radixSortValues(values + off, scratch, n);
        if (descending && n >= 2) reverseRange(x, off, n);
        continue;
      }
    }
    sortRange(x, off, n, quick);
    if (descending && n >= 2) reverseRange(x, off, n);
  }
}

// values may be null (indices only). With scratch, a real channel of distinct keys without NaN
// is radix sorted: its ascending permutation is unique, so it is the quicksort's and the
// insertion sort's alike.
template <class T>
void indexSortKernel(const T *in, T *values, int32_t *idx, int32_t n, int32_t channels, bool descending,
                     bool quick, const RadixIndexScratch<T> *scratch = nullptr) {
  FltAccess<T, true> x{in, nullptr, idx};
  for (int32_t c = 0; c < channels; ++c) {
    const int32_t off = c * n;
    bool sorted = false;
    if constexpr (std::is_floating_point_v<T>) {
      if (scratch && n > 64) sorted = radixSortIndices(in, idx, off, n, *scratch);
    }
    if (!sorted) {
      for (int32_t j = 0; j < n; ++j) idx[off + j] = off + j;
      sortRange(x, off, n, quick);
    }
    if (descending && n > 1) reverseRange(x, off, n);
    if (values)
      for (int32_t j = 0; j < n; ++j) values[off + j] = in[idx[off + j]];
    for (int32_t j = 0; j < n; ++j) idx[off + j] = idx[off + j] - off + 1;
  }
}

// One sample per channel: the values are the input and every index is 1.
template <class T>
void singleSampleKernel(const T *in, T *values, int32_t *idx, int32_t channels, bool inPlace) {
  for (int32_t c = 0; c < channels; ++c) {
    if (values && (!inPlace || idx)) values[c] = in[c];
    if (idx) idx[c] = 1;
  }
}

}  // namespace sortblk
