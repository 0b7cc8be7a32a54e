"""Every argument check of the design and estimation functions, the mended ones included, as one
table: each case names the function, the arguments, the number of results asked for, the message
id and the first message argument (Kalman functions) or the start of the text (the others)."""

import numpy as np
import pytest

import orvane
from kalman_reference import problem
from test_lpnorm_designs import DELAY, EMPTY, LOWPASS

KALMAN = [("fn_kalman_double", np.float64), ("fn_kalman_single", np.float32)]


def kalman_refusals(dtype):
    other = np.float32 if dtype == np.float64 else np.float64
    def edit(i, value):
        def make(args):
            args = list(args)
            args[i] = value(args) if callable(value) else value
            return args
        return make
    return [
        # (label, change of the arguments, nargout, id, first message argument)
        ("16 inputs", lambda a: a[:16], 1, "KOBRT:runTime:WrongNumberOfInputs", "17"),
        ("18 inputs", lambda a: a + [1.0], 1, "KOBRT:runTime:WrongNumberOfInputs", "17"),
        ("11 results", lambda a: a, 11, "KOBRT:runTime:TooManyOutputArguments", "applyKalmanFilter"),
        ("both counts", lambda a: a[:16], 11, "KOBRT:runTime:WrongNumberOfInputs", "17"),
        ("complex A", edit(10, lambda a: a[10] + 1j), 1, "KOBRT:runTime:ComplexMismatch", "A"),
        ("3-D z", edit(1, lambda a: a[1].reshape(a[1].shape + (1,)).repeat(2, 2)), 1,
         "KOBRT:runTime:DimensionMismatch", "z"),
        ("Q of the other class", edit(13, lambda a: a[13].astype(other)), 1,
         "KOBRT:runTime:ClassMismatch", "Q"),
        ("numeric disableUpdate", edit(16, np.zeros((1, 1), dtype)), 1,
         "KOBRT:runTime:ClassMismatch", "disableUpdate"),
        ("dimension scalar of the other class", edit(4, lambda a: a[4].astype(other)), 1,
         "KOBRT:runTime:ClassMismatch", "measurementSpaceDim"),
        ("vector numTsteps", edit(2, np.ones((1, 2), dtype)), 1,
         "KOBRT:runTime:DimensionMismatch", "numTsteps"),
        # Shapes and dimension scalars the steps would otherwise trust.
        ("z one row short", edit(1, lambda a: a[1][:-1]), 1, "KOBRT:runTime:DimensionMismatch", "z"),
        ("u one row short", edit(0, lambda a: a[0][:-1]), 1, "KOBRT:runTime:DimensionMismatch", "u"),
        ("negative n", edit(5, np.asarray(-1, dtype)), 1, "KOBRT:runTime:OutOfRange", "stateSpaceDim"),
        ("NaN n", edit(5, np.asarray(np.nan, dtype)), 1, "KOBRT:runTime:OutOfRange", "stateSpaceDim"),
        ("fractional m", edit(4, np.asarray(1.5, dtype)), 1, "KOBRT:runTime:OutOfRange",
         "measurementSpaceDim"),
        ("huge numFilters", edit(3, np.asarray(2.0 ** 31, dtype)), 1, "KOBRT:runTime:OutOfRange",
         "numFilters"),
        ("infinite numTsteps", edit(2, np.asarray(np.inf, dtype)), 1, "KOBRT:runTime:OutOfRange",
         "numTsteps"),
        ("histories too large", edit(2, np.asarray(2.0 ** 30, dtype)), 1, "KOBRT:runTime:OutOfRange",
         "numTsteps"),
        ("xhat with 3 columns", edit(7, lambda a: np.zeros((2, 3), dtype)), 1,
         "KOBRT:runTime:DimensionMismatch", "xhat"),
        ("xPrior with 3 rows", edit(8, lambda a: np.zeros((3, 2), dtype)), 1,
         "KOBRT:runTime:DimensionMismatch", "xPrior"),
        ("A not square", edit(10, lambda a: np.zeros((2, 3), dtype)), 1,
         "KOBRT:runTime:DimensionMismatch", "A"),
        ("B of 2 columns", edit(11, lambda a: np.zeros((2, 2), dtype)), 1,
         "KOBRT:runTime:DimensionMismatch", "B"),
        ("P of 1x1", edit(12, lambda a: np.ones((1, 1), dtype)), 1,
         "KOBRT:runTime:DimensionMismatch", "P"),
        ("Q of 3x3", edit(13, lambda a: np.eye(3, dtype=dtype)), 1,
         "KOBRT:runTime:DimensionMismatch", "Q"),
        ("R of 1x2", edit(14, lambda a: np.ones((1, 2), dtype)), 1,
         "KOBRT:runTime:DimensionMismatch", "R"),
        ("H transposed", edit(15, lambda a: a[15].T.copy()), 1,
         "KOBRT:runTime:DimensionMismatch", "H"),
        ("u of 3 columns", edit(0, lambda a: np.zeros((3, 3), dtype)), 1,
         "KOBRT:runTime:DimensionMismatch", "u"),
        ("z of 1 column", edit(1, lambda a: a[1][:, :1]), 1, "KOBRT:runTime:DimensionMismatch", "z"),
    ]


