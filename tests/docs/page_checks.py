"""The checks of a version-2 reference table against its deliverable.

check_table(name, tables, build) runs, in one temporary folder:
  example      the example: a block's model written to example.file and example.python run there
               (PYTHONPATH = the build's python folder); a snippet of another kind run as it is.
  start_values the example (blocks: its model with every parameter at its start value) or the
               table's check inputs (system objects) accepted: what the other probes start from.
  bounds       every parameter with "choices" or "range": its smallest and largest value accepted,
               one below and one above refused (with "refused" when given), "check_with" applied.
  codegen      blocks: `tessaryn codegen <example.file> --out D --check` succeeds when
               generates_code is true, and is refused (non-zero exit, a message id) when false.
  fixed_point  input 1 (or fixed_point_check's port) fed as signed 16-bit with 12 fraction bits:
               accepted when fixed_point is true, refused when false; a source without inputs is
               run with fixed_point_check's parameters and its output must be fixed point.
  port_types   every listed type of every input fed and accepted ("type_check_with" applied);
               complex values too where the complexity admits them (see complex_types()).
  message_ids  every message key written in the sources of the deliverable's own target is
               listed under "messages" or excused in "messages_not_raised" ({id: why}).
  messages     every message with a "check" is raised, with its own id, by the run the check
               describes (below).
and returns {check: [problem, ...]}; lint(name, tables, catalog) returns the text problems.

Blocks are probed through the example model: the block whose "deliverable" is the page's name
gets the probed parameters, and the source that feeds the probed input ("signal", "constant", or
"file", which is read and written inline) gets the probed type. The probes run after the example,
in its folder, so files the example writes are there. System objects are probed through the
table's "check": {"inputs": [<value>, ...], "parameters": [<value>, ...]} (values as in model
files; parameters default to the start values): SystemObject(name, *parameters).step(*inputs).

Every row of "messages" carries either a "check", the run that raises exactly its id, or an
"unreached" sentence: why no model or Python call can raise it and what the user gets instead
(lint() refuses a row with neither, or with both). An "unreached" row also carries
"instead": {"check": <a check, in the format below>, "id": <id> or null}: the run that comes
closest to the row's "when" and the id it is refused with (null: the run is accepted), which the
sentence must name; a run that raises the row's own id makes the row a "check". "also": [<check>,
...] adds runs that must give the same id, for a sentence that holds over several setups (a block
behind that asks a fixed-point type, another size or complexity, settled before or after the
block); an entry {"check": <check>, "id": <id> or null} is a setup the sentence gives another id
(which it must name too). Every id the sentence names is given by one of the row's runs. The
instead runs are probed as the checks are. A message's "check" starts from the example
(blocks) or the table's check (system objects): {"parameters": {number: value}} changes
parameters; a system object's "inputs", "cast", "fixed_point", "reshape", "parameter_shapes"
({number: shape}: a parameter's value reshaped, for arrays of three dimensions),
"parameter_count" (fewer or more parameters), "fill" ({port: shape}: the port's scalar value
repeated to that shape, for large inputs), "tune" ([[number, value], ...], called after the
steps, then one more step), "steps" (a count, or each step's own inputs), "variable_size",
"max_shapes", "frame_based" and "warning" (a warning counts as the refusal) are those of a probe
(probe_runner.py). Functions are probed through the table's "check" too: {"arguments": [<value>,
...], "nargout": N} (function_probes).
A block's check takes, all optional:
  "cast"       {port: {"type": "int16", "complex": false} or {"fixed_point": {"signed": true,
               "word_length": 16, "fraction_length": 12}}}: the source the example (or the
               port's "check_source") feeds that input from emits its values in that type;
  "sources"    {port: <model source>}: a source feeding that input instead of the example's
               (a "signal" source with "rows_per_step" makes a variable-size frame);
  "steps"      the number of steps the model runs (in place of its steps or stop time);
  "settings"   merged into the model's "settings" (range logging, data type override, ...);
  "model"      other top-level model keys set as given ("stop_time", "tasking", ...);
  "tune"       [[parameter number, value, step], ...] tuned on the probed block at that step
               (counted from 0; without a step, at step 1);
  "block"      keys set on the probed block ("enabled_by", ...);
  "blocks", "lines"  blocks added after the model's own and lines added (a line to an input
               replaces the one the example draws there); as the engine settles ports in block
               order, a pass-through block fed by the example's source and feeding the probed
               block leaves the probed block's output to be settled from the block it feeds;
  "through"    [port, ...]: an engine pass-through block put between each such input and what
               feeds it, listed after the probed block, so that the probed block's ports are
               settled from the block its output feeds before its inputs are;
  "output_to"  {port: <block>}: that output also feeds the block given (a deliverable, with a
               sink after it unless the block has "recorded": false), for example one that
               takes real signals only;
  "unconnected" [port, ...]: those inputs are left without a line;
  "at_step"    k: the run of k steps raises the id and the run of k - 1 steps (k > 1) does not;
  "warning"    true: the id is a warning the run prints (the run need not fail);
  "codegen"    true: `tessaryn codegen --check` of the model refuses it with the id;
  "memory_limit" the run's TESSARYN_MEMORY_LIMIT (a text such as "1M"; checks of every kind take it).
The id must be exactly the row's: a run that stops with another id fails the check.
"""
import copy
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
import reference_pages as pages  # noqa: E402

ID_RE = re.compile(r"\b([A-Za-z][A-Za-z0-9_]*(?::[A-Za-z0-9_]+){2,})\b")
INT_TYPES = {"int8": (-128, 127), "uint8": (0, 255), "int16": (-32768, 32767), "uint16": (0, 65535),
             "int32": (-2 ** 31, 2 ** 31 - 1), "uint32": (0, 2 ** 32 - 1)}
FIXED_DEFAULT = {"port": 1, "signed": True, "word_length": 16, "fraction_length": 12}
EXAMPLE_TIMEOUT = 120
PROBE_TIMEOUT = 300


