"""The reference pages under docs/: each is what scripts/reference_pages.py writes from its table,
its example runs, and what a version-2 table states is checked against the deliverable: parameter
bounds, code generation, fixed point, the types every input takes, the parameter count, and the
wording (page_checks.py holds the checks). The deliverables' runs go through child processes, many
at a time (TESSARYN_DOCS_JOBS, default: the processor count), and each test reads its own result."""
import concurrent.futures
import copy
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
BUILD = os.environ.get("TESSARYN_BUILD_DIR", os.path.join(SOURCE, "build"))

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_checks as checks  # noqa: E402

pages = checks.pages
TABLES = pages.load_tables()
CATALOG = pages.load_catalog()
NAMES = sorted(TABLES)
V2 = [n for n in NAMES if pages.is_v2(TABLES[n])]
V1 = [n for n in NAMES if not pages.is_v2(TABLES[n])]
ENV = checks.Env(BUILD)
JOBS = int(os.environ.get("TESSARYN_DOCS_JOBS", "0")) or os.cpu_count() or 4


def run_all(names, tables):
    with concurrent.futures.ThreadPoolExecutor(max_workers=JOBS) as pool:
        futures = {n: pool.submit(checks.check_table, n, tables, ENV) for n in names}
        return {n: f.result() for n, f in futures.items()}


@pytest.fixture(scope="session")
def results(request):
    """The check results of every table whose checks this session runs (all, or those -k
    selects), run at once for all the tests that read them."""
    names = sorted({item.callspec.params["name"] for item in request.session.items
                    if getattr(item, "originalname", "") == "test_table_holds_for_the_deliverable"})
    return run_all(names, TABLES)


def read_page(name):
    with open(os.path.join(DOCS, name + ".md"), encoding="utf-8") as f:
        return f.read()


def test_every_deliverable_has_a_page_and_the_pages_follow_their_tables():
    folder = os.path.join(BUILD, "deliverables")
    if os.path.isdir(folder):
        built = {f[:-3] for f in os.listdir(folder) if f.endswith(".so") and not f.startswith("tst_")}
        assert built <= set(NAMES), "deliverables without a page: %s" % sorted(built - set(NAMES))
    stale = [p for p, text in pages.expected_files().items()
             if not os.path.exists(p) or open(p, encoding="utf-8").read() != text]
    assert not stale, "run scripts/reference_pages.py: %s" % stale


@pytest.mark.parametrize("check", checks.CHECKS)
@pytest.mark.parametrize("name", V2)
def test_table_holds_for_the_deliverable(name, check, results):
    problems = results[name][check]
    assert not problems, "%s, %s:\n  " % (name, check) + "\n  ".join(problems)


@pytest.mark.parametrize("name", V2)
def test_page_text(name):
    problems = checks.lint(name, TABLES, CATALOG)
    assert not problems, "%s:\n  " % name + "\n  ".join(problems)


# ------------------------------------------------------------------ version-1 pages, as before

def example_of(text):
    """The language and code of the page's example (the fenced block after "## Example")."""
    m = re.search(r"^## Example\n.*?^```(\w+)\n(.*?)^```", text, re.S | re.M)
    assert m, "the page has no example"
    return m.group(1), m.group(2)


@pytest.mark.parametrize("name", V1)
def test_version_1_page_example_runs(name):
    language, code = example_of(read_page(name))
    with tempfile.TemporaryDirectory() as folder:
        if language == "json":
            path = os.path.join(folder, name + ".json")
            with open(path, "w") as f:
                f.write(code)
            orvane.run_model(path)
        else:
            assert language == "python"
            r = subprocess.run([sys.executable, "-c", code], cwd=folder, env=ENV.environ(), capture_output=True,
                               text=True, timeout=120)
            assert r.returncode == 0, r.stderr[-3000:]


# ------------------------------------------------------------------ parameter counts

def documented_count(text):
    m = re.search(r"^## (?:Dialog parameters|Parameters|Arguments) \((\d+)\)", text, re.M)
    assert m, "the page states no parameter count"
    return int(m.group(1))


def count_refusal(call):
    with pytest.raises(orvane.HostError) as e:
        call()
    return e.value


