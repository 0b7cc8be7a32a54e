#!/usr/bin/env python3
"""Host-language fuzzer: every sob_* system object and fn_* function, driven from Python.

Each case takes a corpus entry (host_language_corpus.json, recorded from the project's own tests
by record_corpus.py: a system object's dialog values and its first steps and tunings, or a
function's arguments), then makes it hostile: one to three constructor values or arguments
replaced (NaN, infinities, integer limits, huge and fractional numbers, empties of several shapes,
other classes, complex values, texts, logicals, structs, cells, oversized and 3-d arrays, another
value), inputs of another class, complexity, shape or fixed-point type on any port (the same on
every step, or on a later step only), hostile samples, more or fewer inputs, tunings with hostile
values or out-of-range numbers, resets and releases between steps, more steps, another result
count. Fixed-point inputs are made when the module has orvane.fixed_point.

Each case runs in a child process, so that a crash counts. A refusal with a message id (an
orvane.HostError) is the right answer to a bad value. A case fails on a crash, a sanitizer report,
a run past the time limit, an internal-error id ("dsphost:internal:*"), an error without a message
id (any other exception from the module, except a TypeError for a value the module does not
convert), or, for a system object, a refusal in a block catalog ("dsp:block:...",
"dspshared:block:...", "dspshared:blockmessagefragment:...", also as an argument), naming the
object as a block path, or without a text from the host's catalog, and on an error or warning
text a user cannot read (an empty argument slot, a data type as a number, markup; message_text.py).
Every case is fixed by the seed and its number; a failure is replayed with --seed S --case N
(--show prints the case as Python).

  host_language_fuzzer.py --build build --seed 1 --minutes 3 --jobs 4
  host_language_fuzzer.py --build build-asan --sanitizer --seed 1 --cases 400
"""
import argparse
import copy
import json
import math
import os
import random
import re
import signal
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
from host_values import decode  # noqa: E402
from fuzz_runs import run_numbered_cases  # noqa: E402
from message_text import text_faults  # noqa: E402

DEFAULT_CORPUS = HERE / "host_language_corpus.json"

# --- hostile values -----------------------------------------------------------------------

HOSTILE_NUMBERS = [
    math.nan, math.inf, -math.inf, 2.0**31, -2.0**31, 2.0**31 - 1, -2.0**31 - 1, 2.0**32, 2.0**63, -2.0**63,
    2.0**64, 2.0**53 + 1, 1e308, -1e308, 1e-308, 5e-324, 0.5, -0.5, 1.5, 0.0, -0.0, -1.0, 1.0, 2.0, 255.0,
    256.0, 65536.0, -32768.0, 129.0, 1e9,
]
CLASSES = ["float64", "float32", "int8", "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64", "bool"]
TEXTS = ["", "a", "inf", "1", "%s%n%d", "x" * 300, "double", "fixdt(1,16,15)"]
EMPTIES = [(0, 0), (0, 1), (1, 0), (0, 5), (3, 0), (0,)]
WORD_LENGTHS = [1, 2, 7, 8, 15, 16, 17, 31, 32, 33, 53, 63, 64, 65, 127, 128]


def as_class(np, value, cls):
    """`value` in numpy class `cls`, saturated where it does not fit (NaN reads 0)."""
    a = np.asarray(value)
    if a.dtype.kind == "c":
        a = a.real
    if a.dtype.kind not in "biuf":
        a = np.zeros(a.shape)
    a = a.astype(np.float64)
    if cls == "bool":
        return a != 0
    dtype = np.dtype(cls)
    if dtype.kind in "iu":
        info = np.iinfo(dtype)
        a = np.nan_to_num(a, nan=0.0, posinf=float(info.max), neginf=float(info.min))
        a = np.clip(np.trunc(a), float(info.min), float(info.max))
        # float(info.max) may round up past the limit for 64-bit types.
        out = np.where(a >= float(info.max), 0, a).astype(dtype)
        out[a >= float(info.max)] = info.max
        return out
    with np.errstate(all="ignore"):
        return a.astype(dtype)


