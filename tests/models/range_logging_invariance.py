"""Range logging leaves every result alone: each model file of the checkout (examples/ and tests/)
runs with the host's min/max-overflow logging off and on, and every sink of the two runs must
hold the same bits (same files, types, shapes and bytes). Logging sends floating-point inputs down
the blocks' fixed-point caches, whose values must stay those of the floating-point run.

A model that does not run with logging off (a refusal fixture, or a run stopped by an error) is
skipped when logging gives the same message ids; one that runs off but not on, or the other way
round, or stops with another error, fails. The runs go in parallel (--jobs). KNOWN lists the
models whose blocks still change their results under logging, each with the reason; a listed
model that no longer differs fails the check too, so that the list only shrinks.

    python3 range_logging_invariance.py --tessaryn build/bin/tessaryn --root examples --root tests
"""

import argparse
import concurrent.futures
import contextlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

import numpy as np

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "fuzz"))
from fuzz_runs import load_models  # noqa: E402


# Models whose blocks still change their results under logging, each with the reason.
KNOWN = {
    "tests/codegen_check/models/ldlfactor_complex_not_positive_definite.json":
        "a logged floating LDL' input runs the fixed-point kernel, which reads the input instead of a copy of it, "
        "leaves the elements a stopped factorization has not reached as the output held them, makes each diagonal "
        "element real as it reaches its column and does not conjugate the diagonal (its imaginary zero stays +0)",
}


def with_logging(model, on):
    m = json.loads(json.dumps(model))
    settings = dict(m.get("settings", {}))
    settings.pop("min_max_overflow_logging", None)
    if on:
        settings["min_max_overflow_logging"] = 1
    if settings:
        m["settings"] = settings
    else:
        m.pop("settings", None)
    return m


def simulate(tessaryn, folder, name, model, timeout):
    """(ok, output text, {sink file: array}) of one run in `folder` (a copy of the model's own)."""
    path = folder / (name + ".json")
    path.write_text(json.dumps(model))
    out = folder / (name + "-out")
    try:
        r = subprocess.run([tessaryn, "sim", str(path), "--out", str(out)], cwd=folder, capture_output=True,
                           text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return False, "timed out", {}
    text = r.stdout + r.stderr
    if r.returncode != 0:
        return False, text, {}
    sinks = {p.relative_to(out).as_posix(): np.load(p, allow_pickle=False) for p in sorted(out.rglob("*.npy"))}
    return True, text, sinks


def last_line(text):
    return text.strip().splitlines()[-1] if text.strip() else "no output"


def message_ids(text):
    """The message ids ("catalog:group:key") that a run's output names, in order."""
    return re.findall(r"\b[A-Za-z_]+:[A-Za-z_]+:[A-Za-z0-9_]+\b", text)


def difference(off, on):
    """What differs between the sinks of the two runs, or None."""
    if off.keys() != on.keys():
        return "sink files %s with logging off, %s with logging on" % (sorted(off), sorted(on))
    for name, a in off.items():
        b = on[name]
        if a.dtype != b.dtype or a.shape != b.shape:
            return "%s: %s %s off, %s %s on" % (name, a.dtype, a.shape, b.dtype, b.shape)
        if a.tobytes() != b.tobytes():
            differ = np.flatnonzero(np.frombuffer(a.tobytes(), np.uint8) != np.frombuffer(b.tobytes(), np.uint8))
            element = int(differ[0]) // max(a.itemsize, 1)
            return "%s: first differing element %d: %r off, %r on" % (name, element, a.reshape(-1)[element],
                                                                      b.reshape(-1)[element])
    return None


@contextlib.contextmanager
def model_folder_copy(source):
    """A scratch copy of the folder of the model file `source` (its signal files), in which runs
    write their outputs; it holds build/example-out for the device files that models name from
    the top of the source tree."""
    with tempfile.TemporaryDirectory(prefix="rangelog") as tmp:
        folder = Path(tmp) / "m"
        shutil.copytree(source.parent, folder, ignore=shutil.ignore_patterns("*-out", "__pycache__"))
        (folder / "build" / "example-out").mkdir(parents=True, exist_ok=True)
        yield folder


def check(tessaryn, source, model, timeout):
    """(verdict, detail): "same", "skipped" (the same error with logging off and on) or "differs"."""
    with model_folder_copy(source) as folder:
        ok, text, off = simulate(tessaryn, folder, "off", with_logging(model, False), timeout)
        if not ok:
            # Refused, or stopped by an error during the run: logging must give the same error.
            ok_on, text_on, _ = simulate(tessaryn, folder, "on", with_logging(model, True), timeout)
            if ok_on or message_ids(text_on) != message_ids(text):
                return "differs", "with logging off: %s; with logging on: %s" % (last_line(text), last_line(text_on))
            return "skipped", last_line(text)
        ok, text, on = simulate(tessaryn, folder, "on", with_logging(model, True), timeout)
        if not ok:
            return "differs", "runs with logging off, refused with logging on: " + text.strip()
        problem = difference(off, on)
        return ("differs", problem) if problem else ("same", "%d sink file(s)" % len(off))


def sweep_arguments(doc, timeout):
    """The command line every model sweep of this folder takes; --verbose lists every verdict."""
    ap = argparse.ArgumentParser(description=doc.splitlines()[0])
    ap.add_argument("--tessaryn", required=True)
    ap.add_argument("--root", action="append", required=True, help="folder searched for model files")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--timeout", type=float, default=timeout)
    ap.add_argument("--verbose", action="store_true", help="list every verdict")
    return ap


def sweep_models(args):
    """(the tessaryn command's absolute path, [(path, model)] under the --root folders)."""
    return str(Path(args.tessaryn).resolve()), load_models(args.root)


def main(argv):
    ap = sweep_arguments(__doc__, timeout=120)
    ap.add_argument("--source", help="top of the source tree (names in KNOWN are relative to it)")
    args = ap.parse_args(argv)
    tessaryn, models = sweep_models(args)
    if not models:
        print("no model files under", args.root)
        return 1
    counts = {"same": 0, "skipped": 0, "differs": 0, "known": 0}
    failures = []
    source = Path(args.source).resolve() if args.source else Path.cwd()
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(args.jobs, 1)) as pool:
        futures = {pool.submit(check, tessaryn, path, model, args.timeout): path for path, model in models}
        for future in concurrent.futures.as_completed(futures):
            verdict, detail = future.result()
            try:
                name = futures[future].resolve().relative_to(source).as_posix()
            except ValueError:
                name = str(futures[future])
            if name in KNOWN:
                if verdict == "differs":
                    verdict = "known"
                elif verdict == "same":
                    failures.append((name, "listed as known (%s) but gives the same bits now" % KNOWN[name]))
            counts[verdict] += 1
            if verdict == "differs":
                failures.append((name, detail))
            if args.verbose:
                print("%-8s %s: %s" % (verdict, futures[future], detail))
    for path, detail in sorted(failures):
        print("FAILS %s: %s" % (path, detail))
    print("%d models: %d same bits, %d differ, %d known to differ, %d skipped (the same error both ways)" %
          (len(models), counts["same"], counts["differs"], counts["known"], counts["skipped"]))
    # Every model file skipped would make the check empty.
    return 1 if failures or counts["same"] == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
