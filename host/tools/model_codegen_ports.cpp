#include "model_codegen_ports.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tools::detail {

namespace fs = std::filesystem;

void refuse(const std::string &what) { throw std::runtime_error(what); }

engine::Model readConfinedModel(const std::string &path, const ModelCodegenOptions &options,
                                std::vector<engine::DeviceFile> *files) {
  engine::Model model = engine::readModelFile(path);
  std::vector<engine::DeviceFile> confined =
      engine::confineDeviceFiles(model, options.outDir.empty() ? fs::current_path().string() : options.outDir);
  if (files) *files = std::move(confined);
  return model;
}

std::vector<engine::DeviceFile> distinctFiles(std::vector<engine::DeviceFile> files) {
  std::vector<engine::DeviceFile> out;
  for (engine::DeviceFile &f : files)
    if (std::none_of(out.begin(), out.end(), [&](const engine::DeviceFile &o) { return o.resolved == f.resolved; }))
      out.push_back(std::move(f));
  return out;
}

int taskOfIndex(const TesStruct *S, int index) { return tqGetSampleTimeTaskID(S, index < 0 ? 0 : index); }

int firstTask(const TesStruct *S) {
  int best = -1;
  for (int k = 0; k < tqGetNumSampleTimes(S); ++k) {
    const int t = tqGetSampleTimeTaskID(S, k);
    if (t >= 0 && (best < 0 || t < best)) best = t;
  }
  return best;
}

std::vector<int64_t> taskPeriods(const engine::Simulation &sim, const engine::Model &model) {
  std::vector<int64_t> periods(static_cast<size_t>(std::max(1, sim.numTasks())), 0);
  periods[0] = 1;
  for (const engine::ModelBlock &b : model.blocks) {
    const TesStruct *S = sim.record(b.name);
    for (int k = 0; S && k < tqGetNumSampleTimes(S); ++k) {
      const int t = tqGetSampleTimeTaskID(S, k);
      const double p = tqGetSampleTime(S, k);
      if (t < 0 || static_cast<size_t>(t) >= periods.size()) continue;
      periods[t] = p == 0.0 ? 1 : std::llround(p / sim.basePeriod());  // continuous: the base rate
    }
  }
  for (size_t t = 0; t < periods.size(); ++t)
    if (periods[t] < 1) refuse("task " + std::to_string(t) + " has no period");
  return periods;
}

int64_t compiledWidth(const TesStruct *S, bool input, int port) {
  const int n = input ? tqGetInputPortNumDimensions(S, port) : tqGetOutputPortNumDimensions(S, port);
  const int *dims = input ? tqGetInputPortDimensions(S, port) : tqGetOutputPortDimensions(S, port);
  if (!dims || n < 1) return input ? tqGetInputPortWidth(S, port) : tqGetOutputPortWidth(S, port);
  int64_t w = 1;
  for (int d = 0; d < n; ++d) w *= dims[d];
  return w;
}

int64_t portBytes(const TesStruct *S, bool input, int port) {
  const int id = input ? tqGetInputPortDataType(S, port) : tqGetOutputPortDataType(S, port);
  const int64_t width = compiledWidth(S, input, port);
  const bool complex = (input ? tqGetInputPortComplexSignal(S, port) : tqGetOutputPortComplexSignal(S, port)) == 1;
  return static_cast<int64_t>(tqGetDataTypeSize(S, id)) * width * (complex ? 2 : 1);
}

std::optional<std::vector<uint8_t>> fileBytes(const fs::path &p) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  return readFile(p);
}

void writeFile(const fs::path &p, const void *data, size_t n) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char *>(data), static_cast<std::streamsize>(n));
  if (!out) refuse("cannot write " + p.string());
}

std::vector<uint8_t> readFile(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace tools::detail
