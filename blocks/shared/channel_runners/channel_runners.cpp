#include "channel_runners.h"

#include <dlfcn.h>
#include <immintrin.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

namespace channelrunners {

namespace {

// How long a runner keeps looking for work after its last chunk or its start.
constexpr std::chrono::nanoseconds kSpinWindow = std::chrono::microseconds(1000);
// How long a waiting thread only pauses before it yields its processor at every turn: on a busy
// machine a preempted thread of the same frame may be waiting for one.
constexpr std::chrono::nanoseconds kPauseWindow = std::chrono::microseconds(5);

// Set on every thread that publishes frames: a runner that finds itself on such a thread (a
// caller waiting in oneTBB for other work can pick one up) returns at once instead of spinning.
thread_local bool tPublishesFrames = false;

std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Each thread sharing a frame has a slot: the caller 0, runners 1 to 63. A chunk's home is the
// slot (chunk mod threads); each thread runs its home chunks first, then claims any chunk still
// left. A runner keeps its slot from frame to frame, so a chunk whose owner is awake runs on the
// same processor every frame and finds its states and output lines in that processor's cache.
constexpr int kMaxSlots = 64;

// One turn of a wait that began at `since`.
void waitTurn(std::int64_t since) {
  if (nowNs() - since < kPauseWindow.count()) {
    _mm_pause();
  } else {
    std::this_thread::yield();
  }
}

// A runner task ends on a oneTBB worker, which signals the group's wait from inside this library's
// code and only then returns through it (the task's destructor and execute frame). If the library
// were unmapped in between (a host unloads a deliverable right after its last cache went), that
// worker would return into unmapped memory. So the first runner started keeps the library that
// holds this code loaded until the process ends.
void keepThisLibraryLoaded() {
  static const bool kept = [] {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&keepThisLibraryLoaded), &info) != 0 && info.dli_fname != nullptr)
      (void)dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return true;
  }();
  (void)kept;
}

class Board {
 public:
  Board() : group_(context_) {}
  ~Board() { stopRunners(); }

