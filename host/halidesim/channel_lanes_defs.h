// The lane-group loops declared in channel_cycle_lanes.h, defined for the files that compile them
// once each (one vector unit and element type per file: the unrolled group kernels are long to
// compile).
#pragma once

#include <channel_cycle_lanes.h>

#define CYCLELANES_DEFINE_CHANNEL_GROUPS(T, name, isa, bytes)                                                \
  namespace cyclelanes {                                                                                     \
  template <bool Split>                                                                                      \
  __attribute__((target(isa))) void name(const ChannelPlan<T> &p, const T *x, long long xStride, int F,       \
                                         const T *ring, int j0, T *y, long long yStride, long long g0,       \
                                         long long g1, T *tile, T *stage) {                                  \
    channelGroups<Split, T, bytes>(p, x, xStride, F, ring, j0, y, yStride, g0, g1, tile, stage);              \
  }                                                                                                          \
  template void name<true>(const ChannelPlan<T> &, const T *, long long, int, const T *, int, T *, long long, \
                           long long, long long, T *, T *);                                                  \
  template void name<false>(const ChannelPlan<T> &, const T *, long long, int, const T *, int, T *, long long, \
                            long long, long long, T *, T *);                                                 \
  }
