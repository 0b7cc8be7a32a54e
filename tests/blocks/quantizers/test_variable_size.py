"""Variable-size frames through the quantizers and codecs: the element-wise blocks compute on each
step's current rows and keep that size on every output (models of varsize_cases.py against their
oracles, and the system objects stepped with frames whose row count changes); the vector
quantizers and the parameter inputs refuse a variable-size signal before the run."""

import json
import os
import sys
import tempfile
import warnings

import numpy as np
import pytest

import orvane

sys.path.insert(0, os.path.dirname(__file__))
import varsize_cases as vc  # noqa: E402


def run_model(m, beside=None):
    with tempfile.TemporaryDirectory() as folder:
        for file, array in (beside or {}).items():
            np.save(os.path.join(folder, file), array)
        path = os.path.join(folder, "m.json")
        with open(path, "w") as f:
            json.dump(m, f)
        return orvane.run_model(path)


@pytest.mark.parametrize("case", vc.CASES, ids=[c[0] for c in vc.CASES])
def test_each_step_maps_its_current_rows(case):
    name, _, _, (x, _, fixed), oracle = case
    y = run_model(vc.model(case), vc.files(case))
    want = oracle(np.asarray(x))
    for k, expected in enumerate(want):
        got = np.asarray(y["y%d" % k])
        if got.dtype.names:  # complex integers come as (real, imag) records
            got = got["real"] + 1j * got["imag"]
        if fixed and got.dtype == np.int16:  # the stored integers of the fixed-point value outputs
            got = got / 2.0 ** fixed["fraction_length"]
        # Every output holds exactly the current rows of every step, in order.
        assert got.shape == (vc.TOTAL, 2), (k, got.shape)
        for step, (g, w) in enumerate(zip(vc.steps_of(got), vc.steps_of(np.asarray(expected)))):
            np.testing.assert_array_equal(g.astype(np.complex128), w.astype(np.complex128),
                                          err_msg="output %d step %d" % (k, step))


# The smallest model: three rows, then the single row [1.0, -0.5] (codes [3, 4]).
MINI_VALUES = [[0.5, -1.0], [0.25, 2.0], [-0.75, 1.5], [1.0, -0.5]]


@pytest.mark.parametrize("deliverable, params, value, expected", [
    ("blk_uniformenc", [1.0, 3, 1], MINI_VALUES, [7, 2]),
    ("blk_uniformenc", [1.0, 8, 2], MINI_VALUES, [127, -64]),
    ("blk_uniformdec", [1.0, 3, 1, 1], {"class": "uint8", "value": [[0, 7], [1, 6], [2, 5], [3, 4]]}, [-0.25, 0.0]),
])
def test_smallest_model_second_step(deliverable, params, value, expected):
    m = {"name": "mini", "steps": 2,
         "blocks": [{"name": "src", "source": "signal", "value": value, "samples_per_frame": 3, "rows_per_step": [3, 1]},
                    {"name": "blk", "deliverable": deliverable, "parameters": params}, {"name": "y", "sink": "npy"}],
         "lines": [{"from": "src", "to": "blk:1"}, {"from": "blk:1", "to": "y"}]}
    y = np.asarray(run_model(m)["y"])
    assert y.shape == (4, 2)
    np.testing.assert_array_equal(y[3], expected)


# ---- system objects ------------------------------------------------------------------------------

# The first frame below the largest: start sizes the object on the largest frame.
OBJECT_ROWS = [3, 5, 1, 4, 0, 2]


