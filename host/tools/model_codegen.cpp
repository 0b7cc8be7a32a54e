#include "model_codegen.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "model_codegen_run.h"

namespace tools {

bool ModelCodegenResult::passed() const {
  if (!compiled || (simulationStopped ? !programStopped : !ran)) return false;
  return std::all_of(checks.begin(), checks.end(), [](const SinkCheck &c) { return c.equal; });
}

std::vector<uint8_t> hitsToRecordLayout(const std::vector<uint8_t> &hits, int64_t width, int64_t rowsPerHit,
                                        int64_t elementBytes, bool rawBytes) {
  if (width < 1 || rowsPerHit < 1 || elementBytes < 1 || width % rowsPerHit != 0)
    throw std::invalid_argument("sink layout with a bad width, frame length or element size");
  const int64_t frameBytes = width * elementBytes;
  if (static_cast<int64_t>(hits.size()) % frameBytes != 0) throw std::invalid_argument("sink data is not a whole number of hits");
  const int64_t n = static_cast<int64_t>(hits.size()) / frameBytes;
  const int64_t cols = width / rowsPerHit, totalRows = n * rowsPerHit, layer = totalRows * cols;
  std::vector<uint8_t> out(hits.size());
  for (int64_t h = 0; h < n; ++h)
    for (int64_t c = 0; c < cols; ++c)
      for (int64_t r = 0; r < rowsPerHit; ++r) {
        const uint8_t *from = hits.data() + (h * width + c * rowsPerHit + r) * elementBytes;
        const int64_t to = c * totalRows + h * rowsPerHit + r;
        if (rawBytes)
          for (int64_t k = 0; k < elementBytes; ++k) out[static_cast<size_t>(k * layer + to)] = from[k];
        else
          std::memcpy(out.data() + to * elementBytes, from, static_cast<size_t>(elementBytes));
      }
  return out;
}

std::vector<uint8_t> variableFramesToRecordLayout(const std::vector<uint8_t> &hits, int64_t width, int64_t rowsPerHit,
                                                  int64_t eb, const std::vector<int64_t> &hitElements, bool rawBytes) {
  const int64_t cols = width / rowsPerHit;
  if (static_cast<int64_t>(hits.size()) != static_cast<int64_t>(hitElements.size()) * width * eb) return {};
  if (std::all_of(hitElements.begin(), hitElements.end(), [&](int64_t n) { return n == width; }))
    return hitsToRecordLayout(hits, width, rowsPerHit, eb, rawBytes);
  int64_t rows = 0;
  for (int64_t n : hitElements) rows += n / cols;
  const int64_t layer = rows * cols;
  std::vector<uint8_t> out(static_cast<size_t>(layer * eb));
  int64_t firstRow = 0;
  for (size_t h = 0; h < hitElements.size(); ++h) {
    const int64_t hitRows = hitElements[h] / cols;
    const uint8_t *from = hits.data() + static_cast<int64_t>(h) * width * eb;
    for (int64_t c = 0; c < cols; ++c)
      for (int64_t r = 0; r < hitRows; ++r) {
        const uint8_t *element = from + (c * hitRows + r) * eb;
        const int64_t to = c * rows + firstRow + r;
        if (rawBytes)
          for (int64_t k = 0; k < eb; ++k) out[static_cast<size_t>(k * layer + to)] = element[k];
        else
          std::memcpy(out.data() + to * eb, element, static_cast<size_t>(eb));
      }
    firstRow += hitRows;
  }
  return out;
}

ModelCodegenResult generateModelCode(const std::string &modelPath, const ModelCodegenOptions &options) {
  return detail::ModelCodegenRun(modelPath, options).run();
}

}  // namespace tools
