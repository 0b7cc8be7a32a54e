"""Writes the multiphase clock's code-generation models (run from this folder): several phases
active high and low, a wrapping start phase, boolean output and the single toggling phase."""

import json


def write(name, N, level, K, P, out_type, steps):
    model = {"steps": steps,
             "blocks": [{"name": "b", "deliverable": "blk_multiphaseclock",
                         "parameters": [10.0, N, level, K, P, out_type]},
                        {"name": "y0", "sink": "npy"}],
             "lines": [{"from": "b:1", "to": "y0"}]}
    with open(name + ".json", "w") as f:
        json.dump(model, f, indent=1)
        f.write("\n")


write("mpclock_high_double", 5, 1, 4, 5, 1, 13)
write("mpclock_low_wrapping_start", 7, 2, 3, 1, 1, 17)
write("mpclock_boolean", 4, 1, 2, 3, 2, 11)
write("mpclock_one_phase_low_boolean", 1, 2, 1, 1, 2, 5)
write("mpclock_one_phase_double", 1, 1, 1, 1, 1, 5)
