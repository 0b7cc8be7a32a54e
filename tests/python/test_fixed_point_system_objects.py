"""System objects stepped with fixed-point inputs give the stored integers of their blocks.

Each case takes a block's model file (its dialog parameters and the shapes, frames and types of
its sources), replaces the values of its fixed-point sources by random stored integers over the
whole word length (so that sums, products and conversions saturate or wrap as the block's
overflow setting says), runs the block in a model and steps the system-object build frame by
frame with the same values as orvane.fixed_point inputs. Every output must hold the same stored
integers (or, for a floating-point or integer output, the same values) as the block's sink.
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

    def __init__(self, block, model_folder, rng, headroom):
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
        if kind != "constant" and value.ndim == 2 and value.shape[0] == 1 and not isinstance(
                block["value"], list) or (kind != "constant" and value.ndim == 1):
            value = value.reshape(-1, 1)
        if kind != "constant" and isinstance(block.get("value"), list) and block["value"] and \
                not isinstance(block["value"][0], list):
            value = np.asarray(value).reshape(-1, 1)  # a plain list is one channel
        self.kind = kind
        self.per_frame = block.get("samples_per_frame", 1)
        self.frame = block.get("frame", kind != "constant" and self.per_frame > 1)
        self.complex = np.iscomplexobj(value)
        if self.fixed:
            signed, wl, fl = self.fixed
            if self.complex:
                self.stored = (random_stored(rng, value.shape, signed, wl, headroom)
                               + 1j * 0)  # placeholder, replaced below
                self.stored = (random_stored(rng, value.shape, signed, wl, headroom),
                               random_stored(rng, value.shape, signed, wl, headroom))
            else:
                self.stored = (random_stored(rng, value.shape, signed, wl, headroom),)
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
        if self.kind != "constant" and v.ndim == 2 and v.shape[1] == 1:
            # keep the channel count: a matrix of one column
            pass
        return b

    def frame_at(self, step):
        """The object's input at this step, as the source emits it."""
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
            # A sample-based source emits a vector: the object takes it as a column.
            return out if self.frame else out.reshape(-1, 1)

        if self.fixed:
            signed, wl, fl = self.fixed
            parts = [cut(p) for p in self.stored]
            q = parts[0] if len(parts) == 1 else orvane.complex_integer(parts[0], parts[1])
            return orvane.fixed_point(q, signed, wl, fl)
        return cut(self.value)


def run_case(model_file, sob=None, params=None, headroom=0, seed=1, steps=None):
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
    sources = [Source(feeds[k], model_file.parent, rng, headroom) for k in sorted(feeds)]
    assert all(s.block.get("period", 1) in (1, -1) for s in sources), "one rate"
    assert any(s.fixed for s in sources), "a fixed-point source"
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


def compare(tmp_path, model_file, sob=None, params=None, headroom=0, seed=1, frame_based=None):
    run, sources, sob, sink_of, block, transform = run_case(model_file, sob, params, headroom, seed)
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
        y = obj.step(*[s.frame_at(step) for s in sources])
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


# model file (under tests/blocks), options: sob (when not the block's twin), params (the
# object's dialog values from the block's), headroom (bits left free in the stored integers)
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
    ("math/zerocross/models/zerocross_frame_fixed.json", {}),
    ("quantizers/sqencoder/models/sqenc_fixed_point_ports.json", {}),
    ("quantizers/vqencoder/models/vqenc_fixed_point_weighted.json", {}),
    ("multirate/firratechange/codegen_models/rate_3_2_fixed_point.json", {"params": lambda v: v + [0.0]}),
    ("filter/biquad/codegen/models/df1t_fixed_frames.json", {"sob": "sob_sosfilter", "params": biquad_object}),
    ("delay/vardelay/codegen_models/fixed_point_linear.json", {}),
    ("delay/vardelay/codegen_models/fixed_point_fir.json", {}),
    ("delay/vardelay/codegen_models/fixed_point_farrow.json", {}),
]


@pytest.mark.parametrize("model_file,options", CASES, ids=[Path(c[0]).stem for c in CASES])
def test_system_object_gives_the_blocks_stored_integers(tmp_path, model_file, options):
    assert compare(tmp_path, model_file, **options) >= 0
