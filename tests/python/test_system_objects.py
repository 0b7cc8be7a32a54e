"""System objects of sob_* deliverables: create, step over frames, tune, release, errors."""

import json
import os
import subprocess
import sys

import numpy as np
import pytest

import orvane


def make_gain(gain=2.0, initial=0.0, mode=0.0, word_length=32.0, frac_length=10.0, **kwargs):
    # tst_sob_gain: y0 = gain * u, y1 = running sum of u (updated after each step).
    return orvane.SystemObject("tst_sob_gain", gain, initial, mode, word_length, frac_length, **kwargs)


def host_error(fn, *args):
    with pytest.raises(orvane.HostError) as raised:
        fn(*args)
    return raised.value


def test_steps_over_frames_with_state():
    obj = make_gain(3.0, 5.0)
    assert not obj.locked
    frames = [np.arange(8.0).reshape(4, 2), np.ones((4, 2)), -np.arange(8.0).reshape(4, 2)]
    running = np.full((4, 2), 5.0)
    for frame in frames:
        y, total = obj.step(frame)
        assert y.shape == (4, 2) and y.dtype == np.float64
        np.testing.assert_array_equal(y, 3.0 * frame)
        np.testing.assert_array_equal(total, running)  # the sum before this frame's update
        running = running + frame
    assert obj.locked
    # One initial value per element.
    obj = make_gain(1.0, np.array([1.0, 2.0, 3.0, 4.0]))
    _, total = obj.step(np.zeros((2, 2)))
    np.testing.assert_array_equal(total, [[1.0, 3.0], [2.0, 4.0]])


def test_frame_data_of_the_inputs():
    framed = make_gain()
    framed.step(np.ones((4, 2)))
    assert framed.frame_based
    samples = make_gain(frame_based=False)
    y, _ = samples.step(np.ones((4, 2)))
    assert not samples.frame_based
    assert y.shape == (4, 2)


def test_one_dimensional_input_is_one_channel():
    obj = make_gain(0.5)
    y, _ = obj.step([2.0, 4.0, 6.0])
    np.testing.assert_array_equal(y, [[1.0], [2.0], [3.0]])
    log = obj.method_log
    assert log[:2] == ["mdlInitializeSizes", "mdlCheckParameters"]
    assert log.index("mdlInitializeSampleTimes") < log.index("mdlSetWorkWidths") < log.index("mdlStart")
    assert log[-2:] == ["mdlOutputs", "mdlUpdate"]


def test_tune_then_release_and_step_again():
    obj = make_gain(2.0, 1.0)
    x = np.array([[1.0], [-1.0]])
    obj.step(x)
    obj.tune(1, -4.0)
    y, total = obj.step(x)
    np.testing.assert_array_equal(y, -4.0 * x)
    np.testing.assert_array_equal(total, 1.0 + x)
    e = host_error(obj.tune, 2, 7.0)  # the initial sum is not tunable while set up
    assert e.id == "dsphost:sysobj:notTunable"
    assert e.args == ("tst_sob_gain", "2")  # the number tune() was given, counted from 1
    for number in (0, 6):  # five parameters: 1 to 5
        e = host_error(obj.tune, number, 1.0)
        assert e.id == "dsphost:sysobj:badParameterIndex" and e.args == ("tst_sob_gain", str(number))
    obj.release()
    assert not obj.locked
    obj.release()  # a second release does nothing
    assert obj.method_log.count("mdlTerminate") == 1
    obj.tune(2, 7.0)
    _, total = obj.step(x)
    np.testing.assert_array_equal(total, [[7.0], [7.0]])
    with make_gain() as scoped:
        scoped.step(x)
        assert scoped.locked
    assert not scoped.locked


@pytest.mark.parametrize("params, error_id, args", [
    ((2.0, 0.0, 0.0, 1.0, 10.0), "dspshared:system:sgnFixptWdLenWrong1", ("accumulator",)),
    ((2.0, 0.0, 0.0, 16.0, 0.5), "dspshared:system:fixptFracLenNotInt1", ("accumulator",)),
    ((2.0 + 1.0j, 0.0, 0.0, 16.0, 8.0), "dsp:system:coeffsNotRealVal", ()),
    ((np.array([1.0, 2.0]), 0.0, 0.0, 16.0, 8.0), "dsp:system:scaleValNotScalarOrWrongLen", ()),
])
def test_bad_parameters_raise_system_ids(params, error_id, args):
    e = host_error(orvane.SystemObject, "tst_sob_gain", *params)
    assert e.id == error_id
    assert e.args == args
    assert e.message


def test_bad_tuned_value_keeps_the_old_one():
    obj = make_gain(2.0)
    x = np.ones((2, 1))
    obj.step(x)
    e = host_error(obj.tune, 1, 1.0 + 2.0j)
    assert e.id == "dsp:system:coeffsNotRealVal"
    y, _ = obj.step(x)
    np.testing.assert_array_equal(y, 2.0 * x)


