"""Model files of variable-size frames for the code-generation checks: a signal source whose
rows change every step (0 and 1 among them) into one block and a sink. Used by the blocks'
codegen_models/make_varsize_models.py scripts."""

import json
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../shared"))
from varsize_frames import ROWS  # noqa: E402

# The fixed-point dialog values the FIR blocks' check models use, in dialog order; each block's
# fixed-point parameters start at a different number.
FIR_FIXED_POINT = (0, 16, 15, 0, 32, 29, 0, 24, 20, 0, 16, 12, 4, 2)


def fir_fixed_point(first):
    """The FIR fixed-point dialog values as parameters p<first>, p<first + 1>, ..."""
    return {f"p{first + i}": v for i, v in enumerate(FIR_FIXED_POINT)}


def taps(rng, n, cplx=False):
    """n random filter taps rounded to 6 decimals (complex when cplx: real parts, then imaginary)."""
    v = np.round(rng.uniform(-1, 1, n), 6)
    return v + 1j * np.round(rng.uniform(-1, 1, n), 6) if cplx else v


def signal_value(rng, channels, cplx=False, cls=None, integers=None):
    n = sum(ROWS)
    if integers:
        return {"value": rng.integers(-integers, integers, (n, channels)).tolist(), "class": cls}
    v = {"value": np.round(rng.uniform(-1, 1, (n, channels)), 6).tolist()}
    if cplx:
        v = {"real": v["value"], "imag": np.round(rng.uniform(-1, 1, (n, channels)), 6).tolist()}
    if cls:
        v["class"] = cls
    return v if cls or cplx else v["value"]


def write(name, deliverable, params, value, fixed=None):
    source = {"name": "x", "source": "signal", "value": value, "samples_per_frame": max(ROWS), "rows_per_step": ROWS}
    if fixed:
        source["fixed_point"] = {"word_length": fixed[0], "fraction_length": fixed[1]}
    m = {"steps": len(ROWS),
         "blocks": [source, {"name": "f", "deliverable": deliverable, "parameters": params}, {"name": "y", "sink": "npy"}],
         "lines": [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]}
    with open(name + ".json", "w") as f:
        json.dump(m, f)