def hostile_number(rng):
    return rng.choice(HOSTILE_NUMBERS)


def random_array(np, rng, shape, scale=1.0):
    return np.array([round(rng.uniform(-scale, scale), 6) for _ in range(int(np.prod(shape)))]).reshape(shape)


def hostile_value(np, rng, original, others):
    """A hostile replacement for a constructor value or argument."""
    kind = rng.randrange(16)
    arr = np.asarray(original) if isinstance(original, (int, float, np.ndarray)) else None
    numeric = arr is not None and arr.dtype.kind in "biufc" and arr.size > 0
    if kind == 0:
        return hostile_number(rng)
    if kind == 1 and numeric:  # one element made hostile
        a = np.array(arr, dtype=np.complex128 if arr.dtype.kind == "c" else np.float64)
        a.flat[rng.randrange(a.size)] = hostile_number(rng)
        return a
    if kind == 2:
        return np.zeros(rng.choice(EMPTIES)) if rng.random() < 0.8 else None
    if kind == 3:  # the original value, or a hostile one, in another class
        return as_class(np, arr if numeric else hostile_number(rng), rng.choice(CLASSES[1:]))
    if kind == 4:  # complex
        base = np.asarray(arr if numeric else hostile_number(rng), dtype=np.float64)
        imag = base if rng.random() < 0.5 else random_array(np, rng, base.shape, 2.0)
        value = base + 1j * imag
        return value.astype(np.complex64) if rng.random() < 0.2 else value
    if kind == 5:
        return rng.choice(TEXTS)
    if kind == 6:
        return rng.random() < 0.5
    if kind == 7:  # oversized vector or matrix
        n = rng.choice([2, 3, 17, 256, 4097])
        if rng.random() < 0.5:
            return random_array(np, rng, (1, n) if rng.random() < 0.5 else (n, 1))
        return random_array(np, rng, (rng.choice([2, 3, 8, 64]), rng.choice([2, 5, 6, 64])))
    if kind == 8:
        return {"a": 1.0, "b": hostile_number(rng)} if rng.random() < 0.5 else [1.0, "a"]
    if kind == 9 and numeric:  # reshaped: transposed, shortened, lengthened, 3-d
        choice = rng.randrange(4)
        if choice == 0:
            return np.atleast_2d(arr).T.copy()
        flat = arr.ravel()
        if choice == 1:
            return flat[:-1].copy()
        if choice == 2:
            return np.concatenate([flat, flat])
        return np.stack([np.atleast_2d(arr)] * 2, axis=2)
    if kind == 10 and others:
        return copy.deepcopy(rng.choice(others))
    if kind == 11 and numeric and arr.size == 1:  # a neighbour of a whole number: popups, lengths
        return float(np.real(arr.ravel()[0])) + rng.choice([-2, -1, 1, 2, 7, 100])
    if kind == 12:
        return float(rng.randint(-3, 200))
    if kind == 13:
        return random_array(np, rng, (rng.choice([1, 2]), rng.choice([1, 2]), rng.choice([2, 3])))
    if kind == 14 and numeric:  # the original with NaN or infinity in every element
        return np.full(arr.shape, rng.choice([math.nan, math.inf, -math.inf]))
    return round(rng.uniform(-1e6, 1e6), rng.choice([0, 3]))


