// A library loaded and unloaded by the runner tests, as a host loads a deliverable: it holds the
// runners, runs frames on them and releases them, as a cache does from creation to terminate.
#include <atomic>

#include "channel_runners.h"

namespace {

struct Frame {
  std::atomic<int> ran{0};
  static void chunk(const void* job, int i) {
    long sum = 0;
    for (int k = 0; k < 20000; ++k) sum += k ^ i;
    auto& f = *const_cast<Frame*>(static_cast<const Frame*>(job));
    f.ran.fetch_add(sum > 0 ? 1 : 0, std::memory_order_relaxed);
  }
};

}  // namespace

// The number of chunks that ran over `frames` frames of 16 chunks.
extern "C" int runRunnerFrames(int frames) {
  Frame frame;
  channelrunners::holdChannelRunners();
  for (int f = 0; f < frames; ++f) channelrunners::runOnChannelRunners(&Frame::chunk, &frame, 16, 15);
  channelrunners::releaseChannelRunners();
  return frame.ran.load();
}
