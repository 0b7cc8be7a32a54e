"""System objects stepped with fixed-point inputs give the stored integers of their blocks.

Each case takes a block's model (a model file of its tests, or one built here: its dialog
parameters and the shapes, frames and types of its sources), replaces the values of its
fixed-point sources by random stored integers over the whole word length (so that sums,
products and conversions saturate or wrap as the block's overflow setting says), runs the block
in a model and steps the system-object build frame by frame with the same values as
orvane.fixed_point inputs. Every output must hold the same stored integers (or, for a
floating-point or integer output, the same values) as the block's sink. The system objects
without a block build are checked against exact integer models at the end.
"""

import copy
import json
import os
from pathlib import Path

import numpy as np
import pytest

import orvane

SOURCE = Path(os.environ.get("TESSARYN_SOURCE_DIR", Path(__file__).resolve().parents[2]))
BLOCKS = SOURCE / "tests" / "blocks"


def stored_range(signed, word_length, headroom=0):
    bits = word_length - headroom
    return (-(2 ** (bits - 1)), 2 ** (bits - 1) - 1) if signed else (0, 2**bits - 1)


def random_stored(rng, shape, signed, word_length, headroom=0):
    lo, hi = stored_range(signed, word_length, headroom)
    return rng.integers(lo, hi, size=shape, endpoint=True, dtype=np.int64)


class Source:
    """One source of the block: what it emits at each step, for the model and for the object."""

    def __init__(self, block, model_folder, rng, headroom, keep_values=False):
        self.block = block
        kind = block["source"]
        fx = block.get("fixed_point")
        self.fixed = None
        if fx:
            self.fixed = (fx.get("signed", True), fx["word_length"], fx["fraction_length"])
            assert self.fixed[1] <= 53, "model sources carry real-world values: 53 bits at most"
        if kind == "file":
            value = np.load(model_folder / block["file"])
        else:
            value = orvane.model_value(json.dumps(block["value"]))
        value = np.asarray(value)
        raw = block.get("value")
        if isinstance(raw, dict):
            raw = raw.get("real", raw.get("value"))
        flat = isinstance(raw, list) and not (raw and isinstance(raw[0], list))
        if kind != "constant" and (value.ndim == 1 or flat):
            value = value.reshape(-1, 1)  # one channel: samples down the rows
        self.kind = kind
        self.per_frame = block.get("samples_per_frame", 1)
        self.frame = block.get("frame", kind != "constant" and self.per_frame > 1)
        self.complex = np.iscomplexobj(value)
        if self.fixed:
            signed, wl, fl = self.fixed
            if keep_values:
                # The model's own values, as the host converts them: to nearest, ties away from
                # zero, saturated.
                lo, hi = stored_range(signed, wl)
                parts = [value.real, value.imag] if self.complex else [value]
                self.stored = tuple(np.clip(np.sign(p) * np.floor(np.abs(np.ldexp(p, fl)) + 0.5), lo, hi)
                                    .astype(np.int64) for p in parts)
            else:
                self.stored = tuple(random_stored(rng, value.shape, signed, wl, headroom)
                                    for _ in range(2 if self.complex else 1))
            parts = [np.ldexp(p.astype(np.float64), -fl) for p in self.stored]
            self.value = parts[0] if len(parts) == 1 else parts[0] + 1j * parts[1]
        else:
            self.value = value

    def model_block(self):
        b = copy.deepcopy(self.block)
        b.pop("file", None)
        if self.kind == "file":
            b["source"] = "signal"
        v = self.value
        if np.iscomplexobj(v):
            b["value"] = {"real": v.real.tolist(), "imag": v.imag.tolist()}
        elif v.dtype.kind in "iub":
            b["value"] = {"class": {"b": "logical"}.get(v.dtype.kind, v.dtype.name), "value": v.tolist()}
        else:
            b["value"] = {"real": v.tolist()}
        return b

    def frame_at(self, step, rows_of_vectors=False):
        """The object's input at this step, as the source emits it (a sample-based source's
        vector as a column, or as a row)."""
        if self.kind == "constant":
            rows = None
        else:
            rows = self.per_frame if self.frame else 1

        def cut(a):
            if rows is None:
                return a
            out = np.zeros((rows, a.shape[1]), dtype=a.dtype)
            first = step * rows
            take = a[first:first + rows]
            out[:len(take)] = take
            if self.frame or rows_of_vectors:
                return out
            return out.reshape(-1, 1)

        if self.fixed:
            signed, wl, fl = self.fixed
            parts = [cut(p) for p in self.stored]
            q = parts[0] if len(parts) == 1 else orvane.complex_integer(parts[0], parts[1])
            return orvane.fixed_point(q, signed, wl, fl)
        return cut(self.value)


