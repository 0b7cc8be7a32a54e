"""Writes the variable-size models of the signal management blocks (into each block's
codegen_models folder): sources of two or three channels whose row count runs 5, 0, 2, 1, 3, 4,
5, 1, in each type the block takes. The block tests hold them against their oracle and the
code-generation check runs every one. Values are multiples of 1/64 (1/32 for an 8-bit fixed
point), exact in every scaling used."""

import json
import os

import numpy as np

R = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
ROWS = [5, 0, 2, 1, 3, 4, 5, 1]
N = sum(ROWS)


def vals(rng, chans, scale=1.0, step=1/64):
    return np.round(rng.uniform(-2, 2, (N, chans)) * scale / step) * step


def grid(x):
    return [[float(v) for v in row] for row in x]


def source(name, x, cls=None, fixed=None, rows=ROWS):
    if np.iscomplexobj(x):
        v = {"real": grid(x.real), "imag": grid(x.imag)}
    else:
        v = {"value": grid(x)} if cls else grid(x)
    if cls:
        v["class"] = cls
    b = {"name": name, "source": "signal", "value": v, "samples_per_frame": max(rows), "frame": True,
         "rows_per_step": rows}
    if fixed:
        b["fixed_point"] = {"signed": fixed[0], "word_length": fixed[1], "fraction_length": fixed[2]}
    return b


def const(name, value):
    return {"name": name, "source": "constant", "value": value}


def write(folder, name, deliverable, params, sources, outputs=1, steps=len(ROWS)):
    blocks = list(sources) + [{"name": "b", "deliverable": deliverable, "parameters": params}]
    lines = [{"from": s["name"], "to": "b:%d" % (i + 1)} for i, s in enumerate(sources)]
    for k in range(outputs):
        blocks.append({"name": "y%d" % k, "sink": "npy"})
        lines.append({"from": "b:%d" % (k + 1), "to": "y%d" % k})
    m = {"name": name, "steps": steps, "blocks": blocks, "lines": lines}
    os.makedirs(os.path.join(R, folder), exist_ok=True)
    with open(os.path.join(R, folder, name + ".json"), "w") as f:
        json.dump(m, f, indent=1)


rng = np.random.default_rng(57)
sm = "signalmgmt/%s/codegen_models"
# contiguous copy
write(sm % "contigcopy", "contigcopy_varsize_double", "blk_contigcopy", [], [source("u", vals(rng, 3))])
write(sm % "contigcopy", "contigcopy_varsize_complex_single", "blk_contigcopy", [],
      [source("u", vals(rng, 2) + 1j * vals(rng, 2), cls="single")])
write(sm % "contigcopy", "contigcopy_varsize_int16", "blk_contigcopy", [],
      [source("u", np.round(vals(rng, 2) * 1000), cls="int16")])
write(sm % "contigcopy", "contigcopy_varsize_fixed", "blk_contigcopy", [],
      [source("u", vals(rng, 3), fixed=(True, 16, 12))])
# frame status conversion
write(sm % "frameconvert", "frameconvert_varsize_double", "blk_frameconvert", [0, 1], [source("u", vals(rng, 3))])
write(sm % "frameconvert", "frameconvert_varsize_complex", "blk_frameconvert", [0, 1],
      [source("u", vals(rng, 2) + 1j * vals(rng, 2))])
write(sm % "frameconvert", "frameconvert_varsize_uint8", "blk_frameconvert", [0, 1],
      [source("u", np.abs(np.round(vals(rng, 3) * 60)), cls="uint8")])
write(sm % "frameconvert", "frameconvert_varsize_fixed", "blk_frameconvert", [0, 1],
      [source("u", vals(rng, 2, step=1/32), fixed=(True, 8, 5))])
# logic conversion: a single reference makes the output boolean, a double one double
x = vals(rng, 3, 4, 1/4); x[3, 1] = 2.75; x[7, 2] = -1.5
write(sm % "logicconvert", "logicconvert_varsize_double_to_boolean", "blk_logicconvert", [],
      [source("u", x), const("r", {"class": "single", "value": 1.0})])
write(sm % "logicconvert", "logicconvert_varsize_single_to_boolean", "blk_logicconvert", [],
      [source("u", vals(rng, 2, 4, 1/4), cls="single"), const("r", {"class": "single", "value": 1.0})])
write(sm % "logicconvert", "logicconvert_varsize_boolean_to_double", "blk_logicconvert", [],
      [source("u", (rng.uniform(size=(N, 3)) > 0.5).astype(float), cls="logical"), const("r", 1.0)])
write(sm % "logicconvert", "logicconvert_varsize_double_kept", "blk_logicconvert", [],
      [source("u", vals(rng, 2)), const("r", 1.0)])
# inherit complexity
write(sm % "inheritcplx", "inheritcplx_varsize_real_to_complex", "blk_inheritcplx", [],
      [source("u", vals(rng, 3)), const("r", {"real": 1.0, "imag": 1.0})])
write(sm % "inheritcplx", "inheritcplx_varsize_complex_to_real_single", "blk_inheritcplx", [],
      [source("u", vals(rng, 2) + 1j * vals(rng, 2), cls="single"), const("r", {"class": "single", "value": 1.0})])
write(sm % "inheritcplx", "inheritcplx_varsize_int16_to_complex", "blk_inheritcplx", [],
      [source("u", np.round(vals(rng, 2) * 100), cls="int16"), const("r", {"real": 1.0, "imag": 1.0})])
write(sm % "inheritcplx", "inheritcplx_varsize_fixed_kept", "blk_inheritcplx", [],
      [source("u", vals(rng, 3), fixed=(True, 16, 10)), const("r", 1.0)])
# multiple delay: per channel (short and long), every delay beyond the largest frame, per sample
write(sm % "multidelay", "multidelay_varsize_per_channel_short", "blk_multidelay", [[[0, 2, 7]], 0.5, 0],
      [source("u", vals(rng, 3))])
write(sm % "multidelay", "multidelay_varsize_beyond_frame_complex", "blk_multidelay", [[[5, 8]], 0.0, 0],
      [source("u", vals(rng, 2) + 1j * vals(rng, 2))])
write(sm % "multidelay", "multidelay_varsize_per_sample_single", "blk_multidelay", [[[1], [0], [3], [2], [4]], 0.25, 0],
      [source("u", vals(rng, 2), cls="single")])
write(sm % "multidelay", "multidelay_varsize_one_delay_int32", "blk_multidelay", [6, 3.0, 0],
      [source("u", np.round(vals(rng, 2) * 1000), cls="int32")])
write(sm % "multidelay", "multidelay_varsize_fixed", "blk_multidelay", [[[1, 3]], 0.0, 0],
      [source("u", vals(rng, 2), fixed=(True, 16, 8))])
# upsample (passes already): zero insertion and repetition on the row counts above
write(sm % "upsample", "upsample_varsize_rows_zero_insertion_single", "blk_upsample", [3, 2, 0.0, 1, 1, 1],
      [source("u", vals(rng, 3), cls="single")])
write(sm % "upsample", "upsample_varsize_rows_repetition_int16", "blk_upsample", [2, 0, 0.0, 1, 0, 1],
      [source("u", np.round(vals(rng, 2) * 1000), cls="int16")])
# logic conversion with a boolean reference (the output boolean)
write(sm % "logicconvert", "logicconvert_varsize_boolean_reference", "blk_logicconvert", [],
      [source("u", vals(rng, 2, 4, 1/4)), const("r", {"class": "logical", "value": 1.0})])
