// The channel runners: every chunk of every frame runs exactly once whoever claims it, a second
// caller is refused while a frame runs, and releasing the last use ends every runner task.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "channel_runners.h"

namespace channelrunners::test {
namespace {

struct CountingJob {
  std::unique_ptr<std::atomic<int>[]> runs;
  int frame = 0;

  explicit CountingJob(int count) : runs(new std::atomic<int>[count]) {
    for (int i = 0; i < count; ++i) runs[i] = 0;
  }
  static void chunk(const void* job, int i) {
    static_cast<const CountingJob*>(job)->runs[i].fetch_add(1, std::memory_order_relaxed);
  }
};

TEST(ChannelRunners, EveryChunkRunsOnceFrameAfterFrame) {
  holdChannelRunners();
  struct Case {
    int count, helpers;
  };
  // Fewer, as many and more chunks than threads; more helpers than slots.
  const Case cases[] = {{1, 0}, {1, 15}, {2, 1}, {16, 15}, {37, 3}, {200, 15}, {kMaxRunnerChunks, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " chunks, " + std::to_string(c.helpers) + " helpers");
    CountingJob job(c.count);
    // Many frames back to back: runners still spinning on one frame must not claim in the next
    // one twice or skip one.
    for (int f = 1; f <= 200; ++f) {
      ASSERT_TRUE(runOnChannelRunners(&CountingJob::chunk, &job, c.count, c.helpers));
      for (int i = 0; i < c.count; ++i) ASSERT_EQ(job.runs[i].load(), f) << "chunk " << i << " frame " << f;
    }
  }
  releaseChannelRunners();
  EXPECT_EQ(liveChannelRunners(), 0);
}

TEST(ChannelRunners, RefusesCountsOutsideItsRangeAndRunsNothing) {
  CountingJob job(1);
  EXPECT_FALSE(runOnChannelRunners(&CountingJob::chunk, &job, 0, 3));
  EXPECT_FALSE(runOnChannelRunners(&CountingJob::chunk, &job, -1, 3));
  EXPECT_FALSE(runOnChannelRunners(&CountingJob::chunk, &job, kMaxRunnerChunks + 1, 3));
  EXPECT_EQ(job.runs[0].load(), 0);
}

// A chunk that publishes a frame of its own finds the board taken: the inner call is refused.
TEST(ChannelRunners, SecondCallerIsRefusedWhileAFrameRuns) {
  struct Nested {
    std::atomic<int> refused{0}, ran{0};
    static void inner(const void*, int) {}
    static void outer(const void* job, int) {
      auto& n = *const_cast<Nested*>(static_cast<const Nested*>(job));
      n.ran.fetch_add(1);
      if (!runOnChannelRunners(&Nested::inner, nullptr, 4, 3)) n.refused.fetch_add(1);
    }
  } nested;
  ASSERT_TRUE(runOnChannelRunners(&Nested::outer, &nested, 8, 3));
  EXPECT_EQ(nested.ran.load(), 8);
  EXPECT_EQ(nested.refused.load(), 8);
}

// A frame held up by another thread (here a runner that sleeps in its chunk) makes the next
// frame run on the caller alone: on a machine busier than its processors a frame must not wait
// on preempted threads frame after frame.
TEST(ChannelRunners, FrameHeldUpByAnotherThreadMakesTheNextOneRunOnTheCaller) {
  struct HeldUp {
    std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> runnerStarted{false};
    std::atomic<int> onCaller{0};
    static void chunk(const void* job, int) {
      auto& h = *const_cast<HeldUp*>(static_cast<const HeldUp*>(job));
      if (std::this_thread::get_id() != h.caller) {
        h.runnerStarted = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return;
      }
      ++h.onCaller;
      // Gives a runner 2 ms to take the other chunk.
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
      while (!h.runnerStarted && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    }
  } job;
  // Earlier frames (or a busy machine) may have left the board running frames on the caller
  // alone for a while: try until a runner takes its chunk.
  for (int attempt = 0; attempt < 200 && !job.runnerStarted; ++attempt)
    ASSERT_TRUE(runOnChannelRunners(&HeldUp::chunk, &job, 2, 1));
  if (!job.runnerStarted) GTEST_SKIP() << "no runner took a chunk";
  job.runnerStarted = false;
  job.onCaller = 0;
  ASSERT_TRUE(runOnChannelRunners(&HeldUp::chunk, &job, 2, 1));
  EXPECT_EQ(job.onCaller.load(), 2);
  EXPECT_FALSE(job.runnerStarted.load());
}

// Uses are counted: runners stop when the last use goes, and start again for the next frame.
TEST(ChannelRunners, LastReleaseEndsEveryRunnerTask) {
  CountingJob job(64);
  holdChannelRunners();
  holdChannelRunners();
  for (int f = 0; f < 20; ++f) ASSERT_TRUE(runOnChannelRunners(&CountingJob::chunk, &job, 64, 15));
  releaseChannelRunners();
  ASSERT_TRUE(runOnChannelRunners(&CountingJob::chunk, &job, 64, 15));
  releaseChannelRunners();
  EXPECT_EQ(liveChannelRunners(), 0);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(job.runs[i].load(), 21);
}

}  // namespace
}  // namespace channelrunners::test