def run_case(model_file, sob=None, params=None, headroom=0, seed=1, steps=None, keep_values=False, fixed_inputs=True):
    if isinstance(model_file, dict):
        model, model_file = model_file, BLOCKS / (model_file["name"] + ".json")
    else:
        model_file = BLOCKS / model_file
        model = json.loads(model_file.read_text())
    blocks = {b["name"]: b for b in model["blocks"]}
    deliverables = [b for b in model["blocks"] if "deliverable" in b]
    assert len(deliverables) == 1, "one block under test"
    block = deliverables[0]
    sob = sob or block["deliverable"].replace("blk_", "sob_")
    rng = np.random.default_rng(seed)
    feeds, outs = {}, {}

    def port(ref):
        name, _, number = ref.partition(":")
        return name, int(number or 1)

    for line in model["lines"]:
        (src, out_port), (dst, in_port) = port(line["from"]), port(line["to"])
        if dst == block["name"]:
            feeds[in_port] = blocks[src]
        if src == block["name"]:
            outs.setdefault(out_port, []).append(dst)
    sources = [Source(feeds[k], model_file.parent, rng, headroom, keep_values) for k in sorted(feeds)]
    assert all(s.block.get("period", 1) in (1, -1) for s in sources), "one rate"
    assert any(s.fixed for s in sources) or not fixed_inputs, "a fixed-point source"
    steps = steps or model.get("steps")
    # The model: the sources, the block and one sink on every output it drives.
    new_blocks = [s.model_block() for s in sources] + [block]
    lines = [{"from": s.block["name"], "to": f"{block['name']}:{k}"} for k, s in zip(sorted(feeds), sources)]
    sink_of = {}
    for port in sorted(outs):
        name = f"out{port}"
        new_blocks.append({"name": name, "sink": "npy"})
        lines.append({"from": f"{block['name']}:{port}", "to": name})
        sink_of[port] = name
    run = {"name": model_file.stem, "steps": steps, "blocks": new_blocks, "lines": lines}
    for key in ("tasking", "settings"):
        if key in model:
            run[key] = model[key]
    return run, sources, sob, sink_of, block, params


def compare(tmp_path, model_file, sob=None, params=None, headroom=0, seed=1, frame_based=None, keep_values=False,
            fixed_inputs=True, rows_of_vectors=False):
    run, sources, sob, sink_of, block, transform = run_case(model_file, sob, params, headroom, seed,
                                                            keep_values=keep_values, fixed_inputs=fixed_inputs)
    path = tmp_path / (run["name"] + ".json")
    path.write_text(json.dumps(run))
    sinks = orvane.run_model(str(path))
    values = [orvane.model_value(json.dumps(v)) for v in block["parameters"]]
    if transform:
        values = transform(values)
    if frame_based is None:
        frame_based = sources[0].frame
    obj = orvane.SystemObject(sob, *values, frame_based=frame_based)
    results = []
    for step in range(run["steps"]):
        y = obj.step(*[s.frame_at(step, rows_of_vectors) for s in sources])
        results.append(y if isinstance(y, tuple) else (y,))
    obj.release()
    assert sink_of, "the block drives a sink"
    fixed_outputs = 0
    for port, sink in sink_of.items():
        expected = sinks[sink]
        got = [r[port - 1] for r in results]
        fixed_outputs += isinstance(got[0], orvane.FixedPoint)
        check_output(expected, got, f"{sob} output {port}")
    return fixed_outputs


def as_values(y):
    return y.stored_integers if isinstance(y, orvane.FixedPoint) else np.asarray(y)


def check_output(expected, got, what):
    first = as_values(got[0])
    rows = first.shape[0] if first.ndim >= 1 else 1
    if expected.ndim == 2 and expected.shape == (len(got) * rows, first.shape[1] if first.ndim > 1 else 1):
        stacked = np.concatenate([as_values(y).reshape(rows, -1, order="F") for y in got])
    else:
        stacked = np.stack([as_values(y).reshape(-1, order="F") for y in got])
        expected = expected.reshape(len(got), -1, order="F") if expected.ndim == 3 else expected
    assert stacked.shape == expected.shape, f"{what}: shape {stacked.shape} vs {expected.shape}"
    if isinstance(got[0], orvane.FixedPoint):
        assert stacked.dtype == expected.dtype, f"{what}: container {stacked.dtype} vs {expected.dtype}"
    if stacked.dtype.names:
        for part in stacked.dtype.names:
            np.testing.assert_array_equal(stacked[part], expected[part], err_msg=what)
    else:
        np.testing.assert_array_equal(stacked, expected, err_msg=what)


