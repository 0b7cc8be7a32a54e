"""blk_g711codec against Python's audioop (13-bit A-law and 14-bit mu-law samples carried in
16-bit words: shifted by 3 and 2 bits) over every int16 input and every code, bit for bit; the
code conversions against the published conversion tables; overflow reporting."""

import glob
import os
import re
import subprocess
import sys
import tempfile
import warnings

import numpy as np
import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from codec_model import error_of, run  # noqa: E402

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import audioop  # noqa: E402

ALL_INPUTS = np.arange(-32768, 32768, dtype=np.int16).reshape(-1, 1)
ALL_CODES = np.arange(256, dtype=np.uint8).reshape(-1, 1)
A_TO_LINEAR, MU_TO_LINEAR, A_TO_MU, MU_TO_A = 3, 4, 5, 6


def codec(conversion, x, overflow_action=1):
    y, caught = run("blk_g711codec", [conversion, overflow_action], [x], frame=x.shape[0])
    return y.ravel(), caught


def reference_encode(x, law):
    # The block saturates at the word length's range; audioop takes 16-bit words.
    if law == "A":
        words = np.clip(x.ravel().astype(np.int32), -4096, 4095) << 3
        return np.frombuffer(audioop.lin2alaw(words.astype("<i2").tobytes(), 2), np.uint8)
    words = np.clip(x.ravel().astype(np.int32), -8192, 8191) << 2
    return np.frombuffer(audioop.lin2ulaw(words.astype("<i2").tobytes(), 2), np.uint8)


def reference_decode(law):
    if law == "A":
        return np.frombuffer(audioop.alaw2lin(bytes(range(256)), 2), "<i2").astype(np.int32) >> 3
    return np.frombuffer(audioop.ulaw2lin(bytes(range(256)), 2), "<i2").astype(np.int32) >> 2


@pytest.mark.parametrize("conversion,law", [(1, "A"), (2, "mu")])
def test_encoders_over_every_input(conversion, law):
    y, _ = codec(conversion, ALL_INPUTS)
    np.testing.assert_array_equal(y, reference_encode(ALL_INPUTS, law))


@pytest.mark.parametrize("conversion,law", [(A_TO_LINEAR, "A"), (MU_TO_LINEAR, "mu")])
def test_decoders_over_every_code(conversion, law):
    y, _ = codec(conversion, ALL_CODES)
    assert y.dtype == np.int16
    np.testing.assert_array_equal(y, reference_decode(law))


# The published transcoding tables, by 7-bit magnitude code of the source law: A-law to mu-law
# magnitude, and mu-law to A-law magnitude plus one.
def a_to_mu_table():
    t = []
    for i in range(128):
        for (lo, hi), f in [((0, 7), lambda i: 2 * i + 1), ((8, 24), lambda i: i + 8), ((25, 26), lambda i: i + 7),
                            ((27, 28), lambda i: i + 6), ((29, 30), lambda i: i + 5), ((31, 44), lambda i: i + 4),
                            ((45, 46), lambda i: i + 3), ((47, 62), lambda i: i + 2), ((63, 78), lambda i: i + 1),
                            ((79, 127), lambda i: i)]:
            if lo <= i <= hi:
                t.append(f(i))
    return np.array(t)


