// Message raisers of the quantizer decoders and the uniform codecs. The sources are compiled into
// each build: the block build names the block path first ("dsp:block", "dspshared:block"), the
// system-object build (CODEC_SYSTEM_OBJECT defined) has no path ("dsp:system",
// "dspshared:system").
#pragma once

#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include <cstdint>
#include <string_view>

namespace codec {

#ifdef CODEC_SYSTEM_OBJECT
inline constexpr bool kSystemObject = true;
#else
inline constexpr bool kSystemObject = false;
#endif

// "dsp:block:<key>" (block path) or "dsp:system:<key>".
void raiseError(TesStruct *S, std::string_view key);
void raiseWarning(TesStruct *S, std::string_view key);
// "dspshared:block:<key>" (block path) or "dspshared:system:<key>".
void raiseSharedError(TesStruct *S, std::string_view key);
// The same with one text argument after the path.
void raiseSharedTextError(TesStruct *S, std::string_view key, std::string_view text);

// The same key with one integer argument after the path.
void raiseErrorWithInt(TesStruct *S, std::string_view key, int64_t value);
void raiseWarningWithInt(TesStruct *S, std::string_view key, int64_t value);

// A fragment naming a dialog parameter ("mapBlk...") in the build's fragment catalog.
resource_core::BaseMsgID &fragment(resource_core::BaseMsgID &id, std::string_view key);

// Blocks whose output has the input's dimensions: each side proposes its dimensions to the other
// while that one is still dynamically sized.
inline void mirrorInputDims(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (port == 0 && tqGetOutputPortWidth(S, 0) == -1) tqSetOutputPortDimensionInfo(S, 0, info);
}
inline void mirrorOutputDims(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (port == 0 && tqGetInputPortWidth(S, 0) == -1) tqSetInputPortDimensionInfo(S, 0, info);
}
// The same for complexity.
inline void mirrorInputComplexity(TesStruct *S, int port, int complexity) {
  tqSetInputPortComplexSignal(S, port, complexity);
  if (port == 0 && tqGetOutputPortComplexSignal(S, 0) == -1) tqSetOutputPortComplexSignal(S, 0, complexity);
}
inline void mirrorOutputComplexity(TesStruct *S, int port, int complexity) {
  tqSetOutputPortComplexSignal(S, port, complexity);
  if (port == 0 && tqGetInputPortComplexSignal(S, 0) == -1) tqSetInputPortComplexSignal(S, 0, complexity);
}

inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

}  // namespace codec
