"""The biquad kernels against scipy.signal.sosfilt.

Each case writes random stable sections, scale values, initial states and input to a temporary
folder, runs biquad_kernel_driver (path in BIQUAD_KERNEL_DRIVER) on them, and compares the output
and the final states with sosfilt in double precision. Scale values are folded into the numerators
(section k's input scale multiplies its b), the last one scales the output. Initial states of each
structure are mapped to sosfilt's states: direct form I through lfiltic from its past inputs and
outputs, direct form II through its zero-input response, direct form II transposed as they are,
and direct form I transposed as two rows (all-pole, then all-zero) with a state pair each; the
final states are mapped the same way and compared with sosfilt's final states.
"""

import os
import subprocess
import tempfile
import zlib

import numpy as np
import pytest
from scipy import signal

DRIVER = os.environ.get("BIQUAD_KERNEL_DRIVER")
FORMS = ["DF1", "DF1T", "DF2", "DF2T"]
TOLERANCE = {False: 1e-12, True: 1e-5}  # relative, by single precision


def type_set(single, complex_input, complex_coefficients):
    return 4 * single + 2 * complex_input + complex_coefficients


def random_values(rng, shape, is_complex, lo=-1.0, hi=1.0):
    v = rng.uniform(lo, hi, shape)
    if is_complex:
        v = v + 1j * rng.uniform(lo, hi, shape)
    return v


def random_sections(rng, m, is_complex):
    """Numerators and denominators [a1, a2] of stable sections (poles of radius 0.3 to 0.9)."""
    b = random_values(rng, (m, 3), is_complex)
    r = rng.uniform(0.3, 0.9, (m, 2))
    if is_complex:
        p = r * np.exp(1j * rng.uniform(-np.pi, np.pi, (m, 2)))
        a = np.stack([-(p[:, 0] + p[:, 1]), p[:, 0] * p[:, 1]], axis=1)
    else:
        theta = rng.uniform(0, np.pi, m)
        a = np.stack([-2 * r[:, 0] * np.cos(theta), r[:, 0] ** 2], axis=1)
    return b, a


def stored(values, single, is_complex):
    """Values as the kernels store them, and back in double precision for the reference."""
    dtype = {(False, False): np.float64, (False, True): np.complex128,
             (True, False): np.float32, (True, True): np.complex64}[(single, is_complex)]
    arr = np.asarray(values).astype(dtype)
    wide = arr.astype(np.complex128 if is_complex else np.float64)
    return arr, wide


def section_rows(form, b, a, gain, first, second):
    """sosfilt rows and states [s0, s1] standing for one section of the structure with input
    scale gain, from its state pairs. Direct form I transposed is an all-pole section feeding an
    all-zero one, each with its own state pair, so it becomes two rows."""
    a1, a2 = a
    row = np.concatenate([b * gain, [1.0, a1, a2]])
    if form == "DF2T":
        return [(row, np.array([first[0], first[1]]))]
    if form == "DF1":
        return [(row, signal.lfiltic(b, [1.0, a1, a2], y=[second[0], second[1]], x=[first[0], first[1]]))]
    if form == "DF1T":
        poles = np.array([gain, 0.0, 0.0, 1.0, a1, a2])
        zeros = np.concatenate([b, [1.0, 0.0, 0.0]])
        return [(poles, np.array([-second[0], -second[1]])), (zeros, np.array([first[0], first[1]]))]
    # DF2: from the zero-input response y0, y1; a transposed form II state gives y0 = s0,
    # y1 = s1 - a1 s0.
    s0, s1 = first
    w0 = -a1 * s0 - a2 * s1
    y0 = b[0] * w0 + b[1] * s0 + b[2] * s1
    w1 = -a1 * w0 - a2 * s0
    y1 = b[0] * w1 + b[1] * w0 + b[2] * s0
    return [(row, np.array([y0, y1 + a1 * y0]))]


def reference_cascade(form, b, a, gain, first, second, m, c):
    """sos matrix (rows) and zi (rows, channels, 2) of the whole cascade."""
    first = first.reshape(c, m, 2)
    second = second.reshape(c, m, 2) if second is not None else None
    rows, zi = [], []
    for k in range(m):
        per_channel = [section_rows(form, b[k], a[k], gain[k], first[ch, k],
                                    None if second is None else second[ch, k]) for ch in range(c)]
        for r, (row, _) in enumerate(per_channel[0]):
            rows.append(row)
            zi.append([per_channel[ch][r][1] for ch in range(c)])
    dtype = np.result_type(b, a, first, float)
    sos = np.array(rows, dtype=dtype).reshape(len(rows), 6)
    return sos, np.array(zi, dtype=dtype).reshape(len(rows), c, 2)


def write(folder, name, arr):
    np.ascontiguousarray(arr).tofile(os.path.join(folder, name))


