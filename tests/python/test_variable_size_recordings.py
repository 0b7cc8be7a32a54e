"""Recordings of variable-size signals keep the size of each step: a sizes array beside the
recording (run_model's `sizes`, `tessaryn sim`'s <sink>.sizes.npy), frames stacked by their
current rows, and a sample-based matrix held at its own rows and columns with zeros beyond.
The generated program records the same; fixed-size recordings are as they were, byte for byte."""

import json
import os
import subprocess

import numpy as np

import orvane

MODELS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "models")
TESSARYN = os.path.join(os.environ.get("TESSARYN_BUILD_DIR", "build"), "bin", "tessaryn")
# A source of two channels whose rows change every step, kept as frames ("frames") and turned
# into a sample-based matrix of at most 4 x 2 ("matrix"), and a fixed-size constant ("steady").
VARIABLE = os.path.join(MODELS, "variable_size_sinks.json")
FIXED = os.path.join(MODELS, "fixed_size_layouts.json")
FIXED_FILES = os.path.join(MODELS, "fixed_size_layouts")


def source_steps():
    """The frames the source u emits, one array per step."""
    with open(VARIABLE) as f:
        m = json.load(f)
    u = next(b for b in m["blocks"] if b["name"] == "u")
    rows = [u["rows_per_step"][k % len(u["rows_per_step"])] for k in range(m["steps"])]
    x = np.asarray(u["value"], dtype=float)
    return np.split(x, np.cumsum(rows)[:-1])


def test_run_model_gives_the_current_dimensions_of_each_step():
    r = orvane.run_model(VARIABLE)
    assert isinstance(r, dict) and sorted(r) == ["frames", "matrix", "steady"]
    assert sorted(r.sizes) == ["frames", "matrix"]  # a fixed-size sink has none
    want = [[len(f), 2] for f in source_steps()]
    for name in ("frames", "matrix"):
        assert r.sizes[name].dtype == np.int32
        np.testing.assert_array_equal(r.sizes[name], want)


def test_each_step_reads_back_from_its_sizes():
    r = orvane.run_model(VARIABLE)
    steps = source_steps()
    frames = np.split(r["frames"], np.cumsum(r.sizes["frames"][:, 0])[:-1])
    assert len(frames) == len(steps)
    for got, want in zip(frames, steps):
        np.testing.assert_array_equal(got, want)
    # Every step at its own rows and columns: a step smaller than the one before it shows no
    # element of that one, and no element is packed into another's place.
    m = r["matrix"]
    assert m.shape == (len(steps), 4, 2)
    for k, (rows, cols) in enumerate(r.sizes["matrix"]):
        np.testing.assert_array_equal(m[k, :rows, :cols], steps[k])
        assert not m[k, rows:].any() and not m[k, :, cols:].any(), k


def test_sim_writes_the_sizes_beside_each_variable_size_recording(tmp_path):
    printed = subprocess.run([TESSARYN, "sim", VARIABLE, "--out", str(tmp_path)], capture_output=True, text=True,
                             check=True).stdout
    r = orvane.run_model(VARIABLE)
    for name in ("frames", "matrix"):
        assert "  %s/%s.sizes.npy  (7 x 2 int32)\n" % (tmp_path, name) in printed
        sizes = np.load(tmp_path / (name + ".sizes.npy"))
        assert sizes.dtype == np.int32
        np.testing.assert_array_equal(sizes, r.sizes[name])
        np.testing.assert_array_equal(np.load(tmp_path / (name + ".npy")), r[name])
    assert sorted(os.listdir(tmp_path)) == ["frames.npy", "frames.sizes.npy", "matrix.npy", "matrix.sizes.npy",
                                            "steady.npy"]


def test_generated_code_records_the_same_sizes_and_steps():
    done = subprocess.run([TESSARYN, "codegen", VARIABLE, "--check"], capture_output=True, text=True)
    assert done.returncode == 0, done.stdout + done.stderr
    current = 2 * sum(len(f) for f in source_steps())  # the current elements, not the zeros beyond
    assert "sink frames: bit for bit (%d values)" % current in done.stdout
    assert "sink matrix: bit for bit (%d values)" % current in done.stdout


def test_fixed_size_recordings_stay_as_they_were(tmp_path):
    """Vectors, frames, matrices, complex values, fixed-point stored integers (2 bytes and 16-byte
    containers) and a WAV file: the same bytes as before sizes were recorded, and no sizes."""
    subprocess.run([TESSARYN, "sim", FIXED, "--out", str(tmp_path)], capture_output=True, check=True)
    assert sorted(os.listdir(tmp_path)) == sorted(os.listdir(FIXED_FILES))
    for name in os.listdir(FIXED_FILES):
        with open(os.path.join(FIXED_FILES, name), "rb") as want, open(tmp_path / name, "rb") as got:
            assert got.read() == want.read(), name
    r = orvane.run_model(FIXED)
    assert r.sizes == {}
    for name, y in r.items():
        if name != "audio":
            np.testing.assert_array_equal(y, np.load(os.path.join(FIXED_FILES, name + ".npy")))
