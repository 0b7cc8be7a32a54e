"""The engine's default data type for an output its block leaves unset: where the block's settings
give the output no type for its integer or fixed-point inputs, the default double cannot fit, and
the run stops with the engine's own id naming that output, not with the block's word on an input
the user did not change. The system objects of the same blocks give the output the input's type."""

import json
import os
import tempfile

import numpy as np
import pytest

import orvane

A = [[2, 0, 0, 0], [3, 4, 0, 0], [-1, 2, 1, 0], [5, -3, 2, 8]]
B = [[3, -5], [7, 2], [-6, 4], [9, -8]]
FBS = [0, 0, 0, [], [], 0, 32, 10, 0, 32, 10, 3, 16, 10, 3, 1]          # parameter 12 at 3
ARRAYVECTOR = [1, 2, 2, [[2.0, 0.5]], {"empty": [0, 0]}, {"empty": [0, 0]}, {"empty": [0, 0]},
               {"empty": [0, 0]}, 0, 16, 14, 0, 32, 28, 0, 32, 28, 1, 16, 12, 4, 2]  # parameter 18 at 1


def source(name, rows, kind):
    if kind == "int16":
        return {"name": name, "source": "constant", "value": {"class": "int16", "value": rows}}
    return {"name": name, "source": "constant", "value": [[float(v) for v in r] for r in rows],
            "fixed_point": {"signed": True, "word_length": 16, "fraction_length": 4}}


def model(deliverable, kind):
    if deliverable == "blk_fwdbacksubst":
        blocks = [source("A", A, kind), source("B", B, kind),
                  {"name": "f", "deliverable": deliverable, "parameters": FBS}]
        lines = [{"from": "A", "to": "f:1"}, {"from": "B", "to": "f:2"}]
    else:
        blocks = [source("A", [[5, 1], [-2, 2]], kind),
                  {"name": "f", "deliverable": deliverable, "parameters": ARRAYVECTOR}]
        lines = [{"from": "A", "to": "f:1"}]
    blocks.append({"name": "y", "sink": "npy"})
    lines.append({"from": "f:1", "to": "y"})
    return {"name": "m", "steps": 1, "blocks": blocks, "lines": lines}


@pytest.mark.parametrize("kind", ["int16", "fixed point"])
@pytest.mark.parametrize("deliverable", ["blk_fwdbacksubst", "blk_arrayvector"])
def test_an_output_left_untyped_names_the_default_that_does_not_fit(deliverable, kind):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "m.json")
        with open(path, "w") as f:
            json.dump(model(deliverable, kind), f)
        with pytest.raises(orvane.HostError) as raised:
            orvane.run_model(path, out=folder)
    e = raised.value
    assert e.id == "dsphost:engine:defaultTypeConflict", str(e)
    text = str(e)
    assert "m/f" in text and "output 1" in text and "double" in text
    # The block's own refusal stays readable as the reason.
    assert "dsphost:dataType:portConflict" in text


def test_a_model_the_default_fits_still_runs():
    """Floating-point inputs with the same settings: the default is the inputs' type."""
    m = model("blk_fwdbacksubst", "int16")
    for b in m["blocks"][:2]:
        b["value"] = [[float(v) for v in r] for r in b["value"]["value"]]
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "m.json")
        with open(path, "w") as f:
            json.dump(m, f)
        y = orvane.run_model(path, out=folder)["y"]
    np.testing.assert_allclose(y.reshape(4, 2), np.linalg.solve(np.array(A, float), np.array(B, float)))


def test_the_system_object_gives_the_input_type():
    p = [np.zeros((0, 0)) if v == [] else v for v in FBS]
    y = orvane.SystemObject("sob_fwdbacksubst", *p).step(np.array(A, np.int16), np.array(B, np.int16))
    assert y.dtype == np.int16
