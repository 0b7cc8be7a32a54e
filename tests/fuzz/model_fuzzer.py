#!/usr/bin/env python3
"""Model fuzzer: every model file of the given folders, with hostile dialog values and sources.

Each case takes one model file (any JSON model with a deliverable block), gives one to five
dialog parameters of one deliverable block hostile values (NaN, infinities, powers of two at the
integer limits, huge and fractional numbers, empties of several shapes, other classes, complex
values, text, logicals, structs, cells, oversized vectors and matrices), often mutates its sources
(shape, frame size, class, complexity, fixed-point type, variable-size frames whose rows change at
every step and include 0, 1 and the largest, such as [5, 0, 2, 1, 3, 4, 5, 1]) and runs it through
`tessaryn sim` and, when the simulation accepts it, `tessaryn codegen --check`.
`--rows-per-step 5,0,2,1,3,4,5,1` gives every signal and file source of every case that sequence.

A refusal with a message id is the right answer to a bad model. A case fails on a crash, a
sanitizer report, a run past the time limit, an internal-error id ("dsphost:internal:*"), or a
generated program that does not compile or does not run (with --cc sanitizing_cc.sh, one that
reads or writes outside its buffers), or an error or warning text a user cannot read (an empty
argument slot, a data type as a number, markup; message_text.py). Every case is fixed by the seed and its
number, so a failure is replayed with `--seed S --case N`; the failing model is printed and
written to --keep DIR, ready to be kept as a fixture (so is the model of every note).

  model_fuzzer.py --tessaryn build-asan/bin/tessaryn --models examples tests --seed 1 --minutes 3
  model_fuzzer.py --tessaryn ... --replay fixture.json [--expect ID]   run model files as they are
"""
import argparse
import copy
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from fuzz_runs import load_models, run_numbered_cases  # noqa: E402
from message_text import text_faults  # noqa: E402

# --- hostile values ----------------------------------------------------------------------

NAN, INF, NINF = ["nan"], ["inf"], ["-inf"]  # numeric scalars in model files
HOSTILE_NUMBERS = [
    NAN, INF, NINF, 2**31, -2**31, 2**31 - 1, -2**31 - 1, 2**32, 2**63, -2**63, 2**64, 2**53 + 1,
    1e308, -1e308, 1e-308, 0.5, -0.5, 1.5, 0, -1, 1, 2, 255, 256, 65536, -32768,
]
CLASSES = ["single", "int8", "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64", "logical"]
TEXTS = ["", "a", "inf", "1", "%s%n%d", "x" * 300, "double", "fixdt(1,16,15)"]
EMPTIES = [[0, 0], [0, 1], [1, 0], [0, 5], [3, 0]]


def hostile_number(rng):
    return rng.choice(HOSTILE_NUMBERS)


def numeric_grid(value):
    """The numbers of a plain numeric value as (rows of lists, was_scalar), or None."""
    def is_num(x):
        return isinstance(x, (int, float)) and not isinstance(x, bool)
    if is_num(value):
        return [[value]], True
    if isinstance(value, list) and value and all(is_num(x) for x in value):
        return [list(value)], False
    if (isinstance(value, list) and value and all(isinstance(r, list) and r for r in value)
            and all(is_num(x) for r in value for x in r) and len({len(r) for r in value}) == 1):
        return [list(r) for r in value], False
    return None


def grid_value(rows):
    return rows[0] if len(rows) == 1 else rows


def random_matrix(rng, rows, cols, scale=1.0):
    return [[round(rng.uniform(-scale, scale), 6) for _ in range(cols)] for _ in range(rows)]