def mu_to_a_table():
    t = []
    for i in range(128):
        if i < 16:
            t.append(i // 2 + 1)
        elif i <= 32:
            t.append(i - 7)
        elif i <= 35:
            t.append({33: 27, 34: 29, 35: 31}[i])
        elif i <= 47:
            t.append(i - 3)
        elif i == 48:
            t.append(46)
        elif i <= 63:
            t.append(i - 1)
        elif i <= 79:
            t.append(i)
        else:
            t.append(i + 1)
    return np.array(t)


def test_code_conversions_over_every_code():
    a_to_mu, mu_to_a = a_to_mu_table(), mu_to_a_table()
    c = np.arange(256)
    # Sign kept; the magnitude through the table, with each law's bit inversions.
    expected_a_to_mu = np.where(c & 0x80, 0xFF ^ a_to_mu[(c ^ 0xD5) & 0x7F], 0x7F ^ a_to_mu[(c ^ 0x55) & 0x7F])
    expected_mu_to_a = np.where(c & 0x80, 0xD5 ^ (mu_to_a[(c ^ 0xFF) & 0x7F] - 1), 0x55 ^ (mu_to_a[(c ^ 0x7F) & 0x7F] - 1))
    y, _ = codec(A_TO_MU, ALL_CODES)
    np.testing.assert_array_equal(y, expected_a_to_mu)
    y, _ = codec(MU_TO_A, ALL_CODES)
    np.testing.assert_array_equal(y, expected_mu_to_a)
    # Each converted code decodes to within one step of the law it leaves (16-bit units).
    a_lin, mu_lin = reference_decode("A") << 3, reference_decode("mu") << 2
    converted, _ = codec(A_TO_MU, ALL_CODES)
    step = np.abs(np.diff(np.sort(mu_lin))).max()
    assert np.all(np.abs(mu_lin[converted] - a_lin) <= step)
    assert np.all(np.sign(mu_lin[converted]) == np.sign(a_lin))


@pytest.mark.parametrize("conversion,x,codes,overflows", [
    (1, [0, -1, 4095, 5000, -4096, -5000], [0xD5, 0x55, 0xAA, 0xAA, 0x2A, 0x2A], True),
    (1, [4095, -4096], [0xAA, 0x2A], False),
    (2, [0, 8191, 9000, -8192, -9000], [0xFF, 0x80, 0x80, 0x00, 0x00], True),
    (2, [8191, -8192, -1], [0x80, 0x00, 0x7E], False),
], ids=["A-law, beyond range", "A-law, range ends", "mu-law, beyond range", "mu-law, range ends"])
def test_saturation_and_overflow_report(conversion, x, codes, overflows):
    x = np.array(x, dtype=np.int16).reshape(-1, 1)
    bits = 13 if conversion == 1 else 14
    y, caught = codec(conversion, x, overflow_action=1)
    np.testing.assert_array_equal(y, codes)
    assert caught == []
    y, caught = codec(conversion, x, overflow_action=2)
    np.testing.assert_array_equal(y, codes)
    assert len(caught) == (1 if overflows else 0)
    if overflows:
        assert "%d-bit" % bits in caught[0]
        assert caught[0].startswith("block 'model/b': dsp:block:sigOverflowDetectW: ")
    assert error_of("blk_g711codec", [conversion, 3], [x], frame=x.shape[0]) == (
        "dsp:block:sigOverflowDetect" if overflows else None)


@pytest.mark.parametrize("conversion", [A_TO_LINEAR, MU_TO_LINEAR, A_TO_MU, MU_TO_A])
def test_code_inputs_never_report_overflow(conversion):
    y, caught = codec(conversion, ALL_CODES, overflow_action=3)
    assert caught == [] and y.size == 256


@pytest.mark.parametrize("params,expected", [
    ([7, 1], "dsphost:param:invalidPopup"),
    ([1, 4], "dsphost:param:invalidPopup"),
    ([0.5, 1], "dsphost:param:invalidPopup"),
], ids=["conversion 7", "overflow action 4", "conversion not integer"])
def test_refused_parameters(params, expected):
    assert error_of("blk_g711codec", params, [ALL_INPUTS[:4]]) == expected


def test_encoder_refuses_a_double_input():
    assert error_of("blk_g711codec", [1, 1], [np.zeros((4, 1))]) is not None


def test_one_library_function_per_law_shared_by_the_encoders():
    # Two A-law encoders and one mu-law encoder: each law's function is generated once and called
    # by every block of that law.
    tool = os.path.join(os.environ["TESSARYN_BUILD_DIR"], "bin", "tessaryn")
    model = os.path.join(os.path.dirname(__file__), "codegen_models", "g711_three_encoders.json")
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([tool, "codegen", model, "--out", out], check=True, capture_output=True)
        (source,) = glob.glob(os.path.join(out, "*.c"))
        with open(source) as f:
            code = f.read()
    assert len(re.findall(r"^void VKDSPCG_G711EncASat\(.*\)$", code, re.M)) == 1
    assert len(re.findall(r"^void VKDSPCG_G711EncMuSat\(.*\)$", code, re.M)) == 1
    assert len(re.findall(r"^  VKDSPCG_G711EncASat\(", code, re.M)) == 2
    assert len(re.findall(r"^  VKDSPCG_G711EncMuSat\(", code, re.M)) == 1
