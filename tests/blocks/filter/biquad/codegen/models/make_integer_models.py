"""Writes the code-generation check models of blk_biquad with a built-in integer input (run from
this folder with the host module on the path): int8, int16 and int32 data in every structure,
frame and sample based, own types or every type the input's, initial states, integer coefficient
ports, a full-range int32 input that saturates, and the scaled-double override."""

import json
import sys

import numpy as np

sys.path.insert(0, "../..")
from biquad_model import parameters  # noqa: E402
from test_biquad_integer_input import OWN, SAME, SCALE, SOS  # noqa: E402

rng = np.random.default_rng(11)


def isig(rows, cls, bound):
    return {"value": rng.integers(-bound, bound, (rows, 2)).tolist(), "class": cls}


def model(name, params, x, frame, coefficients=(), settings=None):
    blocks = [{"name": "x", "source": "signal", "value": x, "samples_per_frame": frame}]
    lines = [{"from": "x", "to": "f:1"}]
    for i, c in enumerate(coefficients):
        blocks.append({"name": "c%d" % i, "source": "constant", "value": c})
        lines.append({"from": "c%d" % i, "to": "f:%d" % (i + 2)})
    blocks += [{"name": "f", "deliverable": "blk_biquad", "parameters": params}, {"name": "y", "sink": "npy"}]
    lines.append({"from": "f", "to": "y"})
    m = {"steps": len(x["value"]) // frame, "blocks": blocks, "lines": lines}
    if settings:
        m["settings"] = settings
    with open(name + ".json", "w") as f:
        json.dump(m, f)


def biquad(structure, processing, types, **extra):
    return parameters(p1=structure, p2=SOS, p3=SCALE, p9=processing, **dict(types, **extra))


model("int16_df2t_frames_own_types", biquad(3, 1, OWN), isig(16, "int16", 3000), 4)
model("int8_df1_samples_same_as_input", biquad(0, 2, SAME), isig(12, "int8", 128), 1)
model("int32_df1t_frames_same_as_input", biquad(1, 1, SAME), isig(16, "int32", 100000), 4)
model("int16_df2_samples_own_types", biquad(2, 2, OWN), isig(12, "int16", 3000), 1)
model("int32_df2t_full_range_saturates", biquad(3, 1, OWN, p43=2), isig(16, "int32", 2**31), 4)
model("int16_df1t_integer_coefficient_ports",
      parameters(p0=2, p1=1, **{k: v for k, v in OWN.items() if k not in ("p27", "p28")}), isig(16, "int16", 3000), 4,
      coefficients=[{"value": c, "class": "int16"} for c in ([[3, 1], [2, -1], [-1, 2]], [[-1, 0], [0, 1]],
                                                             [[1, 2, 1]])])
model("int16_df2_frames_scaled_double_override", biquad(2, 1, OWN), isig(16, "int16", 3000), 4,
      settings={"data_type_override": "scaled_doubles"})
