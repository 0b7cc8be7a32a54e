"""blk_biquad with a built-in integer input: int8, int16 and int32 are signed fixed point of their
width with fraction length 0, so every structure, frame- and sample-based, gives the stored
integers that the same values as such a fixed-point input give (output type by the dialog's output
setting). With wide internal types the result also follows sosfilt on the quantized sections.
Coefficient ports may carry signed integers too; unsigned integers are refused by the accepted
types of the ports."""

import json
import os
import tempfile

import numpy as np
import pytest

import orvane
from biquad_model import STRUCTURES, parameters
from test_biquad_block_oracle import reference
from test_biquad_fixpt import quantized

SOS = np.array([[0.3, 0.2, -0.1, 1, -0.45, 0.2], [0.5, -0.25, 0.125, 1, 0.3, 0.1]])
SCALE = [0.5, 1.0, 0.75]

# Own types: coefficients of 16 bits at best precision, 12 fraction bits through the sections and
# states (room for the integer part of every input below), 48-bit products and sums, an output of
# 32 bits with 8 fraction bits.
OWN_OUTPUT_FRAC = 8
OWN = dict(p27=1, p28=16,
           p15=2, p17=32, p18=12, p16=2, p19=32, p20=12, p21=2, p22=32, p23=12,
           p30=0, p31=48, p32=28, p24=28, p33=0, p34=48, p35=28, p25=28,
           p36=0, p37=32, p38=12, p26=12, p39=0, p40=32, p41=OWN_OUTPUT_FRAC)
# Every quantity in the input's type: the coefficients in its word length, the output too; the
# initial conditions are converted into the integer state types.
SAME = dict(p27=2, p15=1, p16=1, p21=1, p30=2, p33=2, p36=2, p39=2,
            p6=[2.6, -3.5, 7.2, 1.0], p7=[1.5, -2.5, 3.0, 4.0], p8=[-1.5, 2.5, -0.4, 9.0])

BOUNDS = {np.int8: 128, np.int16: 3000, np.int32: 100000}


def run_model(params, x, frame, fixed=None, coefficients=(), coefficient_fixed=None, settings=None):
    """The block's output for input x in its own numpy type, or as fixed point (word length,
    fraction length) of its values; coefficients: constant sources of inputs 2 to 4 (values, or
    {"value", "class"} for integer classes), fixed point when coefficient_fixed is given."""
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), x)
        src = {"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": frame}
        if fixed:
            src["fixed_point"] = {"word_length": fixed[0], "fraction_length": fixed[1]}
        blocks = [src]
        lines = [{"from": "x", "to": "f:1"}]
        for i, c in enumerate(coefficients):
            b = {"name": "c%d" % i, "source": "constant", "value": c}
            if coefficient_fixed:
                b["fixed_point"] = {"word_length": coefficient_fixed[0], "fraction_length": coefficient_fixed[1]}
            blocks.append(b)
            lines.append({"from": "c%d" % i, "to": "f:%d" % (i + 2)})
        blocks += [{"name": "f", "deliverable": "blk_biquad", "parameters": params}, {"name": "y", "sink": "npy"}]
        lines.append({"from": "f", "to": "y"})
        model = {"steps": x.shape[0] // frame, "blocks": blocks, "lines": lines}
        if settings:
            model["settings"] = settings
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model, f)
        return np.asarray(orvane.run_model(path)["y"])


def as_fixed(x):
    return x.astype(np.float64), (8 * x.itemsize, 0)


@pytest.mark.parametrize("frame,processing", [(4, 1), (1, 2)], ids=["frames", "samples"])
@pytest.mark.parametrize("structure", list(STRUCTURES))
@pytest.mark.parametrize("settings", ["own", "same"])
@pytest.mark.parametrize("dtype", [np.int8, np.int16, np.int32], ids=lambda t: np.dtype(t).name)
def test_integer_input_gives_the_stored_integers_of_fixed_point_fraction_0(dtype, settings, structure, frame,
                                                                          processing):
    rng = np.random.default_rng([np.dtype(dtype).itemsize, STRUCTURES[structure], processing])
    bound = BOUNDS[dtype]
    x = rng.integers(-bound, bound, (16, 2)).astype(dtype)
    params = parameters(p1=STRUCTURES[structure], p2=SOS, p3=SCALE, p9=processing,
                        **(OWN if settings == "own" else SAME))
    y = run_model(params, x, frame)
    values, fixed = as_fixed(x)
    expected = run_model(params, values, frame, fixed=fixed)
    assert y.dtype == expected.dtype
    np.testing.assert_array_equal(y, expected)
    assert np.count_nonzero(y) > y.size // 2
    if settings == "own":
        held = SOS.copy()
        held[:, :3] = quantized(SOS[:, :3], 16)
        held[:, 4:] = quantized(SOS[:, 4:], 16)
        ref = reference(held, SCALE, x.astype(np.float64)).real
        assert np.max(np.abs(y / 2.0**OWN_OUTPUT_FRAC - ref)) <= 4 * 2.0**-OWN_OUTPUT_FRAC


