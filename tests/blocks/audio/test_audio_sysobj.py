"""The audio system objects against their blocks: sob_audioout writes the same WAV file as
blk_audioout given the same frames, sob_audioin reads the same frames as blk_audioin, and the
system objects report library failures under the system catalog with the library's text."""

import json
import os
import tempfile

import numpy as np
import pytest

import orvane

FRAMES = [np.array([[100, -200], [300, -400], [500, -600], [700, -800]], dtype=np.int16) * (k + 1)
          for k in range(3)]


def out_params(path):
    # device, inherit, rate, option, automatic buffer, buffer, queue seconds, default map, map, count
    return ["wav:" + path, 0, 8000.0, 1, 1, 256.0, 0.0, 1, np.array([1.0, 2.0]), 0]


def in_params(path, choice):
    # device, channels, rate, option, automatic, buffer, queue, frame, type, default channels, map,
    # count, frame based
    return ["wav:" + path, 2, 8000.0, 1, 0, 4.0, 0.0, 4.0, choice, 0, np.array([2.0, 1.0]), 0, 1]


def model_value(v):
    if isinstance(v, np.ndarray):
        return [float(x) for x in v]
    return v


def run_block(folder, block, params, inputs=None, steps=3):
    blocks = [{"name": "b", "deliverable": block, "parameters": [model_value(p) for p in params]}]
    lines = []
    if inputs is not None:
        np.save(os.path.join(folder, "x.npy"), np.concatenate(inputs))
        blocks.insert(0, {"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": 4,
                          "period": 4 / 8000})
        lines.append({"from": "x", "to": "b"})
    else:
        blocks.append({"name": "y", "sink": "npy"})
        lines.append({"from": "b", "to": "y"})
    path = os.path.join(folder, "model.json")
    with open(path, "w") as f:
        json.dump({"steps": steps, "blocks": blocks, "lines": lines}, f)
    # The block's device file is named as a model names it: read beside the model, written in `out`.
    return orvane.run_model(path, out=folder)


def test_output_object_writes_the_blocks_file():
    with tempfile.TemporaryDirectory() as folder:
        from_block = os.path.join(folder, "block.wav")
        from_object = os.path.join(folder, "object.wav")
        run_block(folder, "blk_audioout", out_params("block.wav"), FRAMES)
        obj = orvane.SystemObject("sob_audioout", *out_params(from_object))
        for frame in FRAMES:
            obj.step(frame)
        obj.release()
        with open(from_block, "rb") as a, open(from_object, "rb") as b:
            assert a.read() == b.read()


@pytest.mark.parametrize("choice,dtype", [(2, np.int16), (5, np.float64)])
def test_input_object_reads_the_blocks_frames(choice, dtype):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "in.wav")
        obj = orvane.SystemObject("sob_audioout", *out_params(path))
        for frame in FRAMES:
            obj.step(frame)
        obj.release()
        block = run_block(folder, "blk_audioin", in_params("in.wav", choice))["y"]
        reader = orvane.SystemObject("sob_audioin", *in_params(path, choice))
        frames = [reader.step() for _ in range(3)]
        reader.release()
        got = np.concatenate(frames)
        assert got.dtype == dtype
        np.testing.assert_array_equal(got, block)
        # The map [2 1] swaps the channels written.
        expected = np.concatenate(FRAMES)[:, ::-1]
        if choice == 5:
            expected = expected / 32768.0
        np.testing.assert_array_equal(got, expected)


def test_output_object_refuses_a_complex_frame():
    # A complex frame has no samples to play: the step refuses it before the device is opened.
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "complex.wav")
        obj = orvane.SystemObject("sob_audioout", *out_params(path))
        with pytest.raises(orvane.HostError) as raised:
            obj.step(FRAMES[0] * (1 + 1j))
        assert raised.value.id == "dsphost:sysobj:portMismatch"
        assert "complexity" in raised.value.args
        assert not os.path.exists(path)


def test_objects_report_library_text_under_the_system_catalog():
    obj = orvane.SystemObject("sob_audioout", *out_params("/nonexistent/out.wav"))
    with pytest.raises(orvane.HostError) as raised:
        obj.step(FRAMES[0])
    assert raised.value.id == "dsp:system:toAudioDeviceCreate"
    assert "Could not open the WAV file '/nonexistent/out.wav' for writing" in raised.value.args[0]
    reader = orvane.SystemObject("sob_audioin", *in_params("/nonexistent/in.wav", 5))
    with pytest.raises(orvane.HostError) as raised:
        reader.step()
    assert raised.value.id == "dsp:system:fromAudioDeviceCreate"


ROWS = [5, 0, 2, 1, 3, 4, 5, 1]


@pytest.mark.parametrize("dtype", [np.int16, np.float64], ids=["int16", "double"])
@pytest.mark.parametrize("deliverable", ["blk_audioout", "aud_audioout"])
def test_variable_size_frames_play_their_current_rows(deliverable, dtype):
    """Frames of 5, 0, 2, 1, 3, 4, 5 and 1 rows of two channels: the file holds the stream of
    the current rows, from the block and from its system object made for variable-size frames."""
    if deliverable == "aud_audioout":  # a queue of 4 device buffers, their size the frame's
        def dialog(path):
            return ["wav:" + path, 0, 8000.0, 1, 256, 4, 1, [1.0, 2.0], 0, -1, 0]
    else:
        def dialog(path):
            return [model_value(p) for p in out_params(path)]
    from scipy.io import wavfile
    rng = np.random.default_rng(57)
    x = rng.integers(-20000, 20000, (sum(ROWS), 2)).astype(dtype)
    if dtype == np.float64:
        x = x / 32768.0
    with tempfile.TemporaryDirectory() as folder:
        from_block = os.path.join(folder, "block.wav")
        np.save(os.path.join(folder, "x.npy"), x)
        blocks = [{"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": 5, "frame": True,
                   "rows_per_step": ROWS, "period": 5 / 8000},
                  {"name": "b", "deliverable": deliverable, "parameters": dialog("block.wav")}]
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump({"steps": len(ROWS), "blocks": blocks, "lines": [{"from": "x", "to": "b"}]}, f)
        orvane.run_model(path, out=folder)
        rate, played = wavfile.read(from_block)
        assert rate == 8000 and played.dtype == dtype
        np.testing.assert_array_equal(played, x)

        from_object = os.path.join(folder, "object.wav")
        obj = orvane.SystemObject("sob_audioout", *out_params(from_object), variable_size=True, max_shapes=[(5, 2)])
        for frame in np.split(x, np.cumsum(ROWS)[:-1]):
            obj.step(frame)
        obj.release()
        np.testing.assert_array_equal(wavfile.read(from_object)[1], x)
