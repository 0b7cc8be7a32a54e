"""Generated code meets run-time errors: every run-time message of the blocks' reference pages (an
id a block raises while the model runs, not while it is set up), raised at step 2, goes through
`tessaryn codegen --check`, on fixed-size frames and, where the block takes them, on a
variable-size input whose size changes at that step.

- An error: the simulation must stop at step 2 with the id, and the check must pass: the program
  stops there with the same id, or the block's generated code has no error path for it (the
  table of host/tools/known_differences.cpp) and the steps before the stop agree.
- A warning: the simulation raises it at step 2 and not before, and runs on; the check must pass
  over every step.

CASES holds one row per (block, id): the block's parameters and the inputs that raise the id at
step 2 (each input one row per step unless it says otherwise). The checks go in parallel (--jobs).

    python3 codegen_runtime_errors.py --tessaryn build/bin/tessaryn --jobs 6
"""

import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

STEPS = 4
STOP = 2  # the step that raises the id


def sig(rows, cls=None, frame=None, vary=None):
    """An input: one row per step (`frame`: that many rows per step, frame based); `cls` a numeric
    class; `vary`: (rows per step, rows) of the variable-size variant, a frame whose size changes
    at step 2 (where it raises the id)."""
    return {"rows": rows, "class": cls, "frame": frame, "vary": vary}


def case(block, parameters, inputs, outputs, message, warning=False, tune=None, fixed=True):
    """One row of CASES: `outputs` sinks on the block's first outputs; `tune` (parameter, value)
    tuned at step 2. A case whose inputs have no variable-size variant (`vary`) has a block that
    takes fixed-size inputs only; `fixed` False for an id that only a size change raises."""
    return {"block": block, "parameters": parameters, "inputs": inputs, "outputs": outputs, "id": message,
            "warning": warning, "tune": tune, "fixed": fixed, "varsize": any(s["vary"] for s in inputs)}


POSDEF = [[4.0, 1.0], [1.0, 3.0]]
NOT_POSDEF = [[1.0, 2.0], [2.0, 1.0]]
LDL_FIXPT = [[], [], 2, 16, 15, 0, 32, 16, 0, 32, 16, 0, 16, 8, 3, 1]
SQ_CODEBOOK = [-0.75, -0.25, 0.25, 0.75]
VQ_CODEBOOK = [[-1.0, 1.0, -1.0, 1.0], [-1.0, -1.0, 1.0, 1.0]]
SQ_ENCODER = [1, 1, [-1.0, -0.5, 0.0, 0.5, 1.0], [-0.5, 0.0, 0.5], 2, 2, 1, 1, SQ_CODEBOOK]
CUBIC = [[-0.0, -0.0546875, -0.0625, -0.0390625], [1.0, 0.8203125, 0.5625, 0.2734375],
         [0.0, 0.2734375, 0.5625, 0.8203125], [-0.0, -0.0390625, -0.0625, -0.0546875]]
VARDELAY = [1, 9, 1, [], 0.0, 0, 4, 8, 0, 1, 1, 0, 0, 16, 15, 0, 32, 30, 0, 32, 30, 0, 32, 30, 0, 32, 30, 0, 32, 30,
            0, 16, 15, 3, 1]
RAMP = [[1.0, 2.0, 3.0, 4.0, 5.0]] * STEPS
FIR = [0.5, 0.25, 0.125, 0.0625, 0.03125, 0.015625]
FIR_DECIM = [1, 1, 0, 0, 1, 1, 16, 15, [], [], [], [], 0, 16, 15, 0, 32, 30, 0, 32, 30, 0, 16, 15, 3, 1, 0]
FIR_INTERP = [1, 1, 0, 1, 16, 15, [], [], [], [], 0, 16, 15, 0, 32, 30, 0, 32, 30, 0, 16, 15, 3, 1, 0]


def matrices(*steps):
    """Frames of square matrices, one per step (rows down, columns as channels)."""
    return [row for m in steps for row in m]


