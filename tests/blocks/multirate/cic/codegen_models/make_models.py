"""Writes the code-generation models of the CIC filter block (run by hand when they change)."""
import json
import os
import random

DECIM, INTERP = 1, 3


def parameters(ftype, R, M, N, mode=1, secw=(24,), secf=(15,), wout=24, fout=15,
               interp_rate=1, decim_processing=1):
    return [1, ftype, R, M, N, 0, mode, [float(v) for v in secw], [float(v) for v in secf],
            wout, fout, 0.0, interp_rate, 1, decim_processing, 16, 15]


def signal(seed, rows, channels, complex_values=False):
    rng = random.Random(seed)
    def value():
        return rng.randint(-2**15, 2**15 - 1) / 2**15
    real = [[value() for _ in range(channels)] for _ in range(rows)]
    if complex_values:
        return {"real": real, "imag": [[value() for _ in range(channels)] for _ in range(rows)]}
    return real


def model(params, x, frame, steps, tasking=None, period=None, override=None, input_bits=(16, 15), int16=False):
    source = {"name": "x", "source": "signal", "value": x, "samples_per_frame": frame,
              "fixed_point": {"word_length": input_bits[0], "fraction_length": input_bits[1]}}
    if int16:  # the built-in integer type: stored integers the override leaves as they are
        del source["fixed_point"]
        source["value"] = {"class": "int16", "value": [[round(v * 2**15) for v in row] for row in x]}
    if period:
        source["period"] = period
    m = {"steps": steps,
         "blocks": [source, {"name": "f", "deliverable": "blk_cicfilter", "parameters": params},
                    {"name": "y", "sink": "npy"}],
         "lines": [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]}
    if tasking:
        m["tasking"] = tasking
    if override:
        m["settings"] = {"data_type_override": override}
    return m


MODELS = {
    # Full precision: sections of 19 to 25 bits, int32 state work vectors.
    "decim_full_frames": model(parameters(DECIM, 4, 1, 3), signal(1, 32, 2), 8, 4),
    # Differential delay 2, five sections of up to 36 bits: wider fixed-point states.
    "decim_full_m2_n5": model(parameters(DECIM, 8, 2, 5), signal(2, 64, 3), 16, 4),
    # Minimum section word lengths (pruned, sections floor away low bits).
    "decim_min_sections": model(parameters(DECIM, 5, 1, 4, mode=2, wout=12, fout=8), signal(3, 40, 2), 10, 4),
    # Given word and fraction lengths: narrow sections that wrap.
    "decim_given_wrap": model(parameters(DECIM, 4, 2, 3, mode=4, secw=(18, 17, 16, 15, 14, 13),
                                         secf=(15, 14, 13, 12, 11, 10), wout=12, fout=8),
                              signal(4, 32, 2), 8, 4),
    "decim_one_section_r1": model(parameters(DECIM, 1, 1, 1), signal(5, 8, 2), 4, 2),
    "decim_multirate_single": model(parameters(DECIM, 4, 2, 3, decim_processing=2), signal(6, 32, 3), 1, 32, "single"),
    "decim_multirate_multi": model(parameters(DECIM, 4, 1, 2, decim_processing=2), signal(7, 32, 2), 1, 32, "multi"),
    "interp_full_frames": model(parameters(INTERP, 4, 1, 3), signal(8, 12, 2), 3, 4),
    "interp_given_lengths": model(parameters(INTERP, 3, 2, 4, mode=3, secw=(20, 20, 19, 18, 17, 16, 16, 15), wout=14,
                                             fout=10), signal(9, 12, 2), 3, 4),
    "interp_multirate_single": model(parameters(INTERP, 3, 1, 2, interp_rate=2), signal(10, 8, 3), 1, 24,
                                     "single", 3),
    "interp_multirate_multi": model(parameters(INTERP, 3, 2, 3, interp_rate=2), signal(11, 8, 2), 1, 24,
                                    "multi", 3),
    "decim_complex": model(parameters(DECIM, 4, 1, 2), signal(12, 16, 2, True), 8, 2),
    "interp_complex_one_section": model(parameters(INTERP, 5, 1, 1), signal(15, 6, 2, True), 2, 3),
    # Scaled doubles: double states, nothing rounds or wraps.
    "scaled_decim_given_wrap": model(parameters(DECIM, 4, 2, 3, mode=4, secw=(18, 17, 16, 15, 14, 13),
                                                secf=(15, 14, 13, 12, 11, 10), wout=12, fout=8),
                                     signal(4, 32, 2), 8, 4, override="scaled_doubles"),
    "scaled_decim_complex_multirate": model(parameters(DECIM, 4, 2, 3, decim_processing=2), signal(16, 32, 2, True),
                                            1, 32, "multi", override="scaled_doubles"),
    "scaled_int16_input_given_wrap": model(parameters(DECIM, 4, 2, 3, mode=3, secw=(18, 17, 16, 15, 14, 13), wout=12),
                                           signal(21, 32, 2), 8, 4, override="scaled_doubles", int16=True),
    # One channel, M = 1: the comb lines' indexes stay visibly within bounds.
    "scaled_decim_one_channel_m1": model(parameters(DECIM, 2, 1, 2), signal(22, 8, 1), 4, 2, override="scaled_doubles"),
    "scaled_interp_multirate_multi": model(parameters(INTERP, 3, 2, 3, interp_rate=2), signal(11, 8, 2), 1, 24,
                                           "multi", 3, override="scaled_doubles"),
    # Sections, states and outputs over 64 bits: 128-bit containers in the generated code.
    "wide_decim_100": model(parameters(DECIM, 4, 1, 3, mode=3, secw=(100,), wout=100), signal(13, 16, 1), 8, 2),
    "wide_interp_output_70": model(parameters(INTERP, 2, 1, 2, mode=3, secw=(40,), wout=70), signal(14, 4, 1), 2, 2),
    "wide_decim_full_n10": model(parameters(DECIM, 32, 2, 10), signal(17, 128, 2), 64, 2),
    "wide_decim_given_mixed_complex_multirate": model(
        parameters(DECIM, 3, 2, 3, mode=4, secw=(128, 90, 70, 64, 50, 33), secf=(15, 14, 13, 40, 11, 10), wout=80,
                   fout=12, decim_processing=2),
        signal(18, 24, 2, True), 1, 24, "multi"),
    "wide_interp_complex_multirate_multi": model(
        parameters(INTERP, 4, 1, 3, mode=3, secw=(66, 70, 75, 90, 100, 110), wout=120, interp_rate=2),
        signal(19, 6, 2, True), 1, 24, "multi", 4),
    "wide_input_decim": model(parameters(DECIM, 2, 1, 2), signal(20, 8, 1), 4, 2, input_bits=(80, 70)),
}

if __name__ == "__main__":
    folder = os.path.dirname(os.path.abspath(__file__))
    for name, m in MODELS.items():
        with open(os.path.join(folder, name + ".json"), "w") as f:
            json.dump(m, f)