class Env:
    """Where the build is: the tessaryn program and the python folder."""

    def __init__(self, build):
        self.build = build
        self.tessaryn = os.path.join(build, "bin", "tessaryn")
        self.python_path = os.path.join(build, "python")

    def environ(self):
        return dict(os.environ, PYTHONPATH=self.python_path, TESSARYN_BUILD_DIR=self.build)


# ---------------------------------------------------------------- values of model files

def _grid(v):
    a = np.array(v, dtype=object)
    f = np.vectorize(lambda e: float(e) if not isinstance(e, str) else float(e.replace("inf", "inf")))
    return f(a).astype(np.float64) if a.size else np.zeros(a.shape)


def parse_value(v):
    """A numeric model value as (real, imaginary or None); None when it is not numeric."""
    if isinstance(v, bool):
        return np.array(float(v)), None
    if isinstance(v, (int, float, list)):
        return _grid(v), None
    if isinstance(v, dict):
        if "real" in v:
            return _grid(v["real"]), (_grid(v["imag"]) if "imag" in v else None)
        if "value" in v:
            return _grid(v["value"]), None
    return None


def typed_value(v, type_name, complex_values):
    """The model value v as type_name (complex when asked); None for a type no source emits."""
    parsed = parse_value(v)
    if parsed is None:
        return None
    re_, im = parsed
    if complex_values and im is None:
        im = 0.5 * re_
    if not complex_values:
        im = None
    if type_name == "boolean":
        return None if complex_values else {"class": "logical", "value": (re_ != 0).astype(int).tolist()}
    if type_name in INT_TYPES:
        lo, hi = INT_TYPES[type_name]
        re_ = np.clip(np.round(re_), lo, hi).astype(np.int64)
        im = None if im is None else np.clip(np.round(im), lo, hi).astype(np.int64)
    elif type_name not in ("double", "single"):
        return None
    out = {"class": type_name, "real": re_.tolist()}
    if im is not None:
        out["imag"] = im.tolist()
    return out


# ---------------------------------------------------------------- the example model

def example_block(t, name):
    for b in t["example"]["model"].get("blocks", []):
        if b.get("deliverable") == name:
            return b
    return None


def with_parameters(model, block_name, values):
    """A copy of model whose block block_name has the given parameters {number from 1: value}."""
    m = copy.deepcopy(model)
    for b in m["blocks"]:
        if b.get("name") == block_name:
            for number, value in values.items():
                b["parameters"][int(number) - 1] = value
    return m


def feeding_source(model, block_name, port):
    """The source block that feeds input `port` of block_name, or None."""
    for line in model.get("lines", []):
        if line.get("to") == "%s:%d" % (block_name, port):
            src = line["from"].split(":")[0]
            for b in model["blocks"]:
                if b.get("name") == src and "source" in b:
                    return b
    return None


def add_check_source(model, block_name, port_no, port):
    """The port's "check_source" added to model, feeding input port_no of block_name in place of
    whatever the example connects there; None without one."""
    if not isinstance(port.get("check_source"), dict):
        return None
    src = dict(port["check_source"], name="check_source_%d" % port_no)
    src.setdefault("source", "constant")
    to = "%s:%d" % (block_name, port_no)
    model["lines"] = [line for line in model.get("lines", []) if line.get("to") != to]
    model["blocks"].insert(0, src)
    model["lines"].append({"from": src["name"], "to": to})
    return src


def source_for(model, block_name, port_no, inputs):
    """The source the checks cast for input port_no: the port's check_source, else the source
    the example connects there; None when neither exists."""
    port = inputs[port_no - 1] if 1 <= port_no <= len(inputs) else {}
    return add_check_source(model, block_name, port_no, port) or feeding_source(model, block_name, port_no)


def inline_file_sources(model, folder):
    """File sources read into inline signal sources (so their values can be cast)."""
    m = copy.deepcopy(model)
    for b in m["blocks"]:
        if b.get("source") == "file" and str(b.get("file", "")).endswith(".npy"):
            path = os.path.join(folder, b["file"])
            if os.path.exists(path):
                x = np.load(path)
                if x.ndim == 1:
                    x = x.reshape(-1, 1)
                b["source"] = "signal"
                del b["file"]
                b["value"] = ({"real": x.real.tolist(), "imag": x.imag.tolist()} if np.iscomplexobj(x)
                              else x.astype(np.float64).tolist())
    return m


# ---------------------------------------------------------------- probes

def bound_probes(params):
    """(parameter number, value, expected: "accept" | "below" | "above") for every parameter with
    choices or a range."""
    out = []
    for number, p in enumerate(params, start=1):
        if p.get("choices"):
            values = [c[0] for c in p["choices"]]
            numeric = [v for v in values if isinstance(v, (int, float)) and not isinstance(v, bool)]
            if len(numeric) != len(values):
                out += [(number, v, "accept") for v in values]
                continue
            lo, hi = min(numeric), max(numeric)
            out += [(number, lo, "accept"), (number, hi, "accept"), (number, lo - 1, "below"), (number, hi + 1, "above")]
        elif isinstance(p.get("range"), dict):
            r = p["range"]
            if r.get("min") is not None:
                out += [(number, r["min"], "accept"), (number, r["min"] - 1, "below")]
            if r.get("max") is not None:
                out += [(number, r["max"], "accept"), (number, r["max"] + 1, "above")]
    return out


def complex_types(port):
    """The types fed complex values: every listed type when the port takes only complex values;
    with "real or complex" the floating types listed (double, single), else the first, unless
    the port names them in "complex_types"."""
    types = port.get("types") or []
    complexity = port.get("complexity", "real")
    if "complex" not in complexity:
        return []
    if complexity == "complex":
        return list(types)
    if "complex_types" in port:
        return list(port["complex_types"])
    floats = [x for x in types if x in ("double", "single")]
    return floats or types[:1]