def test_bad_inputs():
    obj = make_gain()
    assert host_error(obj.step, np.ones((2, 1), dtype=np.complex128)).id == "dspshared:system:outNotRealInReal"
    assert host_error(obj.step, np.ones((2, 1), dtype=np.int16)).id == "dspshared:system:dataTypesNotSingleDbl"
    obj.step(np.ones((2, 1)))
    assert host_error(obj.step, np.ones((3, 1))).id == "dsphost:sysobj:inputChanged"
    assert host_error(obj.step).id == "dsphost:sysobj:inputCount"
    bad = make_gain(1.0, np.array([1.0, 2.0]))
    assert host_error(bad.step, np.ones((3, 1))).id == "dspshared:system:initCondWrongDims"


def test_compiled_data_info():
    obj = make_gain(1.0, 0.0, 0.0, 24.0, 9.0)
    obj.step(np.ones((1, 1)))
    info = obj.compiled_data_info()
    np.testing.assert_array_equal(info["AccumulatorDataType"], [[1, 24, 9]])
    np.testing.assert_array_equal(info["OutputDataType"], [[1, 0, 0]])
    other = make_gain(1.0, 0.0, 2.0)
    other.step(np.ones((1, 1)))
    assert host_error(other.compiled_data_info).id == "dsp:system:SystemObjectNotSupported"


def test_not_a_system_object():
    assert host_error(orvane.SystemObject, "tst_probe").id == "dsphost:sysobj:missingMethod"
    assert host_error(orvane.SystemObject, "../tst_sob_gain").id.startswith("dsphost:loader:")


def test_warnings_reach_python_with_their_id():
    obj = make_gain(0.0)
    with pytest.warns(orvane.BlockWarning, match="^dsp:system:hitValueNotBeReached: .*reached") as caught:
        obj.step(np.ones((2, 1)))
    assert obj.locked
    assert [w.message.id for w in caught] == ["dsp:system:hitValueNotBeReached"]
    assert issubclass(orvane.BlockWarning, orvane.HostWarning)


def test_variable_size_input_keeps_its_channel_count():
    obj = make_gain(2.0, variable_size=True, max_shapes=[[4, 3]])
    y, _ = obj.step(np.ones((4, 2)))
    assert y.shape == (4, 2)
    y, _ = obj.step(np.arange(4.0).reshape(2, 2))  # fewer rows: accepted
    np.testing.assert_array_equal(y, 2.0 * np.arange(4.0).reshape(2, 2))
    e = host_error(obj.step, np.ones((2, 3)))
    assert e.id == "dsp:system:varSizeChannelsNotSupported"
    assert e.args == ()
    assert host_error(obj.step, np.ones((5, 2))).id == "dsphost:sysobj:inputChanged"
    obj.release()
    y, _ = obj.step(np.ones((3, 3)))  # a new set-up records the count again
    assert y.shape == (3, 3)


def test_objects_of_one_deliverable_keep_their_own_state():
    a, b = make_gain(1.0, 0.0), make_gain(1.0, 100.0)
    x = np.ones((1, 1))
    for _ in range(3):
        a.step(x)
    _, total_b = b.step(x)
    _, total_a = a.step(x)
    np.testing.assert_array_equal(total_a, [[3.0]])
    np.testing.assert_array_equal(total_b, [[100.0]])


OSCILLATOR_UNQUANTIZED_PHASE = """
import numpy as np, orvane
try:
    # A 24-bit accumulator without phase quantization: a sine table of 2^22 + 1 doubles (32 MiB).
    obj = orvane.SystemObject("sob_oscillator", 1, np.array([1000.0]), 1, np.array([0.0]), 24, 0, 0, 3, 5, 1, 1,
                              16, 14, 1, 0, 12, 1, 4, 1)
    obj.step()
    print("ran")
except orvane.HostError as e:
    print(e.id, *e.args[1:])
"""


def test_a_system_objects_own_allocations_count_against_the_memory_limit():
    # The limit is read once a process: the object runs in a child under TESSARYN_MEMORY_LIMIT.
    def run(limit):
        env = dict(os.environ, TESSARYN_MEMORY_LIMIT=limit)
        done = subprocess.run([sys.executable, "-c", OSCILLATOR_UNQUANTIZED_PHASE], env=env, capture_output=True,
                              text=True, timeout=120)
        assert done.returncode == 0, done.stderr
        return done.stdout.split()

    # Refused before the table is taken, with the object's own id, bytes and limit.
    assert run("16M") == ["dsphost:sysobj:memoryLimit", "memory", "it", "allocates", str((2**22 + 1) * 8),
                          str(16 << 20)]
    assert run("256M") == ["ran"]


