"""blk_digitalfilter with built-in integer signals: int8, int16 and int32 are signed fixed point of
their width with fraction length 0, so every structure gives, bit for bit, what the same values in
that fixed-point type give (the states, tap sum and output that follow the input included, with the
dialog's rounding and overflow modes). Unsigned integers and booleans are refused. Under a
data-type override the integers stay integers and the arithmetic is the overridden type's."""

import numpy as np
import pytest

import orvane
from digitalfilter_model import FILTER_TYPES, STRUCTURES, parameters, run

SOS = [[0.5, 0.25], [0.25, -0.5], [0.125, 0.25], [-0.5, 0.25], [0.25, 0.125]]
NUM, DEN = [0.5, 0.25], [1, -0.5]
# Every structure that takes fixed point, with coefficients exact in 16 bits.
FILTERS = {
    "fir-DF": dict(p5=[0.5, 0.25, -0.125]),
    "fir-TDF": dict(p5=[0.5, 0.25, -0.125]),
    "fir-sym": dict(p5=[0.5, 0.25, 0.5]),
    "fir-antisym": dict(p5=[0.5, 0.25, -0.5]),
    "fir-lattice": dict(p7=[0.5, -0.25]),
    "allpole-DF": dict(p6=[1, -0.5, 0.25]),
    "allpole-TDF": dict(p6=[1, -0.5, 0.25]),
    "allpole-lattice": dict(p7=[0.5, -0.25]),
    "iir-DF1": dict(p5=NUM, p6=DEN),
    "iir-DF1T": dict(p5=NUM, p6=DEN),
    "iir-DF2": dict(p5=NUM, p6=DEN),
    "iir-DF2T": dict(p5=NUM, p6=DEN),
    "sos-DF1": dict(p8=SOS, p9=[0.5, 0.5, 1]),
    "sos-DF1T": dict(p8=SOS, p9=[0.5, 0.5, 1]),
    "sos-DF2": dict(p8=SOS, p9=[0.5, 0.5, 1]),
    "sos-DF2T": dict(p8=SOS, p9=[0.5, 0.5, 1]),
}
# Settings whose modes show: states, tap sum and output the input's type with round-to-nearest
# and saturation; or a specified 8-bit output of fraction 0 that wraps, after 24-bit products and
# sums that round towards zero.
SETTINGS = {
    "follow-input": dict(p43=2, p46=2, p49=4, p50=2),
    "narrow-wrap": dict(p37=0, p38=24, p39=12, p40=0, p41=24, p42=8, p46=0, p47=8, p48=0, p49=1, p50=1),
}
INTEGERS = [np.int8, np.int16, np.int32]


def filter_params(name, **settings):
    kind, structure = name.split("-")
    return parameters(p1=FILTER_TYPES[kind], p2=STRUCTURES[structure], **FILTERS[name], **settings)


def integer_signal(dtype, shape, seed, bound=2**20):
    info = np.iinfo(dtype)
    rng = np.random.default_rng(seed)
    return rng.integers(max(info.min, -bound), min(info.max, bound), shape).astype(dtype)


def integer_and_fixed(params, x, frame, coefficient_signals=(), **kw):
    """The stored integers of the output for the integer input x and for the same values as
    signed fixed point of x's width with fraction length 0."""
    width = 8 * x.itemsize
    integer = run(params, x, frame=frame, coefficient_signals=coefficient_signals, **kw)
    fixed = run(params, x.astype(np.float64), frame=frame, fixed_point=(width, 0),
                coefficient_signals=[c.astype(np.float64) for c in coefficient_signals], **kw)
    return np.asarray(integer).astype(np.int64), np.asarray(fixed).astype(np.int64)


@pytest.mark.filterwarnings("ignore::orvane.BlockWarning")
@pytest.mark.parametrize("setting", SETTINGS)
@pytest.mark.parametrize("dtype", INTEGERS, ids=lambda d: np.dtype(d).name)
@pytest.mark.parametrize("name", FILTERS)
def test_integer_input_is_fixed_point_of_fraction_zero(name, dtype, setting):
    # int8 sample based (elements as channels), the wider types in frames of four.
    frame, processing = (1, 2) if dtype is np.int8 else (4, 1)
    x = integer_signal(dtype, (8, 2), seed=len(name))
    integer, fixed = integer_and_fixed(filter_params(name, p13=processing, **SETTINGS[setting]), x, frame)
    np.testing.assert_array_equal(integer, fixed)


@pytest.mark.parametrize("dtype", INTEGERS, ids=lambda d: np.dtype(d).name)
def test_integer_fir_is_the_exact_convolution(dtype):
    # Coefficients of 15 fraction bits, products and sums of 48 bits: nothing rounds, and the
    # output's stored integers are the integer convolution.
    rng = np.random.default_rng(np.dtype(dtype).itemsize)
    h = rng.integers(-2**15, 2**15, 5)
    x = integer_signal(dtype, (12, 2), seed=3)
    params = parameters(p1=1, p2=0, p5=h / 2.0**15, p34=0, p35=16, p36=15, p37=0, p38=48, p39=15,
                        p40=0, p41=48, p42=15, p46=0, p47=48, p48=15)
    y = np.asarray(run(params, x, frame=4)).astype(np.int64)
    ref = np.stack([np.convolve(x[:, c].astype(np.int64), h)[:12] for c in range(2)], axis=1)
    np.testing.assert_array_equal(y, ref)


