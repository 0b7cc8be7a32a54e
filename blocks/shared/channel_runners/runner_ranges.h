// Index ranges of a frame split over threads: [0, n) cut into at most kMaxRunnerChunks chunks of
// consecutive indices, run on the channel runners (the caller starts at once and awake runners
// join without a wake-up); while another thread holds the runners, oneTBB's partitioner hands
// out single indices instead. Every index runs body(first, end) once in either case, so a body
// whose indices write disjoint outputs gives the same bits however the range is split.
#pragma once

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>

#include "channel_runners.h"

namespace channelrunners {

template <class Body>
void runRanges(int n, const Body &body) {
  if (n <= 0) return;
  struct Job {
    const Body *body;
    int perChunk, n;
    static void run(const void *job, int chunk) {
      const auto &j = *static_cast<const Job *>(job);
      const int first = chunk * j.perChunk;
      (*j.body)(first, std::min(first + j.perChunk, j.n));
    }
  };
  const int perChunk = (n + kMaxRunnerChunks - 1) / kMaxRunnerChunks;
  const Job job{&body, perChunk, n};
  const int count = (n + perChunk - 1) / perChunk;
  const int helpers = std::min(tbb::this_task_arena::max_concurrency(), count) - 1;
  if (runOnChannelRunners(&Job::run, &job, count, helpers)) return;
  tbb::task_group_context context;
  tbb::parallel_for(
      tbb::blocked_range<int>(0, n, 1), [&](const tbb::blocked_range<int> &r) { body(r.begin(), r.end()); },
      tbb::auto_partitioner(), context);
}

}  // namespace channelrunners
