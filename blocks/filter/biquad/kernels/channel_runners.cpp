#include "channel_runners.h"

#include <immintrin.h>
#include <tbb/task_group.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

namespace biquad {

namespace {

// How long a runner keeps looking for work after its last chunk or its start.
constexpr std::chrono::nanoseconds kSpinWindow = std::chrono::microseconds(1000);

// Set on every thread that publishes frames: a runner that finds itself on such a thread (a
// caller waiting in oneTBB for other work can pick one up) returns at once instead of spinning.
thread_local bool tPublishesFrames = false;

std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The frame on the board is one 64-bit word: generation (32 bits), chunk count (16), next chunk
// to claim (16). A claim is a compare-and-swap of the whole word, so a runner late from an
// earlier frame cannot claim a chunk of the current one.
constexpr std::uint64_t countOf(std::uint64_t s) { return (s >> 16) & 0xffff; }
constexpr std::uint64_t nextOf(std::uint64_t s) { return s & 0xffff; }

class Board {
 public:
  Board() : group_(context_) {}
  ~Board() { stopRunners(); }

  bool run(ChunkFunction chunk, const void* job, int count, int helpers) {
    if (busy_.test_and_set(std::memory_order_acquire)) return false;
    tPublishesFrames = true;
    // chunk_ and job_ are read only by a thread that has claimed a chunk of this frame, which
    // the frame cannot end without: they stay unchanged until every reader is done.
    chunk_ = chunk;
    job_ = job;
    done_.store(0, std::memory_order_relaxed);
    ++generation_;
    state_.store((std::uint64_t(generation_) << 32) | (std::uint64_t(count) << 16), std::memory_order_release);
    if (!stop_.load(std::memory_order_relaxed)) addRunners(helpers);
    while (claim()) {
    }
    while (done_.load(std::memory_order_acquire) < count) _mm_pause();
    busy_.clear(std::memory_order_release);
    return true;
  }

  void hold() {
    std::lock_guard<std::mutex> lock(usesMutex_);
    ++uses_;
  }

  void release() {
    std::lock_guard<std::mutex> lock(usesMutex_);
    if (--uses_ == 0) stopRunners();
  }

  int live() const { return alive_.load(std::memory_order_acquire); }

 private:
  // Starts runners until `helpers` are alive. A runner that cannot be started leaves the work
  // to the threads there are.
  void addRunners(int helpers) {
    int alive = alive_.load(std::memory_order_relaxed);
    while (alive < helpers) {
      if (!alive_.compare_exchange_weak(alive, alive + 1, std::memory_order_acq_rel)) continue;
      try {
        group_.run([this] { runnerLoop(); });
      } catch (...) {
        alive_.fetch_sub(1, std::memory_order_acq_rel);
        return;
      }
      ++alive;
    }
  }

  // Claims and runs one chunk of the frame on the board; false when none is left.
  bool claim() {
    std::uint64_t s = state_.load(std::memory_order_acquire);
    while (nextOf(s) < countOf(s)) {
      if (state_.compare_exchange_weak(s, s + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
        chunk_(job_, int(nextOf(s)));
        done_.fetch_add(1, std::memory_order_release);
        return true;
      }
    }
    return false;
  }

  void runnerLoop() {
    if (!tPublishesFrames) {
      std::int64_t last = nowNs();
      for (unsigned spins = 0; !stop_.load(std::memory_order_relaxed);) {
        if (claim()) {
          last = nowNs();
          continue;
        }
        _mm_pause();
        if ((++spins & 63) == 0 && nowNs() - last > kSpinWindow.count()) break;
      }
    }
    alive_.fetch_sub(1, std::memory_order_acq_rel);
  }

  // Ends every runner: those running see the stop and return, those not yet started run on this
  // thread or a worker, see it and return; the group's wait returns when all have.
  void stopRunners() {
    while (busy_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    stop_.store(true, std::memory_order_relaxed);
    group_.wait();
    stop_.store(false, std::memory_order_relaxed);
    busy_.clear(std::memory_order_release);
  }

  alignas(64) std::atomic<std::uint64_t> state_{0};
  alignas(64) std::atomic<int> done_{0};
  alignas(64) std::atomic<int> alive_{0};
  std::atomic<bool> stop_{false};
  std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
  ChunkFunction chunk_ = nullptr;
  const void* job_ = nullptr;
  std::uint32_t generation_ = 0;
  std::mutex usesMutex_;
  int uses_ = 0;
  // Runners are not tied to the context of whoever called first: cancelling a caller's work
  // cannot stop a runner between a claim and its chunk.
  tbb::task_group_context context_{tbb::task_group_context::isolated};
  tbb::task_group group_;
};

Board& board() {
  static Board instance;
  return instance;
}

}  // namespace

bool runOnChannelRunners(ChunkFunction chunk, const void* job, int count, int helpers) {
  if (count <= 0 || count > kMaxRunnerChunks) return false;
  return board().run(chunk, job, count, helpers);
}

void holdChannelRunners() { board().hold(); }
void releaseChannelRunners() { board().release(); }
int liveChannelRunners() { return board().live(); }

}  // namespace biquad
