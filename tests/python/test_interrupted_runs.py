"""Runs stopped from outside keep their recordings: SIGINT and SIGTERM end `tessaryn sim` after the
current step with every file complete, a SIGKILL leaves the rows of the last header update, and a
Ctrl-C during orvane.run_model raises KeyboardInterrupt once the sinks are complete."""

import os
import re
import signal
import subprocess
import time
import wave

import numpy as np
import pytest

import orvane

TESSARYN = os.path.join(os.environ.get("TESSARYN_BUILD_DIR", "build"), "bin", "tessaryn")

# A free-running counter, one uint32 count per step (row k holds k), far longer than any test
# waits for; an .npy and a .wav sink record it.
LONG_COUNT = """{"name": "count", "steps": 100000000, "blocks": [
  {"name": "c", "deliverable": "blk_counter", "parameters": [1, 5, 3, 9, 0, 1, [9], 0, 1, 1, 8, 2]},
  {"name": "y", "sink": "npy"}, {"name": "a", "sink": "wav", "sample_rate": 8000}],
  "lines": [{"from": "c:1", "to": "y"}, {"from": "c:1", "to": "a"}]}"""


@pytest.fixture
def long_model(tmp_path):
    path = tmp_path / "count.json"
    path.write_text(LONG_COUNT)
    return path


def start_sim(model, out):
    return subprocess.Popen([TESSARYN, "sim", str(model), "--out", str(out)],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def wait_for_rows(path, seconds):
    """Waits until the run has written data beyond the header of `path`, then `seconds` more."""
    deadline = time.monotonic() + 20
    while not (path.exists() and path.stat().st_size > 4096):
        assert time.monotonic() < deadline, "the run wrote nothing"
        time.sleep(0.02)
    time.sleep(seconds)


def expect_counts(rows):
    assert rows.dtype == np.uint32 and rows.ndim == 2 and rows.shape[1] == 1
    np.testing.assert_array_equal(rows[:, 0], np.arange(rows.shape[0], dtype=np.uint32))


@pytest.mark.parametrize("sig, status, name", [(signal.SIGINT, 130, "SIGINT"), (signal.SIGTERM, 143, "SIGTERM")])
def test_a_signal_ends_the_run_after_the_step_with_every_recording_complete(long_model, tmp_path, sig, status, name):
    out = tmp_path / "out"
    run = start_sim(long_model, out)
    wait_for_rows(out / "y.npy", 0.2)
    run.send_signal(sig)
    stdout, stderr = run.communicate(timeout=30)
    assert run.returncode == status, stderr
    m = re.search(r"interrupted by %s: the run stopped after (\d+) of 100000000 steps" % name, stderr)
    assert m, stderr
    steps = int(m.group(1))
    assert "simulated %d steps" % steps in stdout
    assert "y.npy  (%d x 1 uint32)" % steps in stdout
    y = np.load(out / "y.npy")
    assert y.shape == (steps, 1)
    expect_counts(y)
    with wave.open(str(out / "a.wav")) as w:
        assert w.getnframes() == steps


def test_a_killed_run_leaves_the_rows_of_the_last_header_update(long_model, tmp_path):
    out = tmp_path / "out"
    run = start_sim(long_model, out)
    # Past the first header update, a second after the sinks opened.
    wait_for_rows(out / "y.npy", 1.5)
    run.send_signal(signal.SIGKILL)
    run.communicate(timeout=30)
    assert run.returncode == -signal.SIGKILL
    y = np.load(out / "y.npy")
    with open(out / "y.npy", "rb") as f:
        assert np.lib.format.read_magic(f) == (1, 0)
        np.lib.format.read_array_header_1_0(f)
        header = f.tell()
    written = (os.path.getsize(out / "y.npy") - header) // 4  # rows in the file, counted or not
    assert 0 < y.shape[0] <= written
    expect_counts(y)
    with wave.open(str(out / "a.wav")) as w:
        frames = w.getnframes()
        assert frames > 0
        assert w.readframes(frames)  # the frames the header counts are in the file


def test_ctrl_c_during_run_model_raises_keyboard_interrupt_with_the_recordings(long_model):
    # The interrupt comes from another process, as from a terminal: Python's handler turns it into
    # KeyboardInterrupt, which the run takes after its current step.
    subprocess.Popen(["sh", "-c", "sleep 0.5; kill -INT %d" % os.getpid()])
    started = time.monotonic()
    with pytest.raises(KeyboardInterrupt) as raised:
        orvane.run_model(str(long_model))
    assert time.monotonic() - started < 20
    recorded = raised.value.recorded
    assert sorted(recorded) == ["a", "y"]
    assert recorded["y"].shape[0] > 0
    expect_counts(recorded["y"])
    assert recorded["a"].shape == recorded["y"].shape
