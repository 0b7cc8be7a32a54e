"""The LMS filter's fixed-point run time: close to the floating reference with wide types, the
step size tuned mid-run equal to the same step size from the port, an all-zero frame through
normalized LMS, range logs (double input with logging on) saved once per label, and fixed-point
models through `tessaryn codegen --check`, bit for bit."""

import json
import os
import subprocess
import tempfile

import numpy as np
import pytest

from lms_model import parameters, reference

TESSARYN = os.path.join(os.environ.get("TESSARYN_BUILD_DIR", "build"), "bin", "tessaryn")
FX = {"signed": True, "word_length": 16, "fraction_length": 12}

# Wide settings: leakage s16 fl14, weights s32 fl24, products s32, accumulators s40, quotient s32 fl20.
WIDE = dict(p12=0, p13=16, p14=14, p36=0, p37=32, p38=24, p15=0, p16=32, p17=24, p18=0, p19=32, p20=26,
            p21=0, p22=32, p23=26, p24=0, p25=32, p26=26, p27=0, p28=32, p29=20, p30=0, p31=40, p32=24,
            p33=0, p34=40, p35=26)


def model(params, x, d, frame=4, fixed=True, controls=(), tune=(), settings=None, weights=True):
    """A model dict and its signal files: x, d (fixed point by FX unless fixed is False)."""
    files = {}
    blocks, lines = [], []
    for name, data, port in (("x", x, 1), ("d", d, 2)):
        files[name] = np.asarray(data).reshape(-1, 1)
        b = {"name": name, "source": "file", "file": name + ".npy", "samples_per_frame": frame}
        if fixed:
            b = {"name": name, "source": "signal", "value": files.pop(name).tolist(), "samples_per_frame": frame,
                 "fixed_point": FX}
        blocks.append(b)
        lines.append({"from": name, "to": "f:%d" % port})
    for k, (name, data) in enumerate(controls):
        files[name] = np.asarray(data).reshape(-1, 1)
        blocks.append({"name": name, "source": "file", "file": name + ".npy"})
        lines.append({"from": name, "to": "f:%d" % (3 + k)})
    blocks.append({"name": "f", "deliverable": "blk_lmsfilter", "parameters": params})
    for k, s in enumerate("yew" if weights else "ye"):
        blocks.append({"name": s, "sink": "npy"})
        lines.append({"from": "f:%d" % (k + 1), "to": s})
    m = {"steps": len(x) // frame, "blocks": blocks, "lines": lines, "tune": list(tune)}
    if settings:
        m["settings"] = settings
    return m, files


def tessaryn(command, m, files, *extra):
    with tempfile.TemporaryDirectory() as folder:
        for name, data in files.items():
            np.save(os.path.join(folder, name + ".npy"), data)
        path = os.path.join(folder, "lms.json")
        with open(path, "w") as f:
            json.dump(m, f)
        r = subprocess.run([TESSARYN, command, path, "--out", os.path.join(folder, "out")] + list(extra),
                           capture_output=True, text=True, timeout=300)
        assert r.returncode == 0, r.stdout + r.stderr
        sinks = {}
        if command == "sim":
            for s in "yew":
                p = os.path.join(folder, "out", s + ".npy")
                if os.path.exists(p):
                    sinks[s] = np.load(p)
        return r.stdout, sinks


def signals(seed, n=64):
    rng = np.random.default_rng(seed)
    q = lambda v: np.round(v * 4096) / 4096  # noqa: E731  representable in s16 fl12
    return q(rng.standard_normal(n) * 0.4), q(rng.standard_normal(n) * 0.4)


@pytest.mark.parametrize("alg", [1, 2, 3, 4, 5])
def test_close_to_the_floating_reference(alg):
    x, d = signals(alg)
    mu = 0.25 if alg == 2 else 0.05
    m, files = model(parameters(p0=alg, p1=5, p3=mu, p4=0.99, p8=1, **WIDE), x, d)
    _, out = tessaryn("sim", m, files)
    y, e, ws = reference(alg, x, d, 5, mu, 0.99, frame=4)
    np.testing.assert_allclose(out["y"].ravel() / 4096, y, atol=2e-3)
    np.testing.assert_allclose(out["w"].reshape(-1, 5)[-1] / 2.0 ** 24, ws[-1], atol=2e-3)


def test_tuned_step_size_equals_the_port():
    x, d = signals(9)
    tuned, files = model(parameters(p0=1, p1=4, p3=0.05, p8=1, **WIDE), x, d,
                         tune=[{"step": 8, "block": "f", "parameter": 4, "value": 0.125}])
    _, a = tessaryn("sim", tuned, files)
    mus = np.where(np.arange(16) < 8, 0.05, 0.125)
    # The port's type is the one the dialog setting gives the step size (s16 fl15).
    port, files = model(parameters(p0=1, p1=4, p2=2, p8=1, **WIDE), x, d, controls=[("mu", mus)])
    port["blocks"][2] = {"name": "mu", "source": "signal", "value": mus.reshape(-1, 1).tolist(),
                         "fixed_point": {"signed": True, "word_length": 16, "fraction_length": 15}}
    files.pop("mu")
    _, b = tessaryn("sim", port, files)
    np.testing.assert_array_equal(a["y"], b["y"])
    np.testing.assert_array_equal(a["w"], b["w"])


def test_all_zero_frame_through_normalized_lms():
    x, d = signals(4)
    x[:8] = 0
    d[:8] = 0
    m, files = model(parameters(p0=2, p1=4, p3=0.5, p4=1.0, p5=[0.25, -0.5, 0.125, 0.5], p8=1, **WIDE), x, d)
    _, out = tessaryn("sim", m, files)
    # The zero energy gives a zero quotient for the zero error: the weights stay as they were.
    np.testing.assert_array_equal(out["w"][0].ravel() / 2.0 ** 24, [0.5, 0.125, -0.5, 0.25])
    out_text, _ = tessaryn("codegen", m, files, "--check")
    assert "check passed" in out_text


def logged_labels(alg):
    rng = np.random.default_rng(alg)
    x, d = rng.standard_normal(16) * 0.5, rng.standard_normal(16) * 0.5
    m, files = model(parameters(p0=alg, p1=4, p8=1), x, d, fixed=False, settings={"min_max_overflow_logging": 1})
    text, out = tessaryn("sim", m, files)
    return [line.split(": ")[1] for line in text.splitlines() if line.startswith("lms/f: ")], out, x, d


@pytest.mark.parametrize("alg", [1, 2, 3, 4, 5])
def test_range_logging_path(alg):
    labels, out, x, d = logged_labels(alg)
    assert labels == sorted(set(labels))
    for own in ("Weights", "Output Signal", "Error Signal", "Accumulator W'u", "Product output Q*u"):
        assert own in labels
    # Sign-error and sign-sign never form µ·e.
    assert ("Product output mu*e" in labels) == (alg in (1, 2, 4))
    assert ("Quotient" in labels) == (alg == 2)
    # Floating values on the logging path give the floating results.
    y, _, _ = reference(alg, x, d, 4, 0.1, frame=4)
    np.testing.assert_allclose(out["y"].ravel(), y, rtol=1e-10, atol=1e-12)


# A floating input under range logging: the fixed-point cache logs ranges, and every value stays
# the one of the run without logging, bit for bit. The rows take each length class, precision and
# complexity through normalized LMS, whose window is silent for the first ten samples (zero
# energy: the cache must not divide 0 by 0), and plain LMS and sign-data.
LOGGED_FLOATING = [
    ("normalized", 2, 4, np.float64),
    ("normalized, single", 2, 4, np.float32),
    ("normalized, complex", 2, 4, np.complex128),
    ("normalized, long", 2, 40, np.float64),
    ("normalized, long complex single", 2, 20, np.complex64),
    ("lms", 1, 4, np.float64),
    ("lms, long single", 1, 50, np.float32),
    ("sign-data, long", 4, 20, np.float64),
]


@pytest.mark.parametrize("alg,length,dtype", [c[1:] for c in LOGGED_FLOATING], ids=[c[0] for c in LOGGED_FLOATING])
def test_range_logging_keeps_floating_values(alg, length, dtype):
    rng = np.random.default_rng(length + alg)
    draw = lambda n: rng.standard_normal(n) + (1j * rng.standard_normal(n) if np.dtype(dtype).kind == "c" else 0)  # noqa: E731
    x = np.concatenate([np.zeros(10), 0.5 * draw(54)]).astype(dtype)
    d = draw(64).astype(dtype)
    runs = []
    for settings in (None, {"min_max_overflow_logging": 1}):
        m, files = model(parameters(p0=alg, p1=length, p3=0.5 if alg == 2 else 0.05, p8=1), x, d, fixed=False,
                         settings=settings)
        runs.append(tessaryn("sim", m, files)[1])
    for s in "yew":
        assert runs[0][s].dtype == runs[1][s].dtype and runs[0][s].tobytes() == runs[1][s].tobytes(), s


def test_range_logging_normalized_lms_through_a_silent_window():
    # The page's start values: the error is 1 while the input is silent, then halves each sample.
    for dtype in (np.float64, np.float32):
        x = np.concatenate([np.zeros(10), np.full(6, 0.5)]).astype(dtype)
        m, files = model(parameters(p0=2, p3=0.5, p8=1), x, np.ones(16, dtype), frame=1, fixed=False,
                         settings={"min_max_overflow_logging": 1})
        _, out = tessaryn("sim", m, files)
        np.testing.assert_allclose(out["e"].ravel(), [1.0] * 11 + [0.5 ** k for k in range(1, 6)], rtol=1e-5)
        assert np.isfinite(out["w"]).all()


CODEGEN = [
    ("lms", 1, {}),
    ("normalized", 2, {}),
    ("sign-error", 3, {}),
    ("sign-data", 4, {}),
    ("sign-sign", 5, {}),
    # u'u formed in its own product type (16 bits) while the filter products keep 32.
    ("normalized, narrow u'u products", 2, dict(p16=16, p17=10, p31=24, p32=10)),
    # µ with more fraction bits than the update products: −µ·u formed like +µ·u.
    ("sign-error, fine step size", 3, dict(p3=0.0123, p10=32, p11=30, p25=24, p26=20)),
]


@pytest.mark.parametrize("alg,extra", [c[1:] for c in CODEGEN], ids=[c[0] for c in CODEGEN])
def test_fixed_point_generated_code_is_bit_exact(alg, extra):
    x, d = signals(20 + alg)
    settings = dict(WIDE)
    settings.update(extra)
    mu = settings.pop("p3", 0.25 if alg == 2 else 0.05)
    m, files = model(parameters(p0=alg, p1=5, p3=mu, p4=0.99, p8=1, p6=1, p7=3, **settings), x, d,
                     controls=[("a", np.array([1, 1, 0, 1] * 4, np.int8)),
                               ("r", np.array([0, 1, 0, 0, -1, 0, 0, 1] * 2, float))])
    text, _ = tessaryn("codegen", m, files, "--check")
    assert "check passed" in text and "bit for bit" in text


@pytest.mark.parametrize("alg", [1, 2], ids=["lms", "normalized"])
def test_complex_fixed_point_generated_code_is_bit_exact(alg):
    rng = np.random.default_rng(40 + alg)
    q = lambda v: np.round(v * 0.4 * 4096) / 4096  # noqa: E731
    files = {name: q(rng.standard_normal((32, 1)) + 1j * rng.standard_normal((32, 1))) for name in ("x", "d")}
    blocks = [{"name": name, "source": "file", "file": name + ".npy", "samples_per_frame": 4, "fixed_point": FX}
              for name in ("x", "d")]
    blocks.append({"name": "f", "deliverable": "blk_lmsfilter",
                   "parameters": parameters(p0=alg, p1=4, p3=0.25 if alg == 2 else 0.05, p4=0.99, p8=1, **WIDE)})
    lines = [{"from": "x", "to": "f:1"}, {"from": "d", "to": "f:2"}]
    for k, s in enumerate("yew"):
        blocks.append({"name": s, "sink": "npy"})
        lines.append({"from": "f:%d" % (k + 1), "to": s})
    text, _ = tessaryn("codegen", {"steps": 8, "blocks": blocks, "lines": lines}, files, "--check")
    assert "check passed" in text and "bit for bit" in text


def run_error(command, m, files, *extra):
    with tempfile.TemporaryDirectory() as folder:
        for name, data in files.items():
            np.save(os.path.join(folder, name + ".npy"), data)
        path = os.path.join(folder, "lms.json")
        with open(path, "w") as f:
            json.dump(m, f)
        r = subprocess.run([TESSARYN, command, path, "--out", os.path.join(folder, "out")] + list(extra),
                           capture_output=True, text=True, timeout=300)
        assert r.returncode != 0
        return r.stdout + r.stderr


FIXED_REFUSALS = [
    ("desired of another word length", "sim", {}, {"word_length": 12}, "dsp:block:dataDesiredWdLensDiffer"),
    # A weights mode that names no type, with and without the weights output (whose type the
    # mode cannot give, so it must not be set from lengths 0 and 0 first).
    ("weights mode 1", "sim", dict(p36=1, p8=0), {}, "dsp:block:invalidModeSpecWts"),
    ("weights mode 1 with the weights output", "sim", dict(p36=1), {}, "dsp:block:invalidModeSpecWts"),
    ("weights mode 3 with the weights output", "sim", dict(p36=3), {}, "dsp:block:invalidModeSpecWts"),
    ("weights mode 5 with the weights output", "sim", dict(p36=5), {}, "dsp:block:invalidModeSpecWts"),
    ("quotient with a negative fraction length in generated code", "codegen", dict(p0=2, p29=-2), {},
     "dsp:block:LMSFltFxpCGNegFL"),
]


@pytest.mark.parametrize("command,settings,desired,expected", [r[1:] for r in FIXED_REFUSALS],
                         ids=[r[0] for r in FIXED_REFUSALS])
def test_fixed_point_refusals(command, settings, desired, expected):
    x, d = signals(1, 16)
    p = dict(WIDE, p8=1)
    p.update(settings)
    m, files = model(parameters(p1=4, **p), x, d, weights=p["p8"] == 1)
    if desired:
        m["blocks"][1]["fixed_point"] = dict(FX, **desired)
    assert expected in run_error(command, m, files)


# ---- A built-in integer input is fixed point of its width with fraction length 0 -------------

def integer_or_fixed(params, x, d, width, fixed, frame=4):
    """The model on x, d as int<width> or as the same values in signed fixed point of that width
    with fraction length 0."""
    m, files = model(params, x, d, frame=frame, fixed=False)
    for b in m["blocks"][:2]:
        if fixed:
            b["fixed_point"] = {"signed": True, "word_length": width, "fraction_length": 0}
            files[b["name"]] = files[b["name"]].astype(float)
        else:
            files[b["name"]] = files[b["name"]].astype({8: np.int8, 16: np.int16, 32: np.int32}[width])
    return m, files


@pytest.mark.parametrize("width, limit", [(8, 20), (16, 200), (32, 2000)])
@pytest.mark.parametrize("alg", [1, 2, 3, 4, 5])
def test_integer_input_gives_the_stored_integers_of_fraction_0(alg, width, limit):
    rng = np.random.default_rng(60 + alg)
    x, d = rng.integers(-limit, limit, 32), rng.integers(-limit, limit, 32)
    params = parameters(p0=alg, p8=1)
    _, ints = tessaryn("sim", *integer_or_fixed(params, x, d, width, False))
    _, fixed = tessaryn("sim", *integer_or_fixed(params, x, d, width, True))
    for s in "yew":
        np.testing.assert_array_equal(ints[s], fixed[s])
    # The weights adapt (µ = 0.1 held in its own fixed-point type, not in the input's integer type).
    assert np.any(ints["w"] != 0)


@pytest.mark.parametrize("alg", [1, 2])
def test_integer_input_generated_code_is_bit_exact(alg):
    rng = np.random.default_rng(70 + alg)
    x, d = rng.integers(-200, 200, 32), rng.integers(-200, 200, 32)
    text, _ = tessaryn("codegen", *integer_or_fixed(parameters(p0=alg, p8=1), x, d, 16, False), "--check")
    assert "check passed" in text and "bit for bit" in text