def type_cases(port):
    """(type, complex?) fed to an input."""
    only_complex = port.get("complexity") == "complex"
    cases = [] if only_complex else [(x, False) for x in port.get("types") or []]
    return cases + [(x, True) for x in complex_types(port)]


class Probes:
    """The probes of one deliverable, with what each expects."""

    def __init__(self):
        self.items = []  # (check, label, probe, expect: "accept" | "refuse" | "fixed_output", refused id)

    def add(self, check, label, probe, expect, refused=None):
        self.items.append((check, label, probe, expect, refused))


def cast_source(src, type_name, cplx):
    """Makes a model source emit type_name (complex when cplx); False when no source can."""
    if type_name == "fixed point":
        value = typed_value(src.get("value", 0), "double", cplx)
        src["fixed_point"] = {"signed": True, "word_length": 16, "fraction_length": 12}
    else:
        value = typed_value(src.get("value", 0), type_name, cplx)
    if value is None:
        return False
    src["value"] = value
    return True


def message_checks(t):
    """(label, expected id or None, check) of every run a message row gives: its "check", which
    raises the row's id, or its "instead", which gives the id the row's sentence names (None: the
    run is accepted)."""
    out = []
    for m in t.get("messages") or []:
        if not isinstance(m, dict):
            continue
        if isinstance(m.get("check"), dict):
            out.append(("%s raised" % m["id"], m["id"], m["check"]))
        instead = m.get("instead")
        if isinstance(instead, dict) and isinstance(instead.get("check"), dict):
            gives = instead.get("id")
            label = "%s unreached, instead %s" % (m["id"], gives or "accepted")
            out.append((label, gives, instead["check"]))
            for k, run in enumerate(instead.get("also") or [], start=1):
                if isinstance(run, dict) and isinstance(run.get("check"), dict):  # a setup with its own id
                    out.append(("%s (also run %d, %s)" % (label, k, run.get("id") or "accepted"), run.get("id"),
                                run["check"]))
                elif isinstance(run, dict):
                    out.append(("%s (also run %d)" % (label, k), gives, run))
    return out


def with_memory_limit(probe, run):
    """The probe run under the check's "memory_limit" (TESSARYN_MEMORY_LIMIT of its process)."""
    if run.get("memory_limit") is not None:
        probe["env"] = {"TESSARYN_MEMORY_LIMIT": str(run["memory_limit"])}
    return probe


BLOCK_CHECK_KEYS = ("parameters", "cast", "sources", "steps", "settings", "model", "tune", "block", "blocks", "lines",
                    "through", "output_to", "unconnected", "at_step", "warning", "codegen", "memory_limit")


def cast_example_source(m, bname, port_no, cast, inputs):
    """Makes the source that feeds input port_no emit the type of a check's "cast" entry."""
    src = source_for(m, bname, port_no, inputs or [])
    if src is None:
        raise ValueError("input %d is fed from no source the check can cast" % port_no)
    if "fixed_point" in cast:
        src["value"] = typed_value(src.get("value", 0), "double", False)
        src["fixed_point"] = dict(cast["fixed_point"])
    elif not cast_source(src, cast.get("type", "double"), cast.get("complex", False)):
        raise ValueError("no source emits %s" % cast)


def message_model(model, bname, run, steps=None, inputs=None):
    """The example model changed as a block's message check says (see the module docstring)."""
    m = with_parameters(model, bname, run.get("parameters") or {})
    for port_no, cast in (run.get("cast") or {}).items():
        cast_example_source(m, bname, int(port_no), cast, inputs)
    for port_no, src in (run.get("sources") or {}).items():
        add_check_source(m, bname, int(port_no), {"check_source": src})
    for key, value in (run.get("model") or {}).items():
        if key in ("steps", "stop_time"):
            m.pop("steps", None)
            m.pop("stop_time", None)
        m[key] = copy.deepcopy(value)
    steps = steps if steps is not None else run.get("steps")
    if steps is not None:
        m.pop("stop_time", None)
        m["steps"] = steps
    if run.get("settings"):
        m["settings"] = dict(m.get("settings") or {}, **run["settings"])
    if run.get("tune"):
        m["tune"] = list(m.get("tune") or []) + [
            {"step": (e[2] if len(e) > 2 else 1), "block": bname, "parameter": int(e[0]), "value": e[1]}
            for e in run["tune"]]
    for b in m["blocks"]:
        if b.get("name") == bname:
            b.update(copy.deepcopy(run.get("block") or {}))
    m["blocks"] = m["blocks"] + list(copy.deepcopy(run.get("blocks") or []))
    for line in run.get("lines") or []:
        m["lines"] = [x for x in m.get("lines", []) if x.get("to") != line.get("to")] + [dict(line)]
    for port in run.get("through") or []:
        to = "%s:%d" % (bname, int(port))
        through = "through_%d" % int(port)
        m["blocks"].append({"name": through, "deliverable": "tst_eng_passthrough", "parameters": []})
        for line in m["lines"]:
            if line.get("to") == to:
                line["to"] = through
        m["lines"].append({"from": through, "to": to})
    for port, feeds in (run.get("output_to") or {}).items():
        fed = "output_to_%s" % port
        feeds = copy.deepcopy(feeds)
        recorded = feeds.pop("recorded", True)
        m["blocks"].append(dict(feeds, name=fed))
        m["lines"].append({"from": "%s:%s" % (bname, port), "to": fed})
        if recorded:
            m["blocks"].append({"name": fed + "_y", "sink": "npy"})
            m["lines"].append({"from": fed, "to": fed + "_y"})
    for port in run.get("unconnected") or []:
        m["lines"] = [x for x in m["lines"] if x.get("to") != "%s:%d" % (bname, int(port))]
    return m


def expectation(expected, run):
    """The judge's expectation of a message run: refused (or warned) with the expected id, or
    accepted when there is none."""
    if expected is None:
        return "accept", None
    return ("warn" if run.get("warning") else "refuse"), [expected]