def _objects():
    x = vc.samples(7, -1.5, 1.5)[:5]
    sq = vc._sq_params(True, 1, False, 5, vc.SQ_CODEBOOK)
    codes = vc.integers(8, 0, 12)[:5].astype(np.uint8)
    idx = vc.integers(9, -3, 8)[:5].astype(np.int8)
    return [
        ("sob_uniformenc", [1.0, 3, 1], x, lambda v: [vc.uniform_encode(v, 1.0, 3, False)]),
        ("sob_uniformenc", [2.0, 12, 2], x.astype(np.float32), lambda v: [vc.uniform_encode(v, 2.0, 12, True, True)]),
        ("sob_uniformdec", [1.0, 3, 1, 2], codes, lambda c: [vc.uniform_decode(c, 1.0, 3, False, False)]),
        ("sob_uniformdec", [1.0, 3, 2, 1], codes, lambda c: [vc.uniform_decode(c, 1.0, 3, False, True, True)]),
        ("sob_sqencoder", sq, x, lambda v: vc.sq_encode(v, vc.SQ_POINTS, True, False, vc.SQ_CODEBOOK)),
        ("sob_sqdecoder", [1, vc.SQ_TABLE, 1, 0, 1, -1, 16, 8], idx, lambda k: [vc.table_lookup(k, vc.SQ_TABLE, 127)]),
    ]


OBJECTS = _objects()


@pytest.mark.parametrize("deliverable, params, x, oracle", OBJECTS,
                         ids=["%s-%d" % (o[0], i) for i, o in enumerate(OBJECTS)])
def test_object_follows_each_frames_rows(deliverable, params, x, oracle):
    args = [np.asarray(p, dtype=float) if isinstance(p, list) else p for p in params]
    obj = orvane.SystemObject(deliverable, *args, variable_size=True, max_shapes=[(5, 2)])
    for rows in OBJECT_ROWS:
        frame = x[:rows]
        got = obj.step(frame)
        got = got if isinstance(got, tuple) else (got,)
        want = oracle(frame)
        assert len(got) == len(want)
        for k, (g, w) in enumerate(zip(got, want)):
            g = np.asarray(g)
            assert g.shape == (rows, 2), (rows, k, g.shape)
            np.testing.assert_array_equal(g.astype(np.float64), np.asarray(w, dtype=np.float64).reshape(rows, 2))


# ---- refusals --------------------------------------------------------------------------------------

def _varsize_into(deliverable, params, port, ports, value, rows, cls="double"):
    """A model whose input `port` (1-based, of `ports`) is variable size, the others fixed."""
    blocks, lines = [], []
    for p in range(1, ports + 1):
        src = {"name": "s%d" % p, "source": "signal", "value": {"class": cls if p == 1 else "double", "value": value[p - 1]},
               "samples_per_frame": len(value[p - 1]) if p != port else max(rows)}
        if p == port:
            src["rows_per_step"] = rows
        blocks.append(src)
        lines.append({"from": "s%d" % p, "to": "b:%d" % p})
    blocks += [{"name": "b", "deliverable": deliverable, "parameters": params}, {"name": "y", "sink": "npy"}]
    lines.append({"from": "b:1", "to": "y"})
    return {"name": "refused", "steps": len(rows), "blocks": blocks, "lines": lines}


POINTS = [[-1.0], [0.0], [1.0], [2.0], [-1.0], [0.0], [1.0], [2.0]]
CODES = [[0.5], [1.5], [2.5], [0.5], [1.5], [2.5]]
REFUSED = [
    ("sqencoder boundary points", "blk_sqencoder", [2, 1, [0], [0], 1, 1, 0, 0, [0], 0, 1, 0, 5, 1, 1], 2,
     [[[0.5, 1.5]] * 4, POINTS], [4, 2]),
    ("sqencoder codebook", "blk_sqencoder", [2, 1, [0], [0], 1, 1, 1, 0, [0], 0, 1, 0, 5, 1, 1], 3,
     [[[0.5, 1.5]] * 4, [[-1.0], [0.0], [1.0], [2.0]], CODES], [3, 2]),
    ("sqdecoder table", "blk_sqdecoder", [2, [0], 1, 0, 1, -1, 16, 8], 2,
     [[[0, 1]] * 4, [[0.5], [1.5], [2.5], [3.5]] * 2], [4, 1]),
    ("scalarquant partition", "blk_scalarquant", [1, 2, [0], [0], 1, 1, 0, 1, 0, 5, 1, 1, 1], 2,
     [[[0.5, 1.5]] * 4, POINTS], [4, 2]),
    ("vqencoder signal", "blk_vqencoder", [1, [[0.0, 1.0], [0.0, 1.0]], 1, 1, [1], 5, 1, 0, 1, 0, 2, 32, 30, 2, 32, 30, 1, 1],
     1, [[[0.5, 1.5]] * 4], [2, 0, 1, 2]),
    ("vqdecoder index row", "blk_vqdecoder", [1, [[0.5, 1, 2, 3], [4, 5, 6, 7]], 1, 0, 1, -1, 16, 8], 1,
     [[[0, 1]] * 3], [1, 0, 1]),
]


