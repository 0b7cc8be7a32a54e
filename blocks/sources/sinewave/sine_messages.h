// Message raisers of the sine wave block (block build: the block path is the one argument) and
// the parameter views it opens.
#pragma once

#include <DSPTesCommon.h>
#include <tes.h>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace sinewave {

// "dsp:block:<key>" and "dspshared:block:<key>", block path as the argument.
void raiseError(TesStruct *S, std::string_view key);
void raiseSharedError(TesStruct *S, std::string_view key);

inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

// A view on dialog parameter 0, 1, 2, 6 or 7 named by its fragment.
std::unique_ptr<DSPTesCommon::dspParam> openView(TesStruct *S, int index);

// The views on the dialog parameters `indices`, opened in that order; empty when one raises an
// error (the rest are then not opened).
template <size_t N>
std::optional<std::array<std::unique_ptr<DSPTesCommon::dspParam>, N>> openViews(TesStruct *S, const int (&indices)[N]) {
  std::array<std::unique_ptr<DSPTesCommon::dspParam>, N> views;
  for (size_t i = 0; i < N; ++i) {
    views[i] = openView(S, indices[i]);
    if (hasError(S)) return std::nullopt;
  }
  return views;
}

}  // namespace sinewave
