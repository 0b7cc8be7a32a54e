// A view on a buffer that belongs to the host (port, run-time parameter, work vector): its data
// pointer and element count, re-pointed after tuning. It owns nothing.
#pragma once

#include <cstdint>

namespace quantizers {

template <class T>
class View {
 public:
  void bind(T *data, int32_t count) {
    data_ = data;
    count_ = count;
  }
  T *data() const { return data_; }
  int32_t count() const { return count_; }

 private:
  T *data_ = nullptr;
  int32_t count_ = 0;
};

}  // namespace quantizers