@pytest.mark.parametrize("name, deliverable, params, port, value, rows", REFUSED, ids=[r[0] for r in REFUSED])
def test_variable_size_refused_where_the_block_sizes_its_state_on_it(name, deliverable, params, port, value, rows):
    cls = "int32" if deliverable in ("blk_vqdecoder", "blk_sqdecoder") else "double"
    with pytest.raises(orvane.HostError) as err:
        run_model(_varsize_into(deliverable, params, port, len(value), value, rows, cls))
    assert err.value.id == "dsphost:engine:variableSizeNotAccepted"
    assert "input %d" % port in str(err.value)


@pytest.mark.parametrize("deliverable, params, first, second", [
    ("sob_vqencoder", [1, np.array([[0.0, 1.0], [0.0, 1.0]]), 1, 1, np.array([1.0]), 5, 1, 0, 1, 0, 2, 32, 30, 2, 32,
                       30, 1, 1], np.ones((2, 3)), np.ones((1, 3))),
    ("sob_vqdecoder", [1, np.array([[0.5, 1, 2, 3], [4, 5, 6, 7]]), 1, 0, 1, -1, 16, 8],
     np.array([[0, 1, 2]], dtype=np.int32), np.array([[0, 1]], dtype=np.int32)),
], ids=["vqencoder", "vqdecoder"])
def test_vector_quantizer_object_refuses_a_changed_frame(deliverable, params, first, second):
    obj = orvane.SystemObject(deliverable, *params, variable_size=True)
    obj.step(first)
    with pytest.raises(orvane.HostError) as err:
        obj.step(second)
    assert err.value.id == "dsphost:sysobj:variableSizeNotAccepted"


@pytest.mark.parametrize("deliverable, params, frames, flagged", [
    # Bounded encoder warning per element outside the boundary points.
    ("sob_sqencoder", vc._sq_params(True, 1, False, 5, vc.SQ_CODEBOOK)[:10] + [2] + [0, 5, 1, 1],
     [np.array([[0.1, 0.2], [5.0, -5.0], [0.3, 0.4]]), np.array([[0.5, 0.6]])], [2, 0]),
    # Decoder warning per clipped index.
    ("sob_sqdecoder", [1, vc.SQ_TABLE, 2, 0, 1, -1, 16, 8],
     [np.array([[0, 1], [40, -3], [2, 3]], dtype=np.int8), np.array([[4, 5]], dtype=np.int8)], [2, 0]),
], ids=["sqencoder", "sqdecoder"])
def test_checks_see_only_the_current_rows(deliverable, params, frames, flagged):
    """Rows left over from a larger frame are not checked again: a smaller frame of valid values
    raises no warning."""
    args = [np.asarray(p, dtype=float) if isinstance(p, list) else p for p in params]
    obj = orvane.SystemObject(deliverable, *args, variable_size=True, max_shapes=[(3, 2)])
    for frame, count in zip(frames, flagged):
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            obj.step(frame)
        assert len([w for w in caught if isinstance(w.message, orvane.BlockWarning)]) == count
