// Processor description used to decide whether per-channel work is split across threads.
#pragma once

namespace foundation::core::system {

namespace x86_64 {
// Built before the processor description; it carries nothing on this host.
class InstructionSet {
 public:
  InstructionSet() = default;
};
}  // namespace x86_64

class CpuInfo {
 public:
  // Fills both counts with the number of processors this process may run on (its affinity
  // mask), or with the forced count set by forceProcessorCount.
  void refresh();
  int numLogicalProcessors() const { return logical_; }
  int numPhysicalProcessors() const { return physical_; }

  // A host setting that makes every later refresh report n processors (n <= 0 clears it), so
  // that tests can force serial (1) or parallel runs. Also read once from the environment
  // variable TESSARYN_PROCESSORS.
  static void forceProcessorCount(int n);

 private:
  int logical_ = 1;
  int physical_ = 1;
};

}  // namespace foundation::core::system
