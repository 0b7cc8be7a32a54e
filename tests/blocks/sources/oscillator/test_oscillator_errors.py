"""blk_oscillator refusals: each bad dialog value or port with the message id it gets, and the
warning for a table estimated above 1e8 bytes."""

import json
import os
import subprocess
import tempfile

import numpy as np
import pytest

import orvane
from nco_model import BOTH, FIXED, PORT, parameters, run

CASES = [
    ("increment source 3", dict(inc_src=3), "dsphost:param:invalidPopup"),
    ("fractional increment", dict(inc=[1.5]), "dsp:block:phaseIncNotIntValOrVec"),
    ("fractional offset", dict(offset=[0.25]), "dsp:block:phaseOffNotIntValOrVec"),
    ("offset and increment lengths", dict(inc=[1, 2, 3], offset=[1, 2]), "dsp:block:phaseIncAndOffNotEqual"),
    ("accumulator of 1 bit", dict(W=1), "dsp:block:accWdLenNotInRange"),
    ("accumulator of 129 bits", dict(W=129), "dsp:block:accWdLenNotInRange"),
    ("0 dither bits", dict(dither=1, dither_bits=0), "dsp:block:ditherBitsNotPosInt"),
    ("order 0", dict(dither=1, order=0), "dsp:block:pnSeqGenPolyOrderNotPosInt"),
    ("1 quantized bit", dict(quantize=1, Q=1), "dsp:block:numQuanAccBitsNotIntGtOne"),
    ("output popup 5", dict(mode=5), "dsphost:param:invalidPopup"),
    ("output word length 1", dict(out=FIXED, out_wl=1), "dsp:block:outWdLenNotInRange"),
    ("output fraction length 1.5", dict(out=FIXED, out_fl=1.5), "dsp:block:outFracLenNotScalInt"),
    ("sample time 0", dict(ts=0.0), "dsp:block:sampTimeNotScalGtZero"),
    ("samples per frame 0", dict(spf=0), "dsp:block:sampsPerFrameNotPosInt"),
    ("quantized bits 33", dict(W=40, quantize=1, Q=33), "dsp:block:numPhaseQuanBitsWrongRange"),
    ("quantized bits not below W", dict(W=16, quantize=1, Q=16), "dsp:block:accWordLenNotGtQuanWordLen"),
    ("table bits above 32", dict(W=33), "dsp:block:numPhaseQuanBitsWrongRange"),
    ("order 32", dict(dither=1, order=32), "dsp:block:pnSeqGenPolyWrongOrder"),
    ("dither bits equal to W", dict(dither=1, dither_bits=16), "dsp:block:ditherBitsNotLtAccWordLen"),
]


@pytest.mark.parametrize("kw,key", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_refusals(kw, key):
    with pytest.raises(orvane.HostError) as e:
        run(parameters(**kw), 1)
    assert e.value.id == key


def test_scaled_doubles_override_is_refused():
    with pytest.raises(orvane.HostError) as e:
        run(parameters(), 1, extra={"settings": {"data_type_override": "scaled_doubles"}})
    assert e.value.id == "dspshared:block:scaledDoublesNotSupported"


def test_double_input_without_override_is_refused():
    src = {1: (np.ones((2, 1)), None, None)}
    with pytest.raises(orvane.HostError) as e:
        run(parameters(inc_src=PORT, offset=[0]), 2, sources=src)
    assert e.value.id == "dspshared:block:inputNotIntOrFixpt"


def test_increment_and_offset_channels_must_agree():
    src = {1: (np.ones((2, 3)), {"signed": True, "word_length": 16, "fraction_length": 0}, None)}
    with pytest.raises(orvane.HostError) as e:
        run(parameters(inc_src=PORT, offset=[0]), 2, sources=src)
    assert e.value.id == "dsp:block:phaseOffsetAndIncChannelsNotEq"


def test_large_table_estimate_warns():
    # 2^28 + 1 double entries are estimated above 1e8 bytes; the sizes then refuse Q >= W, so no
    # table is ever built.
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "m.json")
        with open(path, "w") as f:
            json.dump({"steps": 1, "blocks": [{"name": "s", "deliverable": "blk_oscillator",
                                               "parameters": parameters(W=20, quantize=1, Q=30)},
                                              {"name": "y", "sink": "npy"}],
                       "lines": [{"from": "s", "to": "y"}]}, f)
        r = subprocess.run([os.path.join(os.environ["TESSARYN_BUILD_DIR"], "bin", "tessaryn"), "sim", path, "--out",
                            folder], capture_output=True, text=True)
    assert "needs more than 1e8 bytes" in r.stderr + r.stdout
    assert "accWordLenNotGtQuanWordLen" in r.stderr + r.stdout


def test_three_outputs_with_sine_cosine_and_error():
    ys = run(parameters(inc=[1000], W=16, quantize=1, Q=15, qerr=1, mode=BOTH, spf=2), 2, sinks=3)
    assert ys[2].dtype == np.int8  # 2 bits, signed, fraction 0


def test_sizes_alone_with_a_quantized_word_length_far_below_zero():
    # The command-line sizes call runs no parameter checks: the error output's word length
    # W - Q + 1 is formed without overflow (the sanitizer build stops on one) and refused.
    try:
        sizes = orvane.sizes("blk_oscillator", *parameters(W=64, quantize=1, Q=-1e308, qerr=1))
        assert len(sizes) == 40
    except orvane.HostError as e:
        assert "WordLength" in e.id or "wordLength" in e.id, e.id
