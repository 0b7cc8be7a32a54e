#!/usr/bin/env python3
"""Records the host-language fuzzer's corpus from the project's own Python tests.

Runs the given pytest folders with orvane.SystemObject and orvane.call watched: every system
object of a sob_* build (its dialog values, options, and its first steps and tunings) and every
call of an fn_* function (its arguments and result count) becomes a corpus entry, the ones that
ran first. The fuzzer starts from these entries, so every deliverable is reached with values it
accepts before they are made hostile.

  PYTHONPATH=build/python TESSARYN_BUILD_DIR=build /usr/bin/python3 tests/fuzz/record_corpus.py \
      --out tests/fuzz/host_language_corpus.json tests/blocks tests/functions tests/python
"""
import argparse
import hashlib
import json
import os
import sys
from pathlib import Path

import orvane

sys.path.insert(0, str(Path(__file__).resolve().parent))
from host_values import Unencodable, element_count, encode  # noqa: E402

MAX_STEPS = 4             # steps (with the tunings between them) kept per object
MAX_ELEMENTS = 2000       # elements of one entry, over all its values
PER_DELIVERABLE = 12      # entries kept per deliverable

entries = []


def _encoded(values):
    # Audio devices of a test's temporary files become the null device, which outlives the test.
    return [encode("null" if isinstance(v, str) and v.startswith("wav:") else v) for v in values]


def _seed_entries():
    """Objects the tests only ever refuse, stepped once with values they accept."""
    import numpy as np
    folder = Path(__file__).resolve().parents[1] / "blocks" / "multirate" / "firratechange"
    sys.path.insert(0, str(folder))
    from firsrc_model import parameters, system_object
    system_object(parameters([0.5] * 6, 3, 2)).step(np.ones((4, 2)))
    system_object(parameters([0.5] * 12, 3, 2)).step(np.ones((8, 1)))


class _Watched:
    """A system object that records what it is given."""

    def __init__(self, deliverable, *params, **options):
        self._entry = None
        try:
            self._entry = {"deliverable": deliverable, "params": _encoded(params),
                           "options": {k: encode(v) for k, v in options.items()}, "events": [],
                           "ran": False}
        except Unencodable:
            pass
        self._object = _real_system_object(deliverable, *params, **options)
        if self._entry is not None and deliverable.startswith("sob_"):
            entries.append(self._entry)

    def _record(self, event):
        entry = self._entry
        if entry is None or sum(e[0] == "step" for e in entry["events"]) >= MAX_STEPS:
            return
        try:
            entry["events"].append(event())
        except Unencodable:
            self._entry = None
            entry["events"] = []

    def step(self, *inputs):
        self._record(lambda: ["step", _encoded(inputs)])
        out = self._object.step(*inputs)
        if self._entry is not None:
            self._entry["ran"] = True
        return out

    __call__ = step

    def tune(self, number, value):
        self._record(lambda: ["tune", int(number), encode(value)])
        return self._object.tune(number, value)

    def __enter__(self):
        self._object.__enter__()
        return self

    def __exit__(self, *exc):
        return self._object.__exit__(*exc)

    def __getattr__(self, name):
        return getattr(self._object, name)


def _watched_call(name, *args, nargout=1):
    entry = None
    if isinstance(name, str) and name.startswith("fn_"):
        try:
            entry = {"deliverable": name, "args": _encoded(args), "nargout": nargout, "ran": False}
            entries.append(entry)
        except Unencodable:
            entry = None
    out = _real_call(name, *args, nargout=nargout)
    if entry is not None:
        entry["ran"] = True
    return out


_real_system_object = orvane.SystemObject
_real_call = orvane.call
orvane.SystemObject = _Watched
orvane.call = _watched_call


def _size(entry):
    values = entry.get("params", []) + entry.get("args", [])
    for event in entry.get("events", []):
        values += event[1] if event[0] == "step" else [event[2]]
    return sum(element_count(v) for v in values)


def select(all_entries):
    """Distinct entries, small enough, those that ran first, PER_DELIVERABLE per deliverable."""
    by_name = {}
    seen = set()
    for entry in all_entries:
        if _size(entry) > MAX_ELEMENTS:
            continue
        key = hashlib.sha1(json.dumps(entry, sort_keys=True).encode()).hexdigest()
        if key in seen:
            continue
        seen.add(key)
        by_name.setdefault(entry["deliverable"], []).append(entry)
    chosen = []
    for name in sorted(by_name):
        ranked = sorted(by_name[name], key=lambda e: not e["ran"])  # stable: test order kept
        chosen += ranked[:PER_DELIVERABLE]
    return chosen


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("folders", nargs="+")
    args = parser.parse_args()
    import pytest
    os.environ.setdefault("TESSARYN_SOURCE_DIR", str(Path(__file__).resolve().parents[2]))
    pytest.main(["-q", "-p", "no:cacheprovider", *args.folders])
    _seed_entries()
    chosen = select(entries)
    Path(args.out).write_text(json.dumps({"entries": chosen}, separators=(",", ":")) + "\n")
    names = sorted({e["deliverable"] for e in chosen})
    print(f"corpus: {len(chosen)} entries of {len(names)} deliverables: {' '.join(names)}")


if __name__ == "__main__":
    sys.exit(main())
