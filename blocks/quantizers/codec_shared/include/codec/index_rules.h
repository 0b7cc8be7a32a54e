// Index tests of the decoder kernels, per index type.
#pragma once

#include <type_traits>

namespace codec {

// Below zero; never for an unsigned index type.
template <class I>
inline bool isNegative(I v) {
  if constexpr (std::is_signed_v<I>)
    return v < 0;
  else
    return false;
}

}  // namespace codec