NUM = [[3, 1], [2, -1], [-1, 2]]
DEN = [[-1, 0], [0, 1]]
GAINS = [[1, 2, 1]]
FRACTIONAL = [[[0.25, 0.5], [0.125, -0.5], [-0.25, 0.75]], [[-0.5, 0.25], [0.125, 0.5]], [[0.5, 0.75, 1.0]]]


@pytest.mark.parametrize("structure", list(STRUCTURES))
def test_coefficient_ports_take_signed_integers(structure):
    rng = np.random.default_rng(STRUCTURES[structure])
    x = rng.integers(-3000, 3000, (8, 2)).astype(np.int16)
    values, fixed = as_fixed(x)
    params = parameters(p0=2, p1=STRUCTURES[structure], **{k: v for k, v in OWN.items() if k not in ("p27", "p28")})
    ints = [{"value": c, "class": "int16"} for c in (NUM, DEN, GAINS)]
    y = run_model(params, x, 4, coefficients=ints)
    np.testing.assert_array_equal(y, run_model(params, values, 4, fixed=fixed, coefficients=(NUM, DEN, GAINS),
                                               coefficient_fixed=(16, 0)))
    # Integer data with fixed-point coefficients.
    y = run_model(params, x, 4, coefficients=FRACTIONAL, coefficient_fixed=(16, 14))
    np.testing.assert_array_equal(y, run_model(params, values, 4, fixed=fixed, coefficients=FRACTIONAL,
                                               coefficient_fixed=(16, 14)))
    assert np.count_nonzero(y) > y.size // 2


@pytest.mark.parametrize("dtype", [np.uint8, np.uint16, np.uint32], ids=lambda t: np.dtype(t).name)
def test_unsigned_integer_input_is_refused(dtype):
    with pytest.raises(orvane.HostError) as raised:
        run_model(parameters(p2=SOS, p3=SCALE, **OWN), np.ones((8, 2), dtype=dtype), 4)
    assert raised.value.id == "dsphost:dataType:unsupported"
    assert np.dtype(dtype).name in raised.value.message


@pytest.mark.parametrize("frame,processing", [(4, 1), (1, 2)], ids=["frames", "samples"])
@pytest.mark.parametrize("structure", list(STRUCTURES))
def test_fixed_point_stored_as_scaled_doubles_runs_on_the_fixed_point_path(structure, frame, processing):
    # A fixed-point source (16 bits, 12 fraction bits) under the scaled-doubles override is stored
    # as doubles: the block takes it on its fixed-point path, whose values compute on no grid, so
    # with coefficients and scale values exact in their types the output is sosfilt's.
    sos = np.array([[0.5, 0.25, -0.125, 1, -0.5, 0.25], [0.25, 0.5, 0.25, 1, 0.25, 0.125]])
    scale = [0.5, 0.75, 0.5]
    rng = np.random.default_rng([STRUCTURES[structure], processing])
    x = np.round(rng.uniform(-0.25, 0.25, (8, 2)) * 2**12) / 2**12
    params = parameters(p1=STRUCTURES[structure], p2=sos, p3=scale, p9=processing)
    scaled = run_model(params, x, frame, fixed=(16, 12), settings={"data_type_override": "scaled_doubles"})
    assert scaled.dtype == np.float64
    np.testing.assert_allclose(scaled, reference(sos, scale, x).real, rtol=0, atol=1e-12)
    fixed = run_model(params, x, frame, fixed=(16, 12)) / 2.0**15
    assert np.max(np.abs(fixed - scaled)) < 2**-8
