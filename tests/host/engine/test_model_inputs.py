"""What a model reads, through `tessaryn sim` and `tessaryn codegen --check`: signal files read a
window of rows at a time (every element order, byte order and element type the same as a whole
read, across window edges), within the memory limit whatever the file's size, and inputs that
no line reaches reported by block and port."""
import json
import os
import re
import subprocess

import numpy as np
import pytest

BUILD = os.environ.get("TESSARYN_BUILD_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "..", "build"))
TESSARYN = os.path.join(BUILD, "bin", "tessaryn")


def run(folder, *args, limit=None):
    env = dict(os.environ)
    if limit:
        env["TESSARYN_MEMORY_LIMIT"] = limit
    return subprocess.run([TESSARYN, *args], cwd=folder, env=env, capture_output=True, text=True, timeout=300)


def file_model(steps, samples_per_frame, **source):
    return {"steps": steps, "blocks": [
        {"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": samples_per_frame, **source},
        {"name": "y", "sink": "npy"}], "lines": [{"from": "x", "to": "y"}]}


def write(folder, name, content):
    with open(os.path.join(folder, name), "w") as f:
        json.dump(content, f)


# Rows of 3 doubles make a window of 10922 rows: 30011 rows read 7 a step cross it several times
# and run past the file's end (zeros after it).
SIGNALS = [
    ("c_order_doubles", lambda r: r.standard_normal((30011, 3))),
    ("fortran_order_doubles", lambda r: np.asfortranarray(r.standard_normal((30011, 3)))),
    ("big_endian_int16", lambda r: r.integers(-32768, 32767, (30011, 2)).astype(">i2")),
    ("booleans_as_bytes", lambda r: r.integers(0, 3, (30011, 2)).astype(np.uint8).view(np.bool_)),
    ("complex_singles", lambda r: (r.standard_normal((30011, 2)) + 1j * r.standard_normal((30011, 2))).astype("<c8")),
    ("one_channel", lambda r: r.standard_normal(30011)),
]


@pytest.mark.parametrize("name,make", SIGNALS, ids=[s[0] for s in SIGNALS])
def test_a_file_source_gives_the_file_frame_by_frame(tmp_path, name, make):
    x = make(np.random.default_rng(67))
    np.save(tmp_path / "x.npy", x)
    steps = 4300
    write(tmp_path, "m.json", file_model(steps, 7))
    r = run(tmp_path, "sim", "m.json", "--out", "out")
    assert r.returncode == 0, r.stderr
    y = np.load(tmp_path / "out" / "y.npy")
    x2 = x.reshape(len(x), -1)
    expected = np.zeros((steps * 7, x2.shape[1]), dtype=np.bool_ if x.dtype == np.bool_ else x.dtype.newbyteorder("="))
    expected[:len(x2)] = x2
    assert y.dtype == expected.dtype and np.array_equal(y, expected)


def test_a_fixed_point_file_source_converts_every_window(tmp_path):
    x = np.random.default_rng(5).uniform(-2, 2, (30011, 3))
    np.save(tmp_path / "x.npy", x)
    write(tmp_path, "m.json",
          file_model(4300, 7, fixed_point={"signed": True, "word_length": 16, "fraction_length": 12}))
    r = run(tmp_path, "sim", "m.json", "--out", "out")
    assert r.returncode == 0, r.stderr
    y = np.load(tmp_path / "out" / "y.npy")
    # Round to nearest, ties away from zero, saturate: the host's rule.
    stored = np.clip(np.sign(x) * np.floor(np.abs(x) * 4096 + 0.5), -32768, 32767).astype(np.int16)
    assert np.array_equal(y[:len(x)], stored) and not y[len(x):].any()


def sparse_npy(path, shape, dtype="<f8"):
    """A .npy file of that shape that takes no disk space: its data are a hole (zeros)."""
    header = {"descr": dtype, "fortran_order": False, "shape": shape}
    with open(path, "wb") as f:
        np.lib.format.write_array_header_1_0(f, header)
        f.truncate(f.tell() + int(np.prod(shape)) * np.dtype(dtype).itemsize)


def test_a_short_run_of_a_huge_file_takes_what_it_reads(tmp_path):
    # 16 GiB of samples, 4 steps read, a memory limit of 64 MiB: the file is never read whole.
    sparse_npy(tmp_path / "x.npy", (2 ** 31,))
    write(tmp_path, "m.json", file_model(4, 1))
    for command in (["sim", "m.json", "--out", "out"], ["codegen", "m.json", "--out", "cg", "--check"]):
        r = run(tmp_path, *command, limit="64M")
        assert r.returncode == 0, r.stderr


def test_rows_read_at_a_time_beyond_the_limit_are_refused_with_the_memory_id(tmp_path):
    # Frames of 2^21 rows of 64 doubles: 1 GiB to read at a time under a limit of 512 MiB.
    sparse_npy(tmp_path / "x.npy", (2 ** 21, 64))
    write(tmp_path, "m.json", file_model(1, 2 ** 21))
    r = run(tmp_path, "sim", "m.json", "--out", "out", limit="512M")
    assert r.returncode == 1
    assert "dsphost:engine:memoryLimit" in r.stderr and "signal file" in r.stderr, r.stderr


UNCONNECTED = re.compile(r"^(?:program )?warning: block '([^']+)': dsphost:engine:inputNotConnected: input (\d+) ", re.M)


def test_every_input_no_line_reaches_is_reported_by_block_and_port(tmp_path):
    # The polynomial block with its coefficients from input 2: both inputs unconnected in one
    # model, input 2 only in another, none in the third.
    poly = {"name": "p", "deliverable": "blk_polyeval", "parameters": [[1, 0], 0]}
    coefficients = {"name": "c", "source": "constant", "value": [1, 0, -2]}
    x = {"name": "x", "source": "signal", "value": [0.0, 1.0, 1.5, 2.0]}
    sink = {"name": "y", "sink": "npy"}
    cases = [
        ("none", [poly, sink], [{"from": "p", "to": "y"}], [("none/p", "1"), ("none/p", "2")]),
        ("one", [x, poly, sink], [{"from": "x", "to": "p:1"}, {"from": "p", "to": "y"}], [("one/p", "2")]),
        ("all", [x, coefficients, poly, sink],
         [{"from": "x", "to": "p:1"}, {"from": "c", "to": "p:2"}, {"from": "p", "to": "y"}], []),
    ]
    recorded = {}
    for name, blocks, lines, expected in cases:
        write(tmp_path, name + ".json", {"steps": 4, "blocks": blocks, "lines": lines})
        for command in (["sim", name + ".json", "--out", name], ["codegen", name + ".json", "--out", "cg", "--check"]):
            r = run(tmp_path, *command)
            assert r.returncode == 0, r.stderr
            assert UNCONNECTED.findall(r.stderr) == expected, (command, r.stderr)
        recorded[name] = np.load(tmp_path / name / "y.npy").ravel().tolist()
    # The unconnected coefficients read zeros, as before the warning: 0 at every step.
    assert recorded["one"] == [0.0] * 4 and recorded["all"] == [-2.0, -1.0, 0.25, 2.0]
