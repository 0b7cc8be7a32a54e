"""Variable-size signals at the ports of the signal management blocks that do not lay their
work out on the current size: refused before the run with the id that names block and port.
The attribute check block takes them."""

import os
import sys

import pytest

sys.path.insert(0, os.path.dirname(__file__))
import varsize_models as vs  # noqa: E402

ALL = [1, 1, 0, 1, 0]
OVERWRITE_FROM_PORT = ALL + ALL + [1, 0.0] + ALL + [2]

# A scalar port gets a variable-size signal of at most one element (1 or 0 rows).
SCALAR = (1, 0, 1)
REFUSED = [
    # name, deliverable, dialog, inputs (rows x channels, in port order), variable input, its rows
    ("N-sample enable reset", "blk_countenable", [1, 3, -1, 1, 1, 1], [[[0.0]]], 0, SCALAR),
    ("multiple delay reset", "blk_multidelay", [[[0, 2]], 0.0, 1], [[[1.0, 2.0]] * 2, [[0.0]]], 1, SCALAR),
    ("overwrite data", "blk_overwrite", OVERWRITE_FROM_PORT, [[[1.0, 2.0]] * 2, [[5.0]]], 0, (2, 0, 1)),
    ("overwrite values", "blk_overwrite", OVERWRITE_FROM_PORT, [[[1.0, 2.0]] * 2, [[5.0]]], 1, SCALAR),
]


@pytest.mark.parametrize("deliverable,params,inputs,port,rows", [c[1:] for c in REFUSED], ids=[c[0] for c in REFUSED])
def test_variable_size_refused_before_the_run(deliverable, params, inputs, port, rows):
    vs.assert_refused_before_the_run(deliverable, params, inputs, port, rows)


def test_attribute_check_takes_a_variable_size_input():
    # Mode 1 with every attribute ignored: nothing to raise, whatever the current size.
    vs.run_with_variable_input("blk_signalprops", [1] + [1] * 10, [[[1.0, 2.0]] * 2], 0, outputs=0)
