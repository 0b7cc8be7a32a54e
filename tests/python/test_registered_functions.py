"""Python callables registered as host-language functions: reached by call_function, by the host's
window function for a user-defined window of sob_window, and from threads that do not hold the
interpreter lock; failures are failed calls, host names are refused."""

import ctypes
import os
import subprocess
import sys
import threading

import numpy as np
import pytest

import orvane

# sob_window dialog parameters (0-based here): mode, length, sample mode, sample time, type,
# sampling, attenuation, beta, sidelobes, level, user name, user flag, user args, ...
WINDOW_PARAMS = [1, 8, 1, 1, 6, 1, 50, 5, 4, -30, "", 0, 0, 0, 1, 0, 16, 15, 2, 16, 15, 2, 32, 30, 2, 16,
                 15, 3, 1]


def user_window_object(name, extra=None, mode=1, length=8):
    p = [float(v) if not isinstance(v, str) else v for v in WINDOW_PARAMS]
    p[0], p[1], p[4], p[10] = float(mode), float(length), 11.0, name
    if extra is not None:
        p[11], p[12] = 1.0, extra
    return orvane.SystemObject("sob_window", *p)


def window_error(name, x=np.ones((8, 1))):
    try:
        user_window_object(name).step(x)
    except orvane.HostError as e:
        return e.id
    return None


def host_error(call, *args, **kwargs):
    with pytest.raises(orvane.HostError) as raised:
        call(*args, **kwargs)
    return raised.value


@pytest.fixture
def registered():
    """Registers functions for one test and removes them after it."""
    names = []

    def register(name, fn):
        orvane.register_function(name, fn)
        names.append(name)

    yield register
    for name in names:
        try:
            orvane.unregister_function(name)
        except orvane.HostError:
            pass


class Recorder:
    """A window function that records its arguments: w[n] = ((n + 1) / N) ** 2 * scale."""

    def __init__(self):
        self.calls = []

    def __call__(self, n, *extra):
        self.calls.append((n, *extra))
        length = int(n[0, 0])
        scale = float(np.sum(extra[0])) if extra else 1.0
        return (np.arange(1, length + 1) / length) ** 2 * scale


@pytest.mark.parametrize("dtype", [np.float64, np.complex128, np.float32])
@pytest.mark.parametrize("extra", [None, 3.0, np.array([[0.5, 2.0]])])
def test_user_window_is_the_registered_function_times_the_input(registered, extra, dtype):
    fn = Recorder()
    registered("tst_user_window", fn)
    rng = np.random.default_rng(11)
    x = (rng.standard_normal((8, 3)) + (1j * rng.standard_normal((8, 3)) if dtype == np.complex128 else 0))
    x = x.astype(dtype)
    y = user_window_object("tst_user_window", extra).step(x)
    # N alone (a 1x1 double), or N and the user argument as the dialog holds it.
    n, *got = fn.calls[0]
    np.testing.assert_array_equal(n, [[8.0]])
    assert len(got) == (0 if extra is None else 1)
    if extra is not None:
        np.testing.assert_array_equal(got[0], np.atleast_2d(extra))
    w = fn(np.array([[8.0]]), *got).astype(np.float32 if dtype == np.float32 else np.float64)
    assert y.dtype == dtype
    np.testing.assert_array_equal(y, w[:, None] * x)


def test_generated_user_window_is_the_function_values(registered):
    registered("tst_user_window", Recorder())
    y = user_window_object("tst_user_window", mode=2, length=5).step()
    np.testing.assert_array_equal(y[:, 0], (np.arange(1, 6) / 5) ** 2)


def raises(*args):
    raise ValueError("no window today")


