"""Conversion between Python values and host arrays, checked on the host side (class, dimensions
and the bytes in column-major order, as the test deliverable tst_probe sees them) and by round
trips through tst_echo."""

import numpy as np
import pytest

import orvane


def inspect(x):
    cls, dims, real, imag = orvane.call("tst_probe", "inspect", x, nargout=4)
    return cls, tuple(int(d) for d in dims.ravel()), real.tobytes(), imag.tobytes()


def echo(x):
    return orvane.call("tst_echo", "echo", x)


NUMERIC = [
    (np.float64, "double"), (np.float32, "single"),
    (np.int8, "int8"), (np.uint8, "uint8"), (np.int16, "int16"), (np.uint16, "uint16"),
    (np.int32, "int32"), (np.uint32, "uint32"), (np.int64, "int64"), (np.uint64, "uint64"),
    (np.bool_, "logical"),
]


def sample(dtype, shape):
    n = int(np.prod(shape))
    if dtype == np.bool_:
        values = np.arange(n) % 3 == 0
    elif np.dtype(dtype).kind == "u":
        values = np.arange(n) * 7 + 1
    else:
        values = np.arange(n) * 5 - n
    return values.astype(dtype).reshape(shape)


@pytest.mark.parametrize("dtype,name", NUMERIC)
def test_numeric_classes_are_column_major_and_round_trip(dtype, name):
    x = sample(dtype, (2, 3, 4))  # C-ordered in numpy: the host must still see column-major data
    assert inspect(x) == (name, (2, 3, 4), x.tobytes(order="F"), b"")
    y = echo(x)
    assert y.dtype == x.dtype and y.shape == x.shape and y.flags.f_contiguous
    np.testing.assert_array_equal(y, x)


def test_host_logicals_of_any_non_zero_byte_are_true():
    x = orvane.call("tst_probe", "rawlogical")
    assert x.dtype == np.bool_
    np.testing.assert_array_equal(x.view(np.uint8), [[0, 1, 1]])


def test_extreme_values_survive_bit_for_bit():
    for x in [np.array([[np.iinfo(np.int64).min, np.iinfo(np.int64).max]]),
              np.array([[np.iinfo(np.uint64).max, 0]], dtype=np.uint64),
              np.array([[np.nan, -0.0, np.inf, -np.inf, 5e-324]]),
              np.array([[np.float32(np.nan), np.float32(-0.0), np.finfo(np.float32).tiny]])]:
        y = echo(x)
        assert y.dtype == x.dtype and y.tobytes() == x.tobytes()


@pytest.mark.parametrize("shape,dims", [
    ((), (1, 1)),            # 0-d: a scalar
    ((5,), (1, 5)),          # 1-d: a row
    ((0,), (1, 0)),
    ((3, 1), (3, 1)),
    ((3, 1, 1), (3, 1)),     # trailing singleton dimensions beyond the second are dropped
    ((2, 1, 3), (2, 1, 3)),
    ((0, 3), (0, 3)),
    ((2, 0, 4), (2, 0, 4)),
])
def test_shapes(shape, dims):
    x = sample(np.float64, shape)
    assert inspect(x)[1] == dims
    y = echo(x)
    assert y.shape == dims
    np.testing.assert_array_equal(y.reshape(x.shape, order="F"), x)


def test_strided_and_byte_swapped_arrays_are_copied_in_host_order():
    base = np.arange(24, dtype=np.int32).reshape(4, 6)
    view = base[1:, ::2]
    assert inspect(view)[2] == np.ascontiguousarray(view).tobytes(order="F")
    swapped = base.astype(">i4")
    assert inspect(swapped)[:3] == ("int32", (4, 6), base.tobytes(order="F"))
    np.testing.assert_array_equal(echo(swapped), base)


@pytest.mark.parametrize("dtype,name", [(np.complex128, "double"), (np.complex64, "single")])
def test_complex_floats_are_split_into_real_and_imaginary_blocks(dtype, name):
    x = (np.arange(6) + 1j * (10 + np.arange(6))).astype(dtype).reshape(2, 3)
    assert inspect(x) == (name, (2, 3), x.real.tobytes(order="F"), x.imag.tobytes(order="F"))
    y = echo(x)
    assert y.dtype == x.dtype
    np.testing.assert_array_equal(y, x)


def test_complex_stays_complex_when_the_imaginary_part_is_zero():
    assert inspect(np.array([[1 + 0j]]))[3] == bytes(8)
    assert echo(np.array([[1 + 0j]])).dtype == np.complex128
    assert inspect(1 + 2j) == ("double", (1, 1), np.float64(1).tobytes(), np.float64(2).tobytes())


@pytest.mark.parametrize("dtype,name", NUMERIC[2:10])
def test_complex_integers(dtype, name):
    x = orvane.complex_integer(sample(dtype, (2, 3)), sample(dtype, (2, 3))[::-1])
    assert x.dtype == orvane.complex_integer_dtype(dtype)
    assert inspect(x) == (name, (2, 3), x["real"].tobytes(order="F"), x["imag"].tobytes(order="F"))
    y = echo(x)
    assert y.dtype == x.dtype and y.shape == (2, 3)
    np.testing.assert_array_equal(y, x)


