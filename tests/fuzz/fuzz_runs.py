"""Pieces shared by the fuzzers and the whole-checkout model checks: the model files of the
checkout, and the scheduler that runs numbered cases in parallel until a count or a deadline."""
import concurrent.futures
import json
import time
from pathlib import Path


def load_models(roots):
    """(path, model) of every model file under the roots that holds a deliverable block, in a
    fixed order."""
    models = []
    for root in roots:
        for path in sorted(Path(root).rglob("*.json")):
            try:
                model = json.loads(path.read_text())
            except (ValueError, OSError):
                continue
            if not isinstance(model, dict) or not isinstance(model.get("blocks"), list):
                continue
            if any(isinstance(b, dict) and "deliverable" in b for b in model["blocks"]):
                models.append((path, model))
    return models


def run_numbered_cases(jobs, run_case, case=None, minutes=0.0, cases=0):
    """Runs run_case(n) for n = 0, 1, ... on `jobs` threads (only n = case when one is given),
    until `cases` have started (0: no count) or `minutes` have passed; yields each result as it
    finishes. At most two cases a thread wait, so a deadline stops new cases soon."""
    numbers = [case] if case is not None else None
    deadline = time.monotonic() + 60 * minutes
    next_number = 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        pending = set()

        def submit():
            nonlocal next_number
            while len(pending) < 2 * jobs:
                if numbers is not None:
                    if not numbers:
                        return
                    n = numbers.pop()
                elif time.monotonic() >= deadline or (cases and next_number >= cases):
                    return
                else:
                    n = next_number
                    next_number += 1
                pending.add(pool.submit(run_case, n))

        submit()
        while pending:
            finished, _ = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for f in finished:
                pending.discard(f)
                yield f.result()
            submit()
