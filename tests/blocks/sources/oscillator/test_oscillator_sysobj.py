"""sob_oscillator, the system-object build of the oscillator: the same samples, quantization
errors and dither as the block, step after step, from the dialog and from input ports; its
messages come in the system catalogs without a block path."""

import numpy as np
import pytest

import orvane
from nco_model import BOTH, EXP, FIXED, PORT, SINGLE, parameters, run


def object_parameters(p):
    return [np.asarray(v, dtype=float) if isinstance(v, list) else v for v in p]


CASES = [
    ("dialog, double", dict(inc=[1000, 3000], offset=[0, 100], W=16, spf=4)),
    ("both, fixed, quantized", dict(inc=[1000, -3000], offset=[7, 100], W=16, mode=BOTH, out=FIXED, quantize=1, Q=10,
                                    qerr=1, spf=3)),
    ("exponential, single, dither", dict(inc=[123456789, -98765], offset=[5, -9], W=32, mode=EXP, out=SINGLE,
                                         quantize=1, Q=12, dither=1, dither_bits=7, order=13, spf=2)),
    ("128 bits", dict(inc=[float(7 << 120), float(-(3 << 123))], offset=[-1, 1], W=128, quantize=1, Q=18, qerr=1)),
]


@pytest.mark.parametrize("kw", [c[1] for c in CASES], ids=[c[0] for c in CASES])
def test_object_equals_block(kw):
    steps = 5
    outputs = 1 + (kw.get("mode") == BOTH) + (1 if kw.get("qerr") else 0)
    block = run(parameters(**kw), steps, sinks=outputs)
    obj = orvane.SystemObject("sob_oscillator", *object_parameters(parameters(**kw)))
    got = [obj.step() for _ in range(steps)]
    for k in range(outputs):
        frames = [g[k] if isinstance(g, tuple) else g for g in got]
        ref = np.asarray(block[k])
        if isinstance(frames[0], orvane.FixedPoint) and frames[0].word_length > 64:
            # A sink records a 16-byte container as its bytes (the last dimension).
            signed = frames[0].signed
            ref = np.array([[int.from_bytes(bytes(e), "little", signed=signed) for e in row] for row in ref],
                           dtype=object)
        # Fixed-point outputs come back as their stored integers, as the block's sink records them.
        y = np.concatenate([(f.stored_integers if isinstance(f, orvane.FixedPoint) else np.asarray(f))
                            .reshape(-1, ref.shape[1]) for f in frames])
        np.testing.assert_array_equal(y, ref)


def test_object_with_ports_equals_block():
    W, spf, steps = 20, 4, 3
    inc = np.array([[3001, -77777]], dtype=np.int32)
    off = (np.arange(spf * steps * 2).reshape(spf * steps, 2) * 37 % 101 - 50).astype(np.int16)
    src = {1: (np.repeat(inc, steps, axis=0).astype(float), {"signed": True, "word_length": 32, "fraction_length": 0},
               None),
           2: (off.astype(float), {"signed": True, "word_length": 16, "fraction_length": 0}, spf)}
    (block,) = run(parameters(W=W, inc_src=PORT, off_src=PORT, spf=spf), steps, sources=src)
    obj = orvane.SystemObject("sob_oscillator", *object_parameters(parameters(W=W, inc_src=PORT, off_src=PORT,
                                                                               spf=spf)))
    y = np.vstack([obj.step(inc[0], off[s * spf:(s + 1) * spf]) for s in range(steps)])
    np.testing.assert_array_equal(y, block)


def test_object_refusal_uses_the_system_catalog():
    with pytest.raises(orvane.HostError) as e:
        orvane.SystemObject("sob_oscillator", *object_parameters(parameters(W=129))).step()
    assert e.value.id == "dsp:system:accWdLenNotInRange"