def fixed_point_value(np, orvane, rng, shape, cplx=False):
    """A fixed-point array of random stored integers (None without orvane.fixed_point)."""
    if not hasattr(orvane, "fixed_point"):
        return None
    wl = rng.choice(WORD_LENGTHS)
    signed = rng.random() < 0.7
    fl = rng.choice([0, wl - 1, wl, -wl, 2 * wl, rng.randint(-300, 300), wl // 2])
    lo, hi = (-(2 ** (wl - 1)), 2 ** (wl - 1) - 1) if signed else (0, 2**wl - 1)
    count = int(np.prod(shape)) * (2 if cplx else 1)
    values = [rng.choice([lo, hi, 0, 1, -1 if signed else 1, rng.randint(lo, hi)]) for _ in range(count)]
    if wl <= 64:
        dtype = np.dtype(f"{'int' if signed else 'uint'}{next(t for t in (8, 16, 32, 64) if t >= wl)}")
    else:
        dtype = np.dtype(object)  # Python integers
    stored = np.empty(len(values), dtype=dtype)
    stored[:] = values
    if cplx:
        out = np.empty(len(values) // 2, np.dtype([("real", dtype), ("imag", dtype)]))
        out["real"], out["imag"] = stored[::2], stored[1::2]
        stored = out
    try:
        return orvane.fixed_point(stored.reshape(shape), signed, wl, fl)
    except (TypeError, ValueError):  # a type the module does not make: no fixed-point input
        return None


def mutate_input(np, orvane, rng, x, notes, port):
    """One input made hostile: class, complexity, shape, samples or fixed-point type."""
    a = np.asarray(x) if not hasattr(x, "stored_integers") else np.asarray(x.to_float())
    if a.dtype.names:  # complex integers: as complex doubles
        a = a["real"].astype(float) + 1j * a["imag"].astype(float)
    kind = rng.randrange(8)
    if kind == 0:
        cls = rng.choice(CLASSES)
        notes.append(f"input {port} as {cls}")
        scale = rng.choice([1, 100, 1e5])
        return as_class(np, np.real(a) * scale, cls)
    if kind == 1:
        notes.append(f"input {port} complex")
        b = a.astype(np.complex128) + 1j * random_array(np, rng, a.shape)
        return b.astype(np.complex64) if a.dtype == np.float32 else b
    if kind == 2:
        notes.append(f"input {port} real" if a.dtype.kind == "c" else f"input {port} as float64")
        return np.real(a).astype(np.float64)
    if kind == 3:
        shape = rng.choice(["transposed", "empty", "3-d", "scalar", "1-d", "more rows", "fewer rows",
                            "more channels", "one row"])
        notes.append(f"input {port} {shape}")
        b = np.atleast_2d(a)
        if shape == "transposed":
            return b.T.copy()
        if shape == "empty":
            return np.zeros(rng.choice(EMPTIES), dtype=a.dtype)
        if shape == "3-d":
            return np.stack([b] * rng.choice([1, 2, 3]), axis=2)
        if shape == "scalar":
            return b[:1, :1].copy()
        if shape == "1-d":
            return b.ravel().copy()
        if shape == "more rows":
            return np.concatenate([b] * rng.choice([2, 3, 65]), axis=0)
        if shape == "fewer rows":
            return b[: max(b.shape[0] // 2, 0)].copy()
        if shape == "more channels":
            return np.concatenate([b] * rng.choice([2, 3, 9]), axis=1)
        return b[:1].copy()
    if kind == 4 and a.size:
        notes.append(f"input {port} hostile samples")
        b = np.array(a, dtype=a.dtype if a.dtype.kind in "fc" else np.float64)
        for _ in range(rng.randint(1, 3)):
            b.flat[rng.randrange(b.size)] = hostile_number(rng)
        return b
    if kind == 5:
        fixed = fixed_point_value(np, orvane, rng, np.atleast_2d(a).shape, a.dtype.kind == "c" and rng.random() < 0.5)
        if fixed is not None:
            notes.append(f"input {port} fixed point {fixed.word_length},{fixed.fraction_length}"
                         f"{'' if fixed.signed else ' unsigned'}")
            return fixed
    if kind == 6:
        notes.append(f"input {port} logical")
        return np.real(a) != 0
    notes.append(f"input {port} other values")
    return random_array(np, rng, a.shape, rng.choice([1.0, 1e3])).astype(a.dtype if a.dtype.kind in "fc" else float)


# --- cases --------------------------------------------------------------------------------

def load_corpus(path):
    entries = json.loads(Path(path).read_text())["entries"]
    by_name = {}
    for e in entries:
        by_name.setdefault(e["deliverable"], []).append(e)
    return by_name


def make_case(np, orvane, corpus, names, seed, number):
    """(deliverable, kind, constructor values, options, events, notes) of case `number`.

    Events: ("step", [inputs]), ("tune", number, value), ("reset",), ("release",)."""
    rng = random.Random(f"{seed}:{number}")
    name = names[number % len(names)]
    entry = rng.choice(corpus[name])
    notes = [name]
    values = [decode(v, orvane) for v in entry.get("params", entry.get("args", []))]
    count = rng.choice([0, 0, 1, 1, 1, 2, 3]) if values else 0
    for index in rng.sample(range(len(values)), min(len(values), count)):
        values[index] = hostile_value(np, rng, values[index], values[:index] + values[index + 1:])
        notes.append(f"value {index + 1}")
    if rng.random() < 0.04:  # too few or too many
        if values and rng.random() < 0.5:
            del values[rng.randrange(len(values)):]
        else:
            values.append(1.0)
        notes.append(f"{len(values)} values")
    if name.startswith("fn_"):
        nargout = entry.get("nargout", 1)
        if rng.random() < 0.15:
            nargout = rng.choice([0, 1, 2, max(nargout - 1, 0), nargout + 1, nargout + 5])
            notes.append(f"nargout {nargout}")
        return name, "function", values, {"nargout": nargout}, [], notes

    options = {k: decode(v, orvane) for k, v in entry.get("options", {}).items()}
    if rng.random() < 0.05:
        options["frame_based"] = not options.get("frame_based", True)
        notes.append(f"frame_based={options['frame_based']}")
    if rng.random() < 0.03:
        options["variable_size"] = True
        notes.append("variable size")
    events = []
    for event in entry.get("events", []):
        if event[0] == "step":
            events.append(["step", [decode(x, orvane) for x in event[1]]])
        else:
            events.append(["tune", event[1], decode(event[2], orvane)])
    steps = [e for e in events if e[0] == "step"]
    if steps and rng.random() < 0.6:  # one port made hostile, on every step or on one later step
        port = rng.randrange(len(steps[0][1])) if steps[0][1] else None
        if port is not None:
            later = len(steps) > 1 and rng.random() < 0.25
            targets = [rng.choice(steps[1:])] if later else steps
            sub = random.Random(rng.random())
            mutated = None
            for s in targets:
                if port < len(s[1]):
                    # The same mutation on each step, each of the step's own samples.
                    if mutated is None:
                        mutated = mutate_input(np, orvane, random.Random(sub.random()), s[1][port], notes, port + 1)
                    s[1][port] = mutate_like(np, orvane, mutated, s[1][port], notes, sub)
            if later:
                notes.append("on a later step")
    if steps and rng.random() < 0.04:  # an input too few or too many
        s = rng.choice(steps)
        if s[1] and rng.random() < 0.5:
            s[1].pop()
        else:
            s[1].append(np.ones((1, 1)))
        notes.append("input count")
    if steps and rng.random() < 0.3:  # more steps
        for _ in range(rng.choice([1, 2, 5, 20])):
            events.append(copy.deepcopy(rng.choice(steps)))
        notes.append("more steps")
    if values and rng.random() < 0.25:  # tunings
        for _ in range(rng.randint(1, 3)):
            index = rng.randrange(len(values))
            at = rng.randint(0, len(events))
            if rng.random() < 0.1:
                tune = ["tune", rng.choice([0, -1, len(values) + 1, 2**31]), 1.0]
            elif rng.random() < 0.3:
                tune = ["tune", index + 1, copy.deepcopy(values[index])]
            else:
                tune = ["tune", index + 1, hostile_value(np, rng, values[index], [])]
            events.insert(at, tune)
            notes.append(f"tune {tune[1]} before event {at + 1}")
    if events and rng.random() < 0.08:
        events.insert(rng.randint(0, len(events)), [rng.choice(["reset", "release"])])
        notes.append("reset or release")
    return name, "system object", values, options, events, notes


def mutate_like(np, orvane, mutated, original, notes, rng):
    """The mutation `mutated` (of the first step's input) carried to another step's input: the
    same class, complexity, shape and fixed-point type, with that step's samples where they fit."""
    if hasattr(mutated, "stored_integers"):
        return mutated
    m = np.asarray(mutated)
    o = np.asarray(original) if not hasattr(original, "stored_integers") else np.asarray(original.to_float())
    if o.dtype.names:
        o = o["real"].astype(float) + 1j * o["imag"].astype(float)
    if o.shape != m.shape or m.dtype.names:
        return m
    if m.dtype.kind == "c":
        return o.astype(m.dtype) if o.dtype.kind == "c" else (o + 1j * o).astype(m.dtype)
    if m.dtype.kind == "b":
        return np.real(o) != 0
    if m.dtype.kind in "iu":
        return as_class(np, np.real(o) * 100, m.dtype.name)
    return m


# --- a case in the child ------------------------------------------------------------------

BLOCK_CATALOGS = ("dsp:block:", "dspshared:block:", "dspshared:blockmessagefragment:")


def judge_error(orvane, name, kind, error):
    """(outcome, fault or None) of an exception raised by the module."""
    if isinstance(error, orvane.HostError):
        ident = error.id
        if not ident:
            return "refused", "an error without a message id"
        if ident.startswith("dsphost:internal:"):
            return ident, f"internal error {ident}: {error.message}"
        unreadable = text_faults(error.message or "", echoed=TEXTS)
        if unreadable:
            return ident, f"error text with {', '.join(unreadable)}: {ident}: {error.message!r}"
        if kind == "system object":
            if not error.message or error.message.startswith(ident) or "messagefragment:" in error.message:
                return ident, f"no text in the host's catalog: {ident} {error.args}: {error.message}"
            if any(str(a).startswith(BLOCK_CATALOGS) for a in error.args):
                return ident, f"a block catalog's fragment in the arguments: {ident} {error.args}"
            if ident.startswith(BLOCK_CATALOGS):
                return ident, f"refusal in a block catalog: {ident} {error.args}"
            if name in error.args:
                # The object's name is only ever an argument of the host's own system-object ids.
                if not ident.startswith("dsphost:"):
                    return ident, f"refusal naming the object as a block path: {ident} {error.args}"
        return ident, None
    if isinstance(error, TypeError):
        return "not converted", None
    return type(error).__name__, f"{type(error).__name__} without a message id: {error}"


def run_child(args):
    import warnings
    import numpy as np
    import orvane
    caught = warnings.catch_warnings(record=True)
    warned = caught.__enter__()
    warnings.simplefilter("always")
    corpus = load_corpus(args.corpus)
    names = deliverable_names(corpus, args.deliverables)
    name, kind, values, options, events, notes = make_case(np, orvane, corpus, names, args.seed, args.case)
    print("notes: " + ", ".join(notes), flush=True)
    faults = []
    outcomes = []

    def attempt(what, fn):
        try:
            fn()
            outcomes.append(f"{what}: ok")
            return True
        except Exception as error:  # every exception is judged
            outcome, fault = judge_error(orvane, name, kind, error)
            outcomes.append(f"{what}: {outcome}")
            if fault:
                faults.append(f"{what}: {fault}")
            return False

    if kind == "function":
        attempt("call", lambda: orvane.call(name, *values, nargout=options["nargout"]))
    else:
        holder = {}

        def make():
            holder["obj"] = orvane.SystemObject(name, *values, **options)

        if attempt("create", make):
            obj = holder["obj"]
            for i, event in enumerate(events):
                if event[0] == "step":
                    attempt(f"step {i + 1}", lambda: obj.step(*event[1]))
                elif event[0] == "tune":
                    attempt(f"tune {event[1]} at {i + 1}", lambda: obj.tune(event[1], event[2]))
                elif event[0] == "reset":
                    attempt(f"reset at {i + 1}", obj.reset)
                else:
                    attempt(f"release at {i + 1}", obj.release)
            attempt("release", obj.release)
            del obj
            holder.clear()
    for text in dict.fromkeys(str(w.message) for w in warned if issubclass(w.category, orvane.HostWarning)):
        unreadable = text_faults(text, echoed=TEXTS)
        if unreadable:
            faults.append(f"warning text with {', '.join(unreadable)}: {text!r}")
    caught.__exit__(None, None, None)
    print("outcome: " + "; ".join(outcomes))
    for f in faults:
        print(f"FAULT: {f}")
    sys.stdout.flush()
    return 3 if faults else 0


def show_case(args):
    import numpy as np
    import orvane
    corpus = load_corpus(args.corpus)
    names = deliverable_names(corpus, args.deliverables)
    name, kind, values, options, events, notes = make_case(np, orvane, corpus, names, args.seed, args.case)
    np.set_printoptions(threshold=64)
    print(f"# case {args.case} of seed {args.seed}: {', '.join(notes)}")
    print("import numpy as np, orvane")
    if kind == "function":
        print(f"orvane.call({name!r}, *{values!r}, nargout={options['nargout']})")
        return 0
    print(f"obj = orvane.SystemObject({name!r}, *{values!r}, **{options!r})")
    for event in events:
        if event[0] == "step":
            print(f"obj.step(*{event[1]!r})")
        elif event[0] == "tune":
            print(f"obj.tune({event[1]}, {event[2]!r})")
        else:
            print(f"obj.{event[0]}()")
    return 0


# --- the parent ---------------------------------------------------------------------------

SANITIZER = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|UndefinedBehaviorSanitizer")

# Faults that are known and being mended elsewhere: a failing case of the deliverable whose output
# (the sanitizer's report, the outcome lines) matches the regular expression is counted as known,
# not as failing. An entry goes once its mending is in.
KNOWN = []


def deliverable_names(corpus, pattern):
    names = sorted(corpus)
    if pattern:
        names = [n for n in names if re.search(pattern, n)]
    return names


def sanitizer_environment(env, python):
    """LD_PRELOAD of the sanitizer runtimes, for an interpreter that is not instrumented."""
    runtimes = []
    for lib in ("libasan.so", "libubsan.so"):
        path = subprocess.run(["gcc", "-print-file-name=" + lib], capture_output=True, text=True).stdout.strip()
        if path and os.path.isabs(path):
            runtimes.append(os.path.realpath(path))
    env["LD_PRELOAD"] = " ".join(runtimes)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0:halt_on_error=1:allocator_may_return_null=1:"
                                   f"max_allocation_size_mb={MEMORY_LIMIT >> 20}:hard_rss_limit_mb={MEMORY_LIMIT >> 20}")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")


def child_environment(args):
    env = dict(os.environ)
    build = Path(args.build).resolve()
    env["PYTHONPATH"] = os.pathsep.join([str(build / "python")] + ([env["PYTHONPATH"]] if env.get("PYTHONPATH") else []))
    env["TESSARYN_BUILD_DIR"] = str(build)
    env.setdefault("OMP_NUM_THREADS", "1")
    env.setdefault("OPENBLAS_NUM_THREADS", "1")
    if args.sanitizer:
        sanitizer_environment(env, args.python)
    return env


MEMORY_LIMIT = 4 << 30  # bytes a case may take: a hostile size is refused, not the machine's memory


def limit_memory():
    """In the child, before it starts: an address-space limit, so that an allocation beyond it
    fails in the process (the sanitizer runtime reserves address space of its own and is
    limited through its options instead)."""
    import resource
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


def run_case(args, env, number):
    argv = [args.python, str(Path(__file__).resolve()), "--child", "--build", args.build, "--corpus", str(args.corpus),
            "--seed", str(args.seed), "--case", str(number)]
    if args.deliverables:
        argv += ["--deliverables", args.deliverables]
    proc = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, start_new_session=True,
                            preexec_fn=None if args.sanitizer else limit_memory)
    try:
        out, _ = proc.communicate(timeout=args.timeout)
        status = proc.returncode
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        out, _ = proc.communicate()
        status = None
    output = out.decode(errors="replace")
    return number, status, output, verdict(status, output)


def verdict(status, output):
    if status is None:
        return "no result within the time limit"
    if SANITIZER.search(output):
        return "sanitizer report"
    if status < 0:
        return f"ended by signal {-status}"
    faults = [line[len("FAULT: "):] for line in output.splitlines() if line.startswith("FAULT: ")]
    if faults:
        return "; ".join(faults)
    if status != 0 or "outcome: " not in output:
        return f"exit status {status}"
    return None


def is_known(notes, output):
    return next((reason for name, pattern, reason in KNOWN if notes[0] == name and re.search(pattern, output)), None)


def fuzz(args):
    corpus = load_corpus(args.corpus)
    names = deliverable_names(corpus, args.deliverables)
    if not names:
        print("no deliverable of the corpus matches", file=sys.stderr)
        return 2
    env = child_environment(args)
    print(f"fuzz: seed {args.seed}, {len(names)} deliverables, {args.jobs} jobs"
          f"{', sanitizer runtimes preloaded' if args.sanitizer else ''}", flush=True)
    done = failures = known = 0
    refusals = {}
    run = lambda n: run_case(args, env, n)  # noqa: E731
    for number, status, output, fault in run_numbered_cases(args.jobs, run, args.case, args.minutes, args.cases):
        done += 1
        for ident in re.findall(r": ([a-z]+:[\w:]+)", next((l for l in output.splitlines()
                                                           if l.startswith("outcome: ")), "")):
            refusals[ident] = refusals.get(ident, 0) + 1
        if not fault:
            continue
        notes = next((l[len("notes: "):].split(", ") for l in output.splitlines()
                      if l.startswith("notes: ")), [f"case {number}"])
        reason = is_known(notes, output)
        if reason:
            known += 1
            print(f"known: case {number} ({', '.join(notes)}): {reason}", flush=True)
            continue
        failures += 1
        lines = output.splitlines()
        print(f"FAIL case {number} (replay: --seed {args.seed} --case {number}, --show prints it): {fault}\n"
              f"  {', '.join(notes)}\n--- output\n" + "\n".join(lines[:60]) + "\n---", flush=True)
    print(f"fuzz: seed {args.seed}: {done} cases, {len(refusals)} distinct refusal ids, {known} known, "
          f"{failures} failing", flush=True)
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", required=True, help="the build tree (its python/ folder holds orvane)")
    parser.add_argument("--corpus", default=str(DEFAULT_CORPUS))
    parser.add_argument("--deliverables", help="only deliverables matching this regular expression")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--minutes", type=float, default=3.0, help="time budget for new cases")
    parser.add_argument("--cases", type=int, default=0, help="stop after this many cases (0: no limit)")
    parser.add_argument("--case", type=int, help="run this one case only")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--timeout", type=float, default=60, help="time limit of one case, seconds")
    parser.add_argument("--python", default=sys.executable, help="interpreter of the child processes")
    parser.add_argument("--sanitizer", action="store_true",
                        help="preload the sanitizer runtimes in the children (for the sanitizer build)")
    parser.add_argument("--show", action="store_true", help="with --case: print the case as Python")
    parser.add_argument("--child", action="store_true", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.child:
        return run_child(args)
    if args.show:
        sys.path.insert(0, str(Path(args.build).resolve() / "python"))
        return show_case(args)
    return fuzz(args)


if __name__ == "__main__":
    sys.exit(main())
