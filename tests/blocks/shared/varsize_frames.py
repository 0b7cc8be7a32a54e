"""Variable-size frames for block tests: a signal source whose row count changes every step,
the model around one block, and the splitting of a sink's recording back into steps.

A model holds its signals inline, so the same file serves the simulation (orvane.run_model) and
`tessaryn codegen --check`. The sink of a variable-size signal records the current rows of every
step one after another, and the current dimensions of every step beside them (run_model's
`sizes`)."""

import json
import os

import numpy as np

# Row counts of the steps: empty and one-row frames, growth and shrinking, the largest twice.
ROWS = [5, 0, 2, 1, 3, 4, 5, 1]

# Data kinds a block may take: a source setting and the numpy type of the values.
KINDS = {
    "double": ({}, np.float64),
    "single": ({"class": "single"}, np.float32),
    "complex": ({"complex": True}, np.complex128),
    "fixed": ({"fixed_point": {"signed": True, "word_length": 16, "fraction_length": 8}}, np.float64),
    "int16": ({"class": "int16"}, np.int16),
}


def stream(rows, chans, kind="double", seed=1):
    """rows-by-chans samples on a grid of 1/8 (exact in every kind; whole numbers for an integer
    kind), complex for "complex"."""
    rng = np.random.default_rng(seed)
    n = sum(rows)
    x = rng.integers(-16, 17, (n, chans)) / (1.0 if kind == "int16" else 8.0)
    if kind == "complex":
        x = x + 1j * rng.integers(-16, 17, (n, chans)) / 8.0
    return x.astype(KINDS[kind][1])


def value(a):
    """A model value for a matrix (rows of numbers; complex as real and imaginary parts)."""
    a = np.asarray(a)
    if np.iscomplexobj(a):
        return {"real": value(a.real), "imag": value(a.imag)}
    return [[float(v) for v in row] for row in a.reshape(a.shape[0], -1)]


def source(name, x, rows, kind="double"):
    """A signal source of the stream x, rows[k] rows at step k (at most max(rows))."""
    setting, _ = KINDS[kind]
    v = value(x)
    if "class" in setting:
        v = {"class": setting["class"], "value": v}
    src = {"name": name, "source": "signal", "value": v, "samples_per_frame": max(rows), "frame": True,
           "rows_per_step": list(rows)}
    if "fixed_point" in setting:
        src["fixed_point"] = setting["fixed_point"]
    return src


def model(name, deliverable, parameters, inputs, outputs=1):
    """inputs: a list of source records (one per input port, in order); one npy sink per output,
    named y1, y2, ..."""
    blocks = list(inputs) + [{"name": "b", "deliverable": deliverable, "parameters": parameters}]
    lines = [{"from": s["name"], "to": "b:%d" % (i + 1)} for i, s in enumerate(inputs)]
    for k in range(1, outputs + 1):
        blocks.append({"name": "y%d" % k, "sink": "npy"})
        lines.append({"from": "b:%d" % k, "to": "y%d" % k})
    steps = max(len(s.get("rows_per_step", [1])) for s in inputs)
    return {"name": name, "steps": steps, "blocks": blocks, "lines": lines}


def write(folder, m):
    path = os.path.join(folder, m["name"] + ".json")
    with open(path, "w") as f:
        json.dump(m, f, indent=1)
        f.write("\n")
    return path


def load(path):
    with open(path) as f:
        return json.load(f)


def source_stream(m, name):
    """The stream and the row counts of a source of a model, as numpy arrays."""
    s = next(b for b in m["blocks"] if b.get("name") == name)
    v = s["value"]
    cls = v.get("class") if isinstance(v, dict) else None
    if cls:
        v = v["value"]
    if isinstance(v, dict):
        x = np.asarray(v["real"]) + 1j * np.asarray(v["imag"])
    else:
        x = np.asarray(v, dtype=float)
    if "fixed_point" in s:
        fl = s["fixed_point"]["fraction_length"]
        x = np.round(x * 2.0 ** fl) / 2.0 ** fl
    return (x.astype(cls) if cls else x), list(s["rows_per_step"])


def refusal(m):
    """The host error that stops the model m (a model dict, run from a temporary file); fails
    the test when the model runs."""
    import tempfile

    import pytest

    import orvane
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(m, f)
        with pytest.raises(orvane.HostError) as raised:
            orvane.run_model(path)
    return raised.value


def split(y, rows):
    """A recording of variable-size frames back into one array per step."""
    out, at = [], 0
    for r in rows:
        out.append(y[at:at + r])
        at += r
    assert at == len(y), "the recording holds %d rows, the steps %d" % (len(y), at)
    return out


def steps(sinks, name):
    """The recording of sink `name` of a run_model result, one array per step, read back with the
    current dimensions the sink kept: a frame's current rows, a sample-based signal's current
    elements at their own indices."""
    y, sizes = sinks[name], sinks.sizes[name]
    if y.shape[0] != len(sizes):  # frames: every step's rows, one after another
        return split(y, [int(s[0]) for s in sizes])
    return [y[k][tuple(slice(0, int(n)) for n in s)] for k, s in enumerate(sizes)]