X2 = np.ones((2, 4))
C2 = np.ones((2, 3))
VQ_OK = [X2, C2, 0.0, 1.0, 0.0, 10.0, 1.0]


def vq_args(i, value, base=VQ_OK):
    a = list(base)
    a[i] = value
    return a


REFUSALS = [
    # (function, arguments, nargout, id, text start)
    ("fn_vqdesign", VQ_OK[:6], 3, "Tonmix:fn_vqdesign:invalidFcnInput", "Minimum seven"),
    ("fn_vqdesign", VQ_OK + [1.0, 2.0], 3, "Tonmix:fn_vqdesign:invalidFcnInput", "Minimum seven"),
    ("fn_vqdesign", VQ_OK, 2, "Tonmix:fn_vqdesign:invalidFcnInput", "Three outputs"),
    ("fn_vqdesign", vq_args(0, np.ones((2, 1))), 3, "Tonmix:fn_vqdesign:paramDTypeError", "TRAINING SET"),
    ("fn_vqdesign", vq_args(0, X2.astype(np.float32)), 3, "Tonmix:fn_vqdesign:paramDTypeError", "TRAINING SET"),
    ("fn_vqdesign", vq_args(1, C2 + 1j), 3, "Tonmix:fn_vqdesign:paramDTypeError", "INITIAL CODEBOOK"),
    ("fn_vqdesign", vq_args(1, np.ones((3, 3))), 3, "Tonmix:fn_vqdesign:paramInvalidSize", "Number of rows"),
    ("fn_vqdesign", vq_args(2, 2.0), 3, "Tonmix:fn_vqdesign:paramOutOfRange", "NEED WEIGHT"),
    ("fn_vqdesign", vq_args(2, np.zeros((1, 2))), 3, "Tonmix:fn_vqdesign:paramOutOfRange", "NEED WEIGHT"),
    ("fn_vqdesign", vq_args(3, 3.0), 3, "Tonmix:fn_vqdesign:paramOutOfRange", "CODEBOOK UPDATE"),
    ("fn_vqdesign", vq_args(4, 1.0), 3, "Tonmix:fn_vqdesign:paramOutOfRange", "RELATIVE THRESHOLD"),
    ("fn_vqdesign", vq_args(4, -0.1), 3, "Tonmix:fn_vqdesign:paramOutOfRange", "RELATIVE THRESHOLD"),
    ("fn_vqdesign", vq_args(5, 1.9), 3, "Tonmix:fn_vqdesign:paramOutOfRange", "MAXITER"),
    ("fn_vqdesign", vq_args(5, 1e10), 3, "Tonmix:fn_vqdesign:paramOutOfRange", "MAXITER"),
    ("fn_vqdesign", vq_args(6, np.nan), 3, "Tonmix:fn_vqdesign:paramOutOfRange", "TIE-BREAKING"),
    ("fn_vqdesign", vq_args(2, 1.0), 3, "Tonmix:fn_vqdesign:paramDTypeError", "WEIGHTING FACTOR"),
    ("fn_vqdesign", vq_args(2, 1.0) + [np.ones(2, np.float32)], 3,
     "Tonmix:fn_vqdesign:paramDTypeError", "WEIGHTING FACTOR"),
    ("fn_vqdesign", vq_args(2, 1.0) + [np.ones((2, 2))], 3, "Tonmix:fn_vqdesign:paramInvalidSize",
     "The WEIGHTING FACTOR"),
    ("fn_vqdesign", vq_args(2, 1.0) + [np.ones(3)], 3, "Tonmix:fn_vqdesign:paramInvalidSize",
     "The WEIGHTING FACTOR"),
    ("fn_sqdesign", [np.ones(4), [0.0, 1], 0.5, 0, 5, 1, 1][:6], 3, "Tonmix:fn_sqdesign:invalidFcnInput", "Seven inputs"),
    ("fn_sqdesign", [np.ones(4), np.array([0.0, 1]), 0.5, 0, 5, 1, 1], 1, "Tonmix:fn_sqdesign:invalidFcnInput", "Three outputs"),
    ("fn_sqdesign", [1.0, np.array([0.0, 1]), 0.5, 0, 5, 1, 1], 3, "Tonmix:fn_sqdesign:paramDTypeError", "Training set"),
    ("fn_sqdesign", [np.zeros((0, 0)), np.array([0.0, 1]), 0.5, 0, 5, 1, 1], 3, "Tonmix:fn_sqdesign:paramDTypeError", "Training set"),
    ("fn_sqdesign", [np.ones(4), np.ones((2, 2)), 0.5, 0, 5, 1, 1], 3, "Tonmix:fn_sqdesign:paramDTypeError", "Initial codebook"),
    ("fn_sqdesign", [np.ones(4), np.zeros((1, 0)), 0.5, 0, 5, 1, 1], 3, "Tonmix:fn_sqdesign:paramDTypeError", "Initial codebook"),
    ("fn_sqdesign", [np.ones(4), np.array([0.0, 1, 2]), np.ones((2, 2)), 0, 5, 1, 1], 3, "Tonmix:fn_sqdesign:paramDTypeError", "Initial partition must be a noncomplex double vector."),
    ("fn_sqdesign", [np.ones(4), np.array([0.0, 1, 2, 3]), np.array([0.5, 1.5]), 0, 5, 1, 1], 3, "Tonmix:fn_sqdesign:paramDTypeError", "Initial partition must be a noncomplex double vector with"),
    ("fn_sqdesign", [np.ones(4), np.array([0.0, 1]), 0.5, 1.0, 5, 1, 1], 3, "Tonmix:fn_sqdesign:paramOutOfRange", "Relative threshold"),
    ("fn_sqdesign", [np.ones(4), np.array([0.0, 1]), 0.5, 0, 1e10, 1, 1], 3, "Tonmix:fn_sqdesign:paramOutOfRange", "MAXITER"),
    ("fn_sqdesign", [np.ones(4), np.array([0.0, 1]), 0.5, 0, 5, 3, 1], 3, "Tonmix:fn_sqdesign:paramOutOfRange", "SEARCHING METHOD"),
    ("fn_sqdesign", [np.ones(4), np.array([0.0, 1]), 0.5, 0, 5, 1, 0.5], 3, "Tonmix:fn_sqdesign:paramOutOfRange", "TIE-BREAKING"),
    ("fn_vqdemo", [X2], 3, "Tonmix:fn_vqdemo:invalidFcnInput", "Two inputs"),
    ("fn_vqdemo", [X2, C2], 2, "Tonmix:fn_vqdemo:invalidFcnInput", "Three outputs"),
    ("fn_vqdemo", [np.ones((2, 1)), C2], 3, "Tonmix:fn_vqdemo:paramInvalidSize", "Training set"),
    ("fn_vqdemo", [X2, C2.astype(np.float32)], 3, "Tonmix:fn_vqdemo:paramInvalidSize", "Initial codebook"),
    ("fn_vqdemo", [X2, np.ones((1, 3))], 3, "Tonmix:fn_vqdemo:paramInvalidSize", "Number of rows"),
]


