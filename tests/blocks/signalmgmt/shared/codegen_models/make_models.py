"""Writes the code-generation models of the signal management blocks (run: python3 make_models.py).
Each model is one block between inline signal sources and npy sinks; `tessaryn codegen --check`
compares the generated program with the simulation."""

import json

import numpy as np

RNG = np.random.default_rng(33)


def rows(a):
    a = np.asarray(a)
    return [[round(float(v), 6) for v in r] for r in a.reshape(len(a), -1)]


def signal(name, x, frame=None, cls=None, period=None):
    value = {"real": rows(x.real), "imag": rows(x.imag)} if np.iscomplexobj(x) else rows(x)
    s = {"name": name, "source": "signal", "value": value}
    if frame:
        s.update(samples_per_frame=frame, frame=True)
    if cls:
        s["value"] = {"class": cls, "value": s["value"]}
    if period:
        s["period"] = period
    return s


def model(name, deliverable, params, inputs, steps, outputs=1, tasking=None):
    blocks = [{"name": "b", "deliverable": deliverable, "parameters": params}]
    lines = []
    for i, s in enumerate(inputs):
        s = dict(s, name="u%d" % i)
        blocks.append(s)
        lines.append({"from": s["name"], "to": "b:%d" % (i + 1)})
    for k in range(outputs):
        blocks.append({"name": "y%d" % k, "sink": "npy"})
        lines.append({"from": "b:%d" % (k + 1), "to": "y%d" % k})
    m = {"steps": steps, "blocks": blocks, "lines": lines}
    if tasking:
        m["tasking"] = tasking
    with open(name + ".json", "w") as f:
        json.dump(m, f)


x2 = RNG.standard_normal((24, 2))
x3 = RNG.standard_normal((24, 3))

# Delay line: [M, IC, include current, enable port, output buffer, output frame].
model("delayline_circular", "blk_delayline", [5, -1.5, 0, 0, 1, 1], [signal("x", x2, 2)], 12)
model("delayline_circular_current", "blk_delayline", [7, rows(np.arange(21.0).reshape(7, 3)), 1, 0, 1, 1],
      [signal("x", x3, 2)], 12)
model("delayline_short_line", "blk_delayline", [6, list(np.arange(6.0)), 1, 0, 1, 1], [signal("x", x2, 4)], 6)
model("delayline_frame_equal", "blk_delayline", [3, 2.0, 0, 0, 1, 1], [signal("x", x3, 3)], 8)
model("delayline_frame_longer", "blk_delayline", [2, 9.0, 1, 0, 1, 1], [signal("x", x2, 3)], 8)
model("delayline_single_samples_enable", "blk_delayline", [4, 0.0, 0, 1, 1, 1],
      [signal("x", x2[:, :1], 1), signal("e", np.array([1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 1, 1.0]), cls="logical")], 12)
model("delayline_complex", "blk_delayline", [5, 0.25, 1, 0, 1, 1],
      [signal("x", x2 + 1j * RNG.standard_normal(x2.shape), 2)], 12)

# Inherit complexity: real data under a complex reference and the reverse.
c2 = x2 + 1j * RNG.standard_normal(x2.shape)
model("inheritcplx_real_to_complex", "blk_inheritcplx", [], [signal("u", x2, 2), signal("r", c2, 2)], 12)
model("inheritcplx_complex_to_real", "blk_inheritcplx", [], [signal("u", c2, 2), signal("r", x2, 2)], 12)

# Logic conversion, with logic values (0 and 1).
bits = (RNG.standard_normal((12, 3)) > 0).astype(float)
model("logicconvert_double_to_boolean", "blk_logicconvert", [], [signal("u", bits), signal("r", bits[:, :1], cls="single")], 12)
model("logicconvert_boolean_to_double", "blk_logicconvert", [], [signal("u", bits, cls="logical"), signal("r", bits[:, :1])], 12)

