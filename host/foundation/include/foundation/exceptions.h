// Exceptions that host calls may throw. They pass through block code to the host's side of the
// call boundary, which turns them into the record's error status.
#pragma once

#include <resource_core/BaseMsgID.h>

#include <stdexcept>
#include <string>

namespace foundation {

class IException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IMsgIDException : public IException {
 public:
  explicit IMsgIDException(resource_core::BaseMsgID id)
      : IException(id.id()), id_(std::move(id)) {}
  const resource_core::BaseMsgID &msgId() const { return id_; }

 private:
  resource_core::BaseMsgID id_;
};

}  // namespace foundation