  bool run(ChunkFunction chunk, const void* job, int count, int helpers) {
    if (busy_.test_and_set(std::memory_order_acquire)) return false;
    tPublishesFrames = true;
    if (soloFrames_ > 0 || helpers <= 0) {
      soloFrames_ -= soloFrames_ > 0;
      for (int i = 0; i < count; ++i) chunk(job, i);
      busy_.clear(std::memory_order_release);
      return true;
    }
    const std::int64_t start = nowNs();
    helpers = std::min(helpers, kMaxSlots - 1);
    // chunk_ and job_ are read only by a thread that has claimed a chunk of this frame, which
    // the frame cannot end without: they stay unchanged until every reader is done.
    chunk_ = chunk;
    job_ = job;
    done_.store(0, std::memory_order_relaxed);
    threads_.store(helpers + 1, std::memory_order_relaxed);
    ++generation_;
    frame_.store(generation_ << 16 | std::uint64_t(count), std::memory_order_release);
    if (!stop_.load(std::memory_order_relaxed)) addRunners(helpers);
    std::uint64_t seen = 0;
    OwnChunks own;
    shareFrame(0, seen, &own);
    for (const std::int64_t since = nowNs(); done_.load(std::memory_order_acquire) < count;) waitTurn(since);
    judgeFrame(nowNs() - start, own, count);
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
  // Starts runners in the free slots up to `helpers`. A runner that cannot be started leaves
  // its chunks to the threads there are.
  void addRunners(int helpers) {
    for (int slot = 1; slot <= helpers; ++slot) {
      const std::uint64_t bit = std::uint64_t(1) << slot;
      if (slots_.load(std::memory_order_acquire) & bit) continue;
      keepThisLibraryLoaded();
      slots_.fetch_or(bit, std::memory_order_acq_rel);
      alive_.fetch_add(1, std::memory_order_acq_rel);
      // Enqueued, not spawned: a spawned task waits in the caller's own queue, which nothing
      // may look at again before the next frame if the workers went to sleep meanwhile; an
      // enqueued one always calls a worker.
      try {
        tbb::this_task_arena::enqueue(group_.defer([this, slot] { runnerLoop(slot); }));
      } catch (...) {
        leave(slot);
        return;
      }
    }
  }

  // The chunks the caller ran itself and the time they took.
  struct OwnChunks {
    int count = 0;
    std::int64_t ns = 0;
  };

  // A frame in which the caller waited for other threads and that took longer than the caller
  // alone would have (its own chunks' mean time for every chunk) means they were held up, as on
  // a machine busier than its processors: the next frames run on the caller alone, 1, 2, 4 ...
  // up to 64 of them while that lasts, then the runners are tried again.
  void judgeFrame(std::int64_t frameNs, const OwnChunks& own, int count) {
    if (own.count > 0 && own.count < count && frameNs * own.count > own.ns * count) {
      soloFrames_ = 1 << soloLevel_;
      soloLevel_ = std::min(soloLevel_ + 1, 6);
    } else {
      soloLevel_ = 0;
    }
  }

  // Claims chunk i of frame generation g and runs it. Claims only move a chunk's generation
  // forward, and a thread late from an earlier frame holds a smaller g: it cannot claim.
  bool tryChunk(std::uint64_t g, int i, OwnChunks* own) {
    std::uint64_t v = claimed_[i].load(std::memory_order_relaxed);
    if (v >= g || !claimed_[i].compare_exchange_strong(v, g, std::memory_order_acq_rel)) return false;
    const std::int64_t start = own ? nowNs() : 0;
    chunk_(job_, i);
    if (own) ++own->count, own->ns += nowNs() - start;
    done_.fetch_add(1, std::memory_order_release);
    return true;
  }

  // Runs this slot's share of the frame on the board, if it has not seen it yet: its home chunks,
  // then whatever is left. Returns whether it ran any chunk.
  bool shareFrame(int slot, std::uint64_t& seen, OwnChunks* own = nullptr) {
    const std::uint64_t frame = frame_.load(std::memory_order_acquire);
    const std::uint64_t g = frame >> 16;
    if (g == seen) return false;
    seen = g;
    const int count = int(frame & 0xffff);
    const int threads = threads_.load(std::memory_order_relaxed);
    bool ran = false;
    for (int i = slot; i < count; i += threads) ran |= tryChunk(g, i, own);
    for (int k = 0; k < count; ++k) ran |= tryChunk(g, (slot + k) % count, own);
    return ran;
  }

  void runnerLoop(int slot) {
    if (!tPublishesFrames) {
      std::uint64_t seen = 0;
      for (std::int64_t last = nowNs(); !stop_.load(std::memory_order_relaxed);) {
        if (shareFrame(slot, seen)) {
          last = nowNs();
          continue;
        }
        if (nowNs() - last > kSpinWindow.count()) break;
        waitTurn(last);
      }
    }
    leave(slot);
  }

  void leave(int slot) {
    slots_.fetch_and(~(std::uint64_t(1) << slot), std::memory_order_acq_rel);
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

  // The frame on the board: generation (48 bits) and chunk count (16 bits).
  alignas(64) std::atomic<std::uint64_t> frame_{0};
  std::atomic<int> threads_{1};
  alignas(64) std::atomic<int> done_{0};
  alignas(64) std::atomic<std::uint64_t> claimed_[kMaxRunnerChunks] = {};
  alignas(64) std::atomic<int> alive_{0};
  std::atomic<std::uint64_t> slots_{0};
  std::atomic<bool> stop_{false};
  std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
  ChunkFunction chunk_ = nullptr;
  const void* job_ = nullptr;
  std::uint64_t generation_ = 0;
  int soloFrames_ = 0;  // frames left to run on the caller alone
  int soloLevel_ = 0;   // log2 of the next such run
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

}  // namespace channelrunners