def biquad_object(values):
    # The system object keeps the denominators of the separate form at position 3 and the scale
    # values at 4.
    return values[:3] + [np.array([[1.0, 0.0, 0.0]]), values[3]] + values[5:]


def matrix_model(name, deliverable, params, inputs, outputs, steps=3):
    """A model of constant sources (value, word length, fraction length: signed fixed point)
    into the block, one sink per output."""
    blocks = [{"name": f"u{i}", "source": "constant", "value": np.asarray(a, float).tolist(),
               "fixed_point": {"word_length": wl, "fraction_length": fl}} for i, (a, wl, fl) in enumerate(inputs)]
    blocks.append({"name": "b", "deliverable": deliverable, "parameters": params})
    lines = [{"from": f"u{i}", "to": f"b:{i + 1}"} for i in range(len(inputs))]
    for k in range(outputs):
        blocks.append({"name": f"y{k}", "sink": "npy"})
        lines.append({"from": f"b:{k + 1}", "to": f"y{k}"})
    return {"name": name, "steps": steps, "blocks": blocks, "lines": lines}


def lms_model(name, **settings):
    """The LMS filter's fixed-point model (inputs x and desired d, 4-sample frames), with wide
    internal types."""
    import sys
    sys.path.insert(0, str(BLOCKS / "adaptive" / "lmsfilter"))
    from lms_model import parameters
    from test_lms_fixpt import WIDE, model
    m, _ = model(parameters(**dict(WIDE, **settings)), np.zeros(24), np.zeros(24))
    m["name"] = name
    return m


def signal_model(name, deliverable, params, sources, outputs, steps):
    """A model of signal sources into the block, one sink per output. Each source: (value
    (rows are samples), samples per frame (0: sample based), fixed point (signed, word length,
    fraction length) or None)."""
    blocks = []
    for i, (value, frame, fixed) in enumerate(sources):
        value = np.asarray(value)
        b = {"name": f"u{i}", "source": "signal", "frame": frame > 0, "samples_per_frame": max(frame, 1)}
        if value.dtype.kind in "iu":
            b["value"] = {"class": value.dtype.name, "value": value.tolist()}
        else:
            b["value"] = {"real": value.astype(float).tolist()}
        if fixed:
            b["fixed_point"] = dict(zip(("signed", "word_length", "fraction_length"), fixed))
        blocks.append(b)
    blocks.append({"name": "b", "deliverable": deliverable, "parameters": params})
    lines = [{"from": f"u{i}", "to": f"b:{i + 1}"} for i in range(len(sources))]
    for k in range(outputs):
        blocks.append({"name": f"y{k}", "sink": "npy"})
        lines.append({"from": f"b:{k + 1}", "to": f"y{k}"})
    return {"name": name, "steps": steps, "blocks": blocks, "lines": lines}


def oscillator_parameters(**settings):
    import sys
    sys.path.insert(0, str(BLOCKS / "sources" / "oscillator"))
    from nco_model import parameters
    return parameters(**settings)


INDICES = np.random.default_rng(4).integers(-3, 9, (4, 3)).astype(np.int8)
CODEBOOK = np.random.default_rng(5).standard_normal((3, 5)).round(3)

LU = [1, 1, [], [], 0, 32, 16, 0, 32, 16, 0, 16, 8, 3, 1]
SUBST = [0, 0, 0, [], [], 0, 32, 16, 0, 40, 16, 0, 16, 8, 1, 1]
LDL = [2, [], [], 2, 16, 15, 2, 32, 30, 2, 32, 30, 2, 16, 15, 3, 1]
SPD = [[0.5, 0.125, 0.0625], [0.125, 0.375, 0.0], [0.0625, 0.0, 0.25]]