# Upsample: [N, D, IC, rate option, mode, channel layout]; multirate inputs are one 1-D frame per
# input period (a sample-based vector is one channel).
x4 = RNG.standard_normal((24, 4))
model("upsample_single_rate_zeros", "blk_upsample", [3, 1, 0.0, 1, 1, 1], [signal("x", x2, 4)], 6)
model("upsample_single_rate_repeat", "blk_upsample", [2, 0, 0.0, 1, 0, 1], [signal("x", x3, 3)], 8)
model("upsample_single_rate_complex", "blk_upsample", [3, 2, 0.0, 1, 1, 1], [signal("x", c2, 2)], 12)
model("upsample_factor_one", "blk_upsample", [1, 0, 0.0, 2, 1, 1], [signal("x", x2, 4)], 6)
for tasking in ("single", "multi"):
    model("upsample_multirate_zeros_%s" % tasking, "blk_upsample", [2, 1, 0.5, 2, 1, 1],
          [signal("x", x4[:8], period=2)], 16, tasking=tasking)
    model("upsample_multirate_repeat_%s" % tasking, "blk_upsample", [3, 0, list(np.arange(4.0)), 2, 0, 1],
          [signal("x", x4[:8], period=3)], 24, tasking=tasking)
    model("upsample_multirate_elements_%s" % tasking, "blk_upsample", [3, 2, 0.0, 2, 1, 2],
          [signal("x", x4[:8], period=3)], 24, tasking=tasking)

# Overwrite values: [cols x5, rows x5, target, values, diagonal x5, source].
ALL = [1, 1, 0, 1, 0]
x44 = RNG.standard_normal((12, 4))
model("overwrite_submatrix_dialog", "blk_overwrite", [3, 2, 2, 2, 1] + [3, 2, 2, 1, 3] + [1, rows(np.arange(4.0).reshape(2, 2))] + ALL + [1],
      [signal("x", x44, 4)], 3)
model("overwrite_diagonal_scalar", "blk_overwrite", ALL + ALL + [2, 5.0] + ALL + [1], [signal("x", x44, 4)], 3)
model("overwrite_diagonal_port", "blk_overwrite", ALL + ALL + [2, 0.0] + [3, 2, 2, 1, 4] + [2],
      [signal("x", x44, 4), signal("v", RNG.standard_normal((9, 1)), 3)], 3)
model("overwrite_rows_port_complex_data", "blk_overwrite", ALL + [3, 2, 2, 1, 3] + [1, 0.0] + ALL + [2],
      [signal("x", x44 + 1j * RNG.standard_normal(x44.shape), 4), signal("v", RNG.standard_normal((6, 4)), 2)], 3)

# Further models of the multiple delay, N-sample enable, signal attribute, frame conversion and
# contiguous copy blocks (read by the model fuzzer; each block's own folder holds its code checks).
import os  # noqa: E402

os.makedirs("../models", exist_ok=True)
os.chdir("../models")
model("multidelay_channels_reset", "blk_multidelay", [[[1, 4]], 2.0, 1],
      [signal("x", x2, 3), signal("r", np.array([0, 0, 1, 0, 0, 1, 0, 0.0]))], 8)
model("multidelay_samples_vector", "blk_multidelay", [[[0], [1], [2]], [1.0, 2.0, 3.0], 0], [signal("x", x2, 3)], 8)
model("countenable_source", "blk_countenable", [0, 3, 1.0, 1, 1, 0], [], 10)
model("countenable_reset", "blk_countenable", [4, 2, -1.0, 2, 2, 1], [signal("r", np.array([0, 0, 0, 1, 0, 0, 0, 0.0]))], 8)
model("signalprops_mode1", "blk_signalprops", [1, 2, 2, 2, 10, 2, 3, 2, 1, 1, 2], [signal("x", x2, 4)], 6, outputs=0)
model("signalprops_mode2", "blk_signalprops", [2, 3, 3, 3, 3, 3, 6, 1, 1, 4, 1], [signal("x", x2, 4)], 6, outputs=0)
model("frameconvert_to_samples", "blk_frameconvert", [0, 2], [signal("x", x3, 4)], 6)
model("frameconvert_reference", "blk_frameconvert", [1, 1], [signal("x", x3, 4), signal("r", x2[:, :1], 1)], 6)
model("contigcopy_complex", "blk_contigcopy", [], [signal("x", c2, 2)], 12)

# Logic conversion of values other than 0 and 1 to a boolean: the integer part modulo 256 in the
# byte, 0 for NaN and infinities; in double and in single.
odd = [[2.7, -1, 256], [300.5, -0.5, "nan"], ["inf", "-inf", 255.9], [1, 0, -257.25]]
ref = [[1.0]] * len(odd)
for cls, other in (("double", "single"), ("single", "single")):
    model("logicconvert_%s_beyond_logic_values_to_boolean" % cls, "blk_logicconvert", [],
          [{"source": "signal", "value": {"class": cls, "value": odd}},
           {"source": "signal", "value": {"class": other, "value": ref}}], len(odd))
