#include <engine/variable_size_hits.h>

#include <tes.h>

#include <algorithm>
#include <cstring>

namespace engine {

std::vector<int32_t> currentDimensions(const TesStruct_tag *S, bool input, int port) {
  const int n = input ? tqGetInputPortNumDimensions(S, port) : tqGetOutputPortNumDimensions(S, port);
  const int *compiled = input ? tqGetInputPortDimensions(S, port) : tqGetOutputPortDimensions(S, port);
  std::vector<int32_t> dims;
  for (int d = 0; d < n; ++d) {
    int32_t v = input ? tqGetCurrentInputPortDimensions(S, port, d) : tqGetCurrentOutputPortDimensions(S, port, d);
    if (v < 0) v = compiled ? compiled[d] : 0;
    dims.push_back(v);
  }
  return dims;
}

void unpackToCorner(const unsigned char *packed, const std::vector<int32_t> &current, const std::vector<int32_t> &largest,
                    size_t elementBytes, unsigned char *out) {
  size_t total = 1, count = 1;
  std::vector<int64_t> extent(largest.size()), stride(largest.size());
  for (size_t d = 0; d < largest.size(); ++d) {
    const int64_t most = std::max<int32_t>(largest[d], 0);
    extent[d] = d < current.size() ? std::clamp<int64_t>(current[d], 0, most) : most;
    stride[d] = static_cast<int64_t>(total);
    total *= static_cast<size_t>(most);
    count *= static_cast<size_t>(extent[d]);
  }
  std::memset(out, 0, total * elementBytes);
  // The packed elements in order, with the index of each along every dimension counting up.
  std::vector<int64_t> index(largest.size(), 0);
  for (size_t i = 0; i < count; ++i) {
    int64_t at = 0;
    for (size_t d = 0; d < index.size(); ++d) at += index[d] * stride[d];
    std::memcpy(out + static_cast<size_t>(at) * elementBytes, packed + i * elementBytes, elementBytes);
    for (size_t d = 0; d < index.size() && ++index[d] == extent[d]; ++d) index[d] = 0;
  }
}

}  // namespace engine
