"""Runs the convolution and correlation block in a one-step model through orvane.run_model:
constant sources feed its two inputs, one npy sink takes its output."""

import json
import os
import tempfile

import numpy as np

import orvane

# time domain, convolution; fixed-point settings: product output, accumulator and output from
# the dialog (signed 32/20, 40/20, 16/8), rounding popup 3, overflow popup 1
PARAMS = [1, 0, [], [], 0, 32, 20, 0, 40, 20, 0, 16, 8, 3, 1]


def params(domain=1, correlation=False, **kw):
    """PARAMS with the domain, the operation and any p<i>=value changes."""
    p = list(PARAMS)
    p[0], p[1] = domain, 1 if correlation else 0
    for k, v in kw.items():
        p[int(k[1:])] = v
    return p


def constant(a):
    a = np.asarray(a)
    cls = "single" if a.dtype in (np.float32, np.complex64) else "double"

    def grid(v):
        v = np.asarray(v)
        if v.ndim == 1:
            return [float(x) for x in v]
        return [[float(x) for x in row] for row in v]

    if np.iscomplexobj(a):
        return {"class": cls, "real": grid(a.real), "imag": grid(a.imag)}
    return {"class": cls, "real": grid(a)}


def source(i, x):
    """A constant source of a matrix (rows are samples, columns channels: frame-based, so that
    a row or a column stays two-dimensional); x may be (array, signed, word length, fraction
    length) for fixed point, or a dict: the source's own fields. A 1-D array is a sample-based
    vector: a one-dimensional signal."""
    if isinstance(x, dict):
        return {"name": "u%d" % i, **x}
    if isinstance(x, np.ndarray) and x.ndim == 1:
        return {"name": "u%d" % i, "source": "constant", "value": constant(x)}
    if isinstance(x, tuple):
        a, signed, wl, fl = x
        return {"name": "u%d" % i, "source": "constant", "value": constant(a), "frame": True,
                "fixed_point": {"signed": signed, "word_length": wl, "fraction_length": fl}}
    return {"name": "u%d" % i, "source": "constant", "value": constant(x), "frame": True}


def model(params, inputs, steps=1, settings=None):
    blocks = [source(i, x) for i, x in enumerate(inputs)]
    blocks.append({"name": "b", "deliverable": "blk_convcorr", "parameters": params})
    blocks.append({"name": "y", "sink": "npy"})
    lines = [{"from": "u%d" % i, "to": "b:%d" % (i + 1)} for i in range(len(inputs))]
    lines.append({"from": "b:1", "to": "y"})
    m = {"steps": steps, "blocks": blocks, "lines": lines}
    if settings:
        m["settings"] = settings
    return m


def run_block(params, inputs, settings=None):
    """The output of one step (a fixed-point output as its stored integers)."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model(params, inputs, settings=settings), f)
        result = orvane.run_model(path)
    return result["y"][0]


def error_of(params, inputs):
    """The message id the model run raises, or None."""
    try:
        run_block(params, inputs)
    except orvane.HostError as e:
        return e.id
    return None


def stored(rng, n, ch, wl, signed=True, is_complex=False):
    """Random stored integers of a wl-bit type, n rows by ch channels (complex: both parts)."""
    lo, hi = (-(2 ** (wl - 1)), 2 ** (wl - 1)) if signed else (0, 2 ** wl)
    a = rng.integers(lo, hi, size=(n, ch))
    if is_complex:
        a = a + 1j * rng.integers(lo, hi, size=(n, ch))
    return a


def integer_source(a, dtype, fixed_point=False):
    """A frame-based constant source of whole numbers a (rows x channels, real or complex) in the
    built-in integer class dtype or, with fixed_point, as signed fixed point of that class's width
    with fraction length 0 (the same values)."""
    value = {"real": np.real(a).astype(int).tolist()}
    if np.iscomplexobj(a):
        value["imag"] = np.imag(a).astype(int).tolist()
    src = {"source": "constant", "value": value, "frame": True}
    if fixed_point:
        src["fixed_point"] = {"signed": True, "word_length": 8 * np.dtype(dtype).itemsize, "fraction_length": 0}
    else:
        value["class"] = np.dtype(dtype).name
    return src
