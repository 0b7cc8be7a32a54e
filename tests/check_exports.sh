#!/usr/bin/env bash
# Checks the dynamic symbol table of each deliverable against the export list of its build rule.
# Input lines: name=sym,sym,...
set -u
list=$1 dir=$2 failed=0 checked=0
while IFS='=' read -r name syms; do
  [ -n "$name" ] || continue
  lib="$dir/$name.so"
  if [ ! -f "$lib" ]; then echo "missing deliverable: $lib"; failed=1; continue; fi
  expected=$(tr ',' '\n' <<<"$syms" | sort -u)
  actual=$(nm -D --defined-only "$lib" | awk '{print $NF}' | grep -v '^_init$\|^_fini$' | sort -u)
  if [ "$expected" != "$actual" ]; then
    echo "$name exports differ:"; diff <(echo "$expected") <(echo "$actual"); failed=1
  fi
  checked=$((checked + 1))
done < "$list"
echo "checked the exports of $checked deliverables"
[ "$checked" -gt 0 ] || { echo "no deliverables listed"; exit 1; }
exit $failed
