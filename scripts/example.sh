#!/usr/bin/env bash
# Builds what the examples run (target example_targets: the tessaryn command, the host-language
# module, the example program and the deliverables the example models load; no tests, benchmarks or
# other deliverables) and runs the examples: a deliverable loaded and called as the host does, and
# models simulated with the tessaryn command.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target example_targets
build/bin/example_call_deliverable tst_echo sum 1 2 3.5
build/bin/tessaryn sim examples/models/gain_and_decimate.json --out build/example-out
build/bin/tessaryn sim examples/models/lowpass_digitalfilter.json --out build/example-out
build/bin/tessaryn sim examples/models/decimate_two_tones.json --out build/example-out
# The filtered signal played through the audio output block into a WAV file of the output folder
# (build/example-out/lowpass.wav).
build/bin/tessaryn sim examples/models/lowpass_to_audio.json --out build/example-out
