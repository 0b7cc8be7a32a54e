"""Step inputs the block did not agree to are refused before the kernels see them: an integer
desired signal of the LMS filter, an integer delay of the FIR and Farrow variable delays, an
integer vector of the array-vector block, a complex input of the peak finder. Their valid forms
still run."""

import json
import os

import numpy as np
import pytest

import orvane

SOURCE = os.environ.get("TESSARYN_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
E = np.zeros((0, 0))
LMS = [1, 8, 1, 0.01, 1, np.zeros((1, 8)), 0, 0, 1, 1, 16, 15, 1, 16, 15] + [0, 32, 20] * 7 + [0, 16, 15, 3, 1]
ARRAYVECTOR = [1, 1, 1, 0, E, E, E, E, 0, 16, 14, 0, 32, 28, 0, 32, 28, 0, 32, 20, 1, 2]
PEAKFINDER = [1, 1, 0, -1.0, 1, 1, 0, 1, 1]


def vardelay(mode):
    """The dialog values of a model's variable delay, with interpolation mode MODE (2 FIR, 3 Farrow)."""
    with open(os.path.join(SOURCE, "tests/blocks/delay/vardelay/codegen_models/fir_frames.json")) as f:
        model = json.load(f)
    (block,) = [b for b in model["blocks"] if b.get("deliverable") == "blk_vardelay"]
    values = [np.array(v, float) if isinstance(v, list) else v for v in block["parameters"]]
    values[0] = mode
    return values


def error_of(deliverable, params, *inputs):
    try:
        orvane.SystemObject(deliverable, *params).step(*inputs)
    except orvane.HostError as e:
        return e.id, list(e.args)
    return None, None


@pytest.mark.parametrize("deliverable,params,inputs,port,attribute", [
    ("sob_lmsfilter", LMS, [np.ones((4, 1)), np.ones((4, 1), np.int16)], 2, "data type"),
    *[("sob_vardelay", vardelay(mode), [np.ones((4, 2)), np.array([[4], [0], [7], [0]], t)], 2, "data type")
      for mode in (2, 3) for t in (np.int8, np.uint8, np.int16, np.int32)],
    ("sob_arrayvector", ARRAYVECTOR, [np.ones((4, 2)), np.zeros((1, 4), np.int32)], 2, "data type"),
    ("sob_peakfinder", PEAKFINDER, [np.array([[1], [2 + 5j], [1], [0]])], 1, "complexity"),
])
def test_inputs_the_block_did_not_agree_to_are_refused(deliverable, params, inputs, port, attribute):
    id_, args = error_of(deliverable, params, *inputs)
    assert id_ == "dsphost:sysobj:portMismatch"
    assert args[1:3] == ["input %d" % port, attribute]
    # The same values in the agreed form run.
    agreed = [np.asarray(x).real.astype(np.float64) for x in inputs]
    assert error_of(deliverable, params, *agreed) == (None, None)


def test_the_peak_finder_reads_real_samples():
    (count, position, value) = orvane.SystemObject("sob_peakfinder", *PEAKFINDER).step(np.array([[1.0], [5], [1], [0]]))
    assert (count.item(), position.item(), value.item()) == (1, 1, 5.0)
