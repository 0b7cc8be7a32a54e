"""Variable-size frames through the element-wise quantizers and codecs: the cases, their models
and their oracles. Each case feeds a two-channel source whose row count changes every step
(ROWS, with 0 and 1 among them) into one block; the oracle maps each step's rows alone, with the
blocks' defining arithmetic written out in Python (IEEE double, or numpy float32 for single
precision, basic operations only). varsize_models/make_models.py writes the models that
`tessaryn codegen --check` runs; test_variable_size.py runs them against the oracles."""

import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../shared"))
from varsize_frames import ROWS, split  # noqa: E402

LARGEST = max(ROWS)
TOTAL = sum(ROWS)


def steps_of(y):
    """The rows of each step in a (TOTAL, channels) recording."""
    return split(y, ROWS)


def _rng(seed):
    return np.random.default_rng(seed)


# ---- inputs ------------------------------------------------------------------------------------

def samples(seed, lo=-1.25, hi=1.25, step=1.0 / 64):
    """TOTAL x 2 values on a grid of `step` (exact in single precision and in Q8 fixed point)."""
    n = np.round(_rng(seed).uniform(lo, hi, (TOTAL, 2)) / step)
    return n * step


def integers(seed, lo, hi):
    return _rng(seed).integers(lo, hi + 1, (TOTAL, 2))


# ---- oracles -----------------------------------------------------------------------------------