def add_message_check(probes, label, expected, run, model, bname, inputs=None):
    """The probes of one message row's block run (its check or its instead run)."""
    unknown = sorted(set(run) - set(BLOCK_CHECK_KEYS))
    if unknown:
        probes.add("messages", label, {"invalid": "the check has unknown keys %s" % unknown}, "refuse", [expected])
        return
    kind = "codegen" if run.get("codegen") else "model"
    at = run.get("at_step")
    try:
        m = message_model(model, bname, run, steps=at, inputs=inputs)
    except (IndexError, KeyError, TypeError, ValueError, AttributeError) as e:
        probes.add("messages", label, {"invalid": "the check cannot be applied to the example: %r" % e}, "refuse",
                   [expected])
        return
    probes.add("messages", label, with_memory_limit({kind: m, "block": bname}, run), *expectation(expected, run))
    if at is not None and at > 1:
        probes.add("messages", "%s, not before step %d" % (label, at),
                   with_memory_limit({kind: message_model(model, bname, run, steps=at - 1, inputs=inputs),
                                      "block": bname}, run), "accept")


def block_probes(name, t, params, folder, probes, problems):
    block = example_block(t, name)
    if block is None:
        problems["example"].append("the example model has no block with \"deliverable\": \"%s\"" % name)
        return
    model = inline_file_sources(t["example"]["model"], folder)
    bname = block["name"]
    probes.add("start_values", "the example with every parameter at its start value",
               {"model": with_parameters(model, bname, {str(k): p.get("start") for k, p in enumerate(params, 1)}),
                "block": bname}, "accept")
    for number, value, expected in bound_probes(params):
        p = params[number - 1]
        settings = dict(p.get("check_with") or {})
        settings[str(number)] = value
        probes.add("bounds", "parameter %d = %s" % (number, json.dumps(value)),
                   {"model": with_parameters(model, bname, settings), "block": bname},
                   "accept" if expected == "accept" else "refuse", refused_ids(p, expected == "below"))
    inputs = t.get("inputs") or []
    for port_no, port in enumerate(inputs, start=1):
        for type_name, cplx in type_cases(port):
            label = "input %d (%s) fed %s%s" % (port_no, port.get("name"), "complex " if cplx else "", type_name)
            settings = dict((port.get("type_check_with") or {}).get(type_name) or {})
            m = with_parameters(model, bname, settings)
            src = source_for(m, bname, port_no, inputs)
            if src is None:
                problems["port_types"].append("%s: the example feeds this input from no signal, constant or "
                                              ".npy file source, and the port has no \"check_source\"" % label)
                continue
            # Inputs that must share the type, where the model feeds them.
            fed = [src] + [x for x in (feeding_source(m, bname, k) for k in port.get("same_type_as") or []) if x]
            if not all(cast_source(x, type_name, cplx) for x in fed):
                problems["port_types"].append("%s: no source can emit that" % label)
                continue
            probes.add("port_types", label, {"model": m, "block": bname}, "accept")
    for label, expected, run in message_checks(t):
        add_message_check(probes, label, expected, run, model, bname, t.get("inputs") or [])
    fp = dict(FIXED_DEFAULT, **(t.get("fixed_point_check") or {}))
    m = with_parameters(model, bname, fp.get("parameters") or {})
    if inputs:
        src = source_for(m, bname, fp["port"], inputs)
        port = inputs[fp["port"] - 1] if 1 <= fp["port"] <= len(inputs) else {}
        if src is None:
            problems["fixed_point"].append("input %d is fed from no signal, constant or .npy file source, and the "
                                           "port has no \"check_source\"" % fp["port"])
        else:
            fed = [src] + [x for x in (feeding_source(m, bname, k) for k in port.get("same_type_as") or []) if x]
            for x in fed:
                x["value"] = typed_value(x.get("value", 0), "double", False)
                x["fixed_point"] = {k: fp[k] for k in ("signed", "word_length", "fraction_length")}
            probes.add("fixed_point", "input %d fed fixed point" % fp["port"], {"model": m, "block": bname},
                       "accept" if t["fixed_point"] else "refuse")
    elif t["fixed_point"]:
        probes.add("fixed_point", "output with parameters %s" % json.dumps(fp.get("parameters") or {}),
                   {"model": m, "block": bname}, "fixed_output")


SYSTEM_OBJECT_RUN_KEYS = ("inputs", "cast", "fixed_point", "reshape", "fill", "tune", "steps", "variable_size", "max_shapes",
                          "frame_based", "warning", "parameter_shapes")
FUNCTION_RUN_KEYS = ("nargout", "cast", "fixed_point", "reshape", "warning")
OBJECT_CHECK_KEYS = SYSTEM_OBJECT_RUN_KEYS + ("parameters", "parameter_count", "memory_limit")
FUNCTION_CHECK_KEYS = FUNCTION_RUN_KEYS + ("arguments", "argument_count", "memory_limit")


def function_probes(name, t, probes, problems):
    """A function is probed through the table's "check": {"arguments": [<value>, ...], "nargout": N},
    the call orvane.call(name, *arguments, nargout=N) that must succeed; a message's check changes
    arguments ({"arguments": {number: value}}), passes only the first "argument_count" of them (or
    more, the extra ones []), and takes "nargout", "cast", "fixed_point", "reshape" and "warning"
    as a system object's probe does."""
    check = t.get("check")
    if not isinstance(check, dict) or not isinstance(check.get("arguments"), list):
        problems["start_values"].append("a function's table needs \"check\": {\"arguments\": [one value per "
                                        "argument], \"nargout\": N}")
        return
    base = {"function": name, "arguments": check["arguments"], "nargout": check.get("nargout", 1)}
    probes.add("start_values", "the check arguments", base, "accept")
    for label, expected, run in message_checks(t):
        unknown = sorted(set(run) - set(FUNCTION_CHECK_KEYS))
        if unknown:
            probes.add("messages", label, {"invalid": "the check has unknown keys %s" % unknown}, "refuse", [expected])
            continue
        args = list(check["arguments"])
        for number, value in (run.get("arguments") or {}).items():
            args[int(number) - 1] = value
        count = run.get("argument_count", len(args))
        args = (args + [[]] * count)[:count]
        p = dict(base, arguments=args, **{k: run[k] for k in FUNCTION_RUN_KEYS if k in run})
        probes.add("messages", label, with_memory_limit(p, run), *expectation(expected, run))


