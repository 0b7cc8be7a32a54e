// Runner tasks that share out the chunks of a frame with the calling thread. A frame's work is a
// numbered list of chunks; the caller publishes it, claims chunks itself, and waits only for the
// chunks other threads claimed. The runners are oneTBB tasks that keep spinning for a short while
// after a frame, so that the next frame finds them awake instead of paying a worker's wake-up
// (tens of microseconds on a virtual machine). They all end when the last cache that uses them is
// destroyed. A library that has started runners stays loaded until the process ends: a worker
// leaves a runner task through its code.
#pragma once

namespace channelrunners {

// Runs chunk(job, i) once for every i in [0, count), on the calling thread and on up to `helpers`
// runner tasks (at most 63); returns after every chunk has run. Chunk i runs first on the same
// thread from frame to frame where that thread is awake. Returns false, having run nothing, when another
// thread is running a frame on the runners (the caller then splits the frame its own way).
using ChunkFunction = void (*)(const void* job, int chunk);
bool runOnChannelRunners(ChunkFunction chunk, const void* job, int count, int helpers);

// The largest chunk count runOnChannelRunners takes.
inline constexpr int kMaxRunnerChunks = 256;

// A cache that may run frames on the runners holds a use while it lives; when the last use goes,
// the runners are stopped and every runner task has ended before this returns.
void holdChannelRunners();
void releaseChannelRunners();

// A use held for an object's life when `held` (a cache member): released when the object goes.
class ChannelRunnerUse {
 public:
  explicit ChannelRunnerUse(bool held) : held_(held) {
    if (held_) holdChannelRunners();
  }
  ~ChannelRunnerUse() {
    if (held_) releaseChannelRunners();
  }
  ChannelRunnerUse(const ChannelRunnerUse&) = delete;
  ChannelRunnerUse& operator=(const ChannelRunnerUse&) = delete;

 private:
  bool held_;
};

// Runner tasks that have been started or queued and have not ended (for tests).
int liveChannelRunners();

}  // namespace channelrunners