CASES = [
    case("blk_offset", [1, 1, 1, 5, 3], [sig(RAMP), sig([[1], [2], [7], [1]], "int8")], 1,
         "dsp:block:offsetNegOrGTInputLen"),
    case("blk_offset", [4, 2, 2, 3, 2], [sig(RAMP), sig([[1], [2], [-1], [1]]), sig(RAMP), sig([[1], [2], [3], [4]])],
         2, "dsp:block:offsetNegOrGTInputLenW", warning=True),
    case("blk_vardelay", VARDELAY,
         [sig([[float(k)] for k in range(8)], frame=2, vary=([2, 2, 1, 2], [[float(k)] for k in range(7)])),
          sig([[1.5], [2.0], ["nan"], [1.0]])], 1, "dsp:block:delayInputIsNaN"),
    case("blk_cholesky", [3], [sig(matrices(POSDEF, POSDEF, NOT_POSDEF, POSDEF), frame=2)], 1,
         "dsp:block:inMatrixNotPosDef"),
    case("blk_cholesky", [2], [sig(matrices(POSDEF, POSDEF, NOT_POSDEF, POSDEF), frame=2)], 1,
         "dsp:block:inMatrixNotPosDef", warning=True),
    case("blk_ldlfactor", [3] + LDL_FIXPT, [sig(matrices(POSDEF, POSDEF, NOT_POSDEF, POSDEF), frame=2)], 1,
         "dsp:block:inMatrixNotPosDef"),
    case("blk_ldlfactor", [2] + LDL_FIXPT, [sig(matrices(POSDEF, POSDEF, NOT_POSDEF, POSDEF), frame=2)], 1,
         "dsp:block:inMatrixNotPosDef", warning=True),
    case("blk_lpctocepstrum", [1, 1, 0, 0, 8, 4], [sig([[1.0, -0.9]] * 2 + [[2.0, -0.9], [1.0, -0.5]])], 1,
         "dsp:block:inputChanFirstElemNotOne"),
    case("blk_lpctocepstrum", [1, 1, 0, 0, 8, 3], [sig([[1.0, -0.9]] * 2 + [[2.0, -0.9], [1.0, -0.5]])], 1,
         "dsp:block:inputChanFirstElemNotOneW", warning=True),
    case("blk_refltoautocorr", [1, 2, 4], [sig([[1.0, -0.7, 0.2]] * 2 + [[2.0, -0.7, 0.2], [1.0, 0.1, 0.2]]),
                                           sig([[0.5]] * STEPS)], 1,
         "dsp:block:inputChanFirstElemNotOne"),
    case("blk_refltoautocorr", [1, 2, 3], [sig([[1.0, -0.7, 0.2]] * 2 + [[2.0, -0.7, 0.2], [1.0, 0.1, 0.2]]),
                                           sig([[0.5]] * STEPS)], 1,
         "dsp:block:inputChanFirstElemNotOneW", warning=True),
    case("blk_polytolsf", [3, 128, 4, 1, 0, 0, 0.0, 4],
         [sig([[1.0, -1.2, 0.8, -0.3, 0.1]] * 2 + [[2.0, -1.2, 0.8, -0.3, 0.1], [1.0, -1.2, 0.8, -0.3, 0.1]])], 2,
         "dsp:block:inputChanFirstElemNotOne"),
    case("blk_polytolsf", [3, 128, 4, 1, 0, 0, 0.0, 3],
         [sig([[1.0, -1.2, 0.8, -0.3, 0.1]] * 2 + [[2.0, -1.2, 0.8, -0.3, 0.1], [1.0, -1.2, 0.8, -0.3, 0.1]])], 2,
         "dsp:block:inputChanFirstElemNotOneW", warning=True),
    case("blk_sqdecoder", [1, SQ_CODEBOOK, 3, 0, 1, 0, 16, 8], [sig([[0], [1], [-1], [2]], "int8", frame=1,
                                                                     vary=([1, 1, 2, 1], [[0], [1], [3], [-1], [2]]))], 1,
         "dsp:block:indexNotGtZero"),
    case("blk_sqdecoder", [1, SQ_CODEBOOK, 3, 0, 1, 0, 16, 8], [sig([[0], [1], [4], [2]], "int8", frame=1,
                                                                     vary=([1, 1, 2, 1], [[0], [1], [3], [4], [2]]))], 1,
         "dsp:block:indexQuantCodebkMismatch"),
    case("blk_sqdecoder", [1, SQ_CODEBOOK, 2, 0, 1, 0, 16, 8], [sig([[0], [1], [-1], [2]], "int8", frame=1,
                                                                     vary=([1, 1, 2, 1], [[0], [1], [3], [-1], [2]]))], 1,
         "dsp:block:indexClippedZero", warning=True),
    case("blk_sqdecoder", [1, SQ_CODEBOOK, 2, 0, 1, 0, 16, 8], [sig([[0], [1], [4], [2]], "int8", frame=1,
                                                                     vary=([1, 1, 2, 1], [[0], [1], [3], [4], [2]]))], 1,
         "dsp:block:indexClippedCdbookMax", warning=True),
    case("blk_vqdecoder", [1, VQ_CODEBOOK, 3, 0, 1, 0, 16, 8], [sig([[0], [1], [-1], [2]], "int8")], 1,
         "dsp:block:indexNotGtZero"),
    case("blk_vqdecoder", [1, VQ_CODEBOOK, 3, 0, 1, 0, 16, 8], [sig([[0], [1], [4], [2]], "int8")], 1,
         "dsp:block:indexQuantCodebkMismatch"),
    case("blk_vqdecoder", [1, VQ_CODEBOOK, 2, 0, 1, 0, 16, 8], [sig([[0], [1], [-1], [2]], "int8")], 1,
         "dsp:block:indexClippedZero", warning=True),
    case("blk_vqdecoder", [1, VQ_CODEBOOK, 2, 0, 1, 0, 16, 8], [sig([[0], [1], [4], [2]], "int8")], 1,
         "dsp:block:indexClippedCdbookMax", warning=True),
    case("blk_sqencoder", SQ_ENCODER + [0, 3, 0, 1, 1, 1], [sig([[0.1], [0.6], [1.5], [-0.2]], frame=1, vary=([1, 1, 2, 1], [[0.1], [0.6], [0.2], [1.5], [-0.2]]))], 1,
         "dsp:block:inputOutsideBdry"),
    case("blk_sqencoder", SQ_ENCODER + [1, 3, 0, 1, 1, 1], [sig([[0.1], [0.6], [1.5], [-0.2]], frame=1, vary=([1, 1, 2, 1], [[0.1], [0.6], [0.2], [1.5], [-0.2]]))], 1,
         "dsp:block:inMappedCloseBnd"),
    case("blk_sqencoder", SQ_ENCODER + [0, 2, 0, 1, 1, 1], [sig([[0.1], [0.6], [1.5], [-0.2]], frame=1, vary=([1, 1, 2, 1], [[0.1], [0.6], [0.2], [1.5], [-0.2]]))], 1,
         "dsp:block:inMappedCloseBnd", warning=True),
    case("blk_interpolate", [2, [], 2, CUBIC, 3], [sig([[float(k)] for k in range(16)], frame=4, vary=([4, 4, 3, 4], [[float(k)] for k in range(15)])),
                                                  sig([[1.5], [2.5], [0.5], [3.0]])], 1,
         "dsp:block:interpPtTooSmall"),
    case("blk_interpolate", [2, [], 2, CUBIC, 3], [sig([[float(k)] for k in range(16)], frame=4, vary=([4, 4, 3, 4], [[float(k)] for k in range(15)])),
                                                  sig([[1.5], [2.5], [4.5], [3.0]])], 1,
         "dsp:block:interpPtTooBig"),
    case("blk_interpolate", [2, [], 1, CUBIC, 2], [sig([[float(k)] for k in range(16)], frame=4, vary=([4, 4, 3, 4], [[float(k)] for k in range(15)])),
                                                  sig([[1.5], [2.5], [0.5], [3.0]])], 1,
         "dsp:block:interpPtTooSmallClip", warning=True),
    case("blk_interpolate", [2, [], 1, CUBIC, 2], [sig([[float(k)] for k in range(16)], frame=4, vary=([4, 4, 3, 4], [[float(k)] for k in range(15)])),
                                                  sig([[1.5], [2.5], [4.5], [3.0]])], 1,
         "dsp:block:interpPtTooBigClip", warning=True),
    # Ids that only a size change raises: the program stops with the run-time size check.
    case("blk_arrayvector", [1, 1, 1, [[2.0, 0.5]]] + [{"empty": [0, 0]}] * 4 +
         [0, 16, 14, 0, 32, 28, 0, 32, 28, 0, 16, 12, 4, 2],
         [sig([[1.0, 2.0]] * 12, frame=3, vary=([3, 3, 2, 3], [[float(k), 1.0] for k in range(11)])),
          sig([[1.0, 2.0, 3.0]] * STEPS)], 1, "dsp:block:widthVInNotLenA", fixed=False),
    # Tunings the block refuses at step 2: the program runs the steps before.
    case("blk_counter", [1, 1, 4, 9, 0, 3, [9], 0, 1, 1, 4, 2], [sig([[1.0], [0.0], [1.0], [1.0]])], 2,
         "dsp:block:maxCountwrongValUint", tune=(4, 300)),
    case("blk_firdecim", [1, FIR, 3] + FIR_DECIM, [sig([[float(k % 7)] for k in range(24)], frame=6)], 1,
         "dsp:block:polyPhCoefWrongNum", tune=(2, FIR[:3])),
    case("blk_firinterp", [1, FIR, 3] + FIR_INTERP, [sig([[float(k % 7)] for k in range(8)], frame=2)], 1,
         "dsp:block:polyPhCoefWrongNum", tune=(2, FIR[:3])),
    case("blk_g711codec", [1, 3], [sig([[100], [-200], [9000], [5]], "int16", frame=1, vary=([1, 1, 2, 1], [[100], [-200], [7], [9000], [5]]))], 1,
         "dsp:block:sigOverflowDetect"),
    case("blk_g711codec", [1, 2], [sig([[100], [-200], [9000], [5]], "int16", frame=1, vary=([1, 1, 2, 1], [[100], [-200], [7], [9000], [5]]))], 1,
         "dsp:block:sigOverflowDetectW", warning=True),
]