def system_object_probes(name, t, params, probes, problems):
    check = t.get("check")
    inputs = t.get("inputs") or []
    if not isinstance(check, dict) or len(check.get("inputs", [])) != len(inputs):
        problems["example"].append("a system object's table needs \"check\": {\"inputs\": [one value per input "
                                   "port]} (%d ports)" % len(inputs))
        return
    base = list(check.get("parameters") or [p.get("start") for p in params])
    if len(base) != len(params):
        problems["start_values"].append("check.parameters has %d values for %d parameters" % (len(base), len(params)))
        return

    def probe(settings, **extra):
        values = list(base)
        for number, value in settings.items():
            values[int(number) - 1] = value
        return dict({"system_object": name, "parameters": values, "inputs": check["inputs"]}, **extra)

    probes.add("start_values", "the check inputs with the %s" % ("check parameters" if check.get("parameters")
                                                                  else "start values"), probe({}), "accept")
    for number, value, expected in bound_probes(params):
        p = params[number - 1]
        settings = dict(p.get("check_with") or {})
        settings[str(number)] = value
        probes.add("bounds", "parameter %d = %s" % (number, json.dumps(value)), probe(settings),
                   "accept" if expected == "accept" else "refuse", refused_ids(p, expected == "below"))
    for port_no, port in enumerate(inputs, start=1):
        for type_name, cplx in type_cases(port):
            label = "input %d (%s) fed %s%s" % (port_no, port.get("name"), "complex " if cplx else "", type_name)
            settings = (port.get("type_check_with") or {}).get(type_name) or {}
            if type_name == "fixed point":
                extra = {"fixed_point": {str(k): {"signed": True, "word_length": 16, "fraction_length": 12}
                                         for k in [port_no] + list(port.get("same_type_as") or [])}}
                if cplx:
                    continue  # complex fixed point: fed by the real case only
            else:
                extra = {"cast": {str(k): {"type": type_name, "complex": cplx}
                                  for k in [port_no] + list(port.get("same_type_as") or [])}}
            probes.add("port_types", label, probe(settings, **extra), "accept")
    for label, expected, run in message_checks(t):
        unknown = sorted(set(run) - set(OBJECT_CHECK_KEYS))
        if unknown:
            probes.add("messages", label, {"invalid": "the check has unknown keys %s" % unknown}, "refuse", [expected])
            continue
        extra = {k: run[k] for k in SYSTEM_OBJECT_RUN_KEYS if k in run}
        one = probe(run.get("parameters") or {}, message_check=True, **extra)
        if "parameter_count" in run:  # fewer parameters, or more (the extra ones 0)
            count = run["parameter_count"]
            one["parameters"] = (one["parameters"] + [0] * count)[:count]
        probes.add("messages", label, with_memory_limit(one, run), *expectation(expected, run))
    fp = dict(FIXED_DEFAULT, **(t.get("fixed_point_check") or {}))
    if inputs:
        port = inputs[fp["port"] - 1] if 1 <= fp["port"] <= len(inputs) else {}
        fixed = {k: fp[k] for k in ("signed", "word_length", "fraction_length")}
        probes.add("fixed_point", "input %d fed fixed point" % fp["port"],
                   probe(fp.get("parameters") or {}, fixed_point={
                       str(k): fixed for k in [fp["port"]] + list(port.get("same_type_as") or [])}),
                   "accept" if t["fixed_point"] else "refuse")
    elif t["fixed_point"]:
        probes.add("fixed_point", "output with parameters %s" % json.dumps(fp.get("parameters") or {}),
                   probe(fp.get("parameters") or {}), "fixed_output")


def judge(expect, refused, result):
    """The problem of one probe result, or None."""
    if expect == "accept":
        return None if result["ok"] else "refused: %s" % result.get("message", "")[:300]
    if expect == "warn":
        if refused[0] in (result.get("warnings") or []):
            return None
        if not result["ok"]:
            return "refused with %s, without the warning %s" % (result.get("id"), refused[0])
        return "the run printed %s, not the warning %s" % (" ".join(result.get("warnings") or []) or "no warning",
                                                         refused[0])
    if expect == "fixed_output":
        if not result["ok"]:
            return "refused: %s" % result.get("message", "")[:300]
        fixed = result.get("fixed_output")
        if fixed is None:  # a model: a fixed-point sink input is recorded as integers
            fixed = any(d.startswith("int") or d.startswith("uint") for d in result.get("sinks", {}).values())
        return None if fixed else "the output is not fixed point"
    if result["ok"]:
        return "accepted, but the table says it is refused"
    if not result.get("id"):
        return "refused without a message id: %s" % result.get("message", "")[:300]
    if refused and result["id"] not in refused:
        return "refused with %s, the table says %s" % (result["id"], " or ".join(refused))
    return None


def refused_ids(p, below):
    """The ids a probe just beyond a bound may be refused with: "refused" is one id, a list of
    ids, or {"below": id, "above": id}; an empty list means any id."""
    r = p.get("refused")
    if isinstance(r, dict):
        r = r.get("below" if below else "above")
    if r is None:
        return []
    return [r] if isinstance(r, str) else list(r)


def _run_probe_process(probes, folder, env, extra_env=None):
    """Results of the probes run in one child process; None when it crashed or hung (with the
    reason as the second value)."""
    try:
        r = subprocess.run([sys.executable, os.path.join(HERE, "probe_runner.py")], cwd=folder,
                           env=dict(env.environ(), **(extra_env or {})), input=json.dumps(probes),
                           capture_output=True, text=True, timeout=PROBE_TIMEOUT)
    except subprocess.TimeoutExpired:
        return None, "the probes ran longer than %d s" % PROBE_TIMEOUT
    marker = r.stdout.rfind("@@RESULTS@@")
    if r.returncode != 0 or marker < 0:
        return None, "the probe process ended with status %d: %s" % (r.returncode, (r.stderr or r.stdout)[-1500:])
    return json.loads(r.stdout[marker + len("@@RESULTS@@"):]), None


