"""blk_contigcopy: the output is the input, for real and complex data of several widths."""

import os
import sys

import numpy as np
import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "shared"))
import varsize_models as vs  # noqa: E402
from sigmodel import Source, run  # noqa: E402

RNG = np.random.default_rng(3)


@pytest.mark.parametrize("data", [
    RNG.standard_normal((12, 3)),
    (RNG.standard_normal((8, 3)) + 1j * RNG.standard_normal((8, 3))),
    RNG.integers(-100, 100, (6, 2)).astype(np.int16),
], ids=["double", "complex double", "int16"])
def test_output_is_input(data):
    y, = run("blk_contigcopy", [], [Source(data, frame=2)], data.shape[0] // 2)
    np.testing.assert_array_equal(y, data)
    assert y.dtype == data.dtype


VARSIZE = vs.model_files(os.path.join(os.path.dirname(__file__), "codegen_models"))


@pytest.mark.parametrize("path", VARSIZE, ids=vs.model_ids(VARSIZE))
def test_variable_size_frames_pass_with_their_current_rows(path):
    """Row counts 5, 0, 2, 1, 3, 4, 5, 1 of two or three channels: each step's rows, and only
    those, reach the sink (which reads them with the current row count as channel stride)."""
    vs.assert_passes_current_rows(path)
