"""sob_sosfilter, the system-object build of the biquad source: the same results as the block,
the separate numerator/denominator form against sosfilt (also after tuning), and sample-based
objects.

The system-object build keeps its denominator matrix (separate form, coefficient source 5) at
dialog position 3 and its scale values at 4; otherwise the positions are the block's.
"""

import numpy as np
import pytest
from scipy import signal

import orvane
from biquad_model import STRUCTURES, parameters, run
from test_biquad_block_oracle import assert_close, rand, reference, sos_matrix


def object_parameters(**settings):
    """The 44 values as the system object takes them (arrays as numpy arrays)."""
    scale = settings.pop("scale", [1.0])
    den = settings.pop("den", [[1.0, 0.0, 0.0]])
    p = parameters(**settings)
    p = [np.asarray(v, dtype=float) if isinstance(v, list) else v for v in p]
    for i, v in enumerate(p):
        if isinstance(v, dict):  # complex model value
            p[i] = np.asarray(v["real"]) + 1j * np.asarray(v["imag"])
    den = np.asarray(den)
    p[3] = den if np.iscomplexobj(den) else den.astype(float)
    p[4] = np.asarray(scale, dtype=float)
    return p


def step_frames(obj, x, frame):
    return np.vstack([obj.step(x[i:i + frame]) for i in range(0, x.shape[0], frame)])


@pytest.mark.parametrize("cin,ccoef", [(False, False), (True, False), (False, True)])
@pytest.mark.parametrize("structure", list(STRUCTURES))
def test_object_equals_block(structure, cin, ccoef):
    rng = np.random.default_rng(21 + STRUCTURES[structure])
    sos = sos_matrix(rng, 3, ccoef)
    scale = [0.5, 2.0, 1.0, 0.75]
    x = rand(rng, (24, 3), cin)
    block = run(parameters(p1=STRUCTURES[structure], p2=sos, p3=scale), x, frame=6)
    obj = orvane.SystemObject("sob_sosfilter", *object_parameters(p1=STRUCTURES[structure], p2=sos, scale=scale))
    np.testing.assert_array_equal(step_frames(obj, x, 6), block)


def separate_form(sos):
    return sos[:, :3], sos[:, 3:]


@pytest.mark.parametrize("structure", list(STRUCTURES))
def test_separate_form_against_sosfilt_and_after_tuning(structure):
    rng = np.random.default_rng(31 + STRUCTURES[structure])
    sos = sos_matrix(rng, 3, False)
    num, den = separate_form(sos)
    scale = [0.5, 2.0, 1.0, 0.75]
    x = rng.uniform(-1, 1, (24, 2))
    obj = orvane.SystemObject("sob_sosfilter", *object_parameters(p0=5, p1=STRUCTURES[structure], p2=num,
                                                                  den=den, scale=scale))
    y = step_frames(obj, x[:12], 6)
    sos2 = sos_matrix(rng, 3, False)
    num2, den2 = separate_form(sos2)
    obj.tune(3, num2)
    obj.tune(4, den2)
    obj.tune(5, np.array([1.5, 1.0, 1.0, 1.0]))
    y2 = step_frames(obj, x[12:], 6)
    ref = reference(sos, scale, x[:12])
    assert_close(y, ref, False)
    # After tuning the filter continues from its states with the new sections: compare the
    # second half against a cascade that switches sections at the same sample.
    first = sos.copy()
    zi = np.zeros((3, 2, 2))
    s = np.asarray(scale)
    for k in range(3):
        first[k, :3] *= s[k]
    _, zi_end = signal.sosfilt(first, x[:12], axis=0, zi=zi)
    second = sos2.copy()
    second[0, :3] *= 1.5
    if structure == "DF2T":
        # The transposed direct form II states are sosfilt's zi whatever the sections (the other
        # forms keep states whose meaning depends on the coefficients).
        assert_close(y2, signal.sosfilt(second, x[12:], axis=0, zi=zi_end)[0], False)


def test_separate_form_single_scale_value_scales_the_cascade():
    """One scale value 0.5 in the separate form: the output is the cascade times 0.5 (the scale
    values that count as one are applied as ones, not as zeros)."""
    rng = np.random.default_rng(41)
    sos = sos_matrix(rng, 2, False)
    num, den = separate_form(sos)
    x = rng.uniform(-1, 1, (16, 2))
    obj = orvane.SystemObject("sob_sosfilter", *object_parameters(p0=5, p1=2, p2=num, den=den, scale=[0.5]))
    assert_close(step_frames(obj, x, 4), 0.5 * reference(sos, [1.0], x), False)


def test_separate_form_without_scale_values():
    rng = np.random.default_rng(43)
    sos = sos_matrix(rng, 3, False)
    num, den = separate_form(sos)
    x = rng.uniform(-1, 1, (8, 1))
    obj = orvane.SystemObject("sob_sosfilter", *object_parameters(p0=5, p1=3, p2=num, den=den, p5=2,
                                                                  scale=[7.0]))
    assert_close(step_frames(obj, x, 4), reference(sos, [1.0], x), False)