def _run_probe_group(probes, folder, env, extra_env):
    results, failure = _run_probe_process(probes, folder, env, extra_env)
    if results is not None:
        return results
    out = []
    for p in probes:
        one, why = _run_probe_process([p], folder, env, extra_env)
        out.append(one[0] if one else {"ok": False, "id": None, "message": why, "crash": True})
    return out


def run_probes(items, folder, env):
    """One result per probe. The probes of a deliverable that share an environment (a memory
    limit is read once a process) share one child process; when it crashes, each probe runs alone
    so that the crash is laid at the probe that caused it."""
    groups = {}
    for k, item in enumerate(items):
        probe = dict(item[2])
        extra_env = probe.pop("env", None) or {}
        groups.setdefault(json.dumps(extra_env, sort_keys=True), []).append((k, probe))
    out = [None] * len(items)
    for key, members in groups.items():
        results = _run_probe_group([p for _, p in members], folder, env, json.loads(key))
        for (k, _), result in zip(members, results):
            out[k] = result
    return out


# ---------------------------------------------------------------- the example and codegen

def run_example(name, t, folder, env):
    ex = t["example"]
    if t["kind"] == "block":
        if "model" not in ex or "file" not in ex:
            return ["a block's example needs \"model\" and \"file\""]
        with open(os.path.join(folder, ex["file"]), "w") as f:
            json.dump(ex["model"], f, indent=1)
    if "python" not in ex:
        return ["the example has no \"python\" snippet"]
    try:
        r = subprocess.run([sys.executable, "-c", ex["python"]], cwd=folder, env=env.environ(),
                           capture_output=True, text=True, timeout=EXAMPLE_TIMEOUT)
    except subprocess.TimeoutExpired:
        return ["the example ran longer than %d s" % EXAMPLE_TIMEOUT]
    if r.returncode != 0:
        return ["the example failed: %s" % r.stderr[-3000:]]
    if not r.stdout.strip():
        return ["the example prints nothing"]
    code = ex["python"] + json.dumps(ex.get("model", {}))
    return ["its description gives %s, which it neither prints nor uses" % v
            for v in ungiven_values(ex.get("shows", ""), r.stdout, code)]


NUMBER_RE = re.compile(r"(?<![\w.])[-\u2212]?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?(?![\w])")
# A number that names a size or a kind ("a 4-tap filter", "16-bit", "2-D") describes the setup.
DESCRIPTOR_RE = re.compile(r"(?<![\w.])\d+-[A-Za-z]")
# A number in kHz, alone or in a list ("7 and 9 kHz").
KHZ_AFTER_RE = re.compile(r"(?:\s*(?:,|and|or|to)\s*[-\u2212]?\d+(?:\.\d+)?)*\s*kHz")


def significant(value, digits):
    return float("%.*g" % (digits, value)) if value else 0.0


def ungiven_values(shows, printed, code):
    """The numbers of an example's description that neither its output nor its code (snippet and
    model) holds: a value it says it gives must be printed (or checked in the snippet), to the
    digits the description writes it with and sign aside ("about 60 dB down" for -61.2 dB, "7 kHz"
    for 7000 Hz)."""
    given = [abs(float(m.replace("\u2212", "-"))) for m in NUMBER_RE.findall(printed) + NUMBER_RE.findall(code)]
    missing = []
    described = DESCRIPTOR_RE.sub(" ", shows)
    for m in NUMBER_RE.finditer(described):
        text = m.group(0)
        value = abs(float(text.replace("\u2212", "-")))
        # kHz in the description, Hz in the code or output.
        scales = (value, value * 1000) if KHZ_AFTER_RE.match(described, m.end()) else (value,)
        mantissa = text.lower().split("e")[0].lstrip("-\u2212").replace(".", "").lstrip("0")
        digits = max(1, len(mantissa.rstrip("0")) if "." not in text else len(mantissa))
        if not any(v in scales or significant(v, digits) in scales for v in given):
            missing.append(text)
    return missing


def run_codegen(t, folder, env):
    out = os.path.join(folder, "codegen-out")
    try:
        r = subprocess.run([env.tessaryn, "codegen", t["example"]["file"], "--out", out, "--check"], cwd=folder,
                           env=env.environ(), capture_output=True, text=True, timeout=PROBE_TIMEOUT)
    except subprocess.TimeoutExpired:
        return ["`tessaryn codegen --check` ran longer than %d s" % PROBE_TIMEOUT]
    text = (r.stdout + r.stderr)[-2000:]
    if t["generates_code"]:
        return [] if r.returncode == 0 else ["generates_code is true, but `tessaryn codegen --check` failed: " + text]
    if r.returncode == 0:
        return ["generates_code is false, but `tessaryn codegen --check` generated, compiled and agreed"]
    if not ID_RE.search(r.stderr):
        return ["generates_code is false and codegen failed, but without a message id: " + text]
    return []


def message_id_problems(name, t, env):
    """Keys the deliverable's own sources name that the table neither lists nor excuses."""
    unlisted = pages.unlisted_source_ids(name, t, build=env.build)
    if unlisted is None:
        return ["the build has no compile_commands.json to find the ids in the sources"]
    return ["its sources name %s, which \"messages\" does not list (or give it in \"messages_not_raised\" "
            "with the reason it is never raised)" % " / ".join(ids) for ids in unlisted.values()]


CHECKS = ("example", "start_values", "bounds", "codegen", "fixed_point", "port_types", "message_ids", "messages")


