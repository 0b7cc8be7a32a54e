"""Built-in integer signals in the vector quantizer encoder and the quantizer decoders' codebook
inputs: each case's model runs twice, once with int8/int16/int32 sources and once with the same
values as signed fixed point of fraction length 0 and the same word length, in simulation and in
generated code; every sink must hold the same bits. The encoder's index feeds a decoder whose
codebook input is the encoder's codebook, so the decoded vectors are the encoder's Q(U).

The data spans the whole word length, so the differences overflow the input type and the
products and sums (negative fraction lengths) round: the dialog's rounding and overflow modes
decide the results, as they do for fixed point."""

import json
import os
import subprocess
import tempfile

import numpy as np
import pytest

import orvane

BUILD = os.environ.get("TESSARYN_BUILD_DIR", "")
INDEX_POPUP = {np.int8: 1, np.int16: 3, np.int32: 5}  # index type of the same width
SINKS = ["index", "q", "d", "decoded"]


def source(name, values, dtype, fixed, frame=None):
    """A signal of frames of the given rows, or without them a constant source; both frame based,
    so that a K x M frame or a 1 x N codebook keeps its two dimensions."""
    values = np.asarray(values)
    block = {"name": name, "source": "constant" if frame is None else "signal", "frame": True}
    if fixed:
        block["value"] = values.astype(float).tolist()
        block["fixed_point"] = {"signed": True, "word_length": 8 * np.dtype(dtype).itemsize, "fraction_length": 0}
    else:
        block["value"] = {"class": np.dtype(dtype).name, "value": values.tolist()}
    if frame is not None:
        block["samples_per_frame"] = frame
    return block


def model(case, fixed):
    """Encoder (input K x M per step, codebook and weights from the dialog or from ports) and the
    decoder of its index with the codebook on its input port."""
    dtype, K, N, M, codebook_port, weights, decoder, rounding, overflow, product, accumulator = case
    info = np.iinfo(dtype)
    rng = np.random.default_rng([K, N, M, rounding, overflow, np.dtype(dtype).itemsize])
    steps = 3
    U = rng.integers(info.min, info.max, (steps * K, M), endpoint=True)
    codebook = rng.integers(info.min, info.max, (K, N), endpoint=True)
    w = rng.integers(-3, 4, K) if weights else np.ones(K, int)
    params = [2 if codebook_port else 1, codebook.astype(float).tolist(), 2 if weights else 1,
              2 if weights == "port" else 1, w.astype(float).tolist(), INDEX_POPUP[dtype], 1, 1, 1, 0,
              0, *product, 0, *accumulator, rounding, overflow]
    blocks = [source("u", U, dtype, fixed, frame=K)]
    lines = [{"from": "u", "to": "enc:1"}]
    port = 2
    # The codebook as a K x N constant (one codeword per column); the scalar decoder takes the N
    # codewords of one element as its table.
    blocks.append(source("cb", codebook, dtype, fixed))
    if codebook_port:
        lines.append({"from": "cb", "to": "enc:%d" % port})
        port += 1
    if weights == "port":
        blocks.append(source("w", w.reshape(K, 1), dtype, fixed))
        lines.append({"from": "w", "to": "enc:%d" % port})
    blocks.append({"name": "enc", "deliverable": "blk_vqencoder", "parameters": params})
    blocks.append({"name": "dec", "deliverable": decoder, "parameters": [2, [], 1, 0, 1, -1, 16, 8]})
    lines += [{"from": "enc:1", "to": "dec:1"}, {"from": "cb", "to": "dec:2"}]
    for j, sink in enumerate(SINKS[:3]):
        lines.append({"from": "enc:%d" % (j + 1), "to": sink})
    lines.append({"from": "dec", "to": "decoded"})
    blocks += [{"name": s, "sink": "npy"} for s in SINKS]
    return {"steps": steps, "blocks": blocks, "lines": lines}


def simulate(m):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(m, f)
        out = orvane.run_model(path)
    return {s: np.asarray(out[s]) for s in SINKS}


def generated(m):
    """The sinks of the generated program (raw bytes), after `tessaryn codegen --check` passed."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(m, f)
        out = os.path.join(folder, "out")
        r = subprocess.run([os.path.join(BUILD, "bin", "tessaryn"), "codegen", path, "--check", "--out", out],
                           capture_output=True, text=True)
        assert r.returncode == 0 and "check passed" in r.stdout, r.stdout + r.stderr
        sinks = {}
        for s in SINKS:
            with open(os.path.join(out, "sink_%s.bin" % s), "rb") as f:
                sinks[s] = f.read()
        return sinks


# (input type, K, N, M, codebook from a port, weights (None, "dialog", "port"), decoder,
#  rounding popup, overflow popup, product (WL, FL), accumulator (WL, FL))
CASES = [
    (np.int8, 1, 6, 4, True, None, "blk_sqdecoder", 3, 1, (16, -1), (16, -2)),
    (np.int8, 2, 5, 3, True, "port", "blk_vqdecoder", 1, 2, (16, -1), (16, -2)),
    (np.int16, 1, 7, 5, True, "port", "blk_sqdecoder", 1, 2, (32, -1), (32, -3)),
    (np.int16, 3, 4, 2, False, "dialog", "blk_vqdecoder", 4, 1, (32, -2), (32, -2)),
    (np.int32, 2, 5, 3, True, None, "blk_vqdecoder", 7, 2, (64, -3), (64, -4)),
    (np.int32, 1, 4, 3, False, None, "blk_sqdecoder", 2, 1, (64, -1), (64, -2)),
]
IDS = ["%s-K%d-%s-%s-r%d-o%d" % (np.dtype(c[0]).name, c[1], "cbport" if c[4] else "cbdialog", c[5] or "unweighted",
                                 c[7], c[8]) for c in CASES]


@pytest.mark.parametrize("case", CASES, ids=IDS)
def test_integer_signals_give_the_bits_of_fixed_point_fraction_zero(case):
    integer, fixed = model(case, False), model(case, True)
    sim = simulate(integer)
    want = simulate(fixed)
    dtype = case[0]
    assert sim["q"].dtype == dtype and sim["d"].dtype == dtype and sim["decoded"].dtype == dtype
    for s in SINKS:
        np.testing.assert_array_equal(sim[s], want[s], err_msg=s)
    np.testing.assert_array_equal(sim["decoded"], sim["q"])
    assert generated(integer) == generated(fixed)