# Under a limit of 100K: a model whose frame is 20000 doubles (160 KB) runs, and the copy of an
# argument past 1 MiB is refused with the limit the host applies.
FLOOR_PROBE = """
import json
import numpy as np, orvane
np.save('x.npy', np.ones((20000, 1)))
json.dump({'steps': 1, 'blocks': [{'name': 'x', 'source': 'file', 'file': 'x.npy', 'samples_per_frame': 20000},
                                  {'name': 'y', 'sink': 'npy'}], 'lines': [{'from': 'x', 'to': 'y'}]},
          open('m.json', 'w'))
print(orvane.run_model('m.json')['y'].shape[0])
try:
    orvane.call('fn_vqdemo', np.zeros((2, 1 << 17)), np.zeros((2, 4)), 1, nargout=3)
except orvane.HostError as e:
    print(e.id, e.args[-1])
"""


@pytest.mark.parametrize("limit", ["100K", "1000000"])
def test_a_memory_limit_under_1_mib_is_taken_as_1_mib(limit, tmp_path):
    env = dict(os.environ, TESSARYN_MEMORY_LIMIT=limit)
    done = subprocess.run([sys.executable, "-c", FLOOR_PROBE], env=env, cwd=tmp_path, capture_output=True, text=True,
                          timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["20000", "dsphost:orvane:memoryLimit", str(1 << 20)]


# Steps one object over frames of ones (rows, kind) and prints each step's result (its rows and
# distinct values, or the refusal) and how far the steps raised the process's peak memory.
STEPS_UNDER_A_LIMIT = """
import json, resource, sys
import numpy as np, orvane
deliverable, params, frames = json.loads(sys.argv[1])
obj = orvane.SystemObject(deliverable, *[np.asarray(v, dtype=float) for v in params])
peak = lambda: resource.getrusage(resource.RUSAGE_SELF).ru_maxrss // 1024
results, peak_before = [], peak()
for rows, kind in frames:
    x = np.ones((rows, 1))
    if kind == "fixed16":
        x = orvane.fixed_point(x.astype(np.int16), True, 16, 0)
    try:
        y = obj.step(x)
        y = y[0] if isinstance(y, tuple) else y
        results.append(["ran", y.shape[0], np.unique(y).tolist()])
    except orvane.HostError as e:
        results.append([e.id, *e.args[1:]])
    x = y = None
print(json.dumps([results, peak() - peak_before]))
"""

# A rate change of 1024 / 1 (one tap of 1 per phase): each output frame is 1024 times as long as
# the input frame, all ones.
UPSAMPLE_1024 = ["sob_firratechange", [1, [1.0] * 1024, 1024, 1, 0, 16, 15, 0, 0, 0, 0, 0, 16, 15, 0, 32, 30,
                                       0, 32, 30, 0, 16, 15, 3, 1, 0, 0]]
GAIN_2 = ["tst_sob_gain", [2, 0, 0, 32, 10]]
LIMIT = 16 << 20


@pytest.mark.parametrize("make, limit, frames, expected", [
    # An output of 8192 * 1024 doubles (64 MiB): refused at the set-up with the object's id, before
    # its buffer is taken; the object then sets up from a small frame.
    (UPSAMPLE_1024, "16M", [8192, 16], [["its port buffers and work vectors"], ["ran", 16 * 1024, [1.0]]]),
    (UPSAMPLE_1024, "256M", [8192], [["ran", 8192 * 1024, [1.0]]]),
    # A 24 MiB input: the host's copy of it is refused before it is made.
    (GAIN_2, "16M", [3 << 20, 16], [["its copy of input 1", str(3 << 23), str(LIMIT)], ["ran", 16, [2.0]]]),
    (GAIN_2, "256M", [3 << 20], [["ran", 3 << 20, [2.0]]]),
    # 3 Mi stored integers of 2 bytes: the host array, and the form it is read from built through
    # three copies at most.
    (GAIN_2, "16M", [(3 << 20, "fixed16")], [["its copy of input 1", str(3 * (3 << 21)), str(LIMIT)]]),
])
def test_the_hosts_buffers_and_copies_of_a_system_object_count_against_its_memory_limit(make, limit, frames,
                                                                                          expected):
    env = dict(os.environ, TESSARYN_MEMORY_LIMIT=limit)
    frames = [f if isinstance(f, tuple) else (f, "double") for f in frames]
    done = subprocess.run([sys.executable, "-c", STEPS_UNDER_A_LIMIT, json.dumps(make + [frames])], env=env,
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    results, peak_growth_mib = json.loads(done.stdout)
    assert len(results) == len(expected)
    for got, want in zip(results, expected):
        if want[0] == "ran":
            assert got == want
            continue
        assert got[0] == "dsphost:sysobj:memoryLimit" and got[1:1 + len(want)] == want, got
        assert int(got[2]) > LIMIT and got[3] == str(LIMIT)
    if make is UPSAMPLE_1024 and limit == "16M":
        # Nothing of the 64 MiB output was taken (the steps within the limit take about 1 MiB).
        assert peak_growth_mib < 16, peak_growth_mib
