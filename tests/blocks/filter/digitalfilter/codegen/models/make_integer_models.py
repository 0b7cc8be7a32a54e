"""Writes the code-generation check models of blk_digitalfilter with built-in integer input (run
from this folder with the host module on the path): a structure of each family in frames and
sample based, states, tap sum and output that follow the input with round-to-nearest and
saturation, complex int16, integer coefficients from a port, and the three data-type overrides
(the integer input stays integer, the arithmetic takes the overridden type)."""

import json
import sys

import numpy as np

sys.path.insert(0, "../..")
from digitalfilter_model import FILTER_TYPES, STRUCTURES, parameters  # noqa: E402

rng = np.random.default_rng(11)
SOS = [[0.5, 0.25], [0.25, -0.5], [0.125, 0.25], [-0.5, 0.25], [0.25, 0.125]]
FOLLOW_INPUT = dict(p43=2, p46=2, p49=4, p50=2)


def signal(cls, bound, complex_values=False, rows=8):
    v = {"value" if not complex_values else "real": rng.integers(-bound, bound, (rows, 2)).tolist(), "class": cls}
    if complex_values:
        v["imag"] = rng.integers(-bound, bound, (rows, 2)).tolist()
    return v


def model(name, kind, structure, x, frame, override=None, port=None, **settings):
    p = parameters(p1=FILTER_TYPES[kind], p2=STRUCTURES[structure], **({} if frame > 1 else {"p13": 2}), **settings)
    m = {"steps": 8 // frame,
         "blocks": [{"name": "x", "source": "signal", "value": x, "samples_per_frame": frame},
                    {"name": "f", "deliverable": "blk_digitalfilter", "parameters": p}, {"name": "y", "sink": "npy"}],
         "lines": [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]}
    if override:
        m["settings"] = {"data_type_override": override}
    if port is not None:
        m["blocks"].insert(1, {"name": "h", "source": "constant", "value": port})
        m["lines"].append({"from": "h", "to": "f:2"})
    with open("integer_" + name + ".json", "w") as f:
        json.dump(m, f)


model("fir_sym_int8_samples", "fir", "sym", signal("int8", 100), 1, p5=[0.5, 0.25, 0.5], **FOLLOW_INPUT)
model("fir_tdf_int16_frames", "fir", "TDF", signal("int16", 3000), 4, p5=[0.5, 0.25, -0.125], **FOLLOW_INPUT)
model("fir_lattice_int32_frames", "fir", "lattice", signal("int32", 2**20), 4, p7=[0.5, -0.25])
model("allpole_tdf_int16_frames", "allpole", "TDF", signal("int16", 3000), 4, p6=[1, -0.5, 0.25], **FOLLOW_INPUT)
model("iir_df1t_int16_frames", "iir", "DF1T", signal("int16", 3000), 4, p5=[0.5, 0.25], p6=[1, -0.5], p28=1)
model("iir_df2_int32_samples", "iir", "DF2", signal("int32", 2**20), 1, p5=[0.5, 0.25], p6=[1, -0.5], **FOLLOW_INPUT)
model("sos_df2_int8_samples", "sos", "DF2", signal("int8", 100), 1, p8=SOS, p9=[0.5, 0.5, 1], **FOLLOW_INPUT)
model("sos_df1t_int16_complex", "sos", "DF1T", signal("int16", 3000, True), 4, p8=SOS, p9=[0.5, 0.5, 1], p28=1)
model("fir_df_int16_coefficient_port", "fir", "DF", signal("int16", 300), 4, p0=2,
      port={"value": [[1, -2, 3]], "class": "int16"}, **FOLLOW_INPUT)
model("fir_tdf_int16_double_override", "fir", "TDF", signal("int16", 300), 4, "double", p5=[0.5, 0.25, -0.125])
model("fir_sym_int8_single_override", "fir", "sym", signal("int8", 100), 1, "single", p5=[0.5, 0.25, 0.5])
model("sos_df2_int16_scaled_doubles", "sos", "DF2", signal("int16", 300), 4, "scaled_doubles", p8=SOS,
      p9=[0.5, 0.5, 1], **FOLLOW_INPUT)
