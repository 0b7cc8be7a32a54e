"""blk_digitalfilter takes every frame at its compiled size (its frame length fixes the run time,
the per-sample coefficient sets and the generated loops): a variable-size signal into any of its
inputs is refused before the run, naming the block and the port."""

import json
import os
import sys

import numpy as np
import pytest

from digitalfilter_model import FILTER_TYPES, STRUCTURES, parameters

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "shared"))
from varsize_frames import refusal  # noqa: E402


def test_the_fir_direct_form_of_the_issue_is_refused():
    # Formerly a 3-row output at the one-row step, with the second channel wrong.
    with open(os.path.join(HERE, "codegen", "models", "varsize_fir_df_refused.json")) as f:
        e = refusal(json.load(f))
    assert e.id == "dsphost:engine:variableSizeNotAccepted"
    assert "blk: input 1 takes fixed-size signals only" in e.message


@pytest.mark.parametrize("kind,port,params", [
    ("iir DF2T, data input", 1, parameters(p1=FILTER_TYPES["iir"], p2=STRUCTURES["DF2T"], p5=[0.5, 0.25], p6=[1, -0.5])),
    ("sos DF1, sample based", 1, parameters(p1=FILTER_TYPES["sos"], p2=STRUCTURES["DF1"], p13=2)),
    ("fir from ports, coefficient input", 2, parameters(p0=2, p1=FILTER_TYPES["fir"], p2=STRUCTURES["DF"])),
])
def test_variable_size_signals_are_refused_on_every_input(kind, port, params):
    variable = {"source": "signal", "value": [[0.5, -1.0], [0.25, 2.0], [-0.75, 1.5]], "samples_per_frame": 3,
                "rows_per_step": [3, 1, 2]}
    fixed = {"source": "signal", "value": [[0.5, -1.0], [0.25, 2.0], [-0.75, 1.5]], "samples_per_frame": 3}
    blocks = [dict(variable if port == 1 else fixed, name="x"),
              {"name": "f", "deliverable": "blk_digitalfilter", "parameters": params},
              {"name": "y", "sink": "npy"}]
    lines = [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]
    if port == 2:
        blocks.append({"name": "b", "source": "signal", "value": [[0.5], [0.25], [0.125]], "samples_per_frame": 3,
                       "rows_per_step": [3, 2, 3]})
        lines.append({"from": "b", "to": "f:2"})
    e = refusal({"steps": 3, "blocks": blocks, "lines": lines})
    assert e.id == "dsphost:engine:variableSizeNotAccepted", kind
    assert "input %d takes fixed-size signals only" % port in e.message