def hostile_value(rng, original, others):
    """A hostile replacement for a dialog value `original`; `others` are the block's other values."""
    kind = rng.randrange(14)
    grid = numeric_grid(original)
    if kind == 0:
        return hostile_number(rng)
    if kind == 1 and grid:  # one element of the original made hostile
        rows = copy.deepcopy(grid[0])
        r = rng.randrange(len(rows))
        c = rng.randrange(len(rows[r]))
        rows[r][c] = hostile_number(rng)
        return grid_value(rows)
    if kind == 2:
        return {"empty": rng.choice(EMPTIES)} if rng.random() < 0.8 else []
    if kind == 3:  # the original value, or a hostile one, in another class
        v = grid_value(grid[0]) if grid else hostile_number(rng)
        return {"class": rng.choice(CLASSES), "value": v}
    if kind == 4:  # complex
        re_part = grid_value(grid[0]) if grid else hostile_number(rng)
        im_part = copy.deepcopy(re_part)
        value = {"real": re_part, "imag": im_part if rng.random() < 0.5 else _like(rng, re_part)}
        if rng.random() < 0.3:
            value["class"] = rng.choice(CLASSES[:-1])
        return value
    if kind == 5:
        return rng.choice(TEXTS)
    if kind == 6:
        return rng.random() < 0.5
    if kind == 7:  # an oversized vector or matrix
        n = rng.choice([2, 3, 17, 256, 4097])
        if rng.random() < 0.5:
            return random_matrix(rng, 1, n)[0] if rng.random() < 0.5 else random_matrix(rng, n, 1)
        return random_matrix(rng, rng.choice([2, 3, 8, 64]), rng.choice([2, 5, 6, 64]))
    if kind == 8:
        return {"struct": {"a": 1, "b": hostile_number(rng)}} if rng.random() < 0.5 else {"cell": [1, "a"]}
    if kind == 9 and grid:  # reshaped original: transposed, shortened or lengthened
        rows = grid[0]
        choice = rng.randrange(3)
        if choice == 0:
            return [list(c) for c in zip(*rows)] if len(rows) > 1 or len(rows[0]) > 1 else [[rows[0][0]], [0]]
        flat = [x for r in rows for x in r]
        return flat[:-1] if choice == 1 and len(flat) > 1 else flat + flat
    if kind == 10 and others:  # another parameter's value
        return copy.deepcopy(rng.choice(others))
    if kind == 11 and grid and grid[1]:  # a neighbour of a whole number: popups, codes, lengths
        return grid[0][0][0] + rng.choice([-2, -1, 1, 2, 7, 100])
    if kind == 12:
        return rng.randint(-3, 200)
    return round(rng.uniform(-1e6, 1e6), rng.choice([0, 3]))


def _like(rng, value):
    if isinstance(value, list):
        return [_like(rng, x) for x in value]
    return hostile_number(rng) if rng.random() < 0.3 else round(rng.uniform(-2, 2), 4)


# --- sources ------------------------------------------------------------------------------

SOURCE_CLASSES = ["double", "single", "int8", "uint8", "int16", "uint16", "int32", "uint32", "logical", "int64"]
WORD_LENGTHS = [1, 2, 7, 8, 15, 16, 17, 31, 32, 33, 53, 63, 64, 65, 127, 128]


def signal_data(rng, rows, channels, hostile):
    data = random_matrix(rng, rows, channels)
    if hostile:
        for _ in range(rng.randint(1, 3)):
            data[rng.randrange(rows)][rng.randrange(channels)] = hostile_number(rng)
    return data if channels > 1 else [r[0] for r in data]


def rows_sequence(rng, largest):
    """Row counts of a variable-size frame of at most `largest` rows, one per step (the list
    repeats): 0, 1 and `largest` among them, and a change at every step, also from the last entry
    back to the first, e.g. [5, 0, 2, 1, 3, 4, 5, 1]."""
    if largest == 1:
        return [1, 0] * rng.randint(1, 3)
    counts = [largest, 0, 1] + [rng.randint(0, largest) for _ in range(rng.randint(1, 5))]
    for _ in range(100):
        rng.shuffle(counts)
        if all(counts[i] != counts[i - 1] for i in range(len(counts))):
            return counts
    # Repeated values that no order keeps apart: 0, 1 and the largest, each once, do.
    return [largest, 0, 1]


