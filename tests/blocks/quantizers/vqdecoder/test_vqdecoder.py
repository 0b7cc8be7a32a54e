"""blk_vqdecoder in models: codewords against numpy.take of the codebook's columns at the
indices limited with numpy.clip to 0..M (M the last codeword, or the index type's largest value),
for every index type and several output types; shapes; the invalid-index actions; the shared
decoder parameter checks; tuning; and sob_vqdecoder against the block."""

import os
import sys
import warnings

import numpy as np
import pytest

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from codec_model import error_of, run  # noqa: E402

RNG = np.random.default_rng(5)
INDEX_TYPES = [np.int8, np.uint8, np.int16, np.uint16, np.int32, np.uint32]
CODEBOOK = RNG.standard_normal((3, 5)).round(3)  # L = 3, N = 5 codewords (columns)


def params(codebook=CODEBOOK, action=1, out_type=0, signed=1, word=16, frac=8, source=1):
    return [source, codebook, action, 0, signed, out_type, word, frac]


def expected(codebook, idx, index_type):
    info = np.iinfo(index_type)
    last = min(codebook.shape[1] - 1, info.max)
    # Steps down the first axis, then (L, n) per step.
    return np.stack([np.take(codebook, np.clip(row.astype(np.int64), 0, last), axis=1) for row in idx])


def indices(index_type, n=4, steps=3, spread=8):
    info = np.iinfo(index_type)
    lo = max(info.min, -spread)
    return RNG.integers(lo, spread, (steps, n), endpoint=True).astype(index_type)


@pytest.mark.parametrize("index_type", INDEX_TYPES, ids=lambda t: t.__name__)
@pytest.mark.parametrize("action", [1, 2], ids=["clip", "clip and warn"])
def test_codewords_of_clipped_indices(index_type, action):
    idx = indices(index_type)
    y, _ = run("blk_vqdecoder", params(action=action), [idx])
    np.testing.assert_array_equal(y, expected(CODEBOOK, idx, index_type))


@pytest.mark.parametrize("out_type,dtype", [(1, np.float32), (4, np.int16), (-1, np.float64), (-3, np.int16)],
                         ids=["single", "int16", "inherited", "index type"])
def test_codebook_converted_to_the_output_type(out_type, dtype):
    codebook = CODEBOOK * 100
    idx = indices(np.int16)
    y, _ = run("blk_vqdecoder", params(codebook=codebook, out_type=out_type), [idx])
    assert y.dtype == dtype
    # The host converts the dialog codebook: nearest, ties away from zero, saturating.
    converted = np.sign(codebook) * np.floor(np.abs(codebook) + 0.5) if np.issubdtype(dtype, np.integer) else codebook
    np.testing.assert_array_equal(y, expected(converted.astype(dtype), idx, np.int16))


def test_fixed_point_output():
    idx = indices(np.uint8)
    y, _ = run("blk_vqdecoder", params(codebook=CODEBOOK * 300, out_type=-2, signed=1, word=10, frac=1), [idx])
    stored = np.sign(CODEBOOK * 300) * np.floor(np.abs(CODEBOOK * 300) * 2 + 0.5)
    stored = np.clip(stored, -512, 511)
    np.testing.assert_array_equal(y, expected(stored, idx, np.uint8))


@pytest.mark.parametrize("dtype", [np.float64, np.float32])
def test_codebook_from_the_input_port(dtype):
    idx = indices(np.int32, n=3, steps=2)
    # One L x N codebook frame per step, changing between steps.
    books = [CODEBOOK.astype(dtype), (CODEBOOK * 2).astype(dtype)]
    y, _ = run("blk_vqdecoder", params(codebook=[], source=2, out_type=-1), [idx, np.vstack(books)],
               frame=[1, 3])
    want = np.stack([expected(books[s], idx[s:s + 1], np.int32)[0] for s in range(2)])
    np.testing.assert_array_equal(y, want)


def test_narrow_index_type_reaches_only_its_largest_value():
    codebook = np.arange(300.0).reshape(1, 300)
    idx = np.array([[255, 0], [200, 7]], dtype=np.uint8)
    y, _ = run("blk_vqdecoder", params(codebook=codebook, action=3), [idx])
    np.testing.assert_array_equal(y.reshape(2, 2), idx.astype(float))


@pytest.mark.parametrize("idx,frame_based,shape", [
    (np.array([[1], [2]], np.int32), False, (2, 3)),
    (np.array([[1], [2]], np.int32), True, (6, 1)),
    (np.array([[1, 2, 0], [0, 4, 4]], np.int32), False, (2, 3, 3)),
], ids=["1-D scalar index: 1-D codeword", "1 x 1 index: L x 1 frames", "row of 3: L x 3"])
def test_output_shapes(idx, frame_based, shape):
    y, _ = run("blk_vqdecoder", params(), [idx], frame_based=frame_based)
    assert y.shape == shape
    np.testing.assert_array_equal(y.reshape(2, 3, -1), expected(CODEBOOK, idx, np.int32))


