"""blk_lmsfilter against the NumPy reference of lms_model: every algorithm, real and complex,
double and single, long and short filters, asymmetric initial weights, µ tuned mid-run and from
the step-size port, adapt switched off and on, reset events of every kind; the worked examples
as exact fixtures; and system identification of an unknown 32-tap FIR."""

import numpy as np
import pytest

from lms_model import parameters, reference, run

TOL = {np.float64: 1e-10, np.float32: 1e-4}


def rand(rng, n, cplx, dtype):
    v = rng.standard_normal(n) + (1j * rng.standard_normal(n) if cplx else 0)
    return v.astype(np.result_type(dtype, np.complex64) if cplx else dtype)


def assert_close(got, want, dtype):
    got = np.asarray(got).ravel()
    want = np.asarray(want).ravel()
    scale = max(1.0, float(np.max(np.abs(want))))
    np.testing.assert_allclose(got, want, rtol=TOL[dtype], atol=TOL[dtype] * scale)


def check(alg, L, cplx, dtype, frame=4, n=240, mu=0.05, leak=0.999, seed=0, **run_args):
    rng = np.random.default_rng(seed + 10 * alg + L)
    x = rand(rng, n, cplx, dtype)
    d = rand(rng, n, cplx, dtype)
    w0 = rand(rng, L, cplx, dtype) * 0.1  # asymmetric initial weights
    block = run(parameters(p0=alg, p1=L, p3=mu, p4=leak, p5=w0, p8=1), x, d, frame=frame, weights=True, **run_args)
    # The first initial weight multiplies the oldest sample; the reference counts from the newest.
    y, e, ws = reference(alg, x, d, L, mu, leak, w0=w0[::-1], dtype=dtype, frame=frame)
    assert block["y"].dtype == np.result_type(dtype, np.complex64 if cplx else dtype)
    assert_close(block["y"], y, dtype)
    assert_close(block["e"], e, dtype)
    assert_close(block["w"].reshape(-1, L), ws, dtype)


# Short and long filters on both sides of each algorithm's threshold.
CASES = [(alg, L, cplx) for alg, lengths in ((1, (5, 46)), (2, (7, 36)), (3, (5, 21)), (4, (5, 16)), (5, (5, 16)))
         for L in lengths for cplx in ((False, True) if alg <= 2 else (False,))]
CASES += [(1, 26, True), (2, 16, True)]


@pytest.mark.parametrize("dtype", [np.float64, np.float32], ids=["double", "single"])
@pytest.mark.parametrize("alg,L,cplx", CASES)
def test_against_reference(alg, L, cplx, dtype):
    # Sign algorithms make discontinuous steps: a rounding difference at sign(0) would show, so
    # their inputs keep errors away from zero (random data does).
    check(alg, L, cplx, dtype)


@pytest.mark.parametrize("alg", [1, 2, 3, 4, 5])
def test_frame_split_and_single_samples_agree(alg):
    rng = np.random.default_rng(3)
    x, d = rng.standard_normal(60), rng.standard_normal(60)
    p = parameters(p0=alg, p1=7, p3=0.02, p8=1)
    framed = run(p, x, d, frame=12, weights=True)
    single = run(p, x, d, frame=1, weights=True)
    np.testing.assert_array_equal(framed["y"].ravel(), single["y"].ravel())
    np.testing.assert_array_equal(framed["w"][-1], single["w"][-1])


def test_step_size_tuned_mid_run_and_from_port():
    rng = np.random.default_rng(5)
    x, d = rng.standard_normal(80), rng.standard_normal(80)
    mus = np.where(np.arange(20) < 10, 0.05, 0.2)
    tuned = run(parameters(p0=2, p1=6, p3=0.05), x, d, frame=4, tune=[{"step": 10, "block": "f", "parameter": 4, "value": 0.2}])
    port = run(parameters(p0=2, p1=6, p2=2), x, d, frame=4, mu=mus)
    y, e, _ = reference(2, x, d, 6, mus, frame=4)
    assert_close(tuned["y"], y, np.float64)
    np.testing.assert_array_equal(port["y"], tuned["y"])
    # The leakage factor is tunable too.
    leaky = run(parameters(p1=6, p4=1.0), x, d, frame=4, tune=[{"step": 5, "block": "f", "parameter": 5, "value": 0.9}])
    y, _, _ = reference(1, x, d, 6, 0.1, np.where(np.arange(20) < 5, 1.0, 0.9), frame=4)
    assert_close(leaky["y"], y, np.float64)