def source_block(name, s, variable):
    """The model source of input `s`."""
    value = s["rows"] if s["class"] is None else {"class": s["class"], "value": s["rows"]}
    b = {"name": name, "source": "signal", "value": value}
    if s["frame"]:
        b.update(frame=True, samples_per_frame=s["frame"])
    if variable and s["vary"]:
        rows_per_step, rows = s["vary"]
        b.pop("samples_per_frame", None)
        b.update(frame=True, rows_per_step=rows_per_step,
                 value=rows if s["class"] is None else {"class": s["class"], "value": rows})
    return b


def model_of(c, variable, steps=STEPS):
    name = c["block"][4:] + "_" + c["id"].split(":")[-1] + ("_varsize" if variable else "")
    blocks = [source_block("in%d" % (i + 1), s, variable) for i, s in enumerate(c["inputs"])]
    blocks.append({"name": "b", "deliverable": c["block"], "parameters": c["parameters"]})
    blocks += [{"name": "y%d" % (k + 1), "sink": "npy"} for k in range(c["outputs"])]
    lines = [{"from": "in%d" % (i + 1), "to": "b:%d" % (i + 1)} for i in range(len(c["inputs"]))]
    lines += [{"from": "b:%d" % (k + 1), "to": "y%d" % (k + 1)} for k in range(c["outputs"])]
    model = {"name": name, "steps": steps, "blocks": blocks, "lines": lines}
    if c["tune"]:
        model["tune"] = [{"step": STOP, "block": "b", "parameter": c["tune"][0], "value": c["tune"][1]}]
    return name, model