def test_clip_and_warn_warns_once_per_clipped_element_at_every_hit():
    idx = np.array([[-1, -2, 1, -3, 9], [-1, -2, 1, -3, 0]], dtype=np.int8)
    _, caught = run("blk_vqdecoder", params(action=2), [idx])
    assert sum("clipped to 0" in w for w in caught) == 6
    assert sum("clipped to the last codeword" in w for w in caught) == 1


@pytest.mark.parametrize("idx,message", [
    ([[2, -1, 99], [0, 0, 0]], "dsp:block:indexNotGtZero"),
    ([[2, 5, -1], [0, 0, 0]], "dsp:block:indexQuantCodebkMismatch"),
    ([[0, 4, 4], [4, 0, 4]], None),
], ids=["negative first", "beyond the last first", "ends valid"])
def test_error_action_stops_at_the_first_invalid_index(idx, message):
    assert error_of("blk_vqdecoder", params(action=3), [np.array(idx, np.int16)]) == message


# The parameter checks and data-type rules the two decoders share.
@pytest.mark.parametrize("change,idx_type,message", [
    (dict(source=3), np.int32, "dsphost:param:invalidPopup"),
    (dict(action=4), np.int32, "dsphost:param:invalidPopup"),
    (dict(codebook={"empty": [0, 0]}), np.int32, "dsphost:param:empty"),
    (dict(codebook={"real": [[1.0]], "imag": [[2.0]]}), np.int32, "dsphost:param:notReal"),
    (dict(signed=0.5), np.int32, "dspshared:block:isSignedArgWrong"),
    (dict(out_type=9), np.int32, "dspshared:block:dataTypeUnknown"),
    (dict(out_type=-2.5), np.int32, "dspshared:block:dataTypeUnknown"),
    (dict(signed=1, word=1), np.int32, "dspshared:block:sgnFixptWdLenWrong"),
    (dict(signed=0, word=129), np.int32, "dspshared:block:unsgnFixptWdLenWrong"),
    (dict(frac=0.5), np.int32, "dspshared:block:fixptFracLenNotInt"),
    (dict(), np.float64, "dsp:block:indexTypeNotInt"),
], ids=["source 3", "action 4", "empty codebook", "complex codebook", "signedness 0.5", "type 9",
        "type not integer", "signed word 1", "unsigned word 129", "fraction 0.5", "double index"])
def test_refusals(change, idx_type, message):
    p = params(**change)
    assert error_of("blk_vqdecoder", p, [np.zeros((2, 2), dtype=idx_type)]) == message


def test_custom_float_flag_and_unsigned_word_length_one():
    p = params(signed=0, word=1)
    p[3] = 2
    assert error_of("blk_vqdecoder", p, [np.zeros((2, 2), np.int32)]) == "dspshared:block:custFloatArgWrong"
    assert error_of("blk_vqdecoder", params(signed=0, word=1), [np.zeros((2, 2), np.int32)]) is None


def test_column_of_indices_refused():
    idx = np.array([[1], [2], [0]], np.int32)
    assert error_of("blk_vqdecoder", params(), [idx], frame=3) == "dsp:block:indexInputNotScOrRow"


def test_empty_codebook_input_refused_at_start():
    # Without a codeword every index would read past the codebook: refused before the run time.
    obj = orvane.SystemObject("sob_vqdecoder", *params(codebook=[], source=2, out_type=-1))
    with pytest.raises(orvane.HostError) as raised:
        obj.step(np.array([[3, 0]], np.int32), np.zeros((3, 0)))
    assert raised.value.id == "dsp:system:indexQuantCodebkMismatch"


def test_tuned_codebook_used_at_the_next_hit():
    idx = np.array([[0, 4], [0, 4], [0, 4]], np.int32)
    tuned = CODEBOOK + 10
    y, _ = run("blk_vqdecoder", params(), [idx], tune=[{"step": 2, "block": "b", "parameter": 2,
                                                       "value": tuned.tolist()}])
    np.testing.assert_array_equal(y[:2], expected(CODEBOOK, idx[:2], np.int32))
    np.testing.assert_array_equal(y[2:], expected(tuned, idx[2:], np.int32))


@pytest.mark.parametrize("action", [1, 2, 3])
def test_system_object_equals_block(action):
    idx = np.clip(indices(np.int16, n=4, steps=3), 0 if action == 3 else -50, 4)
    block, _ = run("blk_vqdecoder", params(action=action), [idx])
    obj = orvane.SystemObject("sob_vqdecoder", *[np.asarray(v, float) if isinstance(v, np.ndarray) else v
                                                 for v in params(action=action)], frame_based=False)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        got = np.stack([obj.step(row.reshape(1, -1)) for row in idx])
    np.testing.assert_array_equal(got.reshape(block.shape), block)


def test_system_object_errors_carry_no_path():
    obj = orvane.SystemObject("sob_vqdecoder", *params(action=3))
    with pytest.raises(orvane.HostError) as raised:
        obj.step(np.array([[7, 0]], np.int32))
    assert raised.value.id == "dsp:system:indexQuantCodebkMismatch"
    assert raised.value.args == ()