def parse_rows(text):
    """--rows-per-step: comma-separated row counts, as a model's rows_per_step takes them."""
    try:
        counts = [int(n) for n in text.split(",")]
    except ValueError:
        raise argparse.ArgumentTypeError("a comma-separated list of row counts, e.g. 5,0,2,1,3,4,5,1")
    if not counts or min(counts) < 0 or max(counts) < 1:
        raise argparse.ArgumentTypeError("row counts from 0 up, at least one of them positive")
    return counts


def make_variable_size(block, rows):
    """A signal or file source emitting rows[k] rows at hit k, at most the largest of them."""
    block["rows_per_step"] = list(rows)
    block["samples_per_frame"] = max(rows)


def mutate_source(rng, block, rows_rng=None):
    """Shape, frame size, class, complexity and fixed-point type of a source block; with rows_rng,
    signal and file sources often get a variable-size frame (rows_sequence) from it. Returns the
    rows per step it gave the source, or None."""
    if block["source"] == "file" and rng.random() < 0.5:
        block.pop("file", None)
        block["source"] = "signal"
    frame = rng.choice([1, 1, 2, 3, 4, 7, 16, 64, 65])
    channels = rng.choice([1, 1, 2, 3, 8])
    if block["source"] != "file":
        rows = frame * rng.randint(1, 4) if block["source"] == "signal" else frame
        data = signal_data(rng, max(rows, 2 if block["source"] == "signal" else 1), channels, rng.random() < 0.3)
        if block["source"] == "constant" and not isinstance(data[0], list):
            data = [data]
        value = {"value": data}
        cls = rng.choice(SOURCE_CLASSES)
        if cls != "double":
            value["class"] = cls
        if rng.random() < 0.3 and cls != "logical":
            value = {"real": data, "imag": signal_data(rng, len(data), channels, False)
                     if block["source"] == "signal" else data, **({"class": cls} if cls != "double" else {})}
        block["value"] = value if len(value) > 1 else data
        if block["source"] == "constant":
            block["frame"] = rng.random() < 0.5
    if block["source"] != "constant":
        block["samples_per_frame"] = frame
    if rng.random() < 0.15:
        block["period"] = rng.choice([0.5, 2, 3, 1e-9])
    if rng.random() < 0.3:
        wl = rng.choice(WORD_LENGTHS)
        block["fixed_point"] = {"signed": rng.random() < 0.7, "word_length": wl,
                                "fraction_length": rng.choice([0, wl - 1, wl, -wl, 2 * wl, rng.randint(-300, 300)])}
    elif rng.random() < 0.2:
        block.pop("fixed_point", None)
    # A separate generator, so that the other changes of a case stay what they were before
    # variable-size frames came in. A source that had rows per step gets ones that fit its new
    # frame (or, now and then, keeps its old ones, which the model check may refuse).
    if rows_rng is not None and block["source"] in ("signal", "file"):
        had_rows = "rows_per_step" in block
        if rows_rng.random() < (0.9 if had_rows else 0.25):
            make_variable_size(block, rows_sequence(rows_rng, frame))
            return block["rows_per_step"]
    return None


# --- cases --------------------------------------------------------------------------------

MAX_STEPS = 200