@pytest.mark.parametrize("fn", [
    raises,
    lambda n: np.ones(int(n[0, 0]) - 1),          # one value short
    lambda n: np.ones(int(n[0, 0]) + 1),          # one value too many
    lambda n: "abcdefgh",                          # text of the right length
    lambda n: [1.0] * int(n[0, 0]),                # a cell
    lambda n: np.ones(int(n[0, 0]), dtype=np.int32),
    lambda n: np.ones(int(n[0, 0])) * 1j,
    lambda n: object(),                            # no host form at all
    lambda n: None,
    lambda: np.ones(8),                            # takes no argument
], ids=["raises", "short", "long", "text", "cell", "int32", "complex", "object", "none", "noargs"])
def test_failing_or_wrong_user_window_is_refused_by_the_block(registered, fn):
    registered("tst_user_window", fn)
    for _ in range(3):
        assert window_error("tst_user_window") == "dsp:system:winFncCallInvalid"
    # The same object set-up works once the function is sound.
    registered("tst_user_window", Recorder())
    assert window_error("tst_user_window") is None


def test_call_function_reaches_the_callable_with_converted_values(registered):
    seen = []

    def fn(*args):
        seen.append(args)
        return args[0] * 2, "text", {"a": 1.0}

    registered("tst.python.fn", fn)
    m = np.arange(6.0).reshape(2, 3)
    a, b, c = orvane.call_function("tst.python.fn", m, "hi", [1.0, "x"], nargout=3)
    np.testing.assert_array_equal(a, 2 * m)
    assert (b, set(c)) == ("text", {"a"})
    got = seen[-1]
    np.testing.assert_array_equal(got[0], m)
    assert got[1] == "hi" and got[2][1] == "x"
    # Without results the callable still runs; with one, the single value is the result.
    assert orvane.call_function("tst.python.fn", 1.0, nargout=0) is None
    assert len(seen) == 2
    registered("tst.python.one", lambda: np.float32(2.5))
    r = orvane.call_function("tst.python.one")
    assert r.dtype == np.float32 and r.shape == (1, 1)


@pytest.mark.parametrize("fn,nargout,id,text", [
    (raises, 1, "dsphost:orvane:functionRaised", "ValueError: no window today"),
    (lambda: 1 / 0, 1, "dsphost:orvane:functionRaised", "ZeroDivisionError: division by zero"),
    (lambda: object(), 1, "dsphost:orvane:badFunctionResult", "cannot convert a value of type object"),
    (lambda: (1.0, 2.0), 3, "dsphost:orvane:badFunctionResult", "expected a tuple of 3 results, got tuple of 2"),
    (lambda: [1.0, 2.0], 2, "dsphost:orvane:badFunctionResult", "expected a tuple of 2 results, got list"),
    (lambda: (1.0, object()), 2, "dsphost:orvane:badFunctionResult", "cannot convert a value of type object"),
])
def test_call_function_raises_why_the_callable_failed(registered, fn, nargout, id, text):
    registered("tst.python.bad", fn)
    e = host_error(orvane.call_function, "tst.python.bad", nargout=nargout)
    assert e.id == id
    assert e.args[0] == "tst.python.bad"
    assert text in e.message and "tst.python.bad" in e.message
    # The exception does not outlive the call, and calls go on.
    assert sys.exc_info() == (None, None, None)
    registered("tst.python.bad", lambda: 4.0)
    np.testing.assert_array_equal(orvane.call_function("tst.python.bad"), [[4.0]])


def test_a_callable_may_call_the_host_itself(registered):
    registered("tst.python.inner", lambda x: x + 1)
    registered("tst.python.outer", lambda x: orvane.call_function("tst.python.inner", x) * 10)
    np.testing.assert_array_equal(orvane.call_function("tst.python.outer", 1.0), [[20.0]])
    # A host error inside the callable is its exception, reported as such.
    registered("tst.python.outer", lambda: orvane.call_function("tst.python.missing"))
    e = host_error(orvane.call_function, "tst.python.outer")
    assert e.id == "dsphost:orvane:functionRaised" and "dsphost:orvane:unknownFunction" in e.message


def test_register_again_replaces_and_unregister_removes(registered):
    registered("tst.python.f", lambda: 1.0)
    registered("tst.python.f", lambda: 2.0)
    np.testing.assert_array_equal(orvane.call_function("tst.python.f"), [[2.0]])
    orvane.unregister_function("tst.python.f")
    assert host_error(orvane.call_function, "tst.python.f").id == "dsphost:orvane:unknownFunction"
    assert host_error(orvane.unregister_function, "tst.python.f").id == "dsphost:orvane:unknownFunction"
    registered("tst_user_window", Recorder())
    orvane.unregister_function("tst_user_window")
    assert window_error("tst_user_window") == "dsp:system:winFncCallInvalid"


