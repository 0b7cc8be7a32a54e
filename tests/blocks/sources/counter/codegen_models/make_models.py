"""Writes the counter's code-generation models (run from this folder): every count event, a
reset, maxima from the dialog and from an input, wraps, hit outputs, an empty hit list, and
variable-size clocks of one column whose row count changes at every step."""

import json

import numpy as np

rng = np.random.default_rng(5)


def write(name, params, inputs=(), outputs=1, steps=20, frame=1, clock_rows=None):
    blocks, lines = [], []
    for k, x in enumerate(inputs):
        blocks.append({"name": "x%d" % k, "source": "signal", "value": x, "samples_per_frame": frame})
        if k == 0 and clock_rows:
            blocks[-1].update({"samples_per_frame": max(clock_rows), "frame": True, "rows_per_step": clock_rows})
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

# Variable-size clocks: one column of 5, 0, 2, 1, 3, 4, 5 and 1 rows.
ROWS = [5, 0, 2, 1, 3, 4, 5, 1]
n = sum(ROWS)
write("counter_varsize_rising_usermax", [1, 1, 4, 9, 0, 1, [9], 0, 1, 1, 1, 2],
      [(rng.integers(0, 2, (n, 1)) * 0.5).tolist()], steps=8, clock_rows=ROWS)
write("counter_varsize_either_both_int16", [2, 3, 2, 0, 3, 3, [1, 65535], 0, 1, 1, 6, 2],
      [{"class": "int16", "value": rng.integers(0, 2, (n, 1)).tolist()}], outputs=2, steps=8, clock_rows=ROWS)
write("counter_varsize_nonzero_single_reset", [1, 4, 1, 0, 250, 3, [2], 1, 1, 1, 4, 1],
      [{"class": "single", "value": rng.integers(0, 2, (n, 1)).tolist()}, [[1 if k == 4 else 0] for k in range(8)]],
      outputs=2, steps=8, clock_rows=ROWS)
