"""A model's device files stay inside its folders: the audio input and the MIDI script are read
beside the model, the audio outputs write inside the run's output folder (listed in the summary),
and a path that leads out of its folder is refused before the run, with nothing read or written.
The same holds for `tessaryn sim`, `orvane.run_model` and `tessaryn codegen`."""

import json
import os
import subprocess

import numpy as np
import pytest

import orvane

TESSARYN = os.path.join(os.environ.get("TESSARYN_BUILD_DIR", "build"), "bin", "tessaryn")
OUTSIDE = "dsphost:model:deviceFileOutside"

X = (np.arange(16, dtype=np.int16).reshape(8, 2) - 8) * 1000


def dialog(deliverable, device):
    return {
        # device, inherit, rate, option, automatic buffer, buffer, queue seconds, default map, map, count
        "blk_audioout": [device, 0, 8000, 1, 1, 256, 0, 1, [1, 2], 0],
        # device, inherit, rate, option, buffer, buffers, default map, map, count, ...
        "aud_audioout": [device, 0, 8000, 1, 256, 4, 1, [1, 2], 0, -1, 0],
        # device, channels, rate, option, automatic, buffer, queue, frame, type int16, default map, map,
        # count, frame based
        "blk_audioin": [device, 2, 8000, 1, 0, 4, 0, 4, 2, 1, [1, 2], 0, 1],
        # controls listed, control 7, initial value, named device, name, no sending, double values
        "blk_midiin": [2, [7], [0.5], 2, device, 0, 1],
    }[deliverable]


def write_model(folder, deliverable, device):
    """The device block of `deliverable` in a model of `folder`: the outputs play X in frames of 4,
    the inputs feed a sink y."""
    os.makedirs(folder, exist_ok=True)
    blocks = [{"name": "dev", "deliverable": deliverable, "parameters": dialog(deliverable, device)}]
    if deliverable.endswith("audioout"):
        np.save(os.path.join(folder, "x.npy"), X)
        blocks.insert(0, {"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": 4,
                          "period": 4 / 8000})
        lines = [{"from": "x", "to": "dev"}]
    else:
        blocks.append({"name": "y", "sink": "npy"})
        lines = [{"from": "dev", "to": "y"}]
    path = os.path.join(folder, "m.json")
    with open(path, "w") as f:
        json.dump({"steps": 2, "blocks": blocks, "lines": lines}, f)
    return path


def sim(model, out, cwd):
    return subprocess.run([TESSARYN, "sim", model, "--out", str(out)], cwd=cwd, capture_output=True, text=True)


@pytest.fixture
def folders(tmp_path):
    """The model's folder, the output folder and the folder the run starts in, apart."""
    names = {k: tmp_path / k for k in ("model", "out", "cwd")}
    for p in names.values():
        p.mkdir()
    return names


@pytest.mark.parametrize("deliverable", ["blk_audioout", "aud_audioout"])
def test_an_output_writes_inside_the_output_folder_and_the_summary_lists_it(folders, deliverable):
    from scipy.io import wavfile
    model = write_model(folders["model"], deliverable, "wav:played.wav")
    r = sim(model, folders["out"], folders["cwd"])
    assert r.returncode == 0, r.stderr
    assert "  %s/played.wav  (8 x 2 int16, written by dev)\n" % folders["out"] in r.stdout
    np.testing.assert_array_equal(wavfile.read(folders["out"] / "played.wav")[1], X)
    assert os.listdir(folders["cwd"]) == [] and not (folders["model"] / "played.wav").exists()

    # orvane.run_model: inside `out`, by default the working folder; a file's folders are made.
    orvane.run_model(write_model(folders["model"] / "sub", deliverable, "wav:in/a/folder.wav"),
                     out=str(folders["out"] / "again"))
    np.testing.assert_array_equal(wavfile.read(folders["out"] / "again" / "in" / "a" / "folder.wav")[1], X)
    here = os.getcwd()
    try:
        os.chdir(folders["cwd"])
        orvane.run_model(model)
    finally:
        os.chdir(here)
    np.testing.assert_array_equal(wavfile.read(folders["cwd"] / "played.wav")[1], X)

    # The generated program is given the same file: checked from elsewhere, then run on its own
    # from its folder, it writes the output folder's file and nothing beside it.
    program = folders["out"] / "program"
    r = subprocess.run([TESSARYN, "codegen", model, "--out", str(program), "--check"], cwd=folders["cwd"],
                       capture_output=True, text=True)
    assert r.returncode == 0 and "device file played.wav (dev): bit for bit" in r.stdout, r.stdout + r.stderr
    (program / "played.wav").unlink()
    with open(program / "codegen.json") as f:
        run = json.load(f)["run"]
    assert subprocess.run(run, cwd=program).returncode == 0
    np.testing.assert_array_equal(wavfile.read(program / "played.wav")[1], X)
    assert sorted(os.listdir(folders["cwd"])) == ["played.wav"]


def test_inputs_read_beside_the_model_not_in_the_working_folder(folders):
    from scipy.io import wavfile
    wavfile.write(folders["model"] / "in.wav", 8000, X)
    model = write_model(folders["model"], "blk_audioin", "wav:in.wav")
    r = sim(model, folders["out"], folders["cwd"])
    assert r.returncode == 0, r.stderr
    np.testing.assert_array_equal(np.load(folders["out"] / "y.npy"), X)

    (folders["model"] / "events.txt").write_text("1 7 127\n")
    model = write_model(folders["model"], "blk_midiin", "script:events.txt")
    here = os.getcwd()
    try:
        os.chdir(folders["cwd"])
        y = orvane.run_model(model)["y"]
    finally:
        os.chdir(here)
    np.testing.assert_allclose(y[:, 0] * 127, [63.5, 127])
    # The generated program reads the same script, wherever the command runs.
    r = subprocess.run([TESSARYN, "codegen", model, "--check"], cwd=folders["cwd"], capture_output=True, text=True)
    assert r.returncode == 0 and "sink y: bit for bit" in r.stdout, r.stdout + r.stderr


