"""Variable-size signals at the inputs of the sources that take their size, increment or offset
from an input once: refused before the run with the id that names block and port."""

import os
import sys

import numpy as np
import pytest

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "oscillator"))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "signalmgmt", "shared"))
import varsize_models as vs  # noqa: E402
from nco_model import PORT, parameters  # noqa: E402

RAMP = [1, 1, 1.0, 0.0, 0, 1, 0, 16, 15, 0]
IDENTITY_INHERITED = [1, [3], 1.0, 0, 1, 0, 16, 15, 1.0]
TWO_ROWS = [[1.0, 2.0], [3.0, 4.0]]

REFUSED = [
    # name, deliverable, dialog, inputs (rows x channels, in port order), variable input, its rows
    ("ramp size", "blk_ramp", RAMP, [TWO_ROWS], 0, (2, 0, 1)),
    ("identity size", "blk_identity", IDENTITY_INHERITED, [TWO_ROWS], 0, (2, 0, 1)),
    ("oscillator increment", "blk_oscillator", parameters(inc_src=PORT), [{"class": "int16", "value": [[100]]}], 0,
     (1, 0, 1)),
    ("oscillator offset", "blk_oscillator", parameters(inc=[100], off_src=PORT, spf=2),
     [{"class": "int16", "value": [[0], [5]]}], 0,
     (2, 0, 1)),
]


@pytest.mark.parametrize("deliverable,params,inputs,port,rows", [c[1:] for c in REFUSED], ids=[c[0] for c in REFUSED])
def test_variable_size_refused_before_the_run(deliverable, params, inputs, port, rows):
    vs.assert_refused_before_the_run(deliverable, params, inputs, port, rows)


def test_oscillator_object_refuses_a_frame_of_another_size():
    """sob_oscillator made for variable-size inputs keeps its offset input fixed: a frame of
    another size is refused, not read with the first frame's layout."""
    p = parameters(inc=[100], off_src=PORT, spf=2)
    obj = orvane.SystemObject("sob_oscillator", *[np.array(v, float) if isinstance(v, list) else v for v in p],
                              variable_size=True, max_shapes=[(2, 1)])
    obj.step(np.array([[0], [5]], np.int16))
    with pytest.raises(orvane.HostError) as raised:
        obj.step(np.array([[0]], np.int16))
    assert raised.value.id == "dsphost:sysobj:variableSizeNotAccepted"
