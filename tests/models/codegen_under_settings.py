"""Generated code follows the model's settings: each model file of the checkout (examples/ and
tests/) is checked with `tessaryn codegen --check` under other settings than it is written with.

- `--settings range_logging`: with the host's min/max-overflow logging on. Logging changes no
  simulated value and generated code logs nothing, so each check must pass.
- `--settings overrides`: under each data-type override ("double", "single", "scaled_doubles").
  Each check must pass or be refused with a message id (an error of the form "catalog:key: text");
  any other outcome (a sink that differs, a refusal without an id, a crash) fails.

A model whose check fails under a setting is checked as written once; when it fails there too (a
refusal fixture), it is skipped, as it says nothing about the setting. The checks go in parallel
(--jobs). Model discovery and the logging setting are those of range_logging_invariance.py.

    python3 codegen_under_settings.py --settings overrides --tessaryn build/bin/tessaryn \\
        --root examples --root tests
"""

import concurrent.futures
import json
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from range_logging_invariance import sweep_arguments, sweep_models, with_logging  # noqa: E402

OVERRIDES = ("double", "single", "scaled_doubles")

# The last error line of a refusal with a message id: "error: [block path: ]catalog:key[: text]".
REFUSAL_WITH_ID = re.compile(r"^error: (?:\S+: )?[A-Za-z]\w*(?::[A-Za-z]\w*)+(?::|$)")


def with_override(model, override):
    m = json.loads(json.dumps(model))
    settings = dict(m.get("settings", {}))
    if override is None:
        settings.pop("data_type_override", None)
    else:
        settings["data_type_override"] = override
    if settings:
        m["settings"] = settings
    else:
        m.pop("settings", None)
    return m


def variants(kind, model):
    """[(name, model under the setting, whether a refusal with an id is accepted)]."""
    if kind == "range_logging":
        return [("range_logging", with_logging(model, True), False)]
    written = model.get("settings", {}).get("data_type_override")
    return [(o, with_override(model, o), True) for o in OVERRIDES if o != written]


def verdict_of(returncode, text):
    """"passes", "refused" (with an id) or "fails"."""
    if returncode == 0:
        return "passes"
    errors = [line for line in text.splitlines() if line.startswith("error: ")]
    return "refused" if errors and REFUSAL_WITH_ID.match(errors[-1]) else "fails"


def codegen_check(tessaryn, folder, name, model, timeout):
    """(verdict, last lines of the output) of `codegen --check` of the model, written into the
    copy `folder` of its own folder; the program and the devices' files go to a folder of its own."""
    path = folder / (name + ".json")
    path.write_text(json.dumps(model))
    try:
        r = subprocess.run([tessaryn, "codegen", str(path), "--out", str(folder / (name + "-out")), "--check"],
                           cwd=folder, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return "fails", "timed out after %g s" % timeout
    text = r.stdout + r.stderr
    tail = " | ".join(line.strip() for line in text.strip().splitlines()[-3:])
    return verdict_of(r.returncode, text), tail


def check_variants(tessaryn, source, model, timeout, variants, prefix="cgsettings"):
    """[(name, verdict, detail)] of one model's variants [(name, variant, refusal accepted)], each
    through `codegen --check` in a copy of the model's folder; verdict "passes", "refused",
    "fails" or "skipped" (fails as a variant and as written)."""
    results = []
    with tempfile.TemporaryDirectory(prefix=prefix) as tmp:
        folder = Path(tmp) / "m"
        shutil.copytree(source.parent, folder, ignore=shutil.ignore_patterns("*-out", "__pycache__"))
        as_written = None
        for name, variant, refusal_accepted in variants:
            verdict, detail = codegen_check(tessaryn, folder, name, variant, timeout)
            if verdict == "refused" and not refusal_accepted:
                verdict = "fails"
            if verdict == "fails":
                if as_written is None:
                    as_written = codegen_check(tessaryn, folder, "as-written", model, timeout)
                if as_written[0] != "passes":
                    verdict, detail = "skipped", "as written: " + as_written[1]
            results.append((name, verdict, detail))
    return results


def check(kind, tessaryn, source, model, timeout):
    """[(setting, verdict, detail)] of one model under the settings of `kind`."""
    return check_variants(tessaryn, source, model, timeout, variants(kind, model))


def run_sweep(args, models, check_model, under):
    """Runs check_model(tessaryn, path, model, timeout) over the models side by side, prints the
    failures and the counts ("... checks <under>: ..."); 1 when a check fails or none passes."""
    counts = {"passes": 0, "refused": 0, "fails": 0, "skipped": 0}
    failures = []
    tessaryn = args.tessaryn
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(args.jobs, 1)) as pool:
        futures = {pool.submit(check_model, tessaryn, path, model, args.timeout): path for path, model in models}
        for future in concurrent.futures.as_completed(futures):
            for name, verdict, detail in future.result():
                counts[verdict] += 1
                if verdict == "fails":
                    failures.append((str(futures[future]), name, detail))
                if args.verbose:
                    print("%-8s %-14s %s: %s" % (verdict, name, futures[future], detail))
    for path, name, detail in sorted(failures):
        print("FAILS %s (%s) %s: %s" % (path, name, under, detail))
    print("%d models, %d checks %s: %d pass, %d refused with an id, %d fail, "
          "%d skipped (the check fails as written)" %
          (len(models), sum(counts.values()), under, counts["passes"], counts["refused"], counts["fails"],
           counts["skipped"]))
    # Every check skipped would make the test empty.
    return 1 if failures or counts["passes"] == 0 else 0


def main(argv):
    ap = sweep_arguments(__doc__, timeout=300)
    ap.add_argument("--settings", choices=("range_logging", "overrides"), required=True)
    args = ap.parse_args(argv)
    tessaryn, models = sweep_models(args)
    if not models:
        print("no model files under", args.root)
        return 1
    args.tessaryn = tessaryn
    return run_sweep(args, models, lambda t, path, model, timeout: check(args.settings, t, path, model, timeout),
                     "under " + args.settings)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
