"""The reference pages under docs/: each is what scripts/reference_pages.py writes from its table,
its example runs, and its parameter count is the one the deliverable expects (the deliverable
refuses one parameter more, naming the count it wants)."""
import json
import os
import re
import subprocess
import sys
import tempfile

import numpy as np
import pytest

import orvane

SOURCE = os.environ.get("TESSARYN_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
DOCS = os.path.join(SOURCE, "docs")

# The page generator is a script of the source tree, imported from there.
sys.path.insert(0, os.path.join(SOURCE, "scripts"))
import reference_pages as pages  # noqa: E402

TABLES = pages.load_tables()
NAMES = sorted(TABLES)


def read_page(name):
    with open(os.path.join(DOCS, name + ".md"), encoding="utf-8") as f:
        return f.read()


def example_of(text):
    """The language and code of the page's example (the fenced block after "## Example")."""
    m = re.search(r"^## Example\n.*?^```(\w+)\n(.*?)^```", text, re.S | re.M)
    assert m, "the page has no example"
    return m.group(1), m.group(2)


def documented_count(text):
    m = re.search(r"^## (?:Dialog parameters|Arguments) \((\d+)\)", text, re.M)
    assert m, "the page states no parameter count"
    return int(m.group(1))


def test_every_deliverable_has_a_page_and_the_pages_follow_their_tables():
    folder = os.path.join(os.environ.get("TESSARYN_BUILD_DIR", ""), "deliverables")
    if os.path.isdir(folder):
        built = {f[:-3] for f in os.listdir(folder) if f.endswith(".so") and not f.startswith("tst_")}
        assert built <= set(NAMES), "deliverables without a page: %s" % sorted(built - set(NAMES))
    stale = [p for p, text in pages.expected_files().items()
             if not os.path.exists(p) or open(p, encoding="utf-8").read() != text]
    assert not stale, "run scripts/reference_pages.py: %s" % stale


@pytest.mark.parametrize("name", NAMES)
def test_page_example_runs(name):
    language, code = example_of(read_page(name))
    with tempfile.TemporaryDirectory() as folder:
        if language == "json":
            path = os.path.join(folder, name + ".json")
            with open(path, "w") as f:
                f.write(code)
            orvane.run_model(path)
        else:
            assert language == "python"
            env = dict(os.environ, PYTHONPATH=os.path.dirname(os.path.dirname(os.path.abspath(orvane.__file__))))
            r = subprocess.run([sys.executable, "-c", code], cwd=folder, env=env, capture_output=True, text=True,
                               timeout=120)
            assert r.returncode == 0, r.stderr[-3000:]


def count_refusal(call):
    with pytest.raises(orvane.HostError) as e:
        call()
    return e.value


@pytest.mark.parametrize("name", [n for n in NAMES if TABLES[n]["kind"] != "function"])
def test_parameter_count_is_the_one_the_deliverable_expects(name):
    count = documented_count(read_page(name))
    assert count == len(TABLES[name]["parameters"])
    # The page's start values and one more: the count is refused before any value is looked at.
    extra = [p["start"] for p in TABLES[name]["parameters"]] + [0]
    if TABLES[name]["kind"] == "block":
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "count.json")
            with open(path, "w") as f:
                json.dump({"steps": 1, "blocks": [{"name": "b", "deliverable": name, "parameters": extra}],
                           "lines": []}, f)
            error = count_refusal(lambda: orvane.run_model(path))
    else:
        # A system object checks its parameters when it is set up, at its first step.
        error = count_refusal(lambda: orvane.SystemObject(name, *[np.asarray(v) if isinstance(v, list) else v
                                                                   for v in extra]).step())
    assert error.id.endswith("countMismatch"), str(error)
    assert str(count) in error.args, "%s expects other than %d: %s" % (name, count, error)
