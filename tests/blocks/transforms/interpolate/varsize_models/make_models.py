"""Writes the variable-size models of the interpolation block: two channels whose rows change
every step (0 and 1 included), points from the dialog shared by the channels or one column per
channel, linear and FIR, in double and single. The oracle test reads them; `tessaryn codegen
--check` runs each one."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "shared"))
import varsize_frames as vf  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
# Four taps for each of two phases (the halves of a short lowpass).
FILTER = [[-0.0625, -0.03125], [0.5625, 0.28125], [0.5625, 0.78125], [-0.0625, -0.03125]]

# name, kind, points (rows; columns per channel), method, filter
CASES = [
    ("linear_shared_double", "double", [[1.0], [1.5], [2.25], [4.75]], 1, FILTER),
    ("linear_per_channel_single", "single", [[1.0, 2.0], [1.5, 0.5], [2.25, 3.0], [4.75, 5.0]], 1, FILTER),
    ("fir_shared_double", "double", [[1.25], [2.5], [2.75], [3.5]], 2, FILTER),
]


def main():
    for name, kind, points, method, filt in CASES:
        x = vf.stream(vf.ROWS, 2, kind, seed=len(name))
        # Points from the dialog; out-of-range points are clipped silently.
        params = [1, points, method, filt, 1]
        vf.write(HERE, vf.model("varsize_" + name, "blk_interpolate", params, [vf.source("x", x, vf.ROWS, kind)]))
    # Three new points every step from the second input (fixed size), one column for both channels.
    x = vf.stream(vf.ROWS, 2, seed=9)
    pts = (vf.stream([3] * len(vf.ROWS), 1, seed=10) + 2.0) * 1.25
    src = vf.source("p", pts, [3] * len(vf.ROWS))
    del src["rows_per_step"]
    m = vf.model("varsize_port_points_double", "blk_interpolate", [2, 1.0, 1, FILTER, 1],
                 [vf.source("x", x, vf.ROWS), src])
    vf.write(HERE, m)


if __name__ == "__main__":
    main()
