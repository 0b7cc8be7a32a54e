// Runs the biquad kernels on data read from files, for the oracle test. Arguments:
//   --form DF1|DF1T|DF2|DF2T  --type-set 0..7  --mode frame|sample  --sections M  --channels C
//   --frame-length L  --steps K  --gating all|flags|none  --processors n  --dir FOLDER
// FOLDER holds raw little-endian arrays in the type set's precision, complex values as real and
// imaginary parts: x.bin (K steps of C*L inputs, channel after channel), num.bin (3M), den.bin
// (2M), scale.bin (M+1, unless gating none), flags.bin (M+1 bytes, gating flags), states1.bin and,
// for DF1 and DF1T, states2.bin (2MC each). Writes y.bin (K steps of C*L outputs) and the final
// states to states1_out.bin and states2_out.bin. With --processors n >= 1 the processor count is
// forced to n before channelsPerTask is computed (DF2T frames only).
#include <foundation/cpu_info.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "biquad_harness.h"
#include "kernels/parallel_channels.h"

namespace {

using namespace biquad;
using namespace biquad::test;

struct Options {
  Form form = Form::DF2T;
  int typeSet = 0;
  bool frameBased = true;
  int sections = 0, channels = 0, frameLength = 1, steps = 1, processors = 0;
  Gating gating = Gating::All;
  std::string dir;
};

int toInt(const std::string& name, const std::string& v, int lo, int hi) {
  std::size_t used = 0;
  const long n = std::stol(v, &used);
  if (used != v.size() || n < lo || n > hi) throw std::invalid_argument(name + " out of range: " + v);
  return int(n);
}

Options parse(int argc, char** argv) {
  std::map<std::string, std::string> a;
  for (int i = 1; i + 1 < argc; i += 2) a[argv[i]] = argv[i + 1];
  if (argc % 2 == 0) throw std::invalid_argument("arguments come in pairs");
  auto get = [&](const char* key) {
    auto it = a.find(key);
    if (it == a.end()) throw std::invalid_argument(std::string("missing ") + key);
    return it->second;
  };
  Options o;
  o.form = parseForm(get("--form"));
  o.typeSet = toInt("--type-set", get("--type-set"), 0, 7);
  const std::string mode = get("--mode");
  if (mode != "frame" && mode != "sample") throw std::invalid_argument("mode is frame or sample");
  o.frameBased = mode == "frame";
  o.sections = toInt("--sections", get("--sections"), 0, 1000);
  o.channels = toInt("--channels", get("--channels"), 0, 100000);
  o.frameLength = toInt("--frame-length", get("--frame-length"), 0, 1000000);
  if (!o.frameBased && o.frameLength != 1) throw std::invalid_argument("sample mode has frame length 1");
  o.steps = toInt("--steps", get("--steps"), 0, 1000000);
  o.processors = toInt("--processors", get("--processors"), 0, 4096);
  const std::string g = get("--gating");
  if (g == "all") o.gating = Gating::All;
  else if (g == "flags") o.gating = Gating::ByFlags;
  else if (g == "none") o.gating = Gating::NoneNoFlags;
  else throw std::invalid_argument("gating is all, flags or none");
  o.dir = get("--dir");
  return o;
}

template <class T>
std::vector<T> readArray(const std::string& path, std::size_t n) {
  std::vector<T> v(n);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  if (n && !in.read(reinterpret_cast<char*>(v.data()), std::streamsize(n * sizeof(T))))
    throw std::runtime_error(path + " holds fewer than " + std::to_string(n) + " values");
  if (in.peek() != std::char_traits<char>::eof()) throw std::runtime_error(path + " holds more values than expected");
  return v;
}

template <class T>
void writeArray(const std::string& path, const std::vector<T>& v) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out || !out.write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size() * sizeof(T))))
    throw std::runtime_error("cannot write " + path);
}

template <int TS>
void run(const Options& o) {
  using S = CascadeSetup<TS>;
  const std::string d = o.dir + "/";
  const std::size_t M = std::size_t(o.sections), C = std::size_t(o.channels);
  S s;
  s.form = o.form;
  s.frameBased = o.frameBased;
  s.numSections = o.sections;
  s.numChannels = o.channels;
  s.gating = o.gating;
  s.num = readArray<typename S::Coef>(d + "num.bin", 3 * M);
  s.den = readArray<typename S::Coef>(d + "den.bin", 2 * M);
  if (o.gating != Gating::NoneNoFlags) s.scaleValues = readArray<typename S::Scale>(d + "scale.bin", M + 1);
  if (o.gating == Gating::ByFlags) s.flags = readArray<std::uint8_t>(d + "flags.bin", M + 1);
  s.sizeBuffers();
  s.firstStates = readArray<typename S::Out>(d + "states1.bin", 2 * M * C);
  if (hasPoleStates(o.form)) s.secondStates = readArray<typename S::Out>(d + "states2.bin", 2 * M * C);

  const std::size_t perStep = C * std::size_t(o.frameLength);
  const auto x = readArray<typename S::In>(d + "x.bin", perStep * std::size_t(o.steps));
  std::vector<typename S::Out> y(x.size());

  if (o.processors > 0) foundation::core::system::CpuInfo::forceProcessorCount(o.processors);
  const int grain = channelsPerTask(o.channels, o.frameBased);
  KernelRunner<TS> runner(s, grain);
  for (int k = 0; k < o.steps; ++k) {
    runner.outputs(x.data() + k * perStep, y.data() + k * perStep, o.frameLength);
    runner.update();
  }
  writeArray(d + "y.bin", y);
  writeArray(d + "states1_out.bin", s.firstStates);
  if (hasPoleStates(o.form)) writeArray(d + "states2_out.bin", s.secondStates);
}

template <int... I>
void dispatch(const Options& o, std::integer_sequence<int, I...>) {
  ((o.typeSet == I ? run<I>(o) : void()), ...);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options o = parse(argc, argv);
    dispatch(o, std::make_integer_sequence<int, kNumBiquadTypeSets>{});
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "biquad_kernel_driver: %s\n", e.what());
    return 2;
  }
}