def test_registry_holds_one_reference_and_drops_it():
    fn = Recorder()
    before = sys.getrefcount(fn)
    orvane.register_function("tst.python.ref", fn)
    assert sys.getrefcount(fn) == before + 1
    for _ in range(5):
        orvane.call_function("tst.python.ref", 3.0)
        orvane.register_function("tst.python.ref", fn)
    assert sys.getrefcount(fn) == before + 1
    orvane.unregister_function("tst.python.ref")
    assert sys.getrefcount(fn) == before


@pytest.mark.parametrize("name", ["hollabwinfcn2get", "eps", "rcond", "inv", "throw", "OTSException"])
def test_host_function_names_are_refused(name):
    assert host_error(orvane.register_function, name, lambda *a: 0.0).id == "dsphost:orvane:hostFunctionName"
    assert host_error(orvane.unregister_function, name).id == "dsphost:orvane:hostFunctionName"
    # The host's function is still there.
    np.testing.assert_array_equal(orvane.call_function("eps"), [[np.finfo(float).eps]])


def test_bad_names_and_callables_are_python_errors():
    with pytest.raises(TypeError):
        orvane.register_function("tst.python.x", 3.0)
    for name in ["", "a\0b"]:
        with pytest.raises(ValueError):
            orvane.register_function(name, lambda: 0.0)


def host_library(name):
    return ctypes.CDLL(os.path.join(os.environ["TESSARYN_BUILD_DIR"], "lib", name))


def test_callback_reached_without_the_interpreter_lock(registered):
    # ctypes lets the lock go for a foreign call: zebCallOrvane then reaches the callable on a
    # thread that does not hold it, the main thread or another one.
    zeb, qy = host_library("libzeb.so"), host_library("libqy.so")
    zeb.zebCallOrvane.argtypes = [ctypes.c_int, ctypes.POINTER(ctypes.c_void_p), ctypes.c_int,
                                  ctypes.POINTER(ctypes.c_void_p), ctypes.c_char_p]
    qy.qyGetScalar.restype = ctypes.c_double
    qy.qyGetScalar.argtypes = [ctypes.c_void_p]
    qy.qyDestroyArray.argtypes = [ctypes.c_void_p]
    calls = []
    registered("tst.python.unlocked", lambda: calls.append(threading.get_ident()) or 7.0)

    def call_once(results):
        out = (ctypes.c_void_p * 1)()
        status = zeb.zebCallOrvane(1, out, 0, None, b"tst.python.unlocked")
        results.append((status, qy.qyGetScalar(out[0]) if status == 0 else None))
        qy.qyDestroyArray(out[0])

    results = []
    call_once(results)
    threads = [threading.Thread(target=call_once, args=(results,)) for _ in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == [(0, 7.0)] * 5
    # Each on its own thread (idents of finished threads may be reused).
    assert calls[0] == threading.get_ident() and threading.get_ident() not in calls[1:]
    registered("tst.python.unlocked", raises)
    out = (ctypes.c_void_p * 1)()
    assert zeb.zebCallOrvane(1, out, 0, None, b"tst.python.unlocked") != 0
    assert out[0] is None


def test_functions_left_registered_at_exit_are_released_cleanly():
    script = """
import numpy as np, orvane
orvane.register_function("tst_user_window", lambda n: np.ones(int(n[0, 0])))
orvane.register_function("tst.python.raises", lambda: 1 / 0)
p = [1.0, 8.0, 1.0, 1.0, 11.0, 1.0, 50.0, 5.0, 4.0, -30.0, "tst_user_window"] + [0.0] * 3 + [1.0, 0.0, 16.0, 15.0,
     2.0, 16.0, 15.0, 2.0, 32.0, 30.0, 2.0, 16.0, 15.0, 3.0, 1.0]
keep = orvane.SystemObject("sob_window", *p)
keep.step(np.ones((8, 1)))
print("done")
"""
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    assert (run.returncode, run.stdout.strip()) == (0, "done"), run.stderr