def refusal(runner, model, out, cwd):
    """The message of a run refused before it starts, or None when it ran."""
    if runner == "run_model":
        here = os.getcwd()
        try:
            os.chdir(cwd)
            orvane.run_model(model, out=str(out))
        except orvane.HostError as e:
            return e.id + " " + str(e)
        finally:
            os.chdir(here)
        return None
    command = ["sim", model, "--out", str(out)] if runner == "sim" else ["codegen", model, "--out", str(out), "--check"]
    r = subprocess.run([TESSARYN] + command, cwd=cwd, capture_output=True, text=True)
    return r.stderr if r.returncode == 1 and r.stderr.startswith("error: ") else None


@pytest.mark.parametrize("deliverable, prefix", [("blk_audioout", "wav:"), ("aud_audioout", "wav:"),
                                                 ("blk_audioin", "wav:"), ("blk_midiin", "script:")])
@pytest.mark.parametrize("way", ["absolute", "parent", "link", "folder link", "parent of a folder link"])
def test_a_path_that_leads_out_is_refused_before_the_run(tmp_path, folders, deliverable, prefix, way):
    from scipy.io import wavfile
    writes = deliverable.endswith("audioout")
    # The file outside: a readable device file, or one a writing device would overwrite.
    victim = tmp_path / ("victim.wav" if prefix == "wav:" else "victim.txt")
    if writes:
        victim.write_bytes(b"precious")
    elif prefix == "wav:":
        wavfile.write(victim, 8000, X)
    else:
        victim.write_text("0 7 127\n")
    inside = folders["out"] if writes else folders["model"]
    if way == "absolute":
        path = str(victim)
    elif way == "parent":
        path = "../" + victim.name
    elif way == "link":
        path = "link" + victim.suffix
        os.symlink(victim, inside / path)
    else:
        # A folder inside that is a link out: a file under it, or ".." from a folder under it.
        (tmp_path / "deep").mkdir()
        os.symlink(tmp_path / "deep", inside / "dir")
        path = "dir/" + victim.name if way == "folder link" else "dir/../" + victim.name
    model = write_model(folders["model"], deliverable, prefix + path)
    for runner in ["sim", "run_model", "codegen"]:
        message = refusal(runner, model, folders["out"], folders["cwd"])
        assert message is not None, runner
        assert OUTSIDE in message and "block 'dev'" in message and path in message, (runner, message)
        if writes:
            assert victim.read_bytes() == b"precious", runner
        made = {"link": [path], "folder link": ["dir"], "parent of a folder link": ["dir"]}.get(way, [])
        assert sorted(os.listdir(folders["out"])) == (made if writes else []), runner
        if way in ("folder link", "parent of a folder link"):
            assert os.listdir(tmp_path / "deep") == [], runner
        assert os.listdir(folders["cwd"]) == [], runner


def test_a_written_file_whose_name_would_be_cut_is_refused(folders):
    # The device name holds 511 characters; a longer one would be cut to another file's name.
    out = folders["out"]
    while len(str(out)) < 520:
        out = out / ("d" * 60)
    model = write_model(folders["model"], "blk_audioout", "wav:played.wav")
    r = sim(model, out, folders["cwd"])
    assert r.returncode == 1 and "dsphost:model:deviceNameTooLong" in r.stderr and "'dev'" in r.stderr, r.stderr
    assert not (out / "played.wav").exists()


@pytest.mark.parametrize("deliverable, prefix", [("blk_audioout", "wav:"), ("blk_audioin", "wav:"),
                                                 ("blk_midiin", "script:")])
def test_a_path_through_parent_that_lands_inside_is_taken(folders, deliverable, prefix):
    """"sub/../inside.wav" names inside.wav of its folder, whether sub exists or not."""
    from scipy.io import wavfile
    writes = deliverable.endswith("audioout")
    inside = folders["out"] if writes else folders["model"]
    name = "inside.wav" if prefix == "wav:" else "inside.txt"
    if deliverable == "blk_audioin":
        wavfile.write(inside / name, 8000, X)
    elif not writes:
        (inside / name).write_text("1 7 127\n")
    (inside / "sub").mkdir()
    for path in ["sub/../" + name, "missing/../" + name, "sub/../sub/../" + name]:
        model = write_model(folders["model"], deliverable, prefix + path)
        r = sim(model, folders["out"], folders["cwd"])
        assert r.returncode == 0, (path, r.stderr)
        if writes:
            np.testing.assert_array_equal(wavfile.read(inside / name)[1], X)
            (inside / name).unlink()
        elif deliverable == "blk_audioin":
            np.testing.assert_array_equal(np.load(folders["out"] / "y.npy"), X)
        else:
            np.testing.assert_allclose(np.load(folders["out"] / "y.npy")[:, 0] * 127, [63.5, 127])
    assert os.listdir(folders["cwd"]) == []


@pytest.mark.parametrize("deliverable", ["blk_audioout", "blk_audioin"])
def test_a_file_name_longer_than_the_file_system_takes_is_refused_as_too_long(folders, deliverable):
    path = "sub/" + "n" * 300 + ".wav"
    model = write_model(folders["model"], deliverable, "wav:" + path)
    r = sim(model, folders["out"], folders["cwd"])
    assert r.returncode == 1 and "dsphost:model:deviceFileNameTooLong" in r.stderr and "'dev'" in r.stderr, r.stderr
    assert "longer than the file system takes" in r.stderr
    assert os.listdir(folders["out"]) == []