def run(argv, folder, timeout):
    try:
        r = subprocess.run(argv, cwd=folder, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return -1, "timed out after %g s" % timeout
    return r.returncode, r.stdout + r.stderr


def warns(tessaryn, folder, c, variable, steps, timeout):
    """Whether the simulation of the first `steps` steps warns with the case's id (None: it failed)."""
    name, model = model_of(c, variable, steps)
    path = folder / ("%s_%d.json" % (name, steps))
    path.write_text(json.dumps(model))
    rc, text = run([tessaryn, "sim", str(path), "--out", str(folder / ("sim%d" % steps))], folder, timeout)
    if rc != 0:
        return None
    return re.search(r"^warning: .*\b%s\b" % re.escape(c["id"]), text, re.M) is not None


def check(tessaryn, c, variable, timeout):
    """(passed, how it ended) of one case."""
    name, model = model_of(c, variable)
    with tempfile.TemporaryDirectory(prefix="cgrterr") as tmp:
        folder = Path(tmp)
        path = folder / (name + ".json")
        path.write_text(json.dumps(model))
        rc, text = run([tessaryn, "codegen", str(path), "--out", str(folder / "out"), "--check"], folder, timeout)
        tail = " | ".join(line.strip() for line in text.strip().splitlines()[-4:])
        if c["warning"]:
            if warns(tessaryn, folder, c, variable, STOP, timeout) is not False:
                return False, "the simulation of steps 0 and 1 warns already (or fails): " + tail
            if not warns(tessaryn, folder, c, variable, STOP + 1, timeout):
                return False, "the simulation through step 2 does not warn with the id: " + tail
            return rc == 0, tail
        stop = re.search(r"the simulation stopped at step (\d+): \S+ ([\w:]+):", text)
        if not stop or int(stop.group(1)) != STOP or stop.group(2) != c["id"]:
            return False, "the simulation does not stop at step %d with the id: %s" % (STOP, tail)
        return rc == 0, tail


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--tessaryn", required=True)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--timeout", type=float, default=120)
    ap.add_argument("--verbose", action="store_true", help="list every verdict")
    args = ap.parse_args(argv)
    tessaryn = str(Path(args.tessaryn).resolve())
    runs = [(c, False) for c in CASES if c["fixed"]] + [(c, True) for c in CASES if c["varsize"]]
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(args.jobs, 1)) as pool:
        futures = {pool.submit(check, tessaryn, c, v, args.timeout): (c, v) for c, v in runs}
        for future in concurrent.futures.as_completed(futures):
            c, variable = futures[future]
            passed, detail = future.result()
            label = "%s %s%s" % (c["block"], c["id"], " (variable size)" if variable else "")
            if not passed:
                failures.append((label, detail))
            if args.verbose:
                print("%-6s %s: %s" % ("passes" if passed else "FAILS", label, detail))
    for label, detail in sorted(failures):
        print("FAILS %s: %s" % (label, detail))
    fixed = sum(1 for _, variable in runs if not variable)
    print("%d cases (%d on fixed-size frames, %d on a variable-size input): %d pass, %d fail" %
          (len(runs), fixed, len(runs) - fixed, len(runs) - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
