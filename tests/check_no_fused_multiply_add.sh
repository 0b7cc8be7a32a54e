#!/usr/bin/env bash
# Every kernel's result is fixed bit for bit by its written order of operations: no shared library
# the build makes may contain a fused multiply-add instruction (the compiler can form them while
# vectorising, e.g. complex products, even under -ffp-contract=off).
# Arguments: the folders holding the libraries.
set -u -o pipefail
shopt -s nullglob
failed=0 checked=0
libs=()
for dir in "$@"; do libs+=("$dir"/*.so); done
for lib in "${libs[@]}"; do
  if ! listing=$(objdump -d --no-show-raw-insn "$lib"); then echo "cannot disassemble $lib"; failed=1; continue; fi
  hits=$(grep -E '\svf(n)?m(add|sub)(sub|add)?[0-9]{3}[ps][sd]\s' <<<"$listing" | head -3)
  if [ -n "$hits" ]; then echo "fused multiply-add in $lib:"; echo "$hits"; failed=1; fi
  checked=$((checked + 1))
done
echo "checked $checked shared libraries"
[ "$checked" -gt 0 ] || { echo "no shared libraries found"; exit 1; }
exit $failed