@pytest.mark.parametrize("cls,on", [("double", 1.0), ("int8", 1), ("uint8", 255), ("boolean", True)])
def test_adapt_switched_off_and_on(cls, on):
    rng = np.random.default_rng(7)
    x, d = rng.standard_normal(48), rng.standard_normal(48)
    flags = np.array([1, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1])
    # Off values: 0, and for signed types a negative value or NaN.
    off = {"double": np.nan, "int8": -1, "uint8": 0, "boolean": False}[cls]
    sig = np.where(flags > 0, on, off).astype({"double": float, "int8": np.int8, "uint8": np.uint8, "boolean": bool}[cls])
    block = run(parameters(p1=5, p4=0.9, p6=1, p8=1), x, d, frame=4, adapt=sig, weights=True)
    y, e, ws = reference(1, x, d, 5, 0.1, 0.9, adapt=flags, frame=4)
    assert_close(block["y"], y, np.float64)
    assert_close(block["w"].reshape(-1, 5), ws, np.float64)


# One reset signal, one value per step, and the steps whose weights each mode reloads: a rising
# edge from negative to zero fires on reaching zero and not again on leaving it upward.
RESET = [0, 1, 1, 0, -1, 0, 2, 2, -3, 0, 0, 1]
RESET_STEPS = {1: {1, 5, 9, 11}, 2: {3, 8}, 3: {1, 3, 5, 8, 9, 11}, 4: {1, 2, 4, 6, 7, 8, 11}}


@pytest.mark.parametrize("mode", [1, 2, 3, 4])
def test_reset_events(mode):
    rng = np.random.default_rng(11)
    x, d = rng.standard_normal(48), rng.standard_normal(48)
    w0 = [0.3, -0.2, 0.1, 0.05]
    block = run(parameters(p1=4, p5=w0, p7=mode, p8=1), x, d, frame=4, reset=np.array(RESET, float), weights=True)
    y, e, ws = reference(1, x, d, 4, 0.1, w0=w0[::-1], resets=RESET_STEPS[mode], frame=4)
    assert_close(block["y"], y, np.float64)
    assert_close(block["w"].reshape(-1, 4), ws, np.float64)


def test_worked_examples():
    # LMS real, L = 2, µ = 0.5: output (0, 1), error (1, 0), weights output (0.5, 0).
    r = run(parameters(p1=2, p3=0.5, p8=1), [1.0, 2.0], [1.0, 1.0], frame=2, weights=True)
    np.testing.assert_array_equal(r["y"].ravel(), [0, 1])
    np.testing.assert_array_equal(r["e"].ravel(), [1, 0])
    np.testing.assert_array_equal(r["w"].ravel(), [0.5, 0])
    # LMS complex, L = 1, µ = 1, input (i, i), desired (1, 1): final weight −i.
    r = run(parameters(p1=1, p3=1.0, p8=1), np.array([1j, 1j]), np.array([1 + 0j, 1 + 0j]), frame=2, weights=True)
    np.testing.assert_array_equal(r["y"].ravel(), [0, 1])
    np.testing.assert_array_equal(r["e"].ravel(), [1, 0])
    np.testing.assert_array_equal(r["w"].ravel(), [-1j])
    # Normalized LMS, L = 1, input 2, desired 4: the weight becomes exactly 2, in both precisions.
    for dtype in (np.float64, np.float32):
        r = run(parameters(p0=2, p1=1, p3=1.0, p8=1), np.array([2.0], dtype), np.array([4.0], dtype), weights=True)
        assert r["w"].ravel()[0] == 2.0
    # λ = 0 and µ = 0: the weights vanish after the first sample.
    r = run(parameters(p1=3, p3=0.0, p4=0.0, p5=[1.0, 2.0, 3.0]), np.ones(4), np.ones(4), frame=4)
    np.testing.assert_array_equal(r["y"].ravel(), [3, 0, 0, 0])
    # µ = 0, λ = 0.5: every weight halves at each sample; a scalar initial weight fills all.
    r = run(parameters(p1=4, p3=0.0, p4=0.5, p5=0.5, p8=1), np.zeros(2), np.zeros(2), frame=2, weights=True)
    np.testing.assert_array_equal(r["w"].ravel(), [0.125] * 4)
    # Sign-error with a zero error: weights unchanged; with a NaN error every weight steps by −µ·u.
    r = run(parameters(p0=3, p1=2, p5=[0.5, 0.5], p8=1), [1.0, 1.0], [0.5, 1.0], frame=2, weights=True)
    np.testing.assert_array_equal(r["w"].ravel(), [0.5, 0.5])
    r = run(parameters(p0=3, p1=1, p3=0.25, p8=1), [2.0], [np.nan], weights=True)
    np.testing.assert_array_equal(r["w"].ravel(), [-0.5])