# model file (under tests/blocks) or model, options: sob (when not the block's twin), params (the
# object's dialog values from the block's), headroom (bits left free in the stored integers),
# keep_values (the model's own values instead of random ones), fixed_inputs (False: a block whose
# output only is fixed point), rows_of_vectors (a sample-based vector as a row, not a column)
CASES = [
    ("math/cumsumprod/models/cumsum_fixed_running_sum_saturate.json", {}),
    ("math/cumsumprod/models/cumsum_fixed_cols_prod.json", {}),
    ("math/cumsumprod/models/cumsum_fixed_rows_prod_complex.json", {}),
    ("math/cumsumprod/models/cumsum_fixed_running_prod_elements.json", {}),
    ("math/cumsumprod/models/cumsum_fixed_rows_sum_toward_zero.json", {}),
    ("lpc/models/levinson_fixed_akp.json", {"headroom": 2}),
    ("lpc/models/levinson_fixed_saturated_a.json", {}),
    ("correlation/autocorr/models/acf_fixed_time_biased.json", {}),
    ("correlation/autocorr/models/acf_fixed_time_none.json", {}),
    ("correlation/convcorr/models/convcorr_fixed_time_domain.json", {}),
    ("math/arrayvector/models/arrayvector_fixed_mul.json", {}),
    ("math/arrayvector/models/arrayvector_fixed_add.json", {}),
    ("math/zerocross/models/zerocross_frame_fixed.json", {"fixed_outputs": 0}),
    ("quantizers/sqencoder/models/sqenc_fixed_point_ports.json", {}),
    ("quantizers/vqencoder/models/vqenc_fixed_point_weighted.json", {}),
    ("multirate/firratechange/codegen_models/rate_3_2_fixed_point.json", {"params": lambda v: v + [0.0]}),
    ("filter/biquad/codegen/models/df1t_fixed_frames.json", {"sob": "sob_sosfilter", "params": biquad_object}),
    (matrix_model("lu_wrap", "blk_lufactor", LU, [(np.zeros((4, 4)), 16, 8)], 3), {}),
    (matrix_model("lu_saturate", "blk_lufactor", LU[:14] + [2], [(np.zeros((3, 3)), 16, 8)], 3), {}),
    (matrix_model("subst_wrap", "blk_fwdbacksubst", SUBST, [(np.zeros((3, 3)), 16, 8), (np.zeros((3, 2)), 16, 8)], 1),
     {"headroom": 4}),
    (matrix_model("subst_saturate", "blk_fwdbacksubst", SUBST[:15] + [2],
                  [(np.zeros((3, 3)), 16, 8), (np.zeros((3, 2)), 16, 8)], 1), {}),
    (matrix_model("ldl", "blk_ldlfactor", LDL, [(SPD, 16, 15)], 1), {"keep_values": True}),
    (lms_model("lms", p0=1, p1=5, p3=0.05, p4=0.99, p8=1), {"headroom": 2}),
    (signal_model("delayline", "blk_delayline", [5, -1.5, 0, 0, 1, 1], [(np.zeros((16, 3)), 2, (True, 12, 4))], 1,
                  8), {}),
    (signal_model("delayline_current_input", "blk_delayline", [7, (np.arange(21.0).reshape(7, 3) / 8).tolist(), 1, 0,
                                                               1, 1],
                  [(np.zeros((16, 3)), 2, (False, 20, 3))], 1, 8), {}),
    (signal_model("oscillator_ports", "blk_oscillator",
                  oscillator_parameters(W=20, inc_src=2, off_src=2, spf=4, mode=4, out=3, quantize=1, Q=12, qerr=1),
                  [(np.zeros((3, 2)), 0, (True, 32, 0)), (np.zeros((12, 2)), 4, (True, 16, 0))], 3, 3),
     {"frame_based": True}),
    (signal_model("sqdecoder_table_port", "blk_sqdecoder", [2, [], 1, 0, 1, -1, 16, 8],
                  [(INDICES, 0, None), (np.zeros((4, 4)), 0, (True, 16, 8))], 1, 4), {}),
    (signal_model("vqdecoder_codebook_port", "blk_vqdecoder", [2, [], 1, 0, 1, -1, 16, 8],
                  [(INDICES, 0, None), (np.zeros((12, 5)), 3, (True, 24, 10))], 1, 4), {"rows_of_vectors": True}),
    (signal_model("vqdecoder_fixed_point_output", "blk_vqdecoder", [1, (CODEBOOK * 300).tolist(), 1, 0, 1, -2, 10, 1],
                  [(INDICES.astype(np.uint8) % 7, 0, None)], 1, 4), {"fixed_inputs": False, "rows_of_vectors": True}),
    (lms_model("nlms", p0=2, p1=4, p3=0.5, p4=1.0, p8=1), {"headroom": 2}),
    ("delay/vardelay/codegen_models/fixed_point_linear.json", {}),
    ("delay/vardelay/codegen_models/fixed_point_fir.json", {}),
    ("delay/vardelay/codegen_models/fixed_point_farrow.json", {}),
]