def make_case(models, seed, number, rows=None):
    """The model of case `number` of `seed` and a description of what was changed. With `rows`
    (a list of row counts), every signal and file source of the case emits frames of those rows
    per step."""
    rng = random.Random(f"{seed}:{number}")
    rows_rng = random.Random(f"{seed}:{number}:rows")
    path, model = rng.choice(models)
    model = copy.deepcopy(model)
    if isinstance(model.get("steps"), int) and model["steps"] > MAX_STEPS:  # keep every case quick
        model["steps"] = MAX_STEPS
    notes = [str(path)]
    blocks = [b for b in model["blocks"] if isinstance(b, dict) and "deliverable" in b]
    block = rng.choice(blocks)
    notes.append(block["name"])
    params = block.setdefault("parameters", [])
    # Mostly one parameter, so that the other checks pass and the hostile value goes deep; none
    # at all in some cases, which then mutate the sources only.
    count = rng.choice([0, 1, 1, 1, 2, 3, 5]) if params else 0
    if params:
        for index in rng.sample(range(len(params)), min(len(params), count)):
            others = params[:index] + params[index + 1:]
            params[index] = hostile_value(rng, params[index], others)
            notes.append(f"{block['name']} parameter {index + 1}")
    if rng.random() < 0.05:  # too few or too many parameters
        if rng.random() < 0.5:
            del params[rng.randrange(len(params) + 1):]
        else:
            params.append(1)
        notes.append(f"{block['name']} has {len(params)} parameters")
    if params and rng.random() < 0.1:  # a hostile value tuned in while the model runs
        index = rng.randrange(len(params))
        steps = model.get("steps") if isinstance(model.get("steps"), int) else 2
        model.setdefault("tune", []).append({"step": rng.randint(0, max(steps - 1, 0)), "block": block["name"],
                                             "parameter": index + 1,
                                             "value": hostile_value(rng, params[index], params[:index])})
        notes.append(f"{block['name']} parameter {index + 1} tuned")
    for tune in model.get("tune", []):
        if isinstance(tune, dict) and rng.random() < 0.5:
            tune["value"] = hostile_value(rng, tune.get("value"), [])
            notes.append(f"tuning of {tune.get('block')}")
    sources = [b for b in model["blocks"] if isinstance(b, dict) and "source" in b]
    for source in sources:
        if rng.random() < (0.4 if count else 0.8):
            varied = mutate_source(rng, source, rows_rng)
            notes.append(f"source {source['name']}" + (f" rows per step {varied}" if varied else ""))
    if rng.random() < 0.08:  # a further input: coefficient ports, reset and enable ports
        port = rng.randint(2, 4)
        extra = {"name": "fuzz_extra", "source": "signal", "samples_per_frame": 1,
                 "value": signal_data(rng, rng.choice([2, 8]), rng.choice([1, 2, 3, 6]), rng.random() < 0.3)}
        if rng.random() < 0.5:
            varied = mutate_source(rng, extra, rows_rng)
            if varied:
                notes.append(f"source fuzz_extra rows per step {varied}")
        model["blocks"].append(extra)
        model.setdefault("lines", []).append({"from": "fuzz_extra", "to": f"{block['name']}:{port}"})
        notes.append(f"{block['name']} input {port} fed")
    if model.get("lines") and rng.random() < 0.03:  # an input or output left unconnected
        del model["lines"][rng.randrange(len(model["lines"]))]
        notes.append("a line removed")
    if rng.random() < 0.1:
        model.setdefault("settings", {})["data_type_override"] = rng.choice(["double", "single", "scaled_doubles"])
        notes.append("data type override")
    if rng.random() < 0.05:
        model["tasking"] = "multi" if model.get("tasking") != "multi" else "single"
        notes.append("tasking")
    if rows:
        for block in model["blocks"]:
            if isinstance(block, dict) and block.get("source") in ("signal", "file"):
                make_variable_size(block, rows)
        notes.append(f"rows per step {rows} on every signal and file source")
    return path, model, notes


# --- running ------------------------------------------------------------------------------

SANITIZER = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|UndefinedBehaviorSanitizer")
INTERNAL = re.compile(r"dsphost:internal:\w+")
SANITIZER_OPTIONS = {
    "ASAN_OPTIONS": "detect_leaks=1:halt_on_error=1",
    "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1",
    # Several cases run at once on a shared machine: each model may take this much for its
    # buffers and tables (a huge size is refused with dsphost:engine:memoryLimit either way).
    "TESSARYN_MEMORY_LIMIT": "512M",
}


def run(argv, timeout, cwd=None):
    """(status, output) of a command run in cwd; status None when the time limit passed. The
    whole process group goes."""
    env = dict(os.environ)
    for key, value in SANITIZER_OPTIONS.items():
        env.setdefault(key, value)
    proc = subprocess.Popen(argv, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env,
                            start_new_session=True)
    try:
        out, _ = proc.communicate(timeout=timeout)
        return proc.returncode, out.decode(errors="replace")
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        out, _ = proc.communicate()
        return None, out.decode(errors="replace")


