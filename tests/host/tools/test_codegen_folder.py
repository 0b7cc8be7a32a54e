"""The folder `tessaryn codegen --out DIR` writes stands alone: a fixed-point program (the
fixed-point run-time header) and an audio program (the host-library run time, the device library,
a WAV file it reads and one it writes), copied elsewhere, build and run there from codegen.json
with a bare environment, and nothing in the folder names the source or build tree."""
import json
import os
import shutil
import subprocess

import numpy as np
import pytest

SOURCE = os.path.realpath(os.environ.get("TESSARYN_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", "..", "..")))
BUILD = os.path.realpath(os.environ.get("TESSARYN_BUILD_DIR", os.path.join(SOURCE, "build")))
TESSARYN = os.path.join(BUILD, "bin", "tessaryn")

FIXED_POINT = {"name": "fixed_products", "steps": 2, "blocks": [
    {"name": "u", "source": "constant", "frame": True, "value": {"value": [[0, 3, -1, 2]], "class": "int32"}},
    {"name": "v", "source": "constant", "frame": True, "value": [[1.5], [-0.25], [0.125]],
     "fixed_point": {"signed": True, "word_length": 12, "fraction_length": 4}},
    {"name": "b", "deliverable": "blk_convcorr", "parameters": [1, 1, [], [], 0, 2, 8, 0, 32, 8, 0, 16, 6, 3, 2]},
    {"name": "y", "sink": "npy"}],
    "lines": [{"from": "u", "to": "b:1"}, {"from": "v", "to": "b:2"}, {"from": "b:1", "to": "y"}]}

X = (np.arange(16, dtype=np.int16).reshape(8, 2) - 8) * 1000
# The audio input reads X from in/x.wav beside the model, in frames of 4; the output plays it into
# played.wav of the output folder, and the sink records it.
AUDIO = {"name": "wav_through", "steps": 2, "blocks": [
    {"name": "mic", "deliverable": "blk_audioin",
     "parameters": ["wav:in/x.wav", 2, 8000, 1, 0, 4, 0, 4, 2, 1, [1, 2], 0, 1]},
    {"name": "speaker", "deliverable": "blk_audioout",
     "parameters": ["wav:played.wav", 0, 8000, 1, 1, 256, 0, 1, [1, 2], 0]},
    {"name": "y", "sink": "npy"}],
    "lines": [{"from": "mic", "to": "speaker"}, {"from": "mic", "to": "y"}]}


def bare_environment():
    """PATH to the system's programs only (and the sanitizer settings of a sanitizer build)."""
    env = {"PATH": "/usr/bin:/bin"}
    for k in ("LD_PRELOAD", "ASAN_OPTIONS", "UBSAN_OPTIONS"):
        if k in os.environ:
            env[k] = os.environ[k]
    return env


def names_a_tree(data):
    return SOURCE.encode() in data or BUILD.encode() in data


@pytest.mark.parametrize("model", [FIXED_POINT, AUDIO], ids=["fixed point", "audio"])
def test_the_folder_builds_and_runs_elsewhere(tmp_path, model):
    from scipy.io import wavfile
    models = tmp_path / "models"
    (models / "in").mkdir(parents=True)
    wavfile.write(models / "in" / "x.wav", 8000, X)
    path = models / "m.json"
    path.write_text(json.dumps(model))
    out = tmp_path / "out"
    env = {k: v for k, v in os.environ.items() if k != "TESSARYN_CG_CFLAGS"}
    r = subprocess.run([TESSARYN, "codegen", str(path), "--out", str(out), "--check"], cwd=tmp_path, env=env,
                       capture_output=True, text=True, timeout=300)
    assert r.returncode == 0 and "check passed" in r.stdout, r.stdout + r.stderr
    with open(out / "codegen.json") as f:
        manifest = json.load(f)
    # What the check's run wrote, matching the simulation.
    checked = {s["file"]: (out / s["file"]).read_bytes() for s in manifest["sinks"]}
    assert checked and all(checked.values())

    # Nothing the folder holds, the executable the check built among them, names either tree; the
    # libraries copied from the build (their debug information names its sources) need none of
    # the build's libraries that the folder lacks.
    built = [n for n in os.listdir(os.path.join(BUILD, "lib")) if n.endswith(".so")]
    for folder, _, files in os.walk(out):
        for name in files:
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            if os.path.basename(folder) == "lib":
                needed = [n for n in built if b"\0" + n.encode() + b"\0" in data and n != name]
                assert all((out / "lib" / n).exists() for n in needed), (name, needed)
            else:
                assert not names_a_tree(data), os.path.join(folder, name)
    program = (out / manifest["program"]).read_text()
    if model is FIXED_POINT:
        assert '#include "fixpt_core.h"' in program and (out / "include" / "fixpt_core.h").exists()
    else:
        assert {"block": "mic", "file": "device_inputs/in/x.wav", "writes": False} in manifest["devices"]
        assert {"block": "speaker", "file": "played.wav", "writes": True} in manifest["devices"]
        assert '"wav:played.wav"' in program and (out / "lib" / "libtramaudio.so").exists()

    # Moved, with the output folder gone, built and run from inside with a bare environment.
    moved = tmp_path / "elsewhere" / "program"
    shutil.copytree(out, moved)
    shutil.rmtree(out)
    for name in [manifest["run"][0][2:]] + [s["file"] for s in manifest["sinks"]] + ["played.wav"]:
        if (moved / name).exists():
            (moved / name).unlink()
    for step in ("compile", "run"):
        # The run lists every library the loader starts (LD_DEBUG=libs, dlopen too): none may come
        # from the checkout, which is still on this machine.
        env = dict(bare_environment(), **({"LD_DEBUG": "libs"} if step == "run" else {}))
        r = subprocess.run(manifest[step], cwd=moved, env=env, capture_output=True, text=True, timeout=300)
        assert r.returncode == 0, step + ": " + r.stdout + r.stderr
    loaded = [line.split("calling init:", 1)[1].strip() for line in r.stderr.splitlines() if "calling init:" in line]
    assert loaded and not [f for f in loaded if os.path.realpath(f).startswith((SOURCE + os.sep, BUILD + os.sep))], \
        loaded
    if model is AUDIO:
        assert any(os.path.basename(f) == "libtramaudio.so" for f in loaded), loaded
    for name, data in checked.items():
        assert (moved / name).read_bytes() == data, name
    if model is AUDIO:
        np.testing.assert_array_equal(wavfile.read(moved / "played.wav")[1], X)