@pytest.mark.parametrize("model_file,options", CASES,
                         ids=[c[0]["name"] if isinstance(c[0], dict) else Path(c[0]).stem for c in CASES])
def test_system_object_gives_the_blocks_stored_integers(tmp_path, model_file, options):
    # Every case but the zero crossing (whose outputs are counts) has a fixed-point output.
    fixed_outputs = options.pop("fixed_outputs", 1)
    assert compare(tmp_path, model_file, **options) >= fixed_outputs


# System objects that have no block build: their fixed-point paths against exact integer models.

def peak_finder(threshold, overflow):
    # 4 peaks at most, maxima and minima, the threshold (real-world) when given, index and value
    # outputs, indices from 0, rounding 1, the overflow popup.
    return orvane.SystemObject("sob_peakfinder", 4, 3, 0 if threshold is None else 1,
                               0.0 if threshold is None else threshold, 1, 1, 0, 1, overflow)


@pytest.mark.parametrize("signed,word_length,fraction_length,dtype", [
    (True, 16, 5, np.int16), (False, 8, 0, np.uint8), (True, 32, -2, np.int32), (True, 8, 7, np.int8)])
@pytest.mark.parametrize("overflow", [1, 2], ids=["wrap", "saturate"])
def test_peak_finder_on_stored_integers_as_on_their_integers(signed, word_length, fraction_length, dtype, overflow):
    # With a container as wide as the word, the differences the search forms wrap or saturate
    # the same way on the stored integers as on the integer type, and the peak values are the
    # stored integers of the peaks.
    rng = np.random.default_rng(word_length + overflow)
    q = random_stored(rng, (24, 3), signed, word_length)
    q[:3, 0] = [stored_range(signed, word_length)[0], stored_range(signed, word_length)[1],
                stored_range(signed, word_length)[0]]  # a full-scale difference
    threshold = 2.0**-fraction_length  # one step of the stored integers
    fixed, plain = peak_finder(threshold, overflow), peak_finder(1.0, overflow)
    for frame in (q[:12], q[12:]):
        got = fixed.step(orvane.fixed_point(frame, signed, word_length, fraction_length))
        want = plain.step(frame.astype(dtype))
        np.testing.assert_array_equal(got[0], want[0])  # counts
        np.testing.assert_array_equal(got[1], want[1])  # positions
        assert isinstance(got[2], orvane.FixedPoint)
        assert (got[2].word_length, got[2].fraction_length) == (word_length, fraction_length)
        np.testing.assert_array_equal(got[2].stored_integers, want[2])


def window_parameters(**kw):
    p = [1, 8, 1, 1, 6, 1, 50, 5, 4, -30, "", 0, 0, 0, 1, 0, 16, 15, 2, 16, 15, 2, 32, 30, 2, 16, 15, 3, 1]
    for k, v in kw.items():
        p[int(k[1:])] = v
    return [v if isinstance(v, str) else float(v) for v in p]


@pytest.mark.parametrize("signed,word_length,fraction_length", [(True, 12, 3), (True, 10, -2), (True, 40, 20)])
def test_window_product_of_stored_integers_is_exact(signed, word_length, fraction_length):
    # Apply and generate, a Q15 window, full-precision products as the output: each output holds
    # the exact product of the input's and the window's stored integers, with the sum of their
    # fraction lengths.
    obj = orvane.SystemObject("sob_window", *window_parameters(p0=3, p18=0, p19=16, p20=15, p21=5, p24=3))
    rng = np.random.default_rng(word_length)
    for _ in range(2):
        q = random_stored(rng, (8, 2), signed, word_length)
        y, w = obj.step(orvane.fixed_point(q, signed, word_length, fraction_length))
        assert isinstance(y, orvane.FixedPoint) and isinstance(w, orvane.FixedPoint)
        assert y.fraction_length == fraction_length + 15 and y.signed
        stored_w = w.stored_integers[:, 0].astype(object)
        expected = q.astype(object) * stored_w[:, None]
        assert y.stored_integers.astype(object).tolist() == expected.tolist()
