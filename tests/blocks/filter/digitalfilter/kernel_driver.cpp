// Test driver for the oracle tests: runs one kernel of the tables on raw little-endian buffers in a
// folder and writes the results back there.
//
//   digitalfilter_kernel_driver family=<fir|allpole|iir|sos|firsym> variant=<n> double=<0|1>
//       incplx=<0|1> coefcplx=<0|1> frame=<n> channels=<n> single=<0|1> n1=<n> [n2=<n>] dir=<folder>
//
// variant: fir 0 direct, 1 transposed, 2 lattice; allpole the table group 0..4; iir 16*structure
// + 8*a0IsOne / 8 (0..7); sos the form 0..3; firsym the structure code 3 or 4. n1: coefficients
// per set (fir, allpole, firsym), K (lattices), Lb (iir), sections (sos); n2: La (iir).
// Files: in.bin, c1.bin, c2.bin (iir denominator, sos scale values), s0.bin, s1.bin (sos DF1 and
// DF1T), idx.bin (two int32). Written: out.bin, and s0.bin, s1.bin, idx.bin updated.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernels/kernel_tables.h"

namespace {

using namespace digitalfilter::kernels;
using Bytes = std::vector<char>;

Bytes readFile(const std::string& path, bool required) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (required) throw std::runtime_error("cannot read " + path);
    return {};
  }
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const void* data, std::size_t size) {
  std::ofstream f(path, std::ios::binary);
  f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!f) throw std::runtime_error("cannot write " + path);
}

int run(int argc, char** argv) {
  std::map<std::string, std::string> opt;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto eq = arg.find('=');
    if (eq == std::string::npos) throw std::runtime_error("argument without '=': " + arg);
    opt[arg.substr(0, eq)] = arg.substr(eq + 1);
  }
  auto num = [&](const char* key, int fallback = -1) {
    const auto it = opt.find(key);
    if (it == opt.end()) {
      if (fallback < 0) throw std::runtime_error(std::string("missing ") + key);
      return fallback;
    }
    return std::stoi(it->second);
  };
  const std::string family = opt.at("family");
  const std::string dir = opt.at("dir") + "/";
  const int variant = num("variant");
  const bool isDouble = num("double") != 0;
  const bool inComplex = num("incplx") != 0;
  const bool coefComplex = num("coefcplx") != 0;
  const int frame = num("frame");
  const int channels = num("channels");
  const bool single = num("single") != 0;
  const int n1 = num("n1");
  const int n2 = num("n2", 0);

  Bytes in = readFile(dir + "in.bin", true);
  Bytes c1 = readFile(dir + "c1.bin", true);
  Bytes c2 = readFile(dir + "c2.bin", false);
  Bytes s0 = readFile(dir + "s0.bin", true);
  Bytes s1 = readFile(dir + "s1.bin", false);
  Bytes idxBytes = readFile(dir + "idx.bin", true);
  std::int32_t idx[2] = {0, 0};
  if (idxBytes.size() < sizeof idx) throw std::runtime_error("idx.bin holds fewer than two int32");
  std::memcpy(idx, idxBytes.data(), sizeof idx);

  const std::size_t inElement = (isDouble ? 8 : 4) * (inComplex ? 2 : 1);
  if (frame < 0 || channels < 0 || in.size() < static_cast<std::size_t>(frame) * channels * inElement)
    throw std::runtime_error("in.bin holds fewer samples than frame * channels");
  const std::size_t outElement = (isDouble ? 8 : 4) * (inComplex || coefComplex ? 2 : 1);
  Bytes out(static_cast<std::size_t>(frame) * channels * outElement);
  const int offset = kernelTableOffset(!isDouble, inComplex, coefComplex);
  const int position = factoryPosition(isDouble, inComplex, coefComplex);

  if (family == "fir") {
    const int order = variant == 2 ? n1 : n1 - 1;
    firKernelTable.at(8 * variant + offset)({in.data(), c1.data(), s0.data(), out.data(), n1, frame, channels, order, single, idx});
  } else if (family == "allpole") {
    const int order = variant == 4 ? n1 : n1 - 1;
    allPoleKernelTable.at(8 * variant + offset)({in.data(), c1.data(), s0.data(), out.data(), n1, frame, channels, order, single, idx});
  } else if (family == "iir") {
    const int structure = variant / 2;
    const int spc = structure < 2 ? n1 + n2 : std::max(n1, n2);
    iirKernelTable.at(8 * variant + offset)({in.data(), c1.data(), c2.data(), s0.data(), out.data(), spc, frame, channels, n1 - 1, n2 - 1, single, idx});
  } else if (family == "sos") {
    sosKernelTables.at(variant).at(position)({in.data(), c1.data(), c2.data(), s0.data(), s1.empty() ? nullptr : s1.data(), out.data(), n1, frame, channels});
  } else if (family == "firsym") {
    firSymKernelFor(n1, variant, position)({in.data(), c1.data(), s0.data(), out.data(), frame, channels, n1 - 1, idx});
  } else {
    throw std::runtime_error("unknown family " + family);
  }

  writeFile(dir + "out.bin", out.data(), out.size());
  writeFile(dir + "s0.bin", s0.data(), s0.size());
  if (!s1.empty()) writeFile(dir + "s1.bin", s1.data(), s1.size());
  writeFile(dir + "idx.bin", idx, sizeof idx);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "digitalfilter_kernel_driver: %s\n", e.what());
    return 2;
  }
}
