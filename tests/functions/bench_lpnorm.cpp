// Least-p-norm FIR design, direct mode, of the lowpass with passband 0..0.4 and stopband 0.5..1
// (normalized), unit weights, grid density 16, exponents 2 to 128, no initial filter: seconds per
// design at orders 32, 64, 128 and 256, with the stopband peak ("stop_dB"), the largest passband
// deviation ("pass_dev") and whether every coefficient is finite ("finite") as counters; and, in
// the same run, the linear-phase equiripple design of scipy.signal.remez at the same orders as the
// peer (its median time per design, measured in Debian's Python).
#include <benchmark/benchmark.h>
#include <zeb.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

qyArray *row(const std::vector<double> &v) {
  qyArray *a = qyCreateDoubleMatrix(1, static_cast<qySize>(v.size()), qyREAL);
  for (size_t k = 0; k < v.size(); ++k) qyGetPr(a)[k] = v[k];
  return a;
}

// Largest |H| over a band (normalized edges), on 2000 points.
double bandPeak(const double *h, int64_t n, double lo, double hi, double target) {
  const double pi = 4.0 * std::atan(1.0);
  double peak = 0.0;
  for (int i = 0; i < 2000; ++i) {
    const double w = pi * (lo + (hi - lo) * i / 1999.0);
    double re = 0.0, im = 0.0;
    for (int64_t k = 0; k < n; ++k) {
      re += h[k] * std::cos(static_cast<double>(k) * w);
      im -= h[k] * std::sin(static_cast<double>(k) * w);
    }
    peak = std::max(peak, std::fabs(std::hypot(re, im) - target));
  }
  return peak;
}

void BM_FirLpNormDirect(benchmark::State &state) {
  const int64_t order = state.range(0);
  static std::unique_ptr<zeb::Deliverable> fn = zeb::Deliverable::open("fn_firlpnorm", LPNORM_BENCH_DELIVERABLE_DIR);
  qyArray *in[9] = {row({static_cast<double>(order)}), row({0, 0.4, 0.5, 1}), row({0, 0.4, 0.5, 1}),
                    row({1, 1, 0, 0}), row({1, 1, 1, 1}), row({2, 128}), row({16}),
                    qyCreateDoubleMatrix(0, 0, qyREAL), row({0})};
  qyArray *out[2] = {};
  for (auto _ : state) {
    for (qyArray *&a : out) {
      qyDestroyArray(a);
      a = nullptr;
    }
    const zeb::CallOutcome outcome = fn->call(2, out, 9, in);
    if (!outcome.ok) {
      state.SkipWithError((outcome.id + " " + outcome.message).c_str());
      break;
    }
  }
  if (out[0]) {
    const double *h = qyGetPr(out[0]);
    bool finite = true;
    for (int64_t k = 0; k <= order; ++k) finite = finite && std::isfinite(h[k]);
    state.counters["finite"] = finite;
    state.counters["result"] = *qyGetPr(out[1]);
    state.counters["stop_dB"] = 20.0 * std::log10(bandPeak(h, order + 1, 0.5, 1.0, 0.0));
    state.counters["pass_dev"] = bandPeak(h, order + 1, 0.0, 0.4, 1.0);
  }
  for (qyArray *a : in) qyDestroyArray(a);
  for (qyArray *a : out) qyDestroyArray(a);
}

void BM_ScipyRemez(benchmark::State &state) {
  const std::string command = std::string("/usr/bin/python3 ") + LPNORM_BENCH_SOURCE_DIR + "/bench_remez.py " +
                              std::to_string(state.range(0));
  double seconds = -1, stop = 0, pass = 0;
  if (FILE *p = popen(command.c_str(), "r")) {
    if (std::fscanf(p, "%lf %lf %lf", &seconds, &stop, &pass) != 3) seconds = -1;
    pclose(p);
  }
  if (seconds <= 0) {
    state.SkipWithError("scipy.signal.remez did not converge or did not run");
    return;
  }
  for (auto _ : state) state.SetIterationTime(seconds);
  state.counters["stop_dB"] = stop;
  state.counters["pass_dev"] = pass;
}

BENCHMARK(BM_FirLpNormDirect)->Arg(32)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ScipyRemez)->Arg(32)->Arg(64)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