def design_refusals():
    lp = [20.0, LOWPASS["edges"], LOWPASS["f"], LOWPASS["a"], LOWPASS["w"], np.array([2.0, 8]),
          16.0, EMPTY, 0.0]
    gd = [8.0, DELAY["edges"], DELAY["f"], DELAY["D"], np.ones(25), 0.99, np.array([2.0, 8]),
          20.0, 0.0, EMPTY]

    def change(base, i, value):
        args = list(base)
        args[i] = value
        return args

    fir_id, iir_id = "dsp:firp:ZebErr", "dsp:iirg:ZebErr"
    return [
        ("fn_firlpnorm", lp[:8], 2, fir_id, "C-zeb function firp requires nine"),
        ("fn_firlpnorm", lp, 1, fir_id, "C-zeb function firp requires two output"),
        ("fn_firlpnorm", change(lp, 1, np.zeros(1)), 2, fir_id, "Band edges"),
        ("fn_firlpnorm", change(lp, 2, np.array([0.5])), 2, fir_id, "Frequency points"),
        ("fn_firlpnorm", change(lp, 3, np.ones(3)), 2, fir_id,
         "Desired magnitudes and weights must have one value per frequency point."),
        ("fn_firlpnorm", change(lp, 5, np.array([0.0, 8])), 2, fir_id, "Exponents"),
        ("fn_firlpnorm", change(lp, 5, np.array([2.0])), 2, fir_id, "Exponents"),
        # Two exponents are read: an empty array says so.
        ("fn_firlpnorm", change(lp, 5, EMPTY), 2, fir_id, "Exponents must hold 2 finite numbers."),
        # A NaN target would give NaN coefficients with an error of 0.
        ("fn_firlpnorm", change(lp, 3, np.where(np.arange(len(LOWPASS["a"])) == 1, np.nan, LOWPASS["a"])), 2,
         fir_id, "Desired magnitudes must hold finite numbers."),
        ("fn_firlpnorm", change(lp, 4, np.full(len(LOWPASS["w"]), np.nan)), 2, fir_id,
         "Weights must hold finite numbers."),
        ("fn_firlpnorm", change(lp, 6, 0.0), 2, fir_id, "Grid density"),
        ("fn_firlpnorm", change(lp, 7, np.ones(3)), 2, fir_id, "Initial filter"),
        ("fn_firlpnorm", change(lp, 0, np.nan), 2, fir_id, "Filter order"),
        ("fn_firlpnorm", change(lp, 0, np.float32(20)), 2, fir_id, "Filter order"),
        ("fn_firlpnorm", change(lp, 1, np.array([0.5, 0.4])), 2, fir_id,
         "Band edges must be finite (low, high) pairs with low <= high."),
        # Four equal bands each rounding 2 zero pairs up to 1 leave the last band -1.
        ("fn_firlpnorm", change(change(lp, 0, 4.0), 1, np.array([0, .2, .25, .45, .5, .7, .75, .95])),
         2, "dsp:ginit:ZebErr", "Initialization failed"),
        ("fn_iirgroupdelay", gd[:9], 2, iir_id, "C-zeb function iirg requires ten input arguments."),
        ("fn_iirgroupdelay", gd, 1, iir_id, "C-zeb function iirg requires two output arguments."),
        # Order 0 would pass on to a design over a grid without points.
        ("fn_iirgroupdelay", change(gd, 0, 0.0), 2, iir_id, "Denominator order must be from 1 to 65536."),
        ("fn_iirgroupdelay", change(gd, 1, EMPTY), 2, iir_id, "Band edges"),
        ("fn_iirgroupdelay", change(gd, 2, np.array([0.1])), 2, iir_id, "Frequency points"),
        ("fn_iirgroupdelay", change(gd, 4, np.ones(24)), 2, iir_id,
         "Group delays and weights must have one value per frequency point."),
        ("fn_iirgroupdelay", change(gd, 1, np.array([0.5, 0.4])), 2, iir_id,
         "Band edges must be finite (low, high) pairs with low <= high."),
        ("fn_iirgroupdelay", change(gd, 6, np.array([-1.0, 8])), 2, iir_id, "Exponents"),
        ("fn_iirgroupdelay", change(gd, 6, EMPTY), 2, iir_id, "Exponents must hold 2 finite numbers."),
        ("fn_iirgroupdelay", change(gd, 3, np.full(len(DELAY["D"]), np.nan)), 2, iir_id,
         "Group delays must hold finite numbers."),
        ("fn_iirgroupdelay", change(gd, 7, 0.5), 2, iir_id, "Grid density"),
        ("fn_iirgroupdelay", change(gd, 9, np.ones(3)), 2, iir_id, "Initial denominator"),
        ("fn_iirgroupdelay", change(gd, 5, 1j), 2, iir_id, "Maximum pole radius"),
        # No prescribed delay to share the poles by.
        ("fn_iirgroupdelay", change(change(gd, 1, np.array([0, 0.3, 0.31, 0.6])), 3, np.zeros(25)),
         2, "dsp:ginit:ZebErr", "Initialization failed"),
        # Two bands where the first takes more poles than there are.
        ("fn_iirgroupdelay", change(change(change(gd, 1, np.array([0, 0.3, 0.31, 0.6])), 3,
                                              np.where(DELAY["f"] <= 0.3, 50.0, 0.0)), 0, 1.0),
         2, "dsp:ginit:ZebErr", "Initialization failed. Try increasing"),
    ]



