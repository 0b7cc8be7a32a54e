// The cumulative sum and product block's message raisers. The sources are compiled into both
// builds: the block build raises "dsp:block:<key>" / "dspshared:block:<key>" with the block path,
// the system-object build (CUMSUMPROD_SYSTEM_OBJECT defined) "dsp:system:<key>" /
// "dspshared:system:<key>" without it.
#pragma once

#include <block_messages/block_messages.h>
#include <tes.h>

#include <string_view>

namespace cumsumprod {

#ifdef CUMSUMPROD_SYSTEM_OBJECT
inline constexpr bool kSystemObject = true;
#else
inline constexpr bool kSystemObject = false;
#endif

inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }
inline void raiseError(TesStruct *S, std::string_view key) { block_messages::raiseError(S, kSystemObject, key); }
inline void raiseError(TesStruct *S, std::string_view key, std::string_view text) {
  block_messages::raiseError(S, kSystemObject, key, text);
}
inline void raiseSharedError(TesStruct *S, std::string_view key) {
  block_messages::raiseSharedError(S, kSystemObject, key);
}

}  // namespace cumsumprod
