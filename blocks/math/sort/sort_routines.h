// The sorting routines of the sort block, written once over an element-access policy `X` that
// works on positions of the array being sorted (the values, or the index array whose entries
// point into the input):
//   gt(a, b), lt(a, b)          x[a] > x[b], x[a] < x[b]
//   holdPivot(p)                copies x[p] into the pivot scratch value P
//   pivotGt(l), pivotLe(r)      P > x[l], P <= x[r]
//   swap(a, b)
//   holdPrev(p), holdCur(p)     copies x[p] into the scratch values prev and c
//   prevGtCur(), gtCur(p)       prev > c, x[p] > c
//   curToPrev()                 prev = c
//   move(from, to), placeCur(to)
// Every comparison is strict or <=, so with NaN keys every test is false; the pass bound of the
// partition ends the loop then.
#pragma once

#include <cstdint>

namespace sortblk {

// Median of three, then the first element that differs from x[lo]. None: the range holds no two
// distinct keys and counts as sorted.
template <class X>
bool findPivot(X &x, int32_t lo, int32_t hi, int32_t *pivot) {
  const int32_t mid = static_cast<int32_t>((static_cast<int64_t>(lo) + hi) >> 1);
  if (x.gt(lo, mid)) x.swap(lo, mid);
  if (x.gt(lo, hi)) x.swap(lo, hi);
  if (x.gt(mid, hi)) x.swap(mid, hi);
  if (x.gt(mid, lo)) {
    *pivot = mid;
    return true;
  }
  if (x.gt(hi, mid)) {
    *pivot = hi;
    return true;
  }
  for (int32_t i = lo + 1; i <= hi; ++i) {
    if (x.lt(i, lo) || x.lt(lo, i)) {
      *pivot = x.lt(i, lo) ? lo : i;
      return true;
    }
  }
  return false;
}

// Returns the first position of the upper part; the elements before it are below the pivot.
template <class X>
int32_t partitionRange(X &x, int32_t lo, int32_t hi) {
  int32_t l = lo, r = hi;
  for (int64_t pass = 0, passes = static_cast<int64_t>(hi) - lo + 1; l <= r && pass < passes; ++pass) {
    // The bounds hold by construction (a pivot has a smaller element); they only guard memory.
    while (l < hi && x.pivotGt(l)) ++l;
    while (r > lo && x.pivotLe(r)) --r;
    if (l < r) {
      x.swap(l, r);
      ++l;
      --r;
    }
  }
  return l;
}

// Sorts [lo, hi]. Disjoint parts are independent, so the smaller one is sorted by recursion and
// the larger by the loop: the result is the same in either order, and the depth stays log n.
template <class X>
void quickSortRange(X &x, int32_t lo, int32_t hi) {
  for (;;) {
    int32_t p = 0;
    if (lo >= hi) return;
    // Two elements: the pivot search and partition reduce to one ordered swap.
    if (hi - lo == 1) {
      if (x.gt(lo, hi)) x.swap(lo, hi);
      return;
    }
    if (!findPivot(x, lo, hi, &p)) return;
    x.holdPivot(p);
    const int32_t k = partitionRange(x, lo, hi);
    if (static_cast<int64_t>(k - 1) - lo < static_cast<int64_t>(hi) - k) {
      quickSortRange(x, lo, k - 1);
      lo = k;
    } else {
      quickSortRange(x, k, hi);
      hi = k - 1;
    }
  }
}

// Stable insertion sort of the n positions from off.
template <class X>
void insertionSortChannel(X &x, int32_t off, int32_t n) {
  if (n < 1) return;
  x.holdPrev(off);
  for (int32_t i = 1; i < n; ++i) {
    const int32_t pos = off + i;
    x.holdCur(pos);
    if (!x.prevGtCur()) {
      x.curToPrev();
      continue;
    }
    int32_t hole = pos;
    x.move(hole - 1, hole);
    --hole;
    while (hole > off && x.gtCur(hole - 1)) {
      x.move(hole - 1, hole);
      --hole;
    }
    x.placeCur(hole);
  }
}

}  // namespace sortblk
