"""Writes the scalar quantizer's code-generation models (run from this folder): encoding by the
binary search and the linear scan with both tie rules (inputs on the boundary points, beyond
them and NaN), encoding and decoding with the quantization error (integer errors wrap), the
quantizer values from the dialog and from ports, and decoding with indices clipped into the
codebook, with and without warnings."""

import json

import numpy as np

rng = np.random.default_rng(4404)
STEPS = 5
B = [0, 10, 20, 30, 45, 60]
CB = [5, 15, 25, 37, 52]
INDEX = {"int8": 1, "uint8": 2, "int16": 3, "uint16": 4, "int32": 5, "uint32": 6}
TYPE = {"double": 1, "single": 2, "int8": 3, "uint8": 4, "int16": 5, "uint16": 6, "int32": 7, "uint32": 8}


def params(mode=1, source=1, search=2, tie=1, qerr=0, invalid=1, index="int32", codeword="double"):
    return [mode, source, B, CB, search, tie, qerr, invalid, 0, INDEX[index], TYPE[codeword], 1, 1]


def write(name, p, inputs, outputs, frame=1):
    blocks, lines = [], []
    for k, x in enumerate(inputs):
        blocks.append(dict(x, name="x%d" % k) if "source" in x else
                      {"name": "x%d" % k, "source": "signal", "value": x, "samples_per_frame": frame})
        lines.append({"from": "x%d" % k, "to": "b:%d" % (k + 1)})
    blocks.append({"name": "b", "deliverable": "blk_scalarquant", "parameters": p})
    for k in range(outputs):
        blocks.append({"name": "y%d" % k, "sink": "npy"})
        lines.append({"from": "b:%d" % (k + 1), "to": "y%d" % k})
    with open(name + ".json", "w") as f:
        json.dump({"steps": STEPS, "blocks": blocks, "lines": lines}, f, indent=1)
        f.write("\n")


def samples(rows, cols, cls="double"):
    x = rng.uniform(-15, 75, (rows, cols)).round(1)
    flat = x.reshape(-1)
    flat[:8] = [0, 10, 30, 60, -20, 90, 45, 20]
    if cls in ("double", "single"):
        v = x.tolist()
        v[1][0] = "nan"
        return {"class": cls, "value": v}
    return {"class": cls, "value": np.round(x).astype(int).tolist()}


write("sq_encode_binary_lower", params(), [samples(STEPS * 4, 2)], 1, frame=4)
write("sq_encode_linear_higher_single", params(search=1, tie=2, index="uint8"), [samples(STEPS * 3, 2, "single")], 1, 3)
write("sq_encdec_binary_higher_error", params(mode=3, tie=2, qerr=1), [samples(STEPS * 4, 3)], 3, frame=4)
write("sq_encdec_linear_lower_int8_error", params(mode=3, search=1, qerr=1, index="int8"),
      [samples(STEPS * 2, 2, "int8")], 3, frame=2)
write("sq_encdec_binary_ports_uint16", params(mode=3, source=2, qerr=1, index="uint16"),
      [samples(STEPS * 2, 2, "int16"),
       {"source": "constant", "value": {"class": "int16", "value": [B]}},
       {"source": "constant", "value": {"class": "int16", "value": [CB]}}], 3, frame=2)
idx = rng.integers(-3, 8, (STEPS * 3, 2)).tolist()
write("sq_decode_clip_int16_double", params(mode=2, codeword="double"), [{"class": "int16", "value": idx}], 1, frame=3)
write("sq_decode_clip_warn_int8_int16", params(mode=2, invalid=2, codeword="int16"), [{"class": "int8", "value": idx}], 1, 3)
write("sq_decode_ports_uint8_single", params(mode=2, source=2),
      [{"class": "uint8", "value": rng.integers(0, 9, (STEPS, 3)).tolist()},
       {"source": "constant", "value": {"class": "single", "value": [CB]}}], 1)
# Errors beyond the int8 range wrap: -128 - 100 gives 28, 127 - (-100) gives -29.
p = params(mode=3, search=2, qerr=1, index="uint8")
p[2], p[3] = [-128, 0, 127], [100, -100]
write("sq_encdec_int8_error_wraps", p,
      [{"class": "int8", "value": [[-128, 127], [-1, 0], [127, -128], [5, -5], [100, -100]]}], 3)
