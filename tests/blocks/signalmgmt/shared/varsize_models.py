"""Model files with variable-size frames (inline signal sources with rows_per_step): the inputs
a test's oracle starts from, read back from the same file the generated-code check runs."""

import glob
import json
import os
import sys
import warnings

import numpy as np

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../shared"))
# ROWS: the row counts the variable-size models step through (the tests read it from here).
from varsize_frames import ROWS, split, steps  # noqa: E402, F401

CLASSES = {"single": np.float32, "int8": np.int8, "uint8": np.uint8, "int16": np.int16, "uint16": np.uint16,
           "int32": np.int32, "uint32": np.uint32, "logical": np.bool_}


def model_files(folder, pattern="*_varsize_*.json"):
    return sorted(glob.glob(os.path.join(folder, pattern)))


def load(path):
    with open(path) as f:
        return json.load(f)


def block(model, name):
    return next(b for b in model["blocks"] if b["name"] == name)


def signal_of(source):
    """The samples of an inline signal source, one row per sample, in the source's class; a
    fixed-point source gives its real-world values (the stored integers times 2^-fraction)."""
    v = source["value"]
    cls = CLASSES.get(v.get("class"), np.float64) if isinstance(v, dict) else np.float64
    if isinstance(v, dict) and "real" in v:
        x = np.asarray(v["real"], dtype=float)
        if "imag" in v:
            x = x + 1j * np.asarray(v["imag"], dtype=float)
    elif isinstance(v, dict):
        x = np.asarray(v["value"], dtype=float)
    else:
        x = np.asarray(v, dtype=float)
    if x.ndim == 1:
        x = x.reshape(-1, 1)
    if np.iscomplexobj(x):
        return x.astype(np.complex64 if cls is np.float32 else np.complex128)
    return x.astype(cls)


def stored_integers(source):
    """A fixed-point source's stored integers (its values are chosen exact in its scaling)."""
    f = source["fixed_point"]
    x = signal_of(source) * 2.0 ** f["fraction_length"]
    assert np.all(x == np.round(x)), "fixed-point test values must be exact"
    return x


def frames(source, steps):
    """The rows of each step, as the source emits them (its rows_per_step list repeats)."""
    rows = source["rows_per_step"]
    rows = [rows[k % len(rows)] for k in range(steps)]
    return split(signal_of(source)[:sum(rows)], rows)


def input_stream(model, name="u"):
    """The rows the source `name` emits over the model's steps, one step after another; a
    fixed-point source gives its stored integers."""
    u = block(model, name)
    x = np.concatenate(frames(u, model["steps"]))
    if "fixed_point" in u:
        x = stored_integers(u)[:len(x)]
    return x


def model_ids(paths):
    """Test ids for model files: their names without the folder and .json."""
    return [os.path.basename(p)[:-5] for p in paths]


def numeric(y):
    """A recorded array as numbers: complex integers (recorded as real and imaginary fields)
    become complex values."""
    if y.dtype.names:
        return y["real"] + 1j * y["imag"].astype(float)
    return y


def run(path):
    """The sinks of the model file, simulated."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        return orvane.run_model(path)


def assert_passes_current_rows(path):
    """The sink y0 of the model file records exactly the rows its source u emits, step by step,
    and their sizes."""
    m = load(path)
    x = input_stream(m)
    sinks = run(path)
    y = sinks["y0"]
    assert y.shape == x.shape
    np.testing.assert_array_equal(y, x)
    emitted = frames(block(m, "u"), m["steps"])
    np.testing.assert_array_equal(sinks.sizes["y0"], [f.shape for f in emitted])
    assert [f.shape for f in steps(sinks, "y0")] == [f.shape for f in emitted]


def run_with_variable_input(deliverable, params, inputs, variable, outputs=1, steps=3, rows=(2, 0, 1)):
    """Runs the deliverable with inline sources on its inputs, in port order: input `variable`
    (zero-based) takes its rows as a variable-size frame of the row counts `rows`, the others
    their whole value at every step. Returns the sinks, or raises the host's error."""
    import tempfile
    blocks, lines = [{"name": "b", "deliverable": deliverable, "parameters": params}], []
    for k, x in enumerate(inputs):
        # an array of rows, or a model value ({"class": ..., "value": rows})
        value = x if isinstance(x, dict) else [[float(v) for v in r] for r in np.asarray(x, float).reshape(len(x), -1)]
        src = {"name": "u%d" % k, "source": "signal", "value": value}
        if k == variable:
            src.update({"samples_per_frame": max(rows), "frame": True, "rows_per_step": list(rows)})
        else:
            src = {"name": "u%d" % k, "source": "constant", "value": src["value"]}
        blocks.append(src)
        lines.append({"from": "u%d" % k, "to": "b:%d" % (k + 1)})
    for k in range(outputs):
        blocks.append({"name": "y%d" % k, "sink": "npy"})
        lines.append({"from": "b:%d" % (k + 1), "to": "y%d" % k})
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump({"steps": steps, "blocks": blocks, "lines": lines}, f)
        sinks = run(path)
    return [sinks["y%d" % k] for k in range(outputs)]


def assert_refused_before_the_run(deliverable, params, inputs, variable, rows):
    """run_with_variable_input stops before the run with the id that says the block does not take
    a variable-size signal, naming input `variable` (zero-based)."""
    import pytest
    with pytest.raises(orvane.HostError) as raised:
        run_with_variable_input(deliverable, params, inputs, variable, rows=rows)
    assert raised.value.id == "dsphost:engine:variableSizeNotAccepted"
    assert "input %d" % (variable + 1) in str(raised.value)