@pytest.mark.parametrize("name", [n for n in NAMES if TABLES[n]["kind"] != "function"])
def test_parameter_count_is_the_one_the_deliverable_expects(name):
    params = pages.resolved_parameters(name, TABLES)
    count = documented_count(read_page(name))
    assert count == len(params)
    # The page's start values and one more: the count is refused before any value is looked at.
    extra = [p["start"] for p in params] + [0]
    if TABLES[name]["kind"] == "block":
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "count.json")
            with open(path, "w") as f:
                json.dump({"steps": 1, "blocks": [{"name": "b", "deliverable": name, "parameters": extra}],
                           "lines": []}, f)
            error = count_refusal(lambda: orvane.run_model(path))
    else:
        # A system object checks its parameters when it is set up, at its first step.
        # Version-2 start values are written as in model files; version-1 ones as numpy takes them.
        if pages.is_v2(TABLES[name]):
            values = [orvane.model_value(json.dumps(v)) for v in extra]
        else:
            values = [np.asarray(v) if isinstance(v, list) else v for v in extra]
        error = count_refusal(lambda: orvane.SystemObject(name, *values).step())
    assert error.id.endswith("countMismatch"), str(error)
    assert str(count) in error.args, "%s expects other than %d: %s" % (name, count, error)


# ------------------------------------------------------------------ the checks can fail

def planted(name, change):
    tables = copy.deepcopy(TABLES)
    change(tables[name])
    return tables


def set_choices_max(t, number, value):
    p = t["parameters"][number - 1]
    p["choices"] = p["choices"][:-1] + [[value, "planted"]]


FAULTS = [
    # (label, table, change, check that must fail)
    ("a popup's last choice one too high", "blk_polyeval", lambda t: set_choices_max(t, 2, 2), "bounds"),
    ("a popup's last choice one too low", "sob_zerocross", lambda t: set_choices_max(t, 1, 1), "bounds"),
    ("a wrong refusal id", "sob_zerocross",
     lambda t: t["parameters"][0].update(refused="dsphost:param:invalidCheckbox"), "bounds"),
    ("a range the deliverable does not keep", "sob_zerocross",
     lambda t: t["parameters"][0].pop("choices") and t["parameters"][0].update(range={"min": 1, "max": 3}), "bounds"),
    ("generates_code false for a block that generates code", "blk_polyeval",
     lambda t: t.update(generates_code=False), "codegen"),
    ("fixed_point true for a block without it", "blk_polyeval", lambda t: t.update(fixed_point=True), "fixed_point"),
    ("fixed_point false for a system object that takes it", "sob_zerocross",
     lambda t: t.update(fixed_point=False), "fixed_point"),
    ("a type the block refuses", "blk_polyeval", lambda t: t["inputs"][0]["types"].append("int16"), "port_types"),
    ("complex values on a real-only input", "sob_zerocross",
     lambda t: t["inputs"][0].update(complexity="real or complex"), "port_types"),
    ("a start value the block refuses", "blk_polyeval", lambda t: t["parameters"][1].update(start=5), "start_values"),
    ("a message its code names left out", "blk_polyeval",
     lambda t: t.update(messages=[m for m in t["messages"] if m["id"] != "dspshared:block:inputNotVector"]),
     "message_ids"),
    ("a message check that raises another id", "sob_zerocross",
     lambda t: t["messages"][1].update(check={"parameters": {"1": 3}}), "messages"),
    ("a message check that raises nothing", "blk_polyeval",
     lambda t: t["messages"][0].update(check={"parameters": {}}), "messages"),
    ("a function's message check that raises nothing", "fn_sqdesign",
     lambda t: t["messages"][0].update(check={"arguments": {}}), "messages"),
    ("a function's check call that fails", "fn_sqdesign", lambda t: t["check"].update(nargout=2), "start_values"),
    ("a warning check whose run warns nothing", "sob_sqencoder",
     lambda t: [m for m in t["messages"] if m["id"].endswith("inMappedCloseBnd")][0].update(
         check={"parameters": {"11": 2}, "warning": True}), "messages"),
    ("a check over two steps that raises nothing", "sob_zerocross",
     lambda t: t["messages"][2].update(check={"steps": [[[[1.0], [2.0]]], [[[1.0], [2.0]]]]}), "messages"),
    ("a warning row whose run refuses instead", "blk_polyeval",
     lambda t: t["messages"][0].update(check={"parameters": {"2": 2}, "warning": True}), "messages"),
    ("a raised-at-step check that is raised before that step", "blk_polyeval",
     lambda t: t["messages"][0].update(check={"parameters": {"2": 2}, "at_step": 3}), "messages"),
    ("a message check with a key the format does not know", "blk_polyeval",
     lambda t: t["messages"][0].update(check={"parameters": {"2": 2}, "source": {}}), "messages"),
    ("an unreached row whose instead run gives another id than it names", "blk_polyeval",
     lambda t: t["messages"][0].update(unreached="it is refused first with dsphost:engine:portMismatch",
                                       instead={"check": t["messages"][0].pop("check"),
                                                "id": "dsphost:engine:portMismatch"}),
     "messages"),
    ("an unreached row whose instead run is accepted where it names an id", "sob_zerocross",
     lambda t: t["messages"][2].update(unreached="it is refused first with dsphost:sysobj:portMismatch",
                                       instead={"check": {}, "id": "dsphost:sysobj:portMismatch"}), "messages"),
    ("an instead's further run that gives another id", "blk_polyeval",
     lambda t: t["messages"][0].update(instead={"check": t["messages"][0]["check"], "id": t["messages"][0]["id"],
                                                "also": [{"parameters": {}}]}), "messages"),
    ("an instead's further setup that does not give the id it names", "blk_polyeval",
     lambda t: t["messages"][0].update(instead={"check": t["messages"][0]["check"], "id": t["messages"][0]["id"],
                                                "also": [{"check": {"parameters": {}},
                                                          "id": "dsphost:engine:portMismatch"}]}), "messages"),
    ("an example that fails", "sob_zerocross",
     lambda t: t["example"].update(python=t["example"]["python"] + "\nassert False\n"), "example"),
    ("an example described as giving a value it does not give", "blk_polyeval",
     lambda t: t["example"].update(shows=t["example"]["shows"].replace("under 0.01", "under 0.001")), "example"),
]


