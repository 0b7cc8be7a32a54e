"""Every refusal of a system-object build is in a system catalog, with no block path.

Each sob_* build starts from dialog values and inputs it accepts (the host-language fuzzer's
corpus, recorded from the project's tests); then every dialog value in turn takes each value of a
table of bad ones, and the refusals, at creation or at the first step, must come in
"dsp:system", "dspshared:system" or "dspshared:systemmessagefragment" (or the host's own
"dsphost:*"), without the object's name as a block path, and with a text from the host's catalog
that reads well (tests/fuzz/message_text.py).
The refusals the block tests name for these builds are checked by id as well.
"""
import json
import os
import sys
import warnings
from pathlib import Path

import numpy as np
import pytest

import orvane

SOURCE = Path(os.environ.get("TESSARYN_SOURCE_DIR", Path(__file__).resolve().parents[2]))
sys.path.insert(0, str(SOURCE / "tests" / "fuzz"))
from host_values import decode  # noqa: E402
from message_text import text_faults  # noqa: E402

SYSTEM_CATALOGS = ("dsp:system:", "dspshared:system:", "dspshared:systemmessagefragment:")
CORPUS = json.loads((SOURCE / "tests" / "fuzz" / "host_language_corpus.json").read_text())["entries"]


def base_entries():
    """The first corpus entry of each sob_* build that steps."""
    first = {}
    for e in CORPUS:
        name = e["deliverable"]
        steps = [ev for ev in e.get("events", []) if ev[0] == "step"]
        if name.startswith("sob_") and e["ran"] and steps and name not in first:
            first[name] = e
    return first


BASES = base_entries()
BUILDS = sorted(BASES)

# Bad dialog values, each tried at every position.
BAD_VALUES = [
    ("NaN", np.nan), ("-1", -1.0), ("0", 0.0), ("0.5", 0.5), ("large", 1e5), ("2^31", 2.0**31),
    ("complex", 1.0 + 2.0j), ("empty", np.zeros((0, 0))), ("3-d", np.ones((2, 2, 2))),
    ("text", "abc"), ("int8", np.int8(3)), ("long vector", np.ones((1, 300))),
]


def assert_system_refusal(name, error, what):
    ident = error.id
    assert ident, what
    assert not ident.startswith("dsphost:internal:"), f"{what}: {ident}"
    # A parameter named in the arguments is a fragment of the system catalog, and every fragment
    # has its text in the message.
    assert not any(a.startswith("dspshared:blockmessagefragment:") for a in error.args), f"{what}: {error.args}"
    assert "messagefragment:" not in error.message, f"{what}: {ident}: {error.message}"
    assert not text_faults(error.message, echoed=["abc"]), f"{what}: {ident}: {error.message!r}"
    if ident.startswith("dsphost:"):
        return  # the host's own ids name the object first
    assert ident.startswith(SYSTEM_CATALOGS), f"{what}: {ident} {error.args}"
    assert name not in error.args, f"{what}: {ident} names a block path {error.args}"
    assert error.message and not error.message.startswith(ident), f"{what}: {ident} has no text"


def run(name, params, entry):
    """Creates the object and steps it once with the entry's first inputs; the refusal or None."""
    options = {k: decode(v, orvane) for k, v in entry.get("options", {}).items()}
    step = next(ev for ev in entry["events"] if ev[0] == "step")
    inputs = [decode(x, orvane) for x in step[1]]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        try:
            obj = orvane.SystemObject(name, *params, **options)
            obj.step(*inputs)
            obj.release()
        except orvane.HostError as error:
            return error
    return None


@pytest.mark.parametrize("name", BUILDS)
def test_every_bad_dialog_value_is_refused_in_a_system_catalog(name):
    entry = BASES[name]
    params = [decode(v, orvane) for v in entry["params"]]
    assert run(name, params, entry) is None  # the base runs
    refused = 0
    for index in range(len(params)):
        for label, value in BAD_VALUES:
            trial = list(params)
            trial[index] = value
            error = run(name, trial, entry)
            if error is not None:
                refused += 1
                assert_system_refusal(name, error, f"{name} parameter {index + 1} = {label}")
    assert refused  # the table reaches the build's checks


def test_every_build_is_in_the_table():
    cmake = (SOURCE / "sysobj" / "SystemObjectBuilds.cmake").read_text()
    listed = next(line for line in cmake.splitlines() if line.startswith("set(SYSOBJ_BUILDS "))
    builds = set(listed[len("set(SYSOBJ_BUILDS "):-1].split())
    assert builds == set(BUILDS)


# Refusals the block tests name, through the system-object builds: (build, dialog changes by
# number from 1 on its base values, the id, an argument it must carry).
NAMED = [
    ("sob_delayline", {1: 0.0}, "dsphost:param:notGreaterThan", "dspshared:systemmessagefragment:mapBlkDelayLineSize"),
    ("sob_delayline", {2: np.ones(3)}, "dsp:system:initCondVecWrongSize", None),
    ("sob_delayline", {2: np.ones((3, 3))}, "dsp:system:initCondMatWrongSize", None),
    ("sob_counter", {3: 1.0, 5: 300.0}, "dsp:system:initCountRangeError", None),
    ("sob_counter", {5: 9.0}, "dsp:system:initCtNotLessEquMaxCt", None),
    ("sob_chirp", {5: 0.5}, "dsp:system:targetTimeWrongValue", None),
    ("sob_chirp", {1: 3.0}, "dsp:system:initialFreqWrongValue", None),
    ("sob_cumsumprod", {1: 7.0}, "dsp:system:sumInputSettingWrongVal", None),
    ("sob_cumsumprod", {3: 9.0}, "dsp:system:restSettingwrongVal", None),
    ("sob_cumsumprod", {4: 5.0}, "dsp:system:functionWrongVal", None),
    ("sob_cumsumprod", {7: 0.0, 8: 0.0}, "dspshared:system:fixptWdLenWrong", "intermediate product"),
    ("sob_cumsumprod", {1: 3.0, 2: 2.0}, "dspshared:system:inNotSampForElemChan", None),
]


@pytest.mark.parametrize("name, changes, expected, argument", NAMED)
def test_named_refusals(name, changes, expected, argument):
    entry = BASES[name]
    params = [decode(v, orvane) for v in entry["params"]]
    for number, value in changes.items():
        params[number - 1] = value
    error = run(name, params, entry)
    assert error is not None
    assert error.id == expected, (error.id, error.args)
    assert argument is None or argument in error.args, error.args
    assert_system_refusal(name, error, name)
