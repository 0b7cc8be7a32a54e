"""sob_delayline, the system-object build of the delay line: the same output as the block, step
for step, with and without the current input."""

import os
import sys

import numpy as np
import pytest

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "shared"))
from sigmodel import Source, run  # noqa: E402

RNG = np.random.default_rng(12)


@pytest.mark.parametrize("M,F,include,ic", [
    (5, 2, 0, -1.5),
    (7, 2, 1, np.arange(21.0).reshape(7, 3)),
    (6, 4, 1, np.arange(6.0)),
    (2, 3, 1, 9.0),
], ids=["circular", "circular with the current input", "short line", "stateless"])
def test_object_equals_block(M, F, include, ic):
    steps, chans = 8, 3
    x = RNG.standard_normal((steps * F, chans))
    p = [M, ic, include, 0, 1, 1]
    block, = run("blk_delayline", p, [Source(x, frame=F)], steps)
    obj = orvane.SystemObject("sob_delayline", *[np.asarray(v, dtype=float) for v in p])
    y = np.vstack([obj.step(x[k * F:(k + 1) * F]) for k in range(steps)])
    np.testing.assert_array_equal(y, block)