@pytest.mark.parametrize("structure", list(STRUCTURES))
def test_sample_based_object_steps_every_element(structure):
    rng = np.random.default_rng(51)
    sos = sos_matrix(rng, 2, False)
    x = rng.uniform(-1, 1, (10, 3))
    obj = orvane.SystemObject("sob_sosfilter", *object_parameters(p1=STRUCTURES[structure], p2=sos, p9=2),
                              frame_based=False)
    y = np.vstack([obj.step(x[i:i + 1]) for i in range(x.shape[0])])
    assert_close(y, reference(sos, [1.0], x), False)


def test_separate_form_with_a_complex_denominator_only():
    rng = np.random.default_rng(47)
    sos = sos_matrix(rng, 2, True)
    sos[:, :3] = sos[:, :3].real
    num, den = separate_form(sos)
    x = rng.uniform(-1, 1, (8, 2))
    obj = orvane.SystemObject("sob_sosfilter", *object_parameters(p0=5, p1=3, p2=num.real, den=den))
    assert_close(step_frames(obj, x, 4), reference(sos, [1.0], x), False)


def test_variable_size_frames_keep_their_channels():
    """Frames of 8 then 5 rows filter continuously; a change of the channel count is refused."""
    rng = np.random.default_rng(61)
    sos = sos_matrix(rng, 2, False)
    obj = orvane.SystemObject("sob_sosfilter", *object_parameters(p1=3, p2=sos), variable_size=True,
                              max_shapes=[(8, 2)])
    x = rng.uniform(-1, 1, (13, 2))
    y = np.vstack([obj.step(x[:8]), obj.step(x[8:])])
    assert_close(y, reference(sos, [1.0], x), False)
    with pytest.raises(orvane.HostError) as raised:
        obj.step(x[:4, :1])
    assert raised.value.id == "dsp:system:varSizeChannelsNotSupported"


def test_release_and_set_up_again_starts_from_the_initial_states():
    rng = np.random.default_rng(63)
    sos = sos_matrix(rng, 2, False)
    x = rng.uniform(-1, 1, (8, 2))
    obj = orvane.SystemObject("sob_sosfilter", *object_parameters(p1=0, p2=sos))
    first = step_frames(obj, x, 4)
    obj.release()
    np.testing.assert_array_equal(step_frames(obj, x, 4), first)


def test_numerator_input_of_the_wrong_shape_says_the_shape_needed():
    # The object's own layout: one row of b0 b1 b2 per section; the block's 3 x L is refused.
    obj = orvane.SystemObject("sob_sosfilter", *object_parameters(p0=2, p5=2))
    with pytest.raises(orvane.HostError) as raised:
        obj.step(np.ones((4, 1)), np.ones((3, 4)), np.zeros((3, 4)))
    assert raised.value.id == "dsp:system:sosNumeratorWrongSize"
    assert "three columns" in raised.value.message and "one row per section" in raised.value.message


def ports_reference(sos, scale, x, zi=None):
    """sosfilt with the scale values folded in: g0 .. g(L-1) into the numerators, gL after."""
    scaled = np.array(sos, dtype=complex if np.iscomplexobj(sos) else float)
    for k in range(scaled.shape[0]):
        scaled[k, :3] *= scale[k]
    zi = np.zeros((scaled.shape[0], x.shape[1], 2)) if zi is None else zi
    y, zf = signal.sosfilt(scaled, x, axis=0, zi=zi)
    return y * scale[-1], zf


@pytest.mark.parametrize("structure", list(STRUCTURES))
@pytest.mark.parametrize("cin,ccoef", [(False, False), (True, True)], ids=["real", "complex"])
def test_coefficient_ports_take_one_row_per_section(structure, cin, ccoef):
    """step(x, sos[:, :3], sos[:, 3:], g) filters as sosfilt does; a0 (column 0 of the
    denominator) is not read, and the ports are read at every step."""
    rng = np.random.default_rng(71 + STRUCTURES[structure])
    sos, sos2 = sos_matrix(rng, 3, ccoef), sos_matrix(rng, 3, ccoef)
    scale = np.array([[0.5, 2.0, 1.0, 0.75]])
    x = rand(rng, (24, 2), cin)
    obj = orvane.SystemObject("sob_sosfilter", *object_parameters(p0=2, p1=STRUCTURES[structure]))
    den = sos[:, 3:].copy()
    den[:, 0] = 7.0
    y = np.vstack([obj.step(x[i:i + 6], sos[:, :3], den, scale) for i in range(0, 12, 6)])
    ref, zf = ports_reference(sos, scale[0], x[:12])
    assert_close(y, ref, False)
    if structure == "DF2T":
        y2 = np.vstack([obj.step(x[i:i + 6], sos2[:, :3], sos2[:, 3:], scale) for i in range(12, 24, 6)])
        # Only these states are sosfilt's zi whatever the sections (see the tuning test).
        assert_close(y2, ports_reference(sos2, scale[0], x[12:], zi=zf)[0], False)