def check_table(name, tables, env):
    """{check: [problem, ...]} of table `name` (a version-2 table) against the deliverable."""
    t = tables[name]
    problems = {c: [] for c in CHECKS}
    folder = tempfile.mkdtemp(prefix="page_%s_" % name)
    try:
        problems["example"] += run_example(name, t, folder, env)
        problems["message_ids"] += message_id_problems(name, t, env)
        params = pages.resolved_parameters(name, tables)
        probes = Probes()
        if t["kind"] == "block" and "model" in t["example"]:
            block_probes(name, t, params, folder, probes, problems)
            if "file" in t["example"]:
                problems["codegen"] += run_codegen(t, folder, env)
        elif t["kind"] == "system object":
            system_object_probes(name, t, params, probes, problems)
        elif t["kind"] == "function":
            function_probes(name, t, probes, problems)
        results = run_probes(probes.items, folder, env)
        for (check, label, _, expect, refused), result in zip(probes.items, results):
            problem = judge(expect, refused, result)
            if problem:
                problems[check].append("%s: %s" % (label, problem))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return problems


# ---------------------------------------------------------------- text

# Wording that counts from 0 or points at internal names; prose only (ids and code are not read).
ZERO_BASED = [
    re.compile(r"\b(zero|0)[- ]based\b", re.I),
    re.compile(r"\b(counts?|counted|counting|numbered|numbering|indexed|indices|index|starts?|starting)\s+"
               r"(from|at)\s+(0|zero)\b", re.I),
    re.compile(r"\b(parameter|port|argument)\s+0\b", re.I),
    re.compile(r"\b(parameter|port|argument|dialog)\s+ind(ex|ices)\b", re.I),
    re.compile(r"\bind(ex|ices)\s+(of\s+(the\s+)?)?(parameter|port|argument)s?\b", re.I),
    re.compile(r"\bparam(eter)?_?idx\b", re.I),
]
POINTERS = [
    re.compile(r"\b(table|list|section|example|paragraph|text|note)s?\s+(above|below)\b", re.I),
    re.compile(r"\b(see|shown|described|listed|given)\s+(above|below)\b", re.I),
    re.compile(r"\b(the\s+)?(above|below)\s+(table|list|section|example|paragraph)\b", re.I),
    re.compile(r"\bsee\s+(the\s+)?(\w+\s+)?section\b", re.I),
    re.compile(r"\bsection\s+\d", re.I),
]
INTERNAL = [re.compile(r"\bmdl[A-Z]\w*"), re.compile(r"\bzeb\w*"), re.compile(r"\brtps?\b", re.I),
            re.compile(r"\btq[A-Z]\w*"), re.compile(r"\bparamIdx\b")]
PARAMETER_NUMBER = re.compile(r"\bparameters?\s+(\d+)((?:\s*(?:,|and|or|to)\s*\d+)*)", re.I)
ALLOWED_COMPLEXITY = ("real", "complex", "real or complex")


def prose(name, t, params):
    """(where, text) of every text a writer wrote for the page."""
    out = [("title", t.get("title")), ("purpose", t.get("purpose")), ("summary", t.get("summary")),
           ("ports_note", t.get("ports_note")), ("calling", t.get("calling")),
           ("example.shows", (t.get("example") or {}).get("shows"))]
    for key in ("inputs", "outputs"):
        for i, p in enumerate(t.get(key) or [], start=1):
            if isinstance(p, dict):
                for k in ("name", "carries", "size", "frames", "types_note", "complexity"):
                    out.append(("%s %d %s" % (key[:-1], i, k), p.get(k)))
    for i, p in enumerate(params, start=1):
        for k in ("name", "meaning", "values"):
            out.append(("parameter %d %s" % (i, k), p.get(k)))
        for c in p.get("choices") or []:
            out.append(("parameter %d choice %s" % (i, c[0]), c[1] if len(c) > 1 else None))
    for key in ("arguments", "results"):
        for i, a in enumerate(t.get(key) or [], start=1):
            for k in ("name", "meaning", "values"):
                out.append(("%s %d %s" % (key[:-1], i, k), a.get(k)))
    for m in t.get("messages") or []:
        if isinstance(m, dict):
            out.append(("message %s when" % m.get("id"), m.get("when")))
            out.append(("message %s unreached" % m.get("id"), m.get("unreached")))
    return [(w, s) for w, s in out if isinstance(s, str)]


def summary_problems(summary):
    s = " ".join(str(summary or "").split())
    if not s:
        return ["the summary is empty"]
    out = []
    if not s.endswith(".") or s.endswith("...") or s.endswith("…"):
        out.append("the summary does not end with a full stop: ...%s" % s[-40:])
    if not s[0].isupper():
        out.append("the summary does not start a sentence")
    if s.count("(") != s.count(")"):
        out.append("the summary's parentheses do not close (cut mid-sentence?)")
    sentences = [x for x in re.split(r"(?<=[.!?])\s+(?=[A-Z])", s) if x]
    if not 1 <= len(sentences) <= 4:
        out.append("the summary has %d sentences; write 1 to 4" % len(sentences))
    if len(sentences[-1].split()) < 3:
        out.append("the summary's last sentence is cut: %s" % sentences[-1])
    return out


