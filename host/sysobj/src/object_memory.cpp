// Charges of a system object's data copies against the memory limit of its model (see
// object_memory.h).
#include <sysobj/object_memory.h>
#include <tes_engine.h>
#include <tes_record.h>

#include <utility>

namespace sysobj {

void ObjectMemory::attach(TesStruct *S) {
  detach();
  record_ = S;
  // The copies exist already: the new model carries them without a check.
  if (record_ && record_->model && held_ > 0) record_->model->memoryCharged += held_;
}

void ObjectMemory::detach() {
  if (record_) tes::releaseModelMemory(record_, held_);
  record_ = nullptr;
}

bool ObjectMemory::charge(long long bytes) {
  if (bytes <= 0) return true;
  if (!record_ || !tes::chargeModelMemory(record_, bytes)) return false;
  held_ += bytes;
  return true;
}

void ObjectMemory::release(long long bytes) {
  if (bytes <= 0) return;
  if (bytes > held_) bytes = held_;
  held_ -= bytes;
  if (record_) tes::releaseModelMemory(record_, bytes);
}

MemoryCharge::MemoryCharge(std::weak_ptr<ObjectMemory> account, long long bytes)
    : account_(std::move(account)), bytes_(bytes) {}

MemoryCharge::MemoryCharge(MemoryCharge &&other) noexcept
    : account_(std::move(other.account_)), bytes_(std::exchange(other.bytes_, 0)) {}

MemoryCharge &MemoryCharge::operator=(MemoryCharge &&other) noexcept {
  if (this != &other) {
    giveBack();
    account_ = std::move(other.account_);
    bytes_ = std::exchange(other.bytes_, 0);
  }
  return *this;
}

MemoryCharge::~MemoryCharge() { giveBack(); }

void MemoryCharge::add(MemoryCharge &&other) {
  if (other.bytes_ == 0) return;
  if (bytes_ == 0) account_ = other.account_;
  const bool sameAccount = !account_.owner_before(other.account_) && !other.account_.owner_before(account_);
  if (!sameAccount) {
    other.giveBack();
    return;
  }
  bytes_ += std::exchange(other.bytes_, 0);
}

void MemoryCharge::giveBack() {
  if (bytes_ > 0)
    if (auto account = account_.lock()) account->release(bytes_);
  bytes_ = 0;
}

}  // namespace sysobj