@pytest.mark.parametrize("value,cls,dims,data", [
    (3, "double", (1, 1), np.float64(3).tobytes()),
    (2.5, "double", (1, 1), np.float64(2.5).tobytes()),
    (True, "logical", (1, 1), b"\x01"),
    (None, "double", (0, 0), b""),
    (np.float32(1.5), "single", (1, 1), np.float32(1.5).tobytes()),
    (np.bool_(False), "logical", (1, 1), b"\x00"),
    (np.int16(-2), "int16", (1, 1), np.int16(-2).tobytes()),
    (np.uint64(2**64 - 1), "uint64", (1, 1), b"\xff" * 8),
])
def test_python_and_numpy_scalars(value, cls, dims, data):
    assert inspect(value)[:3] == (cls, dims, data)


def test_text():
    assert inspect("hello")[:3] == ("char", (1, 5), b"hello")
    assert inspect("")[:2] == ("char", (0, 0))
    assert inspect("é")[:3] == ("char", (1, 2), "é".encode())
    for text in ["hello", "", "é ∑"]:
        assert echo(text) == text


def test_bytes_that_are_not_utf8_survive_a_round_trip():
    raw = np.array([[b"a", b"\xff", b"b"]])
    text = echo(raw)
    assert text == "a\udcffb"
    assert inspect(text)[2] == b"a\xffb"


def test_char_matrices_are_single_byte_arrays():
    x = np.array([[b"a", b"b", b"c"], [b"d", b"e", b"f"]])
    assert inspect(x)[:3] == ("char", (2, 3), b"adbecf")
    y = echo(x)
    assert y.dtype == np.dtype("S1") and y.shape == (2, 3)
    np.testing.assert_array_equal(y, x)


def test_lists_and_tuples_are_cell_rows():
    assert inspect([1.0, "a"])[:2] == ("cell", (1, 2))
    assert inspect(())[:2] == ("cell", (0, 0))
    y = echo([1.0, "a", [2, (True,)], None])
    assert isinstance(y, list) and len(y) == 4
    np.testing.assert_array_equal(y[0], [[1.0]])
    assert y[1] == "a"
    np.testing.assert_array_equal(y[2][0], [[2.0]])
    assert y[2][1][0].dtype == np.bool_
    assert y[3].shape == (0, 0)
    assert echo([]) == []


def test_object_arrays_are_cells_of_their_shape_in_column_major_order():
    x = np.array([["a", "b", "c"], ["d", "e", "f"]], dtype=object)
    assert inspect(x)[:2] == ("cell", (2, 3))
    assert [orvane.call("tst_probe", "cellat", x, k) for k in range(3)] == ["a", "d", "b"]
    y = echo(x)
    assert y.dtype == object and y.shape == (2, 3)
    assert (y == x).all()


def test_dicts_are_scalar_structs_with_fields_in_order():
    s = {"zeta": 1.0, "alpha": "x", "inner": {"v": np.int8(3)}}
    assert inspect(s)[:2] == ("struct", (1, 1))
    assert orvane.call("tst_probe", "fields", s) == ["zeta", "alpha", "inner"]
    y = echo(s)
    assert list(y) == ["zeta", "alpha", "inner"]
    assert y["alpha"] == "x" and y["inner"]["v"].dtype == np.int8
    assert echo({}) == {}


def test_struct_arrays():
    elements = np.array([[{"x": 1.0, "y": "a"}, {"y": "b", "x": 2.0}]], dtype=object)
    s = orvane.StructArray(["x", "y"], elements)
    assert inspect(s)[:2] == ("struct", (1, 2))
    assert orvane.call("tst_probe", "fields", s) == ["x", "y"]
    y = echo(s)
    assert isinstance(y, orvane.StructArray)
    assert y.fields == ("x", "y") and y.shape == (1, 2)
    assert y.elements[0, 1]["y"] == "b"
    np.testing.assert_array_equal(y.elements[0, 1]["x"], [[2.0]])
    empty = echo(orvane.StructArray(["a"], np.empty((0, 0), dtype=object)))
    assert empty.fields == ("a",) and empty.shape == (0, 0)


def test_host_objects_pass_through_unchanged():
    error = orvane.call_function("OTSException", "a:b:c", "lib", 4)
    assert isinstance(error, orvane.HostObject) and error.class_name == "OTSException"
    back = echo(error)
    assert isinstance(back, orvane.HostObject)
    with pytest.raises(orvane.HostError) as raised:
        orvane.call_function("throw", back, nargout=0)
    assert (raised.value.id, raised.value.args) == ("a:b:c", ("lib", "4"))


@pytest.mark.parametrize("value,error", [
    (np.zeros(2, dtype=np.float16), TypeError),
    (np.array(["ab"]), TypeError),
    (np.array([b"ab"]), TypeError),
    ({1, 2}, TypeError),
    (object(), TypeError),
    ({1: "not a field name"}, TypeError),
    (10**400, OverflowError),
    (orvane.StructArray(["x"], [{"x": 1}, {"y": 2}]), ValueError),
    (orvane.StructArray(["x"], [{"x": 1, "y": 2}]), ValueError),
    (orvane.StructArray(["x"], [3.0]), ValueError),
])
def test_values_without_a_host_form_are_refused(value, error):
    with pytest.raises(error):
        echo(value)


def test_self_containing_list_is_refused_without_crashing():
    loop = []
    loop.append(loop)
    with pytest.raises(RecursionError):
        echo(loop)
