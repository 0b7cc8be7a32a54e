"""Every block and system object whose type rule refuses a complex unsigned fixed-point signal
takes a built-in unsigned integer for unsigned fixed point there: a complex uint8, uint16 or uint32
input is refused with the same id as a complex unsigned fixed-point one, where it used to run in
wrapped unsigned arithmetic ((1+2j)(1+2j) = -3+4j came back as 253+4j). Each case also runs with
complex int16 and with real uint8 inputs, so the dialog and the inputs are ones the block takes."""

import json
import os
import tempfile

import numpy as np
import pytest

import orvane

E = {"empty": [0, 0]}
TAPS = [0.5, 0.25, -0.25, 0.125, 0.5, 0.25]
FIX = [0, 16, 15, 0, 32, 30, 0, 32, 30, 0, 16, 15, 3, 1, 0]
FIRDECIM = [1, TAPS, 3, 1, 1, 0, 0, 1, 1, 16, 15, E, E, E, E, *FIX]
FIRINTERP = [1, TAPS, 3, 1, 1, 0, 1, 16, 15, E, E, E, E, *FIX]
FIRRATECHANGE = [1, TAPS, 3, 2, 1, 16, 15, E, E, E, E, *FIX]
AUTOCORR = [0, 4, 2, 1, E, E, 5, 32, 0, 5, 32, 0, 4, 32, 0, 1, 2]
CONVCORR = [1, 2, E, E, 0, 32, 20, 0, 40, 20, 0, 16, 8, 3, 1]
CUMPROD = [1, 1, 0, 1, E, E, 2, 16, 15, 2, 16, 15, 2, 16, 15, 2, 16, 15, 4, 2]
NORMALIZE = [1e-09, 2, 1, 1, E, E, 0, 32, 24, 0, 32, 24, 0, 16, 12, 4, 2]
DIFFERENCE = [2, 1, 1, E, E, 5, 16, 8, 4, 16, 8, 4, 2]
ROWPROD = [1, 2, E, E, 2, 16, 15, 2, 16, 15, 5, 16, 15, 4, 16, 15, 4, 2]

ROWS = 6
COMPLEX = np.full((ROWS, 2), 1 + 2j)
REAL = np.ones((ROWS, 2))
BLOCK_ID = "dspshared:block:unsgnFixptNotReal"
HOST_ID = "dsphost:dataType:complexUnsignedFixpt"  # the host's complexity setter refuses

# deliverable, dialog, number of inputs, message id
BLOCKS = [
    ("blk_convcorr", CONVCORR, 2, BLOCK_ID),
    ("blk_autocorr", AUTOCORR, 1, BLOCK_ID),
    ("blk_firdecim", FIRDECIM, 1, BLOCK_ID),
    ("blk_firinterp", FIRINTERP, 1, BLOCK_ID),
    ("blk_firratechange", FIRRATECHANGE, 1, BLOCK_ID),
    ("blk_cumsumprod", CUMPROD, 1, BLOCK_ID),
    ("blk_normalize", NORMALIZE, 1, BLOCK_ID),
    ("blk_difference", DIFFERENCE, 1, HOST_ID),
    ("blk_rowcolsumprod", ROWPROD, 1, HOST_ID),
]
OBJECTS = [
    ("sob_convcorr", CONVCORR, 2),
    ("sob_autocorr", AUTOCORR, 1),
    ("sob_firratechange", FIRRATECHANGE + [0], 1),
    ("sob_cumsumprod", CUMPROD, 1),
]
# The input that is complex (the other one, if any, is real of the same class).
BLOCK_CASES = [pytest.param(d, p, n, port, e, id="%s-in%d" % (d, port + 1))
               for d, p, n, e in BLOCKS for port in range(n)]
OBJECT_CASES = [pytest.param(d, p, n, port, id="%s-in%d" % (d, port + 1))
                for d, p, n in OBJECTS for port in range(n)]
UNSIGNED = ["uint8", "uint16", "uint32", "fixed"]


def source(kind, x):
    """A constant frame-based source of x: a built-in class, or unsigned fixed point of 8 bits."""
    value = {"real": x.real.tolist()}
    if np.iscomplexobj(x):
        value["imag"] = x.imag.tolist()
    s = {"source": "constant", "value": value, "frame": True}
    if kind == "fixed":
        s["fixed_point"] = {"signed": False, "word_length": 8, "fraction_length": 0}
    else:
        value["class"] = kind
    return s


def run_block(deliverable, params, n, complex_port, kind):
    """Runs one step of a model whose input complex_port is complex; the message id it raises,
    or None when it runs."""
    blocks = [dict(name="u%d" % i, **source(kind, COMPLEX if i == complex_port else REAL)) for i in range(n)]
    blocks += [{"name": "b", "deliverable": deliverable, "parameters": params}, {"name": "y", "sink": "npy"}]
    lines = [{"from": "u%d" % i, "to": "b:%d" % (i + 1)} for i in range(n)] + [{"from": "b:1", "to": "y"}]
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump({"steps": 1, "blocks": blocks, "lines": lines}, f)
        try:
            orvane.run_model(path)
        except orvane.HostError as e:
            return e.id
    return None


def frame(kind, x):
    """x as a system-object input: a built-in integer class (complex as the structured dtype with
    fields real and imag), or unsigned fixed point of 8 bits."""
    dtype = np.uint8 if kind == "fixed" else np.dtype(kind)
    if np.iscomplexobj(x):
        a = np.zeros(x.shape, dtype=[("real", dtype), ("imag", dtype)])
        a["real"], a["imag"] = x.real, x.imag
    else:
        a = x.real.astype(dtype)
    return orvane.fixed_point(a, False, 8, 0) if kind == "fixed" else a


def step_object(deliverable, params, n, complex_port, kind):
    params = [np.zeros((0, 0)) if p is E else np.array([p]) if isinstance(p, list) else p for p in params]
    inputs = [frame(kind, COMPLEX if i == complex_port else REAL) for i in range(n)]
    try:
        with orvane.SystemObject(deliverable, *params) as o:
            o.step(*inputs)
    except orvane.HostError as e:
        return e.id
    return None


@pytest.mark.parametrize("deliverable,params,n,port,expected", BLOCK_CASES)
def test_block_refuses_complex_unsigned_inputs(deliverable, params, n, port, expected):
    for kind in UNSIGNED:
        assert run_block(deliverable, params, n, port, kind) == expected, kind
    assert run_block(deliverable, params, n, port, "int16") is None
    assert run_block(deliverable, params, n, None, "uint8") is None


@pytest.mark.parametrize("deliverable,params,n,port", OBJECT_CASES)
def test_object_refuses_complex_unsigned_inputs(deliverable, params, n, port):
    for kind in UNSIGNED:
        assert step_object(deliverable, params, n, port, kind) == "dspshared:system:unsgnFixptNotReal", kind
    assert step_object(deliverable, params, n, port, "int16") is None
    assert step_object(deliverable, params, n, None, "uint8") is None
