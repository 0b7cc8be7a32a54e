// Memory the system-object host takes for an object's data outside what its block allocates:
// the copies of a step's inputs and outputs while they are held. It is charged to the memory
// limit of the object's model record before it is taken, as the block's own allocations are, and
// given back when the memory is freed. A charge held while the object makes a new record (it was
// released and is set up again) moves to the new record's model.
#pragma once

#include <tes.h>

#include <memory>

namespace sysobj {

// The bytes held for one object and the record whose model carries them.
class ObjectMemory {
 public:
  // The record whose model is charged from now on; it takes what is held.
  void attach(TesStruct *S);
  // Before the record goes: its model gives back what is held.
  void detach();
  // False, charging nothing, when the model would pass its limit (or there is no record).
  bool charge(long long bytes);
  void release(long long bytes);
  long long held() const { return held_; }

 private:
  TesStruct *record_ = nullptr;
  long long held_ = 0;
};

// Bytes charged to an object's memory, given back when the charge is destroyed (or when the
// object is gone, to nobody).
class MemoryCharge {
 public:
  MemoryCharge() = default;
  MemoryCharge(std::weak_ptr<ObjectMemory> account, long long bytes);
  MemoryCharge(MemoryCharge &&other) noexcept;
  MemoryCharge &operator=(MemoryCharge &&other) noexcept;
  MemoryCharge(const MemoryCharge &) = delete;
  MemoryCharge &operator=(const MemoryCharge &) = delete;
  ~MemoryCharge();

  // Takes over other's charge (of the same object; a charge of another object is given back).
  void add(MemoryCharge &&other);
  long long bytes() const { return bytes_; }

 private:
  void giveBack();
  std::weak_ptr<ObjectMemory> account_;
  long long bytes_ = 0;
};

}  // namespace sysobj