def lint(name, tables, catalog):
    """Text and structure problems of table `name` (a version-2 table)."""
    t = tables[name]
    kind = t.get("kind")
    out = []
    for key in ("title", "kind", "field", "purpose", "summary", "example"):
        if not t.get(key):
            out.append("no \"%s\"" % key)
    if t.get("field") and t["field"] not in pages.FIELDS:
        out.append("field %r is not one of %s" % (t["field"], pages.FIELDS))
    if kind not in pages.KIND_ORDER:
        out.append("kind %r is not block, system object or function" % kind)
    out += summary_problems(t.get("summary"))
    for other in list(t.get("builds") or []) + ([t["parameters_from"]] if "parameters_from" in t else []):
        if other not in tables:
            out.append("%s has no table" % other)
    params = pages.resolved_parameters(name, tables) if kind != "function" else []
    for i, p in enumerate(params, start=1):
        if not str(p.get("name") or "").strip() or str(p.get("name")).strip() in ("None", "null"):
            out.append("parameter %d has no name" % i)
        if not str(p.get("meaning") or "").strip():
            out.append("parameter %d has no meaning" % i)
        if "start" not in p:
            out.append("parameter %d has no start value" % i)
        for v, *rest in p.get("choices") or []:
            if not rest or not str(rest[0]).strip():
                out.append("parameter %d: choice %s has no meaning" % (i, v))
        if p.get("range") and not isinstance(p["range"], dict):
            out.append("parameter %d: range is {\"min\": ..., \"max\": ...}" % i)
    if kind != "function":
        for key in ("inputs", "outputs"):
            for i, p in enumerate(t.get(key) or [], start=1):
                where = "%s %d" % (key[:-1], i)
                if not isinstance(p, dict):
                    out.append("%s is not a port object" % where)
                    continue
                if not str(p.get("name") or "").strip() or str(p.get("name")).strip() in ("None", "null"):
                    out.append("%s has no name" % where)
                if not str(p.get("carries") or "").strip():
                    out.append("%s does not say what it carries" % where)
                if not p.get("types") and not (key == "outputs" and p.get("types_note")):
                    out.append("%s has no types" % where)
                bad = [x for x in p.get("types") or [] if x not in pages.TYPE_NAMES]
                if bad:
                    out.append("%s: unknown type names %s (use %s)" % (where, bad, pages.TYPE_NAMES))
                if key == "inputs" and p.get("complexity") not in ALLOWED_COMPLEXITY:
                    out.append("%s: complexity is one of %s" % (where, ALLOWED_COMPLEXITY))
    for m in t.get("messages") or []:
        if not isinstance(m, dict) or "id" not in m:
            out.append("message %r is not {\"id\", \"when\"}" % (m,))
            continue
        if pages.catalog_text(m["id"], catalog) is None:
            out.append("message %s is in no message catalog" % m["id"])
        if not str(m.get("when") or "").strip():
            out.append("message %s: no \"when\"" % m["id"])
        has_check, unreached = isinstance(m.get("check"), dict), m.get("unreached")
        if unreached is not None and (not isinstance(unreached, str) or not unreached.strip()):
            out.append("message %s: \"unreached\" is one sentence" % m["id"])
        elif has_check and unreached:
            out.append("message %s: both a \"check\" and \"unreached\"; keep the one that is true" % m["id"])
        elif not has_check and not unreached:
            out.append("message %s: neither a \"check\" (the run that raises it) nor \"unreached\" (why no run "
                       "can, and what the user gets instead)" % m["id"])
        out += instead_problems(m)
    count = len(params) if kind != "function" else len(t.get("arguments") or [])
    for where, text in prose(name, t, params):
        for patterns, what in ((ZERO_BASED, "counts from 0"), (POINTERS, "points elsewhere on the page"),
                               (INTERNAL, "names an internal method or variable")):
            for r in patterns:
                m = r.search(text)
                if m:
                    out.append("%s %s: %r" % (where, what, m.group(0)))
        if kind != "function":
            for m in PARAMETER_NUMBER.finditer(text):
                numbers = [int(x) for x in re.findall(r"\d+", m.group(0))]
                if any(n < 1 or n > count for n in numbers):
                    out.append("%s names %r; the parameters are numbered 1 to %d" % (where, m.group(0), count))
    if kind == "system object":
        out += calling_problems(name, t.get("calling") or "", count)
    return out


def instead_problems(m):
    """An "unreached" row's "instead": the closest run, and the id it gives, which its sentence names."""
    instead, unreached = m.get("instead"), m.get("unreached")
    if not unreached:
        return ["message %s: \"instead\" belongs to an \"unreached\" row" % m["id"]] if instead is not None else []
    if not isinstance(instead, dict) or not isinstance(instead.get("check"), dict) or "id" not in instead:
        return ["message %s: an \"unreached\" row needs \"instead\": {\"check\": <the run closest to its "
                "\"when\">, \"id\": <the id that run gives, or null when it is accepted>}" % m["id"]]
    gives = instead["id"]
    also = instead.get("also", [])
    if not isinstance(also, list) or not all(isinstance(run, dict) for run in also):
        return ["message %s: \"also\" is a list of checks" % m["id"]]
    for run in also:
        other = run.get("id") if isinstance(run.get("check"), dict) else None
        if other == m["id"]:
            return ["message %s: a further instead run raises the row's own id; make it the row's \"check\"" % m["id"]]
        if other is not None and other not in unreached:
            return ["message %s: a further instead run gives %s, which the sentence does not name" % (m["id"], other)]
    if gives == m["id"]:
        return ["message %s: its instead run raises the row's own id; make it the row's \"check\"" % m["id"]]
    if gives is not None and gives not in unreached:
        return ["message %s: the instead run gives %s, which the sentence does not name" % (m["id"], gives)]
    given = {gives} | {run.get("id") for run in also if isinstance(run.get("check"), dict)}
    unproved = sorted(set(ID_RE.findall(unreached)) - given - {m["id"]})
    if unproved:
        return ["message %s: the sentence names %s, which none of its instead runs gives (add a setup "
                "{\"check\", \"id\"} to \"also\")" % (m["id"], ", ".join(unproved))]
    return []


def calling_problems(name, calling, count):
    out = []
    if "SystemObject('%s'" % name not in calling and 'SystemObject("%s"' % name not in calling:
        out.append("calling does not show orvane.SystemObject('%s', ...)" % name)
    for m in re.finditer(r"\bp1\s*,\s*(?:\.\.\.|…)\s*,\s*p(\d+)", calling):
        if int(m.group(1)) != count:
            out.append("calling lists p1 ... p%s; the table has %d parameters" % (m.group(1), count))
    for m in re.finditer(r"\b(\d+)\s+(?:dialog\s+)?parameters\b", calling):
        if int(m.group(1)) != count:
            out.append("calling says %s parameters; the table has %d" % (m.group(1), count))
    return out
