#!/usr/bin/env bash
# Installs what the project needs, builds everything and runs every test, first in the optimised
# build (its Python tests a second time with numpy held to its baseline instruction set), then in
# the build with address and undefined-behaviour sanitizers.
# Exit status 0 only when every test passes in both. At the end (also after a failure) it prints
# the wall time of each preset's build and test stage.
set -euo pipefail
cd "$(dirname "$0")/.."

# Stage clocks in microseconds.
now_us() { echo "${EPOCHREALTIME/./}"; }
stage_times=()
stage_started=0
stage_name=""
begin_stage() {
  stage_name=$1
  stage_started=$(now_us)
}
end_stage() {
  local us=$(($(now_us) - stage_started))
  stage_times+=("$(printf '%-20s %6d.%d s' "$stage_name" $((us / 1000000)) $((us % 1000000 / 100000)))")
  stage_name=""
}
report_times() {
  local status=$?
  if [[ -n $stage_name ]]; then end_stage; stage_times[-1]+="  (stopped: failed)"; fi
  echo "=== wall time per stage"
  printf '%s\n' "${stage_times[@]}"
  # A full disk shows up as a linker or compiler crash (bus error), so the free space is part of
  # the report.
  echo "=== free disk space"
  df -h . | tail -n 1
  exit $status
}
trap report_times EXIT

bash scripts/setup.sh --tests

# The numpy features this processor has above numpy's baseline (SSE3 on x86-64): the ones that
# give numpy's vectorised cos, exp, power ... their last bits on this machine.
numpy_features_above_baseline() {
  /usr/bin/python3 -c "import numpy.core._multiarray_umath as m
print(' '.join(f for f in m.__cpu_dispatch__ if m.__cpu_features__.get(f)))"
}

jobs=$(nproc)
for preset in release asan-ubsan; do
  echo "=== $preset: configure and build"
  begin_stage "$preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -- -j"$jobs"
  end_stage
  echo "=== $preset: test"
  begin_stage "$preset test"
  ctest --preset "$preset" -j"$jobs"
  end_stage
  if [[ $preset == release ]]; then
    # The Python tests once more with numpy held to its baseline, as on a processor without
    # AVX2 or AVX-512: no test may rest on the last bits of one processor's numpy.
    above=$(numpy_features_above_baseline)
    if [[ -n $above ]]; then
      echo "=== release: Python tests with numpy held to its baseline (disabled: $above)"
      begin_stage "release python base"
      NPY_DISABLE_CPU_FEATURES="$above" ctest --preset release -L python -j"$jobs"
      end_stage
    else
      echo "=== release: numpy runs at its baseline on this processor: the Python tests ran so"
    fi
  fi
done