def all_cases():
    cases = []
    for fn, dtype in KALMAN:
        base = problem(n=2, m=1, c=1, F=2, T=3, dtype=dtype)
        for label, change, nargout, error_id, first in kalman_refusals(dtype):
            cases.append((f"{fn}: {label}", fn, change(base), nargout, error_id, ("arg", first)))
    for fn, args, nargout, error_id, text in REFUSALS + design_refusals():
        cases.append((f"{fn}: {text}", fn, args, nargout, error_id, ("text", text)))
    return cases


CASES = all_cases()


@pytest.mark.parametrize("label,fn,args,nargout,error_id,expected", CASES, ids=[c[0] for c in CASES])
def test_refusal(label, fn, args, nargout, error_id, expected):
    with pytest.raises(orvane.HostError) as raised:
        orvane.call(fn, *args, nargout=nargout)
    assert raised.value.id == error_id, raised.value.message
    kind, value = expected
    if kind == "arg":
        assert raised.value.args[0] == value
    else:
        assert raised.value.message.startswith(value), raised.value.message


# The arguments' copies are held to the memory limit, checked before any copy: a zero-stride view
# of a few bytes that stands for more than the limit is refused with an id, whatever the function.
# The limit is read once a process, so the calls run in a child under TESSARYN_MEMORY_LIMIT.
MEMORY_PROBE = """
import json, sys
import numpy as np, orvane
results = []
for name, position, rows, columns in json.loads(sys.argv[1]):
    args = [np.zeros((2, 4)) for _ in range(3)]
    args[position - 1] = np.broadcast_to(np.zeros((1, 1)), (rows, columns))
    try:
        orvane.call(name, *args, nargout=3)
        results.append(["ran"])
    except orvane.HostError as e:
        results.append([e.id] + list(e.args))
    except MemoryError:
        results.append(["MemoryError"])
print(json.dumps(results))
"""
FUNCTIONS = ["fn_kalman_double", "fn_kalman_single", "fn_iirgroupdelay", "fn_firlpnorm", "fn_vqdesign",
             "fn_sqdesign", "fn_vqdemo"]


