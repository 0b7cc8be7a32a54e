// Index validation of decoding: before the lookup, every index is clipped into the codebook
// (with or without a warning per clipped index) or the first invalid one stops the step.
#include <DSPTesCommon.h>

#include <cstdint>
#include <cstring>

#include "sq_params.h"
#include "sq_validators.h"

namespace scalarquant {

namespace {

// The largest valid index, read anew at every call: codebook length minus one.
int64_t largestIndex(TesStruct *S) {
  const int length = fromDialog(S) ? DSPTesCommon::GetRTPNumElements(S, 0) : tqGetInputPortWidth(S, 1);
  return static_cast<int64_t>(length) - 1;
}

template <class T>
const T *indices(TesStruct *S) {
  return static_cast<const T *>(tqGetInputPortSignal(S, 0));
}

template <class T, bool Warn>
void clip(TesStruct *S) {
  const int W = tqGetInputPortWidth(S, 0);
  const T *x = indices<T>(S);
  T *valid = static_cast<T *>(tqGetDWork(S, 1));
  const int64_t last = largestIndex(S);
  if (W > 0) std::memcpy(valid, x, sizeof(T) * static_cast<size_t>(W));
  for (int i = 0; i < W; ++i) {
    const int64_t v = static_cast<int64_t>(x[i]);
    if (v < 0) {
      valid[i] = 0;
      if (Warn) DSPTesCommon::dspWarn(S, "Any input index value that is less than zero is clipped to zero.", nullptr);
    } else if (v > last) {
      valid[i] = static_cast<T>(last);
      if (Warn)
        DSPTesCommon::dspWarn(S,
                              "Any input index value greater than the length of the quantization codebook is "
                              "clipped to the greatest codebook value.",
                              nullptr);
    }
  }
}

template <class T>
void check(TesStruct *S) {
  const int W = tqGetInputPortWidth(S, 0);
  const T *x = indices<T>(S);
  const int64_t last = largestIndex(S);
  for (int i = 0; i < W; ++i) {
    const int64_t v = static_cast<int64_t>(x[i]);
    if (v < 0) return setError(S, "Input index value cannot be less than zero.");
    if (v > last) return setError(S, "Input index value should be less than the length of quantization codebook.");
  }
}

template <class T>
constexpr IndexValidator kRow[3] = {clip<T, false>, clip<T, true>, check<T>};

}  // namespace

IndexValidator indexValidator(int action, int indexTypeId) {
  static constexpr const IndexValidator *kColumns[6] = {kRow<int8_t>,  kRow<uint8_t>, kRow<int16_t>,
                                                        kRow<uint16_t>, kRow<int32_t>, kRow<uint32_t>};
  if (action < 1 || action > 3 || indexTypeId < 2 || indexTypeId > 7) return nullptr;
  return kColumns[indexTypeId - 2][action - 1];
}

}  // namespace scalarquant
