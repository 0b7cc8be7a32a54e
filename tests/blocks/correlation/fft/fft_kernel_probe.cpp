// Runs one radix-2 kernel or prints one twiddle table, for the numpy oracle tests.
//
//   fft_kernel_probe fft <d|s> <dif|dit> nChans stride n step inverse
//       reads nChans*stride complex values (pairs of doubles) from stdin, transforms them with
//       the table of length n*step, writes them back as doubles to stdout.
//       With the environment variable FFT_PROBE_BASE_UNIT set, the kernels keep to the base
//       instruction set.
//   fft_kernel_probe table <fixpt 0|1> <full 0|1> n
//       writes the table's doubles to stdout.
#include <correlation_fft/fft_r2_kernels.h>
#include <correlation_fft/twiddle_table.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace correlation_fft;

namespace {

std::vector<double> readAll() {
  std::vector<double> v;
  double d;
  while (std::fread(&d, sizeof d, 1, stdin) == 1) v.push_back(d);
  return v;
}

void writeAll(const std::vector<double> &v) { std::fwrite(v.data(), sizeof(double), v.size(), stdout); }

}  // namespace

int main(int argc, char **argv) {
  if (argc == 5 && std::strcmp(argv[1], "table") == 0) {
    writeAll(twiddleTableValues(std::atoi(argv[2]) != 0, std::atoi(argv[3]) != 0, std::atoi(argv[4])));
    return 0;
  }
  if (argc != 9 || std::strcmp(argv[1], "fft") != 0) return 2;
  const bool single = argv[2][0] == 's';
  const bool dif = std::strcmp(argv[3], "dif") == 0;
  const int nChans = std::atoi(argv[4]), stride = std::atoi(argv[5]), n = std::atoi(argv[6]);
  const int step = std::atoi(argv[7]), inverse = std::atoi(argv[8]);
  std::vector<double> data = readAll();
  if (data.size() != static_cast<size_t>(2 * nChans * stride)) return 3;
  const std::vector<double> table = twiddleTableValues(false, true, n * step);
  if (std::getenv("FFT_PROBE_BASE_UNIT")) fftR2SetVectorUnitEnabled(false);
  if (single) {
    std::vector<float> t(table.begin(), table.end());
    std::vector<creal32_T> y(nChans * stride);
    for (size_t i = 0; i < y.size(); ++i) y[i] = {static_cast<float>(data[2 * i]), static_cast<float>(data[2 * i + 1])};
    (dif ? fftR2DifTblsSingle : fftR2DitTblsSingle)(y.data(), nChans, stride, n, t.data(), step, inverse);
    for (size_t i = 0; i < y.size(); ++i) data[2 * i] = y[i].re, data[2 * i + 1] = y[i].im;
  } else {
    std::vector<creal_T> y(nChans * stride);
    std::memcpy(y.data(), data.data(), data.size() * sizeof(double));
    (dif ? fftR2DifTblsDouble : fftR2DitTblsDouble)(y.data(), nChans, stride, n, table.data(), step, inverse);
    std::memcpy(data.data(), y.data(), data.size() * sizeof(double));
  }
  writeAll(data);
  return 0;
}