def test_a_giant_view_as_an_argument_is_refused_before_it_is_copied():
    import json
    import os
    import subprocess
    import sys
    # 2 x 2^31 doubles (32 GiB as the issue gives it) and 2 x 2^22 (64 MiB, past a 16 MiB limit);
    # as the second argument too, after a first argument within the limit.
    calls = [[name, 1, 2, 2 ** 31] for name in FUNCTIONS] + [["fn_vqdemo", 2, 2, 2 ** 22]]
    env = dict(os.environ, TESSARYN_MEMORY_LIMIT="16M")
    done = subprocess.run([sys.executable, "-c", MEMORY_PROBE, json.dumps(calls)], env=env, capture_output=True,
                          text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    for (name, position, rows, columns), got in zip(calls, json.loads(done.stdout)):
        # A view that is not in column order is copied twice: into column order, then into the host.
        want = ["dsphost:orvane:memoryLimit", name, "its copy of argument %d" % position,
                str(2 * rows * columns * 8), str(16 << 20)]
        assert got == want, (name, got)


# A call's own buffers are held to the same limit: scalar arguments alone (T steps of one state,
# no measurement, no control input) size the state histories, T·8 bytes each.
HISTORY_PROBE = """
import json, sys
import numpy as np, orvane
results = []
for name, steps in json.loads(sys.argv[1]):
    dt = np.float64 if name.endswith("double") else np.float32
    s = lambda v: np.array(v, dtype=dt)
    args = [np.zeros((0, 1), dt), np.zeros((0, 1), dt), s(steps), s(1), s(0), s(1), s(0), np.zeros((1, 1), dt),
            np.zeros((1, 1), dt), np.eye(1, dtype=dt), np.eye(1, dtype=dt), np.zeros((1, 0), dt), np.eye(1, dtype=dt),
            np.eye(1, dtype=dt), np.zeros((0, 0), dt), np.zeros((0, 1), dt), np.array(False)]
    try:
        orvane.call(name, *args, nargout=10)
        results.append(["ran"])
    except orvane.HostError as e:
        results.append([e.id])
print(json.dumps(results))
"""


def test_histories_past_the_memory_limit_are_refused_before_they_are_taken():
    import json
    import os
    import subprocess
    import sys
    # 1000 steps take 8 KB a history (4 KB in single); 2^20 steps 8 MiB and 2^24 steps 128 MiB,
    # past a 1 MiB limit, refused before they are taken.
    calls = [[name, steps] for name in ("fn_kalman_double", "fn_kalman_single") for steps in (1000, 2 ** 20, 2 ** 24)]
    env = dict(os.environ, TESSARYN_MEMORY_LIMIT="1M")
    done = subprocess.run([sys.executable, "-c", HISTORY_PROBE, json.dumps(calls)], env=env, capture_output=True,
                          text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    got = json.loads(done.stdout)
    for (name, steps), result in zip(calls, got):
        want = ["ran"] if steps == 1000 else ["KOBRT:runTime:OutOfMemory"]
        assert result == want, (name, steps, result)