def uniform_encode(x, peak, bits, signed, single=False):
    f = np.float32 if single else float
    levels = 2.0 ** bits
    p = f(peak)
    scale = (f(levels - 1) + f(1)) / (p + p)
    shift = f(levels / 2) if signed else f(0)
    lo, hi = (-int(levels // 2), int(levels // 2) - 1) if signed else (0, int(levels) - 1)

    def one(v):
        v = (f(v) + p) * scale
        v = v - shift
        if not v >= f(lo):
            v = f(lo)
        elif v > f(hi):
            v = f(hi)
        return min(max(math.floor(v), lo), hi)
    return np.vectorize(one, otypes=[np.int64])(x)


def uniform_decode(c, peak, bits, signed, saturate, single=False):
    f = np.float32 if single else float
    span = 1 << bits
    lo, hi = (-(span >> 1), (span >> 1) - 1) if signed else (0, span - 1)
    p = f(peak)
    step = f(math.ldexp(float(p), 1 - bits))
    offset = f(span >> 1) if signed else f(0)

    def one(v):
        v = int(v)
        if saturate:
            v = min(max(v, lo), hi)
        else:
            v &= span - 1
            if signed and v > hi:
                v -= span
        return (f(v) + offset) * step - p
    return np.vectorize(one, otypes=[np.float32 if single else np.float64])(c)


A_ENDS = [31, 63, 127, 255, 511, 1023, 2047, 4095]
MU_ENDS = [63, 127, 255, 511, 1023, 2047, 4095, 8191]


def _segment(m, ends):
    s = 0
    while s < 7 and m > ends[s]:
        s += 1
    return s


def alaw_encode(x):
    x = int(x)
    if x >= 4095:
        return 0xAA
    if x <= -4096:
        return 0x2A
    m = x if x >= 0 else -x - 1
    s = _segment(m, A_ENDS)
    q = (m >> (1 if s == 0 else s)) & 0xF
    return ((s << 4) | q) ^ (0xD5 if x >= 0 else 0x55)


def mulaw_encode(x):
    x = int(x)
    if x >= 8191:
        return 0x80
    if x <= -8192:
        return 0x00
    m = min(abs(x), 8158) + 33
    s = _segment(m, MU_ENDS)
    q = (m >> (s + 1)) & 0xF
    return ((s << 4) | q) ^ (0xFF if x >= 0 else 0x7F)


def alaw_decode(c):
    v = int(c) ^ 0x55
    s, q = (v >> 4) & 7, v & 0xF
    t = 2 * q + 1 if s == 0 else (2 * q + 33) << (s - 1)
    return t if c & 0x80 else -t


def mulaw_decode(c):
    v = ~int(c) & 0xFF
    s, q = (v >> 4) & 7, v & 0xF
    t = (2 * q + 33) << s
    return t - 33 if c & 0x80 else 33 - t


def _a_to_mu(i):
    for end, add in ((7, None), (24, 8), (26, 7), (28, 6), (30, 5), (44, 4), (46, 3), (62, 2), (78, 1), (127, 0)):
        if i <= end:
            return 2 * i + 1 if add is None else i + add


def _mu_to_a(i):
    if i <= 15:
        return i // 2 + 1
    if i <= 32:
        return i - 7
    if i <= 35:
        return 27 + 2 * (i - 33)
    if i <= 47:
        return i - 3
    if i == 48:
        return 46
    return i - 1 if i <= 63 else (i if i <= 79 else i + 1)


def alaw_to_mulaw(c):
    return ~_a_to_mu(c ^ 0xD5) & 0xFF if c & 0x80 else _a_to_mu(c ^ 0x55) ^ 0x7F


def mulaw_to_alaw(c):
    return (_mu_to_a(~c & 0xFF) - 1) ^ 0xD5 if c & 0x80 else (_mu_to_a(c ^ 0x7F) - 1) ^ 0x55


def g711(conversion, x):
    fn = {1: alaw_encode, 2: mulaw_encode, 3: alaw_decode, 4: mulaw_decode, 5: alaw_to_mulaw,
          6: mulaw_to_alaw}[conversion]
    return np.vectorize(lambda v: fn(int(v)), otypes=[np.int64])(x)


def cell_of(x, points, higher):
    """Index of the cell of ascending `points` holding x: the number of points below x (or at
    most x under the higher-index rule)."""
    return sum(1 for b in points if (x >= b if higher else x > b))


def sq_encode(x, points, bounded, higher, codebook=None):
    """Scalar quantizer encoder: index, codeword, error, clipping status per element."""
    inner = points[1:-1] if bounded else points
    index = np.vectorize(lambda v: cell_of(v, inner, higher), otypes=[np.int64])(x)
    out = [index]
    if codebook is not None:
        cw = np.asarray(codebook)[index]
        out += [cw, x - cw]
    if bounded:
        out.append((x < points[0]) | (x > points[-1]))
    return out


def table_lookup(idx, table, type_max):
    last = min(len(table) - 1, type_max)
    return np.asarray(table)[np.clip(np.asarray(idx, dtype=np.int64), 0, last)]


# ---- cases -------------------------------------------------------------------------------------
# (name, deliverable, parameters, input (values, class, fixed point or None), oracle of the
# input's TOTAL x 2 values giving one array per output).

Q8 = {"signed": True, "word_length": 16, "fraction_length": 8}
SQ_POINTS = [-1.0, -0.25, 0.25, 1.0]
SQ_CODEBOOK = [-0.5, 0.0, 0.5]
SQ_UNBOUNDED_CODEBOOK = [-1.5, -0.5, 0.0, 0.5, 1.5]
SQ_TABLE = [0.5, -1.25, 2.0, 3.25, -0.75, 1.0]


def _sq_params(bounded, search, higher, index_popup, codebook):
    points = SQ_POINTS
    return [1, 1 if bounded else 2, points if bounded else [0.0], [0.0] if bounded else points, search,
            2 if higher else 1, 1, 1, codebook, 1 if bounded else 0, 1, 0, index_popup, 1, 1]


def _uenc(name, peak, bits, signedness, cls):
    x = samples(bits, -1.5 * peak, 1.5 * peak)
    x[:3, 0] = [-peak, peak, 0.0]
    return (name, "blk_uniformenc", [peak, bits, signedness], (x, cls, None),
            lambda v: [uniform_encode(v, peak, bits, signedness == 2, cls == "single")])


def _udec(name, peak, bits, out_popup, saturate, cls, lo, hi):
    return (name, "blk_uniformdec", [peak, bits, out_popup, 1 if saturate else 2], (integers(bits + abs(lo), lo, hi), cls, None),
            lambda c: [uniform_decode(c, peak, bits, lo < 0, saturate, out_popup == 2)])


def _g711(conversion):
    x = integers(conversion, -9000, 9000) if conversion <= 2 else integers(conversion, 0, 255)
    return ("g711_%d" % conversion, "blk_g711codec", [conversion, 1], (x, "int16" if conversion <= 2 else "uint8", None),
            lambda v: [g711(conversion, v)])


def _sqenc(name, bounded, search, higher, index_popup, cls, fixed=None, scale=1.0):
    codebook = SQ_CODEBOOK if bounded else SQ_UNBOUNDED_CODEBOOK
    x = samples(11 + search + 2 * higher, -1.5, 1.5) * scale
    x[:4, 1] = np.asarray(SQ_POINTS) * scale  # on the boundary points: the tie rule decides
    points, cb = [p * scale for p in SQ_POINTS], [c * scale for c in codebook]
    params = _sq_params(bounded, search, higher, index_popup, cb)
    params[2 if bounded else 3] = points
    return (name, "blk_sqencoder", params, (x, cls, fixed), lambda v: sq_encode(v, points, bounded, higher, cb))


def _sqdec(name, cls, lo, hi, type_max, out_type, table=SQ_TABLE):
    return (name, "blk_sqdecoder", [1, table, 1, 0, 1, out_type, 16, 8], (integers(hi, lo, hi), cls, None),
            lambda k: [table_lookup(k, table, type_max)])


def _scalarquant_encode(name, search, higher, index_popup, cls, scale=1.0):
    points = [p * scale for p in [-1.0, -0.25, 0.25, 1.0]]
    x = samples(21 + search, -1.5, 1.5) * scale
    x[:4, 0] = points
    # The first cell takes everything below it, the last everything above: the inner points.
    return (name, "blk_scalarquant", [1, 1, points, [0.0], search, 2 if higher else 1, 0, 1, 0, index_popup, 1, 1, 1],
            (x, cls, None), lambda v: [np.vectorize(lambda e: cell_of(e, points[1:-1], higher), otypes=[np.int64])(v)])


def _scalarquant_both(name, cls):
    points, codebook = [-1.0, -0.25, 0.25, 1.0], [-0.5, 0.0, 0.5]
    x = samples(31, -1.5, 1.5)

    def oracle(v):
        index = np.vectorize(lambda e: cell_of(e, points[1:-1], False), otypes=[np.int64])(v)
        cw = np.asarray(codebook)[index]
        return [index, cw, v - cw]
    return (name, "blk_scalarquant", [3, 1, points, codebook, 1, 1, 1, 1, 0, 5, 1, 1, 1], (x, cls, None), oracle)


def _scalarquant_decode(name, cls, lo, hi):
    table = [0.5, -1.25, 2.0, 3.25]
    return (name, "blk_scalarquant", [2, 1, [0.0], table, 1, 1, 0, 1, 0, 5, 1, 1, 1], (integers(abs(lo) + 40, lo, hi), cls, None),
            lambda k: [np.asarray(table)[np.clip(np.asarray(k, dtype=np.int64), 0, len(table) - 1)]])


def _complex(case, seed):
    """The case on complex input: the imaginary parts are a second draw of the same kind, each
    part mapped by the real oracle."""
    name, deliverable, params, (x, cls, fixed), oracle = case
    x = np.asarray(x)
    other = _rng(seed).permutation(x.reshape(-1)).reshape(x.shape)
    z = x + 1j * other

    def complex_oracle(v):
        return [re + 1j * im for re, im in zip(oracle(v.real.astype(x.dtype)), oracle(v.imag.astype(x.dtype)))]
    return name, deliverable, params, (z, cls, fixed), complex_oracle


CASES = [
    _uenc("uenc_unsigned3_double", 1.0, 3, 1, "double"),
    _uenc("uenc_signed8_double", 1.0, 8, 2, "double"),
    _uenc("uenc_signed12_single", 2.0, 12, 2, "single"),
    _uenc("uenc_unsigned20_double", 0.5, 20, 1, "double"),
    _udec("udec_uint8_bits3_saturate", 1.0, 3, 1, True, "uint8", 0, 12),
    _udec("udec_int8_bits3_wrap", 1.0, 3, 1, False, "int8", -9, 9),
    _udec("udec_int16_bits10_single", 2.0, 10, 2, True, "int16", -700, 700),
    _udec("udec_uint32_bits16_double", 1.0, 16, 1, True, "uint32", 0, 70000),
    _complex(_uenc("uenc_signed6_complex", 1.0, 6, 2, "double"), 5),
    _g711(1), _g711(2), _g711(3), _g711(4), _g711(5), _g711(6),
    _sqenc("sqenc_bounded_linear_double", True, 1, False, 5, "double"),
    _sqenc("sqenc_bounded_binary_higher_single", True, 2, True, 2, "single"),
    _sqenc("sqenc_unbounded_linear_int16", False, 1, True, 3, "int16", scale=64.0),
    _sqenc("sqenc_bounded_binary_fixed", True, 2, False, 5, "double", fixed=Q8),
    _sqdec("sqdec_int8_double", "int8", -3, 8, 127, 0),
    _sqdec("sqdec_uint16_single", "uint16", 0, 9, 65535, 1),
    _scalarquant_encode("squant_encode_binary_double", 2, False, 5, "double"),
    _scalarquant_encode("squant_encode_linear_higher_int16", 1, True, 3, "int16", scale=64.0),
    _scalarquant_both("squant_encdec_single", "single"),
    _scalarquant_decode("squant_decode_int8", "int8", -2, 6),
]


def _value(x, cls):
    rows = np.asarray(x).tolist()
    if cls in ("int8", "uint8", "int16", "uint16", "int32", "uint32"):
        rows = [[int(v) for v in r] for r in rows]
    return {"class": cls, "value": rows}


def files(case):
    """The files a case's model reads beside it: a complex (floating) input as a file source."""
    name, _, _, (x, cls, _), _ = case
    if not np.iscomplexobj(x):
        return {}
    return {name + ".npy": np.asarray(x, dtype=np.complex128 if cls == "double" else np.complex64)}


def model(case):
    name, deliverable, params, (x, cls, fixed), oracle = case
    outputs = len(oracle(np.asarray(x)))
    if np.iscomplexobj(x):
        src = {"name": "src", "source": "file", "file": name + ".npy"}
    else:
        src = {"name": "src", "source": "signal", "value": _value(x, "double" if fixed else cls)}
    src.update({"samples_per_frame": LARGEST, "frame": True, "rows_per_step": ROWS})
    if fixed:
        src["fixed_point"] = fixed
    blocks = [src, {"name": "b", "deliverable": deliverable, "parameters": params}]
    lines = [{"from": "src", "to": "b:1"}]
    for k in range(outputs):
        blocks.append({"name": "y%d" % k, "sink": "npy"})
        lines.append({"from": "b:%d" % (k + 1), "to": "y%d" % k})
    return {"name": name, "steps": len(ROWS), "blocks": blocks, "lines": lines}
