"""Generated code follows enabled subsystems: each model file of the checkout (examples/ and tests/)
is checked with `tessaryn codegen --check` with its deliverable blocks in an enabled subsystem,
driven by an enable pattern source at the base rate, once with a pattern that starts on and once
with one that starts off. The blocks with state must restart on re-enable as the simulation
restarts them, and blocks at several rates (the models' rate changes) must run at the hits the
engine gives them. Each check must pass or be refused with a message id; any other outcome (a
sink that differs, a refusal without an id, a crash) fails.

The patterns have a prime length, so that a block at a slower rate also sees its enable turn off
and on again. A model whose check fails under an enable and also as written is skipped, as in
codegen_under_settings.py, whose checks this sweep shares.

    python3 codegen_under_enables.py --tessaryn build/bin/tessaryn --root examples --root tests
"""

import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from codegen_under_settings import check_variants, run_sweep  # noqa: E402
from range_logging_invariance import sweep_arguments, sweep_models  # noqa: E402

# Each pattern turns the blocks off and on again within its first four hits, then off for one or
# two hits, and so on; its length is prime, so that a block at a slower rate, which reads the
# enable only at its own hits, also sees it turn off and on.
PATTERNS = {
    "starts_on": [1, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0, 1],
    "starts_off": [0, 1, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1, 1],
}
# A model of fewer steps runs this many, so that every block meets a re-enable (its sources give
# zeros past their ends, in the simulation as in the program).
LEAST_STEPS = 16
# Hits the pattern covers in a model given by its stop time, and in any model at most (zeros,
# that is off, after them).
STOP_TIME_HITS = 512
MOST_HITS = 4096
ENABLE = "sweep_enable"


def under_enable(model, pattern):
    """The model with every deliverable block not yet in an enabled subsystem enabled by a pattern
    source of its own at the base rate; None when no block is left to enable."""
    m = json.loads(json.dumps(model))
    blocks = [b for b in m["blocks"] if isinstance(b, dict)]
    names = {b.get("name") for b in blocks}
    enable = ENABLE
    while enable in names:
        enable += "_"
    wrapped = [b for b in blocks if "deliverable" in b and "enabled_by" not in b]
    if not wrapped:
        return None
    for b in wrapped:
        b["enabled_by"] = enable
    if isinstance(m.get("steps"), int):
        m["steps"] = max(m["steps"], LEAST_STEPS)
        hits = min(m["steps"], MOST_HITS)
    else:
        hits = STOP_TIME_HITS
    value = [pattern[i % len(pattern)] for i in range(hits)]
    m["blocks"].insert(0, {"name": enable, "source": "signal", "value": value})
    return m


def check(tessaryn, source, model, timeout):
    """[(pattern, verdict, detail)] of one model under each enable pattern."""
    variants = [(name, v, True) for name, v in ((n, under_enable(model, p)) for n, p in PATTERNS.items()) if v]
    return check_variants(tessaryn, source, model, timeout, variants, prefix="cgenables")


def main(argv):
    ap = sweep_arguments(__doc__, timeout=300)
    args = ap.parse_args(argv)
    tessaryn, models = sweep_models(args)
    if not models:
        print("no model files under", args.root)
        return 1
    args.tessaryn = tessaryn
    return run_sweep(args, models, check, "under an enable")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