def verdict(command, status, output):
    """Why a command's outcome is a fault, or None for a result or a refusal."""
    if status is None:
        return f"{command}: no result within the time limit"
    if status < 0:
        return f"{command}: ended by signal {-status}"
    if SANITIZER.search(output):
        return f"{command}: sanitizer report"
    internal = INTERNAL.search(output)
    if internal:
        return f"{command}: internal error {internal.group(0)}"
    if "the generated program does not compile" in output:
        return f"{command}: generated program does not compile"
    if "the generated program failed" in output:
        return f"{command}: generated program failed"
    if status not in (0, 1):
        return f"{command}: exit status {status}"
    return unreadable_message(command, output)


MESSAGE_LINE = re.compile(r"^(error|warning): (.*)$", re.M)


def unreadable_message(command, output):
    """The first error or warning line whose text breaks a rule of message_text.py, as a fault."""
    for kind, text in MESSAGE_LINE.findall(output):
        faults = text_faults(text, echoed=TEXTS)
        if faults:
            return f"{command}: {kind} text with {', '.join(faults)}: {text!r}"
    return None


def first_error(output):
    return next((line for line in output.splitlines() if line.startswith("error:")), None)


def run_model(tessaryn, model_path, work, timeout, cc=None):
    """Runs a model file through simulation and, when it runs, code generation with its check.

    Returns (fault or None, output of the last command, outcome, simulation refusal line or None);
    outcome is "sim refused", "codegen refused", "checked" or "differs"."""
    status, output = run([tessaryn, "sim", str(model_path), "--out", str(work / "sim")], timeout)
    fault = verdict("sim", status, output)
    if fault or status != 0:
        return fault, output, "sim refused", first_error(output)
    codegen = [tessaryn, "codegen", str(model_path), "--out", str(work / "codegen"), "--check"]
    status, output = run(codegen + (["--cc", cc] if cc else []), timeout)
    fault = verdict("codegen --check", status, output)
    if status == 0:
        outcome = "checked"
    elif "generated code differs from the simulation" in output:
        outcome = "differs"
    else:
        outcome = "codegen refused"
    return fault, output, outcome, None


def copy_signal_files(source_model, model, folder):
    for block in model["blocks"]:
        if isinstance(block, dict) and block.get("source") == "file" and isinstance(block.get("file"), str):
            src = source_model.parent / block["file"]
            if src.is_file() and ".." not in Path(block["file"]).parts:
                (folder / block["file"]).parent.mkdir(parents=True, exist_ok=True)
                shutil.copyfile(src, folder / block["file"])


def run_case(args, models, number):
    source, model, notes = make_case(models, args.seed, number, args.rows_per_step)
    with tempfile.TemporaryDirectory(prefix="fuzz") as tmp:
        work = Path(tmp)
        model["name"] = "fuzz_case"
        case_path = work / "fuzz_case.json"
        case_path.write_text(json.dumps(model))
        copy_signal_files(source, model, work)
        fault, output, outcome, _ = run_model(args.tessaryn, case_path, work, args.timeout, args.cc)
        if not fault and number % 4 == 0:
            # Every fourth case also calls the block as from the command line with its values.
            block = next(b for b in model["blocks"] if isinstance(b, dict) and b.get("name") == notes_block(notes))
            argv = [args.tessaryn, "info", block["deliverable"]] + [json.dumps(p) for p in block.get("parameters", [])]
            status, info_output = run(argv, args.timeout)
            if verdict("info", status, info_output):
                fault, output = verdict("info", status, info_output), info_output
        if (fault or outcome == "differs") and args.keep:
            # Notes (generated code that differs within no known tolerance) are kept too, for triage.
            keep = Path(args.keep) / f"seed{args.seed}_case{number}"
            keep.mkdir(parents=True, exist_ok=True)
            (keep / "fuzz_case.json").write_text(json.dumps(model, indent=1))
            copy_signal_files(source, model, keep)
    return number, notes, model, fault, output, outcome


def notes_block(notes):
    """The block a case changed, from its notes (the second names it)."""
    return notes[1]