# Coefficients from input ports, in the input's integer type: one set per frame or per sample.
PORT_CASES = {
    "fir-per-frame": (dict(p0=2, p1=1, p2=0), [(2, 3)]),
    "fir-per-sample": (dict(p0=2, p1=1, p2=1, p3=1), [(2, 12)]),
    "iir-DF2T": (dict(p0=2, p1=0, p2=5, p4=1), [(2, 3), (2, 1)]),
}


@pytest.mark.parametrize("case", PORT_CASES)
def test_integer_coefficient_ports(case):
    settings, shapes = PORT_CASES[case]
    x = integer_signal(np.int16, (8, 2), seed=5, bound=300)
    coefficients = [integer_signal(np.int16, s, seed=i, bound=4) for i, s in enumerate(shapes)]
    if case.startswith("iir"):
        coefficients[1][:, 0] = 1  # a0 of one, as the setting says
    integer, fixed = integer_and_fixed(parameters(**settings), x, 4, coefficients)
    np.testing.assert_array_equal(integer, fixed)


@pytest.mark.parametrize("signal,coefficients", [
    (np.uint8, None), (np.uint16, None), (np.uint32, None), (np.bool_, None), (np.int16, np.uint8),
], ids=["uint8", "uint16", "uint32", "boolean", "uint8-coefficients"])
def test_unsigned_and_boolean_signals_are_refused(signal, coefficients):
    x = np.ones((8, 2), dtype=signal)
    params = parameters() if coefficients is None else parameters(p0=2)
    ports = () if coefficients is None else [np.ones((2, 3), dtype=coefficients)]
    with pytest.raises(orvane.HostError) as raised:
        run(params, x, frame=4, coefficient_signals=ports)
    assert raised.value.id == "dsphost:dataType:unsupported"


@pytest.mark.filterwarnings("ignore::orvane.BlockWarning")
@pytest.mark.parametrize("override,dtype", [("double", np.float64), ("single", np.float32)])
@pytest.mark.parametrize("name", ["fir-TDF", "fir-sym", "iir-DF2", "sos-DF1T"])
def test_integer_input_under_floating_override_filters_in_that_type(name, override, dtype):
    # The products the integer input leads take the overridden type too: they are not held to
    # the dialog's fixed-point product type (32 bits, 30 fraction bits), which these values
    # would overflow.
    x = integer_signal(np.int16, (8, 2), seed=9, bound=300)
    params = filter_params(name)
    y = np.asarray(run(params, x, frame=4, settings={"data_type_override": override}))
    ref = np.asarray(run(params, x.astype(dtype), frame=4))
    assert y.dtype == dtype
    np.testing.assert_allclose(y, ref, rtol=1e-6 if dtype is np.float32 else 1e-12)
    assert np.max(np.abs(ref)) > 4, "the case must leave the product type's range"


@pytest.mark.filterwarnings("ignore::orvane.BlockWarning")
@pytest.mark.parametrize("name,settings,tune", [
    ("fir-DF", dict(p10=2.6), ()),
    ("iir-DF1", dict(p11=3.4, p12=-2.5), ()),
    ("iir-DF2T", dict(p10=40000.0, p43=2), ()),
    ("fir-TDF", dict(p43=2), [(1, 5, [0.25, -0.5, 0.125])]),
], ids=["fir-DF-conditions", "iir-DF1-conditions", "iir-DF2T-saturating-conditions", "fir-TDF-tuned"])
def test_initial_conditions_and_tuning_as_fixed_point(name, settings, tune):
    # Initial conditions convert into integer states (rounding, saturating) as into fixed point
    # of fraction length 0; tuned coefficients keep their fixed-point type.
    x = integer_signal(np.int16, (8, 2), seed=4, bound=3000)
    integer, fixed = integer_and_fixed(filter_params(name, **settings), x, 4, tune=tune)
    np.testing.assert_array_equal(integer, fixed)


@pytest.mark.filterwarnings("ignore::orvane.BlockWarning")
@pytest.mark.parametrize("name", FILTERS)
def test_fixed_point_stored_as_scaled_doubles_runs_on_the_fixed_point_path(name):
    # Under the scaled-doubles override a fixed-point source (16 bits, 12 fraction bits) is stored
    # as doubles: the filter takes it on its fixed-point path, whose values then compute on no
    # grid, so with coefficients exact in their types the output is the double-precision filter.
    # The same values as fixed point without the override round onto their grids.
    rng = np.random.default_rng(len(name))
    x = np.round(rng.uniform(-0.25, 0.25, (8, 2)) * 2**12) / 2**12
    params = filter_params(name)
    if name.startswith("sos"):
        params[9] = [0.5, 0.5, 0.75]  # scale values exact in their type (1 is not)
    scaled = np.asarray(run(params, x, frame=4, fixed_point=(16, 12),
                            settings={"data_type_override": "scaled_doubles"}))
    assert scaled.dtype == np.float64
    np.testing.assert_allclose(scaled, np.asarray(run(params, x, frame=4)), rtol=0, atol=1e-12)
    fixed = np.asarray(run(params, x, frame=4, fixed_point=(16, 12))) / 2.0**15
    assert np.max(np.abs(fixed - scaled)) < 2**-8