"""blk_ldlfactor in fixed point on hand-checked cases (signed 16/8 input and output, the
intermediate products in the input's format, 32/16 product and accumulator, floor rounding) and
the action on a matrix that is not positive definite."""

import numpy as np
import pytest

import orvane
from linalg_model import error_of, run_block

# action, min, max, intermediate product (input), product 0/32/16, accumulator 0/32/16, output
# 0/16/8, rounding popup 3 (floor), overflow popup 1
PARAMS = [2, [], [], 2, 16, 15, 0, 32, 16, 0, 32, 16, 0, 16, 8, 3, 1]


def params(action=2, **kw):
    p = list(PARAMS)
    p[0] = action
    for k, v in kw.items():
        p[int(k[1:])] = v
    return p


CASES = [
    # D = 4, 2, 2; L = 0.5, 0.25, 0 (raw values: 1/256 steps).
    ("3 x 3", [[4, 2, 1], [2, 3, 0.5], [1, 0.5, 2.25]], [[1024, 128, 64], [128, 512, 0], [64, 0, 512]]),
    # L(1,0) = 1/3 -> floor(85.33) = 85; v = 85/256 * 3 -> 0.99609375; D1 = 2 - 85/256 * 0.99609375
    # = 1.66925... -> floor(427.33) = 427.
    ("rounded multiplier", [[3, 1], [1, 2]], [[768, 85], [85, 427]]),
    ("1 x 1", [[9]], [[2304]]),
]


@pytest.mark.parametrize("a,raw", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_hand_checked(a, raw):
    a = np.array(a, dtype=float)
    y = run_block("blk_ldlfactor", params(), [(a, 16, 8)])[0]
    assert y.dtype == np.int16
    np.testing.assert_array_equal(y.reshape(a.shape), raw)


def test_not_positive_definite():
    a = (np.array([[1.0, 2], [2, 1]]), 16, 8)
    with pytest.warns(orvane.HostWarning):
        run_block("blk_ldlfactor", params(action=2), [a])
    assert error_of("blk_ldlfactor", params(action=3), [a]) == "dsp:block:inMatrixNotPosDef"


def test_output_mode_outside_the_rules_refused():
    assert error_of("blk_ldlfactor", params(p12=1), [(np.eye(2), 16, 8)]) == "dspshared:block:fixptOutTypeError"
