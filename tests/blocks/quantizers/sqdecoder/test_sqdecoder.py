"""blk_sqdecoder in models: each output element against numpy.take of the table (its values in
storage order) at the index limited with numpy.clip to 0..M, for every index type; shapes; the
invalid-index actions; the table from the input port; and sob_sqdecoder against the block. The
parameter checks are the vector quantizer decoder's (tested there)."""

import os
import sys
import warnings

import numpy as np
import pytest

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from codec_model import error_of, run  # noqa: E402

RNG = np.random.default_rng(9)
INDEX_TYPES = [np.int8, np.uint8, np.int16, np.uint16, np.int32, np.uint32]
TABLE = RNG.standard_normal((2, 4)).round(3)  # 8 values, in storage (column) order


def params(table=TABLE, action=1, out_type=0, source=1):
    return [source, table, action, 0, 1, out_type, 16, 8]


def expected(values, idx, index_type):
    last = min(values.size - 1, np.iinfo(index_type).max)
    return np.take(values, np.clip(idx.astype(np.int64), 0, last))


@pytest.mark.parametrize("index_type", INDEX_TYPES, ids=lambda t: t.__name__)
@pytest.mark.parametrize("action", [1, 2], ids=["clip", "clip and warn"])
def test_values_of_clipped_indices(index_type, action):
    lo = max(np.iinfo(index_type).min, -4)
    idx = RNG.integers(lo, 12, (5, 3), endpoint=True).astype(index_type)
    y, _ = run("blk_sqdecoder", params(action=action), [idx])
    np.testing.assert_array_equal(y, expected(TABLE.ravel(order="F"), idx, index_type))


def test_worked_example_and_warnings():
    idx = np.array([[0, 7, 8, -2], [0, 7, 8, -2]], np.int16)
    values = TABLE.ravel(order="F")
    y, caught = run("blk_sqdecoder", params(action=2), [idx])
    np.testing.assert_array_equal(y, np.tile(values[[0, 7, 7, 0]], (2, 1)))
    assert sum("clipped to 0" in w for w in caught) == 2
    assert sum("clipped to the last codeword" in w for w in caught) == 2
    assert error_of("blk_sqdecoder", params(action=3), [idx]) == "dsp:block:indexQuantCodebkMismatch"


def test_matrix_of_indices_keeps_its_shape():
    idx = RNG.integers(0, 8, (4, 3)).astype(np.int32)  # two 2 x 3 frames
    y, _ = run("blk_sqdecoder", params(), [idx], frame=2)
    assert y.shape == (4, 3)
    np.testing.assert_array_equal(y, expected(TABLE.ravel(order="F"), idx, np.int32))


def test_narrow_index_type_reaches_only_its_largest_value():
    table = np.arange(1000.0)
    idx = np.array([[127, -128], [5, 126]], np.int8)
    y, _ = run("blk_sqdecoder", params(table=table), [idx])
    np.testing.assert_array_equal(y, [[127, 0], [5, 126]])


@pytest.mark.parametrize("out_type,dtype", [(1, np.float32), (-3, np.int16)], ids=["single", "index type"])
def test_table_converted_to_the_output_type(out_type, dtype):
    table = TABLE * 100
    idx = RNG.integers(-2, 10, (3, 4)).astype(np.int16)
    y, _ = run("blk_sqdecoder", params(table=table, out_type=out_type), [idx])
    values = table.ravel(order="F")
    if np.issubdtype(dtype, np.integer):
        values = np.sign(values) * np.floor(np.abs(values) + 0.5)
    assert y.dtype == dtype
    np.testing.assert_array_equal(y, expected(values.astype(dtype), idx, np.int16))


def test_table_from_the_input_port():
    idx = np.array([[0, 5, 65535], [2, 1, 9]], np.uint16)
    tables = np.array([[1.5, 2.5, 3.5, 4.5], [10, 20, 30, 40]], np.float32)
    y, _ = run("blk_sqdecoder", params(table=[], source=2, out_type=-1), [idx, tables])
    want = np.stack([expected(tables[s], idx[s], np.uint16) for s in range(2)])
    assert y.dtype == np.float32
    np.testing.assert_array_equal(y, want)


def test_fixed_point_table_input():
    idx = np.array([[0, 3, 9], [2, 1, -4]], np.int8)
    tables = np.array([[0.5, -1.25, 3.75, 100.0], [-0.125, 2.0, -128.0, 7.5]])
    fx = {"signed": True, "word_length": 16, "fraction_length": 8}
    y, _ = run("blk_sqdecoder", params(table=[], source=2, out_type=-1), [idx, tables], fixed_point=[None, fx])
    # The sink records the stored integers: value * 2^8.
    want = np.stack([expected(tables[s] * 256, idx[s], np.int8) for s in range(2)])
    np.testing.assert_array_equal(y, want)


@pytest.mark.parametrize("table_type", INDEX_TYPES, ids=lambda t: t.__name__)
def test_integer_table_input_is_fixed_point_of_fraction_zero(table_type):
    # A built-in integer table gives the values, and the type's bits, of the same values as fixed
    # point of its word length and signedness with fraction length 0.
    info = np.iinfo(table_type)
    idx = RNG.integers(-3, 8, (2, 5)).astype(np.int16)
    tables = RNG.integers(info.min, info.max, (2, 6), endpoint=True)
    p = params(table=[], source=2, out_type=-1)
    y, _ = run("blk_sqdecoder", p, [idx, tables.astype(table_type)])
    fx = {"signed": info.min < 0, "word_length": info.bits, "fraction_length": 0}
    fixed, _ = run("blk_sqdecoder", p, [idx, tables.astype(float)], fixed_point=[None, fx])
    assert y.dtype == table_type
    np.testing.assert_array_equal(y, fixed)
    np.testing.assert_array_equal(y, np.stack([expected(tables[s], idx[s], np.int16) for s in range(2)]))


def test_boolean_table_input_refused():
    idx = np.zeros((2, 2), np.int32)
    tables = np.ones((2, 4), bool)
    assert error_of("blk_sqdecoder", params(table=[], source=2, out_type=-1), [idx, tables]) == \
        "dsp:block:boolTypeNotSupport"


def test_empty_table_input_refused_at_start():
    obj = orvane.SystemObject("sob_sqdecoder", *params(table=[], source=2, out_type=-1))
    with pytest.raises(orvane.HostError) as raised:
        obj.step(np.array([[3, 0]], np.int32), np.zeros((0, 1)))
    assert raised.value.id == "dsp:system:indexQuantCodebkMismatch"


@pytest.mark.parametrize("action", [1, 2, 3])
def test_system_object_equals_block(action):
    idx = RNG.integers(0 if action == 3 else -5, 8 if action == 3 else 12, (4, 3)).astype(np.int16)
    block, _ = run("blk_sqdecoder", params(action=action), [idx])
    obj = orvane.SystemObject("sob_sqdecoder", *params(action=action), frame_based=False)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        got = np.vstack([obj.step(row.reshape(1, -1)) for row in idx])
    np.testing.assert_array_equal(got, block)