def test_planted_faults_are_found():
    """Every check fails on a copy of a table with a planted fault (the self-test of the checks)."""
    missing = [n for _, n, _, _ in FAULTS if n not in V2]
    assert not missing, "the planted-fault tables must be version 2: %s" % missing
    cases = [(label, name, planted(name, change), check) for label, name, change, check in FAULTS]
    with concurrent.futures.ThreadPoolExecutor(max_workers=JOBS) as pool:
        found = list(pool.map(lambda c: checks.check_table(c[1], c[2], ENV)[c[3]], cases))
    unnoticed = [label for (label, _, _, _), problems in zip(cases, found) if not problems]
    assert not unnoticed, "planted faults no check found: %s" % unnoticed


TEXT_FAULTS = [
    ("0-based wording", lambda t: t["parameters"][0].update(meaning="the index of the parameter, counted from 0")),
    ("a pointer", lambda t: t["parameters"][0].update(values="see the table above")),
    ("an internal name", lambda t: t["parameters"][0].update(meaning="set in mdlSetWorkWidths")),
    ("a summary cut mid-sentence", lambda t: t.update(summary="Counts sign changes of the")),
    ("five sentences", lambda t: t.update(summary="One. Two is here. Three is here. Four is here. Five is here.")),
    ("a parameter without a meaning", lambda t: t["parameters"][1].update(meaning="")),
    ("a port named None", lambda t: t["inputs"][0].update(name="None")),
    ("a port without types", lambda t: t["inputs"][0].update(types=[])),
    ("an unknown type name", lambda t: t["inputs"][0].update(types=["float64"])),
    ("a message in no catalog", lambda t: t["messages"].append({"id": "dsp:system:noSuchKey", "when": "never",
                                                                 "unreached": "no block raises it."})),
    ("a message row with neither a check nor an unreached sentence",
     lambda t: t["messages"].append({"id": t["messages"][0]["id"], "when": "again"})),
    ("an unreached row without an instead run",
     lambda t: t["messages"].append({"id": t["messages"][0]["id"], "when": "again", "unreached": "no run raises it."})),
    ("an instead id the sentence does not name",
     lambda t: t["messages"].append({"id": t["messages"][0]["id"], "when": "again", "unreached": "no run raises it.",
                                     "instead": {"check": {}, "id": "dsphost:sysobj:portMismatch"}})),
    ("a further instead setup whose id the sentence does not name",
     lambda t: t["messages"].append({"id": t["messages"][0]["id"], "when": "again",
                                     "unreached": "refused with dsphost:sysobj:portMismatch",
                                     "instead": {"check": {}, "id": "dsphost:sysobj:portMismatch",
                                                 "also": [{"check": {}, "id": "dsphost:sysobj:inputCount"}]}})),
    ("an instead run that gives the row's own id",
     lambda t: t["messages"].append({"id": t["messages"][0]["id"], "when": "again",
                                     "unreached": "refused with %s" % t["messages"][0]["id"],
                                     "instead": {"check": {}, "id": t["messages"][0]["id"]}})),
    ("a parameter number past the count", lambda t: t.update(ports_note="With parameter 4 set to 2 ...")),
    ("another build without a table", lambda t: t.update(builds=["blk_nosuchblock"])),
    ("the calling text's count", lambda t: t.update(calling=t["calling"].replace("the 3 parameters", "the 4 parameters"))),
]


@pytest.mark.parametrize("label,change", TEXT_FAULTS, ids=[f[0] for f in TEXT_FAULTS])
def test_planted_text_faults_are_found(label, change):
    assert checks.lint("sob_zerocross", planted("sob_zerocross", change), CATALOG), label