def run_case(form, single, complex_input, complex_coefficients, mode, m, c, length, steps, gating,
             processors, seed):
    assert DRIVER, "BIQUAD_KERNEL_DRIVER is not set"
    rng = np.random.default_rng(seed)
    out_complex = complex_input or complex_coefficients
    b, a = random_sections(rng, m, complex_coefficients)
    scale = rng.uniform(0.5, 1.5, m + 1)
    flags = (np.arange(m + 1) % 2 == 0).astype(np.uint8)
    n_states = 2 * m * c
    first = random_values(rng, n_states, out_complex)
    second = random_values(rng, n_states, out_complex) if form in ("DF1", "DF1T") else None
    x = random_values(rng, steps * c * length, complex_input)

    b_s, b_w = stored(b, single, complex_coefficients)
    a_s, a_w = stored(a, single, complex_coefficients)
    scale_s, scale_w = stored(scale, single, False)
    first_s, first_w = stored(first, single, out_complex)
    x_s, x_w = stored(x, single, complex_input)
    second_s, second_w = stored(second, single, out_complex) if second is not None else (None, None)

    with tempfile.TemporaryDirectory() as folder:
        write(folder, "num.bin", b_s)
        write(folder, "den.bin", a_s)
        if gating != "none":
            write(folder, "scale.bin", scale_s)
        if gating == "flags":
            write(folder, "flags.bin", flags)
        write(folder, "states1.bin", first_s)
        if second is not None:
            write(folder, "states2.bin", second_s)
        write(folder, "x.bin", x_s)
        subprocess.run([DRIVER, "--form", form, "--type-set",
                        str(type_set(single, complex_input, complex_coefficients)), "--mode", mode,
                        "--sections", str(m), "--channels", str(c), "--frame-length", str(length),
                        "--steps", str(steps), "--gating", gating, "--processors", str(processors),
                        "--dir", folder], check=True)
        out_dtype = first_s.dtype
        y = np.fromfile(os.path.join(folder, "y.bin"), dtype=out_dtype)
        first_out = np.fromfile(os.path.join(folder, "states1_out.bin"), dtype=out_dtype)
        second_out = (np.fromfile(os.path.join(folder, "states2_out.bin"), dtype=out_dtype)
                      if second is not None else None)

    applied = [gating == "all" or (gating == "flags" and flags[k] != 0) for k in range(m + 1)]
    gain = np.where(applied, scale_w, 1.0)
    sos, zi = reference_cascade(form, b_w, a_w, gain, first_w, second_w, m, c)

    # Each channel's samples in time order: frames are C x L blocks; sample steps hold C values.
    if mode == "frame":
        signal_in = x_w.reshape(steps, c, length).transpose(1, 0, 2).reshape(c, steps * length)
        got = y.reshape(steps, c, length).transpose(1, 0, 2).reshape(c, steps * length)
    else:
        signal_in = x_w.reshape(steps, c).T
        got = y.reshape(steps, c).T
    ref, zf = signal.sosfilt(sos, signal_in, axis=-1, zi=zi)
    ref = ref * gain[m]

    tol = TOLERANCE[single]
    scale_ref = max(np.max(np.abs(ref)), 1.0)
    err = np.max(np.abs(got - ref))
    assert err <= tol * scale_ref, f"output error {err:.3g} against {scale_ref:.3g}"

    # The final states, mapped the same way, continue the filter as sosfilt's final states do.
    _, got_states = reference_cascade(form, b_w, a_w, gain, first_out.astype(first_w.dtype),
                                      None if second_out is None else second_out.astype(first_w.dtype), m, c)
    scale_states = max(np.max(np.abs(zf)), 1.0)
    err_states = np.max(np.abs(got_states - zf))
    assert err_states <= tol * scale_states, f"state error {err_states:.3g} against {scale_states:.3g}"


TYPE_SETS = [(single, ci, cc) for single in (False, True) for ci in (False, True) for cc in (False, True)]


@pytest.mark.parametrize("form", FORMS)
@pytest.mark.parametrize("single,complex_input,complex_coefficients", TYPE_SETS)
@pytest.mark.parametrize("mode", ["frame", "sample"])
def test_matches_sosfilt(form, single, complex_input, complex_coefficients, mode):
    seed = zlib.crc32(repr((form, single, complex_input, complex_coefficients, mode)).encode())
    gating = ["all", "flags", "none"][seed % 3]
    if mode == "frame":
        run_case(form, single, complex_input, complex_coefficients, mode, m=3, c=5, length=40, steps=3,
                 gating=gating, processors=1, seed=seed)
    else:
        run_case(form, single, complex_input, complex_coefficients, mode, m=3, c=5, length=1, steps=60,
                 gating=gating, processors=1, seed=seed)


@pytest.mark.parametrize("form", FORMS)
@pytest.mark.parametrize("single,complex_input,complex_coefficients",
                         [(False, False, False), (True, False, False), (False, True, True), (True, True, False)])
def test_many_channels_match_sosfilt(form, single, complex_input, complex_coefficients):
    # 64 channels on 16 processors: the direct form II transposed frames run in parallel.
    run_case(form, single, complex_input, complex_coefficients, "frame", m=4, c=64, length=300, steps=2,
             gating="all", processors=16, seed=11)
