"""Generated code under range logging: every model file of the checkout (examples/ and tests/)
whose `tessaryn codegen --check` passes as written must pass it with the host's min/max-overflow
logging on as well, since logging changes no simulated value and generated code logs nothing.

Each model runs with logging on first; only a model that fails so is checked as written, and
it fails the sweep when it passes there. A model refused or failing both ways (a refusal
fixture) is skipped. The checks go in parallel (--jobs). Model discovery, the logging setting
and the scratch copy of a model's folder are those of range_logging_invariance.py.

    python3 codegen_range_logging.py --tessaryn build/bin/tessaryn --root examples --root tests
"""

import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from range_logging_invariance import load_models, model_folder_copy, with_logging  # noqa: E402


def codegen_check(tessaryn, folder, name, model, timeout):
    """(passed, last line of the output) of `codegen --check` of the model in `folder`."""
    path = folder / (name + ".json")
    path.write_text(json.dumps(model))
    try:
        r = subprocess.run([tessaryn, "codegen", str(path), "--check", "--out", str(folder / (name + "-out"))],
                           cwd=folder, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return False, "timed out"
    lines = (r.stdout + r.stderr).strip().splitlines()
    return r.returncode == 0, "\n    ".join(lines[-4:]) if lines else "no output"


def check(tessaryn, source, model, timeout):
    """(verdict, detail): "passes" (with logging on), "skipped" (fails as written too) or "fails"."""
    with model_folder_copy(source) as folder:
        ok, logged = codegen_check(tessaryn, folder, "on", with_logging(model, True), timeout)
        if ok:
            return "passes", logged
        ok, written = codegen_check(tessaryn, folder, "written", model, timeout)
        if not ok:
            return "skipped", written
        return "fails", "passes as written, with range logging on:\n    " + logged


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--tessaryn", required=True)
    ap.add_argument("--root", action="append", required=True, help="folder searched for model files")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--timeout", type=float, default=300)
    ap.add_argument("--verbose", action="store_true", help="list every model's verdict")
    args = ap.parse_args(argv)
    tessaryn = str(Path(args.tessaryn).resolve())
    models = load_models(args.root)
    if not models:
        print("no model files under", args.root)
        return 1
    counts = {"passes": 0, "skipped": 0, "fails": 0}
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(args.jobs, 1)) as pool:
        futures = {pool.submit(check, tessaryn, path, model, args.timeout): path for path, model in models}
        for future in concurrent.futures.as_completed(futures):
            verdict, detail = future.result()
            counts[verdict] += 1
            if verdict == "fails":
                failures.append((str(futures[future]), detail))
            if args.verbose:
                print("%-7s %s: %s" % (verdict, futures[future], detail))
    for path, detail in sorted(failures):
        print("FAILS %s: %s" % (path, detail))
    print("%d models: %d pass with range logging, %d fail with it only, %d skipped (fail as written too)" %
          (len(models), counts["passes"], counts["fails"], counts["skipped"]))
    return 1 if failures or counts["passes"] == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
