"""Writes the sine wave code-generation models: every mode, real and complex, double and single,
full and quarter tables (per channel and shared), integer and fixed-point table outputs, and the
trigonometric mode with its amplitude, frequency and phase tuned during the run."""

import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from sine_model import COMPLEX, CONTINUOUS, DIFF, MEMORY, TABLE, TRIG, CATCH_UP, model, parameters  # noqa: E402

A, F, P = [1.0, 2.5, -0.75], [100.0, 37.0, -250.0], [0.5, -1.0, 7.0]
TA, TF, TP = [1.0, 3.0], [125.0, 250.0], [0.3, -2.0]
MODELS = {
    "continuous_double_real": (parameters(A, F, P, mode=CONTINUOUS), 7),
    "continuous_single_complex": (parameters(A, F, P, mode=CONTINUOUS, complexity=COMPLEX, dtype=1), 7),
    "trig_double_real_frames": (parameters(A, F, P, method=TRIG, spf=16, frame=1), 4),
    "trig_single_complex": (parameters(A, F, P, method=TRIG, spf=4, complexity=COMPLEX, dtype=1), 5),
    "diff_double_complex": (parameters(A, F, P, method=DIFF, spf=8, complexity=COMPLEX), 5),
    "diff_single_real": (parameters(A, F, P, method=DIFF, spf=8, dtype=1), 5),
    "table_full_complex": (parameters(TA, TF, TP, method=TABLE, spf=5, complexity=COMPLEX), 5),
    "table_quarter_real": (parameters(TA, [125.0, 62.5], [0.0, -1.5707963267948966], method=TABLE, table=MEMORY, spf=5), 5),
    "table_quarter_complex": (parameters(TA, [62.5, 125.0], [3.141592653589793, 0.0], method=TABLE, table=MEMORY, spf=3,
                                         complexity=COMPLEX), 6),
    "table_shared_full_single": (parameters([1.0, -2.0, 0.5], 125.0, 0.25, method=TABLE, spf=4, dtype=1), 5),
    "table_shared_quarter_real": (parameters([1.0, -2.0, 0.5], 125.0, 1.5707963267948966, method=TABLE,
                                             table=MEMORY, spf=4), 5),
    "table_shared_quarter_complex": (parameters([1.0, -2.0, 0.5], 125.0, 0.0, method=TABLE, table=MEMORY, spf=4,
                                                complexity=COMPLEX), 5),
    "table_int16_catch_up": (parameters(30000.0, [125.0, 62.5], 0.0, method=TABLE, spf=4, dtype=4,
                                        reenable=CATCH_UP), 5),
    "table_fixed_point_quarter": (parameters(TA, [125.0, 62.5], 0.0, method=TABLE, table=MEMORY, spf=4, dtype=-2, wl=18,
                                             fl=14), 5),
    # Table entries that saturate to the most negative value: their negation saturates too.
    "table_fixed_point_saturated_negation": (parameters(-305653.0, [125.0, 62.5], 0.0, method=TABLE, table=MEMORY,
                                                        spf=4, dtype=-2, wl=18, fl=14), 5),
}


def tuned(events):
    """(step, dialog parameter number from 1, value) as the model's tuning events."""
    return {"tune": [{"step": k, "block": "s", "parameter": p, "value": v} for k, p, v in events]}


# Frequency, then amplitude, then phase tuned: the running phase starts again at the step's time.
TUNED = {
    "trig_double_real_frames_tuned": (parameters(A, F, P, method=TRIG, spf=16, frame=1), 7,
                                      tuned([(2, 2, [90.0, -37.0, 400.0]), (4, 1, [2.0, 1.0, 0.5]),
                                             (5, 3, [0.0, 3.0, -1.25])])),
    "trig_single_complex_tuned": (parameters(A, F, P, method=TRIG, spf=4, complexity=COMPLEX, dtype=1), 8,
                                  tuned([(3, 2, [250.0, 12.5, -125.0]), (3, 3, [1.0, 0.5, 2.0]),
                                         (6, 1, [0.5, 0.25, 4.0])])),
}

if __name__ == "__main__":
    folder = os.path.dirname(os.path.abspath(__file__))
    for name, (params, steps) in MODELS.items():
        with open(os.path.join(folder, name + ".json"), "w") as f:
            json.dump(model(params, steps), f)
            f.write("\n")
    for name, (params, steps, extra) in TUNED.items():
        with open(os.path.join(folder, name + ".json"), "w") as f:
            json.dump(model(params, steps, extra), f)
            f.write("\n")
