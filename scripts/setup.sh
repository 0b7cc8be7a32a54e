#!/usr/bin/env bash
# Installs every Debian package the project needs; with --tests also those only the test suite
# uses (a second C compiler for the generated programs). Safe to run again: apt-get skips what is
# there.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libboost-dev libtbb-dev
  liblapacke-dev libopenblas-dev
  pybind11-dev python3-dev python3-numpy python3-scipy python3-pytest
  nlohmann-json3-dev libsndfile1-dev
  binutils ccache lld
  libliquid-dev
  python3-mpmath
  python3-pywt
)
# Sound devices (the audio device library) and the MIDI sequencer (the MIDI library).
packages+=(portaudio19-dev libasound2-dev)
# Benchmark peer of the FFT-domain correlation (linked by the benchmark only).
packages+=(libfftw3-dev)
# The test suite builds every generated program with clang as well as gcc.
if [[ ${1:-} == --tests ]]; then
  packages+=(clang)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update
  $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
