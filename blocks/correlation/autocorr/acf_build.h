// What differs between the block build and the system-object build of the same sources: the
// message catalogs (ACF_SYSTEM_OBJECT is defined in the system-object build).
#pragma once

#include <tes.h>

#include <string_view>

#include <correlation_services/shared_methods.h>

namespace autocorr {

#ifdef ACF_SYSTEM_OBJECT
inline constexpr bool kSystemObject = true;
#else
inline constexpr bool kSystemObject = false;
#endif

inline void raiseError(TesStruct *S, std::string_view key) {
  correlation_services::raiseBlockError(S, kSystemObject, key);
}
inline void raiseSharedError(TesStruct *S, std::string_view key) {
  correlation_services::raiseSharedError(S, kSystemObject, key);
}
inline void raiseSharedSettingError(TesStruct *S, std::string_view key, std::string_view setting) {
  correlation_services::raiseSharedSettingError(S, kSystemObject, key, setting);
}
inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

}  // namespace autocorr