def test_coefficient_ports_without_scale_values():
    rng = np.random.default_rng(73)
    sos = sos_matrix(rng, 2, False)
    x = rng.uniform(-1, 1, (8, 3))
    obj = orvane.SystemObject("sob_sosfilter", *object_parameters(p0=2, p1=0, p5=2))
    y = np.vstack([obj.step(x[i:i + 4], sos[:, :3], sos[:, 3:]) for i in range(0, 8, 4)])
    assert_close(y, signal.sosfilt(sos, x, axis=0), False)


@pytest.mark.parametrize("frame_based", [True, False], ids=["frames", "samples"])
@pytest.mark.parametrize("structure", list(STRUCTURES))
@pytest.mark.parametrize("dtype", [np.int8, np.int16, np.int32], ids=lambda t: np.dtype(t).name)
def test_integer_input_steps_as_fixed_point_of_fraction_0(dtype, structure, frame_based):
    # The object given int8, int16 or int32 frames gives the stored integers of the same values
    # as signed fixed point of the integer's width with fraction length 0, and the block's.
    from test_biquad_integer_input import OWN, SCALE, SOS
    rng = np.random.default_rng([np.dtype(dtype).itemsize, STRUCTURES[structure]])
    x = rng.integers(-100, 100, (8, 2)).astype(dtype)
    settings = dict(OWN, p1=STRUCTURES[structure], p2=SOS, p9=1 if frame_based else 2)
    frame = 4 if frame_based else 1

    def steps(convert):
        obj = orvane.SystemObject("sob_sosfilter", *object_parameters(scale=SCALE, **settings),
                                  frame_based=frame_based)
        return np.vstack([obj.step(convert(x[i:i + frame])).stored_integers for i in range(0, x.shape[0], frame)])

    y = steps(lambda f: f)
    np.testing.assert_array_equal(y, steps(lambda f: orvane.fixed_point(f.astype(np.int64), True, 8 * x.itemsize, 0)))
    block = run(parameters(p3=SCALE, **settings), x, frame=frame)
    np.testing.assert_array_equal(y, block)
    assert np.count_nonzero(y) > y.size // 2


def test_unsigned_integer_input_is_refused():
    obj = orvane.SystemObject("sob_sosfilter", *object_parameters())
    with pytest.raises(orvane.HostError) as raised:
        obj.step(np.ones((4, 2), dtype=np.uint16))
    assert raised.value.id == "dsphost:dataType:unsupported"


@pytest.mark.parametrize("structure", list(STRUCTURES))
def test_fixed_point_coefficient_ports_in_rows_equal_the_block_in_columns(structure):
    # The object's L x 3 ports carry the block's 3 x L and 2 x L values (a0 column not read).
    from test_biquad_integer_input import FRACTIONAL, OWN, as_fixed, run_model
    num, den, gains = (np.array(c) for c in FRACTIONAL)
    rows_num = num.T
    rows_den = np.column_stack([np.full(den.shape[1], 1.75), den.T])
    rng = np.random.default_rng(81 + STRUCTURES[structure])
    x = rng.integers(-3000, 3000, (8, 2)).astype(np.int16)
    own = {k: v for k, v in OWN.items() if k not in ("p27", "p28")}
    block = run_model(parameters(p0=2, p1=STRUCTURES[structure], **own), x, 4, coefficients=FRACTIONAL,
                      coefficient_fixed=(16, 14))
    obj = orvane.SystemObject("sob_sosfilter", *object_parameters(p0=2, p1=STRUCTURES[structure], **own))
    fx = lambda c: orvane.fixed_point(np.round(c * 2**14).astype(np.int16), True, 16, 14)
    y = np.vstack([obj.step(x[i:i + 4], fx(rows_num), fx(rows_den), fx(gains)).stored_integers
                   for i in range(0, 8, 4)])
    np.testing.assert_array_equal(y, block)
    assert np.count_nonzero(y) > y.size // 2


@pytest.mark.parametrize("structure", list(STRUCTURES))
def test_fixed_point_separate_form_equals_the_block(structure):
    # The L x 3 parameter matrices reach the fixed-point kernels in their section order.
    from test_biquad_integer_input import OWN, SCALE, SOS
    x = np.random.default_rng(91 + STRUCTURES[structure]).integers(-3000, 3000, (8, 2)).astype(np.int16)
    block = run(parameters(p1=STRUCTURES[structure], p2=SOS, p3=SCALE, **OWN), x, frame=4)
    obj = orvane.SystemObject("sob_sosfilter", *object_parameters(p0=5, p1=STRUCTURES[structure], p2=SOS[:, :3],
                                                                  den=SOS[:, 3:], scale=SCALE, **OWN))
    y = np.vstack([obj.step(x[i:i + 4]).stored_integers for i in range(0, 8, 4)])
    np.testing.assert_array_equal(y, block)
    assert np.count_nonzero(y) > y.size // 2
