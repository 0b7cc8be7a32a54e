"""Writes the oscillator code-generation models: accumulators of 8 to 128 bits, every output
mode, double, single and fixed-point outputs, quantization with its error output, dither, offset
and increment ports, the floating override, and the largest table generated code holds."""

import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from nco_model import BOTH, COSINE, EXP, FIXED, PORT, SINE, SINGLE, parameters  # noqa: E402


def model(params, steps, sinks=1, sources=None, settings=None):
    blocks = [{"name": "s", "deliverable": "blk_oscillator", "parameters": params}]
    lines = []
    for k in range(sinks):
        blocks.append({"name": "y%d" % k, "sink": "npy"})
        lines.append({"from": "s:%d" % (k + 1), "to": "y%d" % k})
    for port, src in (sources or {}).items():
        blocks.append(dict(src, name="u%d" % port))
        lines.append({"from": "u%d" % port, "to": "s:%d" % port})
    m = {"steps": steps, "blocks": blocks, "lines": lines}
    if settings:
        m["settings"] = settings
    return m


BIG = [float(3 << 60), float(-(5 << 58))]
HUGE = [float(7 << 120), float(-(3 << 123))]
MODELS = {
    "w8_sine_double": model(parameters(inc=[3, 17], offset=[0, 100], W=8, spf=4), 6),
    "w16_both_fixed_quantized": model(parameters(inc=[1000, 3000], offset=[0, 100], W=16, mode=BOTH, out=FIXED,
                                                 quantize=1, Q=10, qerr=1, spf=4), 4, sinks=3),
    "w32_exp_single_dither": model(parameters(inc=[123456789, -987654], offset=[5, -9], W=32, mode=EXP, out=SINGLE,
                                              quantize=1, Q=12, dither=1, dither_bits=7, order=13, spf=3), 4),
    "w64_cosine_double_dither_40_bits": model(parameters(inc=BIG, offset=[1, 2], W=64, mode=COSINE, quantize=1, Q=14,
                                                         qerr=1, dither=1, dither_bits=40, order=31, spf=2), 4,
                                              sinks=2),
    "w100_sine_fixed": model(parameters(inc=[float(9 << 90), float(-(1 << 95))], offset=[0, 0], W=100, out=FIXED,
                                        out_wl=40, out_fl=30, quantize=1, Q=16, qerr=1, spf=3), 4, sinks=2),
    "w128_exp_double_quantized": model(parameters(inc=HUGE, offset=[-1, 1], W=128, mode=EXP, quantize=1, Q=18, qerr=1,
                                                  spf=2), 4, sinks=2),
    "ports_increment_and_offset": model(
        parameters(W=20, inc_src=PORT, off_src=PORT, spf=4), 4,
        sources={1: {"source": "signal", "value": [[3001, -77777]] * 4,
                     "fixed_point": {"signed": True, "word_length": 24, "fraction_length": 0}},
                 2: {"source": "signal", "value": [[(7 * k) % 50 - 25, (11 * k) % 70 - 35] for k in range(16)],
                     "samples_per_frame": 4, "frame": True,
                     "fixed_point": {"signed": True, "word_length": 12, "fraction_length": 2}}}),
    "float_override_quantized_dither": model(parameters(inc=[123457, -654321], offset=[5, -3], W=24, quantize=1,
                                                        Q=11, qerr=1, dither=1, dither_bits=4, order=7, spf=3), 4,
                                             sinks=2, settings={"data_type_override": "double"}),
    # The largest sine table the generated code writes out: 2^19 + 1 values.
    "w32_sine_double_table_of_21_bits": model(parameters(inc=[123456789], W=32, quantize=1, Q=21), 4),
}

if __name__ == "__main__":
    folder = os.path.dirname(os.path.abspath(__file__))
    for name, m in MODELS.items():
        with open(os.path.join(folder, name + ".json"), "w") as f:
            json.dump(m, f)
            f.write("\n")