def replay_options(seed, number, rows):
    return f"--seed {seed} --case {number}" + (f" --rows-per-step {','.join(map(str, rows))}" if rows else "")


def report_failure(number, seed, notes, model, fault, output, rows=None):
    lines = output.splitlines()
    excerpt = "\n".join(lines[:60])
    print(f"FAIL case {number} (replay: {replay_options(seed, number, rows)}): {fault}\n"
          f"  from {notes[0]}, block {notes[1]}; changed: {', '.join(notes[2:]) or 'nothing'}\n"
          f"--- model\n{json.dumps(model)}\n--- output\n{excerpt}\n---", flush=True)


def fuzz(args):
    roots = args.models
    models = load_models(roots)
    if not models:
        print(f"no model file with a deliverable block under {' '.join(roots)}", file=sys.stderr)
        return 2
    print(f"fuzz: seed {args.seed}, {len(models)} model files, {args.jobs} jobs", flush=True)
    failures = 0
    done = 0
    outcomes = {}
    run = lambda n: run_case(args, models, n)  # noqa: E731
    for number, notes, model, fault, output, outcome in run_numbered_cases(args.jobs, run, args.case, args.minutes,
                                                                           args.cases):
        done += 1
        outcomes[outcome] = outcomes.get(outcome, 0) + 1
        if outcome == "differs" and not fault:
            # Not a fault of its own (hostile values may differ within a known tolerance
            # the check does not know yet), but worth a look.
            detail = next((l.strip() for l in output.splitlines() if "DIFFERS" in l), "")
            print(f"note: case {number} ({replay_options(args.seed, number, args.rows_per_step)}): generated code differs: "
                  f"{detail}", flush=True)
        if fault:
            failures += 1
            report_failure(number, args.seed, notes, model, fault, output, args.rows_per_step)
    counts = ", ".join(f"{outcomes.get(k, 0)} {k}" for k in ("sim refused", "codegen refused", "checked", "differs"))
    print(f"fuzz: seed {args.seed}: {done} cases ({counts}), {failures} failing", flush=True)
    return 1 if failures else 0


def replay(args):
    """Runs model files as they are, with the same verdicts, and generated code that differs fails
    too; --expect: the simulation must refuse with that message id."""
    bad = 0
    for path in args.replay:
        with tempfile.TemporaryDirectory(prefix="fuzz") as tmp:
            fault, output, outcome, refusal = run_model(args.tessaryn, Path(path), Path(tmp), args.timeout, args.cc)
        if not fault and outcome == "differs":
            # A kept model's generated code matches its simulation (within a known tolerance).
            fault = "generated code differs from the simulation"
        if not fault and args.expect and not (refusal and args.expect in refusal):
            fault = f"expected a refusal with {args.expect}, got {refusal or 'a result'}"
        print(f"{path}: {fault or refusal or 'ok'}")
        if fault:
            bad += 1
            print(output)
    return 1 if bad else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--tessaryn", required=True, help="the tessaryn program to run")
    parser.add_argument("--models", nargs="+", default=[], help="folders searched for model files")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--minutes", type=float, default=3.0, help="time budget for new cases")
    parser.add_argument("--cases", type=int, default=0, help="stop after this many cases (0: no limit)")
    parser.add_argument("--case", type=int, help="run this one case only")
    parser.add_argument("--rows-per-step", type=parse_rows, metavar="N,N,...",
                        help="variable-size frames of these rows per step (e.g. 5,0,2,1,3,4,5,1) from every "
                             "signal and file source")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--timeout", type=float, default=120, help="time limit of one command, seconds")
    parser.add_argument("--cc", help="C compiler for generated programs (e.g. sanitizing_cc.sh)")
    parser.add_argument("--keep", help="folder for the models of failing cases")
    parser.add_argument("--replay", nargs="+", help="model files to run unchanged")
    parser.add_argument("--expect", help="with --replay: the message id the simulation must refuse with")
    args = parser.parse_args()
    return replay(args) if args.replay else fuzz(args)


if __name__ == "__main__":
    sys.exit(main())