def test_sign_sign_underflow_differs_between_length_classes():
    # u·e underflows to zero: the long kernel (L > 15) makes no step, the short one steps by µ.
    tiny = 1e-200
    for L, step in ((15, 0.1), (16, 0.0)):
        x = np.zeros(L)
        x[-1] = tiny
        r = run(parameters(p0=5, p1=L, p8=1), x, np.full(L, tiny), frame=L, weights=True)
        assert r["w"].ravel()[0] == step


@pytest.mark.parametrize("alg,mu", [(1, 0.01), (2, 0.5), (3, 0.0005), (4, 0.002), (5, 0.0002)])
def test_system_identification(alg, mu):
    """Each algorithm identifies an unknown 32-tap FIR from white noise: the error ends 40 dB
    below the desired signal."""
    rng = np.random.default_rng(100 + alg)
    h = rng.standard_normal(32) * np.exp(-np.arange(32) / 8.0)
    n = 24000 if alg >= 3 else 6000
    x = rng.standard_normal(n)
    d = np.convolve(x, h)[:n]
    r = run(parameters(p0=alg, p1=32, p3=mu, p8=1), x, d, frame=200, weights=True)
    e = r["e"].ravel()[-1000:]
    ratio = 10 * np.log10(np.mean(e ** 2) / np.mean(d[-1000:] ** 2))
    assert ratio < -40, ratio
    w = r["w"][-1].ravel()
    assert np.max(np.abs(w - h)) < 0.05


@pytest.mark.parametrize("logging", [False, True], ids=["floating", "range-logging path"])
def test_variable_size_frames(logging):
    """A variable-size input (1, 2, 3, 4, 1, 2 samples): each step processes its current samples
    only, on the floating path and on the range-logging path alike."""
    import json
    import os
    import tempfile

    import orvane
    steps = 6
    with tempfile.TemporaryDirectory() as folder:
        model = {"steps": steps, "blocks": [{"name": "v", "deliverable": "tst_eng_varsize"},
                                            {"name": "f", "deliverable": "blk_lmsfilter",
                                             "parameters": parameters(p0=2, p1=3, p3=0.3)},
                                            {"name": "y", "sink": "npy"}],
                 "lines": [{"from": "v", "to": "f:1"}, {"from": "v", "to": "f:2"}, {"from": "f:1", "to": "y"}]}
        if logging:
            model["settings"] = {"min_max_overflow_logging": 1}
        path = os.path.join(folder, "m.json")
        with open(path, "w") as f:
            json.dump(model, f)
        y = orvane.run_model(path)["y"].reshape(steps, 4)
    sizes = [k % 4 + 1 for k in range(steps)]
    x = np.concatenate([np.arange(1.0, n + 1) for n in sizes])
    want, _, _ = reference(2, x, x, 3, 0.3)
    got = np.concatenate([y[k, :n] for k, n in enumerate(sizes)])
    assert_close(got, want, np.float64)
