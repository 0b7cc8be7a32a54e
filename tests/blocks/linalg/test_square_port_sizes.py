"""The factorization blocks size their outputs from an N x N input. When the block an output feeds
settles that output's size first, the input arriving later must still agree with it: the block
(or, for a size the block already passed back to its input, the engine) refuses the model with an
id before any run, instead of factoring N x N elements into a smaller buffer.

Each model runs in its own `tessaryn sim` process, so a block that writes past a buffer fails its
case alone (and the sanitizer build reports where)."""

import json
import os
import re
import subprocess
import tempfile

import numpy as np
import pytest

BUILD = os.environ.get("TESSARYN_BUILD_DIR", os.path.join(os.path.dirname(__file__), "../../../build"))
TOOL = os.path.join(BUILD, "bin", "tessaryn")

A = [[4.0, 2.0, 0.6], [2.0, 5.0, 1.5], [0.6, 1.5, 3.0]]
LU_PARAMS = [1, 1, [], [], 0, 32, 16, 0, 32, 16, 0, 16, 8, 3, 1]
LDL_PARAMS = [3, [], [], 2, 16, 15, 0, 32, 16, 0, 32, 16, 0, 16, 8, 3, 1]
BLOCKS = {"blk_lufactor": (LU_PARAMS, 3), "blk_ldlfactor": (LDL_PARAMS, 1), "blk_cholesky": ([3], 1)}


def model(deliverable, asks=None, through=True):
    """A 3 x 3 constant into the block and a sink on every output. asks = {output: dims}: that
    output feeds a block that asks for those dimensions instead. With through, a pass-through
    block between source and input, listed after the block, lets the engine settle the block's
    outputs from behind before its input; without, the input is settled first."""
    params, outputs = BLOCKS[deliverable]
    asks = asks or {}
    blocks = [{"name": "A", "source": "constant", "value": A},
              {"name": "b", "deliverable": deliverable, "parameters": params}]
    lines = []
    if through:
        blocks.append({"name": "through", "deliverable": "tst_eng_passthrough", "parameters": []})
        lines += [{"from": "A", "to": "through"}, {"from": "through", "to": "b:1"}]
    else:
        lines.append({"from": "A", "to": "b:1"})
    for k in range(1, outputs + 1):
        if k in asks:
            blocks.append({"name": "ask%d" % k, "deliverable": "tst_eng_fixed", "parameters": [-1, asks[k], 0, 0]})
            lines.append({"from": "b:%d" % k, "to": "ask%d" % k})
        else:
            blocks.append({"name": "y%d" % k, "sink": "npy"})
            lines.append({"from": "b:%d" % k, "to": "y%d" % k})
    return {"steps": 1, "blocks": blocks, "lines": lines}


def simulate(m):
    """(error id or None, process return code, stderr, output folder contents)."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "m.json")
        with open(path, "w") as f:
            json.dump(m, f)
        out = os.path.join(folder, "out")
        p = subprocess.run([TOOL, "sim", path, "--out", out], capture_output=True, text=True, timeout=120)
        found = re.search(r"error: \S+: ([\w:]+): ", p.stderr)
        recorded = {n[:-4]: np.load(os.path.join(out, n)) for n in os.listdir(out)} if os.path.isdir(out) else {}
        return (found.group(1) if found else None), p.returncode, p.stderr, recorded


# (block, the outputs' asked dimensions, pass-through first, id)
REFUSED = [
    # Output settled from behind as a scalar, then the 3 x 3 input: the block's own refusal.
    ("blk_ldlfactor", {1: [1]}, True, "dspshared:block:outputNotSquareMatrix"),
    ("blk_cholesky", {1: [1]}, True, "dspshared:block:outputNotSquareMatrix"),
    ("blk_lufactor", {1: [1]}, True, "dspshared:block:outputNotSquareMatrix"),
    ("blk_lufactor", {1: [1, 1]}, True, "dspshared:block:outputNotSquareMatrix"),
    # P asked as a scalar sizes LU as 1 x 1 before the input arrives.
    ("blk_lufactor", {2: [1]}, True, "dspshared:block:outputNotSquareMatrix"),
    # A square of another order from behind: the block passes it back to its input, and the
    # engine refuses the line from the 3 x 3 source.
    ("blk_ldlfactor", {1: [2, 2]}, True, "dsphost:engine:portMismatch"),
    ("blk_cholesky", {1: [2, 2]}, True, "dsphost:engine:portMismatch"),
    ("blk_lufactor", {1: [2, 2]}, True, "dsphost:engine:portMismatch"),
    ("blk_lufactor", {2: [2]}, True, "dsphost:engine:portMismatch"),
    # Input settled first from in front: the outputs follow it and the line to the block
    # asking for less is refused.
    ("blk_ldlfactor", {1: [1]}, False, "dsphost:engine:portMismatch"),
    ("blk_cholesky", {1: [2, 2]}, False, "dsphost:engine:portMismatch"),
    ("blk_lufactor", {1: [1]}, False, "dsphost:engine:portMismatch"),
    ("blk_lufactor", {2: [1]}, False, "dsphost:engine:portMismatch"),
]


@pytest.mark.parametrize("deliverable,asks,through,message", REFUSED)
def test_mismatched_sizes_are_refused_with_an_id(deliverable, asks, through, message):
    found, code, stderr, _ = simulate(model(deliverable, asks, through))
    assert code == 1, stderr
    assert found == message, stderr


@pytest.mark.parametrize("deliverable", sorted(BLOCKS))
def test_sizes_asked_from_behind_that_fit_run_as_plain_models(deliverable):
    # The outputs settled first with the very sizes the input gives: no refusal, same results.
    outputs = BLOCKS[deliverable][1]
    asks = {1: [3, 3]} if outputs == 1 else {1: [3, 3], 2: [3]}
    fixed, code, stderr, _ = simulate(model(deliverable, asks, True))
    assert (fixed, code) == (None, 0), stderr
    plain, code, stderr, plain_out = simulate(model(deliverable, {}, False))
    assert (plain, code) == (None, 0), stderr
    behind, code, stderr, behind_out = simulate(model(deliverable, {}, True))
    assert (behind, code) == (None, 0), stderr
    assert plain_out.keys() == behind_out.keys() and plain_out
    for k in plain_out:
        np.testing.assert_array_equal(behind_out[k], plain_out[k])
