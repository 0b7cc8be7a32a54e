"""orvane.fixed_point: stored integers with their type, through host calls and back."""

import numpy as np
import pytest

import orvane


def echo(value):
    return orvane.call("tst_echo", "echo", value)


@pytest.mark.parametrize("signed,word_length,fraction_length,dtype", [
    (True, 1, 0, np.int8), (False, 1, 0, np.uint8), (True, 8, 7, np.int8), (False, 12, 4, np.uint16),
    (True, 17, 20, np.int32), (True, 33, -3, np.int64), (False, 64, 0, np.uint64), (True, 64, 63, np.int64),
])
def test_round_trip_through_the_host_keeps_the_extremes(signed, word_length, fraction_length, dtype):
    lo = -(2 ** (word_length - 1)) if signed else 0
    hi = 2 ** (word_length - 1) - 1 if signed else 2**word_length - 1
    q = np.array([[lo, hi, 0], [hi, lo, lo + (hi - lo) // 3]], dtype=object)
    back = echo(orvane.fixed_point(q, signed, word_length, fraction_length))
    assert isinstance(back, orvane.FixedPoint)
    assert (back.signed, back.word_length, back.fraction_length) == (signed, word_length, fraction_length)
    assert back.stored_integers.dtype == dtype and back.shape == (2, 3)
    assert back.stored_integers.tolist() == q.tolist()


def test_wide_and_complex_values():
    wide = [[-(2**127), 2**127 - 1], [12345678901234567890123, -1]]
    back = echo(orvane.fixed_point(np.array(wide, dtype=object), True, 128, 100))
    assert back.stored_integers.dtype == object and back.stored_integers.tolist() == wide
    assert back.to_float()[0, 0] == -(2.0**27)
    unsigned = echo(orvane.fixed_point([[2**80 - 1, 5]], False, 80, 0))
    assert unsigned.stored_integers.tolist() == [[2**80 - 1, 5]]

    q = orvane.complex_integer(np.array([[1, -2], [3, -32768]], np.int16), np.array([[-5, 6], [32767, 0]], np.int16))
    c = echo(orvane.fixed_point(q, True, 16, 15))
    assert c.is_complex and c.stored_integers.dtype == orvane.complex_integer_dtype(np.int16)
    np.testing.assert_array_equal(c.stored_integers["real"], q["real"])
    np.testing.assert_array_equal(c.stored_integers["imag"], q["imag"])
    np.testing.assert_array_equal(c.to_float(), (q["real"] + 1j * q["imag"]) / 32768.0)
    wide_c = np.empty((1, 2), dtype=[("real", object), ("imag", object)])
    wide_c["real"] = [[2**70, -(2**99)]]
    wide_c["imag"] = [[-1, 2**99 - 1]]
    back = echo(orvane.fixed_point(wide_c, True, 100, 0))
    assert back.stored_integers["real"].tolist() == [[2**70, -(2**99)]]
    assert back.stored_integers["imag"].tolist() == [[-1, 2**99 - 1]]


def test_shapes_and_values():
    v = orvane.fixed_point(np.arange(24, dtype=np.int32).reshape(2, 3, 4), True, 20, 2)
    back = echo(v)
    assert back == v and back.shape == (2, 3, 4)
    np.testing.assert_array_equal(back.to_float(), np.arange(24).reshape(2, 3, 4) / 4.0)
    assert echo(orvane.fixed_point(7, True, 8, 1)).shape == (1, 1)
    assert echo(orvane.fixed_point([1, 2, 3], True, 8, 1)).shape == (1, 3)
    assert echo(orvane.fixed_point(np.zeros((0, 3), np.int8), True, 8, 1)).shape == (0, 3)
    # Inside a cell, as any host array.
    assert echo([orvane.fixed_point([[1]], False, 3, 0)])[0] == orvane.fixed_point([[1]], False, 3, 0)


@pytest.mark.parametrize("args,error", [
    (([[128]], True, 8, 0), ValueError),
    (([[-1]], False, 8, 0), ValueError),
    (([[2**64]], False, 64, 0), ValueError),
    (([[4]], True, 3, 0), ValueError),
    (([[1]], True, 0, 0), ValueError),
    (([[1]], True, 129, 0), ValueError),
    (([[1.5]], True, 8, 0), TypeError),
    ((np.array([[True]]), True, 8, 0), TypeError),
    (([[1]], 1, 8, 0), TypeError),
    (([[1]], True, 8.0, 0), TypeError),
    ((np.array([["a"]], dtype=object), True, 8, 0), TypeError),
])
def test_refused_values(args, error):
    with pytest.raises(error):
        orvane.fixed_point(*args)


def test_system_object_takes_and_gives_fixed_point():
    # A running sum over frames of one signed 8-bit channel into a wrapping 8-bit accumulator.
    params = [3, 1, 0, 0, 0, 0, 2, 16, 15, 2, 16, 15, 0, 8, 0, 0, 8, 0, 3, 1]
    obj = orvane.SystemObject("sob_cumsumprod", *params)
    q = np.array([100, 27, 1, -128, 5, 0], dtype=np.int8)
    first = obj.step(orvane.fixed_point(q[:3], True, 8, 0))  # 1-d: one channel
    second = obj.step(orvane.fixed_point(q[3:].reshape(3, 1), True, 8, 0))
    assert first.shape == (3, 1) and (first.word_length, first.fraction_length) == (8, 0)
    np.testing.assert_array_equal(np.vstack([first.stored_integers, second.stored_integers]).ravel(),
                                  [100, 127, -128, 0, 5, 5])  # 128 wraps to -128
    # The input's type is part of the set-up: another type is refused until release.
    with pytest.raises(orvane.HostError) as err:
        obj.step(orvane.fixed_point(q[:3].reshape(3, 1), True, 8, 1))
    assert err.value.id.startswith("dsphost:sysobj:")
    obj.release()
