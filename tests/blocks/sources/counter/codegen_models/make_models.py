"""Writes the counter's code-generation models (run from this folder): every count event, a
reset, maxima from the dialog and from an input, wraps, hit outputs and an empty hit list."""

import json

import numpy as np

rng = np.random.default_rng(5)


def write(name, params, inputs=(), outputs=1, steps=20, frame=1):
    blocks, lines = [], []
    for k, x in enumerate(inputs):
        blocks.append({"name": "x%d" % k, "source": "signal", "value": x, "samples_per_frame": frame})
        lines.append({"from": "x%d" % k, "to": "b:%d" % (k + 1)})
    blocks.append({"name": "b", "deliverable": "blk_counter", "parameters": params})
    for k in range(outputs):
        blocks.append({"name": "y%d" % k, "sink": "npy"})
        lines.append({"from": "b:%d" % (k + 1), "to": "y%d" % k})
    with open(name + ".json", "w") as f:
        json.dump({"steps": steps, "blocks": blocks, "lines": lines}, f, indent=1)
        f.write("\n")


clock = rng.integers(0, 2, (20, 3)).tolist()
reset = [[1 if k in (6, 7, 13) else 0] for k in range(20)]
write("counter_rising_reset_both", [1, 1, 2, 0, 65530, 3, [65535, 2, 4], 1, 1, 1, 6, 2],
      [clock, reset], outputs=2)
write("counter_either_down_usermax", [2, 3, 4, 5, 2, 3, [0, 3], 0, 1, 1, 1, 1],
      [rng.integers(0, 2, (20, 2)).tolist()], outputs=2)
write("counter_nonzero_wrap_int16", [1, 4, 1, 0, 250, 1, [0], 0, 1, 1, 5, 2],
      [rng.integers(0, 3, (20, 1)).tolist()])
write("counter_free_reset_inputmax", [2, 5, 5, 0, 1, 3, [2], 1, 3, 1, 1, 2],
      [reset, {"class": "uint8", "value": [[4]] * 10 + [[2]] * 10}], outputs=2)
write("counter_free_empty_hits", [1, 5, 1, 0, 0, 2, {"empty": [0, 0]}, 0, 4, 1, 1, 2], steps=5)
