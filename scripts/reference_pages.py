#!/usr/bin/env python3
"""Writes the reference page of every deliverable (docs/<deliverable>.md) and the index
(docs/index.md) from the one table per deliverable in docs/params/<deliverable>.json.

    python3 scripts/reference_pages.py               # write the pages
    python3 scripts/reference_pages.py --check       # exit 1 when a page differs from its table
    python3 scripts/reference_pages.py --ids blk_x   # message ids found in blk_x's code, for its table

A table of the second format (its "inputs"/"outputs" entries are objects, or it has "field") holds:
  title, kind ("block" | "system object" | "function"), field (FIELDS), purpose (the index line),
  summary (1 to 4 sentences);
  inputs, outputs: ports in order, {"name", "carries", "types" (TYPE_NAMES), "complexity", "size",
    "frames", "types_note"}; inputs also take, for the documentation test, "type_check_with"
    ({type: {parameter number: value}}), "same_type_as" ([input numbers fed the same type]),
    "complex_types" ([types fed complex values]) and "check_source" (a model source block that
    feeds the input in the checks); ports_note: how parameters change the ports;
  parameters (in dialog order; numbers count from 1): {"name", "meaning", "values", "start" (as in a
    model file), "choices" ([[value, meaning], ...]), "range" ({"min", "max"}), "refused" (an id,
    a list of ids, or {"below", "above"}), "check_with" ({number: value})}; or "parameters_from"
    (another table) with "parameter_overrides" ({number: whole entry});
  messages: [{"id", "when", "check" | "unreached"}] (the texts come from the message catalogs;
    "check" is the run that raises the id, which the documentation test makes, "unreached" one
    sentence on why no run raises it and what the user gets instead, shown on the page);
    messages_not_raised:
    {id: why} for ids the deliverable's sources name but never raise;
  generates_code, fixed_point (+ fixed_point_check {"port", "signed", "word_length",
    "fraction_length", "parameters"}), builds (other builds), calling (system objects),
    arguments / results (functions: [{"name", "meaning", "values"}]);
  check (system objects): {"inputs": [one model-file value per input port], "parameters": [...]},
    what the documentation test feeds SystemObject(name, *parameters).step(*inputs) with, one
    value changed at a time (parameters default to the start values);
  example: blocks {"model", "file", "python", "shows"}, the python snippet run in a folder holding
    the model as that file; others {"python", "shows"}.
A table of the first format (ports and messages as plain texts) is written as before, so that a
table may be converted at any time; a documentation test fails while any is left.
"""
import argparse
import glob
import json
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOCS = os.path.join(ROOT, "docs")
TABLES = os.path.join(DOCS, "params")
# Every message catalog of the host: block catalogs, the system-object catalog, the shared
# block-library catalog.
CATALOG_GLOBS = ["host/engine/catalog/*.json", "host/sysobj/catalog/*.json", "host/tescommon/catalog/*.json"]

KIND_ORDER = {"block": 0, "system object": 1, "function": 2}
FIELDS = ["Filters", "Multirate filters", "Adaptive filters", "Delays", "Correlation and transforms",
          "Quantizers and codecs", "Sources", "Linear prediction", "Linear algebra", "Math",
          "Signal management", "Measurements", "Audio and MIDI", "Design functions"]
TYPE_NAMES = ["double", "single", "int8", "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64",
              "boolean", "fixed point"]


def load_tables():
    tables = {}
    for f in sorted(os.listdir(TABLES)):
        if f.endswith(".json"):
            with open(os.path.join(TABLES, f), encoding="utf-8") as fh:
                tables[f[:-5]] = json.load(fh)
    return tables


def is_v2(t):
    """A version-2 table: ports are objects, or the table names its field."""
    if "field" in t:
        return True
    return any(isinstance(p, dict) for key in ("inputs", "outputs") for p in (t.get(key) or []))


# The function run time keeps the texts of its own ids in a table of its source, not in a catalog.
RUNTIME_TEXTS = "host/kobrt/runtime.cpp"
RUNTIME_ENTRY = re.compile(r'\{"(KOBRT:[A-Za-z]+:[A-Za-z]+)", "((?:[^"\\]|\\.)*)"\}')
# Function deliverables raise their errors with the text written where they raise them.
FUNCTION_SOURCES = "functions"
FUNCTION_TEXT = "(the function's own words, given where it raises the error)"


def load_catalog():
    """Message id -> text, from every catalog of the source tree, the function run time's table
    and the ids the functions raise with texts of their own."""
    texts = {}
    for pattern in CATALOG_GLOBS:
        for path in sorted(glob.glob(os.path.join(ROOT, pattern))):
            with open(path, encoding="utf-8") as fh:
                texts.update(json.load(fh).get("messages", {}))
    runtime = os.path.join(ROOT, RUNTIME_TEXTS)
    if os.path.exists(runtime):
        with open(runtime, encoding="utf-8") as fh:
            for key, text in RUNTIME_ENTRY.findall(fh.read()):
                texts.setdefault(key, text)
    for path in sorted(glob.glob(os.path.join(ROOT, FUNCTION_SOURCES, "**", "*.[ch]*"), recursive=True)):
        with open(path, encoding="utf-8", errors="replace") as fh:
            source = fh.read()
            for m in re.finditer(r'"((?:dsp|Tonmix):[A-Za-z_]+:[A-Za-z]+)"', source):
                texts.setdefault(m.group(1), FUNCTION_TEXT)
            # Ids built from the routine that raises them: "dsp:" + routine + ":ZebErr".
            if 'std::string("dsp:") + routine + ":ZebErr"' in source:
                for m in re.finditer(r'firstOrder\("([a-z]+)"\)', source):
                    texts.setdefault("dsp:%s:ZebErr" % m.group(1), FUNCTION_TEXT)
    return texts


def twins(message_id):
    """The other catalog's key of an id: a block id reads as its system-object twin in models
    ("dsp:block:k" -> "dsp:system:k"), a system id as its block twin in system objects."""
    out = []
    for a, b in ((":blockmessagefragment:", ":systemmessagefragment:"), (":block:", ":system:")):
        if a in message_id:
            out.append(message_id.replace(a, b, 1))
        if b in message_id:
            out.append(message_id.replace(b, a, 1))
    return out


# Ids the host gives an error whose block reported a bare text: the text is the block's own.
BARE_TEXT_IDS = {"dsphost:engine:blockText", "dsphost:sysobj:blockText"}


def catalog_text(message_id, catalog):
    """The catalog text of an id (its own or its twin's), placeholders shown as "…"; None when
    no catalog has it."""
    if message_id in BARE_TEXT_IDS:
        return "(the block's own words, which no catalog holds)"
    text = catalog.get(message_id)
    for twin in twins(message_id):
        if text is None:
            text = catalog.get(twin)
    if text is None:
        return None
    return re.sub(r"\{\d+\}", "…", text)


def resolved_parameters(name, tables):
    """The parameters of a table, with "parameters_from" and "parameter_overrides" applied."""
    t = tables[name]
    if "parameters_from" in t:
        params = [dict(p) for p in resolved_parameters(t["parameters_from"], tables)]
    else:
        params = [dict(p) for p in (t.get("parameters") or [])]
    for number, entry in (t.get("parameter_overrides") or {}).items():
        i = int(number) - 1
        if 0 <= i < len(params):
            params[i] = dict(entry)
        elif i == len(params):
            params.append(dict(entry))
    return params


def cell(text):
    """A table cell: one line, pipes escaped."""
    return " ".join(str(text).split()).replace("|", "\\|") if text not in (None, "") else "-"


def value_text(v):
    return "`" + json.dumps(v) + "`"


def sentence(text):
    """Text as a sentence: ends with a period."""
    text = " ".join(str(text).split())
    return text if not text or text[-1] in ".!?" else text + "."


def compact_json(value, indent=0):
    """JSON with one line per block, line and parameter list, the rest kept on that line."""
    pad = " " * indent
    if isinstance(value, dict) and indent < 4:
        items = [pad + "  " + json.dumps(k) + ": " + compact_json(v, indent + 2).lstrip() for k, v in value.items()]
        return pad + "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list) and indent < 4 and value and all(isinstance(v, dict) for v in value):
        items = [pad + "  " + json.dumps(v) for v in value]
        return pad + "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return pad + json.dumps(value)


def range_words(r):
    lo, hi = r.get("min"), r.get("max")
    if lo is not None and hi is not None:
        return "an integer from %s to %s" % (lo, hi)
    if lo is not None:
        return "an integer from %s up" % lo
    if hi is not None:
        return "an integer of at most %s" % hi
    return "an integer"


ENUMERATION = re.compile(r"^(popup|check ?box)?[:\s]*[-\d\s,.]*((or|to|and)[-\d\s,.]*)*$", re.I)


def allowed_values(p):
    """The Allowed values cell: every choice with its meaning, the range in words where no text
    is given, and the writer's text."""
    parts = []
    if p.get("choices"):
        parts.append("; ".join("%s %s" % (json.dumps(v) if not isinstance(v, str) else v, m)
                               for v, m in p["choices"]))
    values = (p.get("values") or "").strip()
    if p.get("choices") and ENUMERATION.match(values):
        values = ""  # "1, 2 or 3", "check box: 0 or 1": the choices say it already
    if values:
        parts.append(values)
    elif p.get("range"):
        parts.append(range_words(p["range"]))
    text = ". ".join(s.rstrip(".") for s in parts[:-1]) + (". " if len(parts) > 1 else "") + (parts[-1] if parts else "")
    return cell(text)


def port_item(i, p):
    bits = ["%d. **%s**: %s" % (i, p.get("name") or "?", sentence(p.get("carries", "")))]
    type_text = ", ".join(p.get("types") or [])
    if p.get("types_note"):
        type_text = (type_text + " (" + p["types_note"].rstrip(".") + ")") if type_text else p["types_note"]
    if type_text:
        bits.append("Types: %s" % sentence(type_text))
    if p.get("complexity"):
        bits.append("Complexity: %s" % sentence(p["complexity"]))
    if p.get("size"):
        bits.append("Size: %s" % sentence(p["size"]))
    if p.get("frames"):
        bits.append("Frames: %s" % sentence(p["frames"]))
    return " ".join(bits)


def code_fact(t):
    kind = t["kind"]
    if kind == "block":
        return "yes" if t["generates_code"] else "no"
    if kind == "system object":
        return "no (system objects run from Python; models cannot hold them)"
    return "no (a Python function)"


def page_v2(name, t, tables, catalog):
    kind = t["kind"]
    out = ["# %s: %s" % (name, t["title"]), "", " ".join(t["summary"].split()), ""]
    facts = [("Kind", kind), ("Field", t.get("field", "-")), ("Generates code", code_fact(t)),
             ("Takes fixed point", "yes" if t["fixed_point"] else "no")]
    if t.get("builds"):
        facts.append(("Other builds", ", ".join("[%s](%s.md)" % (b, b) for b in t["builds"])))
    out += ["| | |", "|---|---|"] + ["| %s | %s |" % (k, v) for k, v in facts] + [""]

    if kind != "function":
        out += ["## Ports", ""]
        for label, key in (("Inputs", "inputs"), ("Outputs", "outputs")):
            ports = t.get(key) or []
            if not ports:
                out += ["%s: none." % label, ""]
                continue
            out += ["%s:" % label, ""] + [port_item(i + 1, p) for i, p in enumerate(ports)] + [""]
        if t.get("ports_note"):
            out += [sentence(t["ports_note"]), ""]
        params = resolved_parameters(name, tables)
        out += ["## Parameters (%d)" % len(params), "",
                "In this order in a model's `parameters` list%s. The start values work together "
                "(the documentation test runs them); they are not defaults." %
                (" and after the name in `orvane.SystemObject`" if kind == "system object" else ""), "",
                "| # | Name | Meaning | Allowed values | Start value |", "|---|---|---|---|---|"]
        for i, p in enumerate(params):
            out.append("| %d | %s | %s | %s | %s |" % (i + 1, cell(p.get("name")), cell(p.get("meaning")),
                                                    allowed_values(p), value_text(p.get("start"))))
        out.append("")
    if kind == "system object":
        out += ["## Calling from Python", "", " ".join(t["calling"].split()), ""]
    if kind == "function":
        for label, key in (("Arguments", "arguments"), ("Results", "results")):
            items = t.get(key) or []
            heading = "## %s (%d)" % (label, len(items)) if key == "arguments" else "## Results"
            out += [heading, "", "| # | Name | Meaning | Values |", "|---|---|---|---|"]
            out += ["| %d | %s | %s | %s |" % (i + 1, cell(a.get("name")), cell(a.get("meaning")), cell(a.get("values")))
                    for i, a in enumerate(items)]
            out.append("")
    out += ["## Messages", ""]
    msgs = t.get("messages") or []
    if not msgs:
        out.append("None of its own; the host's `dsphost:*` checks apply.")
    for m in msgs:
        text = catalog_text(m["id"], catalog)
        line = "- `%s`" % m["id"]
        if m.get("when"):
            line += ": when %s" % sentence(m["when"])
        if text:
            line += " The message reads \"%s\"." % " ".join(text.split()).rstrip(".")
        if m.get("unreached"):
            line += " No run gets it: %s" % sentence(m["unreached"])
        out.append(line)
    out.append("")
    ex = t["example"]
    out += ["## Example", ""]
    if ex.get("shows"):
        out += [sentence(ex["shows"]), ""]
    if "model" in ex:
        file = ex.get("file", name + ".json")
        out += ["The model file `%s`:" % file, "", "```json", compact_json(ex["model"]), "```", "",
                "Run it with `build/bin/tessaryn sim %s --out out` (each sink's signal goes to "
                "`out/<sink>.npy`), or from Python in the folder that holds it "
                "(`PYTHONPATH=build/python /usr/bin/python3`):" % file, ""]
    else:
        out += ["Run with `PYTHONPATH=build/python /usr/bin/python3`:", ""]
    out += ["```python", ex["python"].rstrip("\n"), "```", ""]
    return "\n".join(out)


def page_v1(name, t, tables):
    kind = t["kind"]
    out = ["# %s: %s" % (name, t["title"]), "", t["summary"], ""]
    if kind == "block":
        code = "yes" if t["generates_code"] else "no"
    elif kind == "system object":
        code = "no (system objects run from the host language; models cannot hold them)"
    else:
        code = "no (a host-language function)"
    facts = [("Kind", kind), ("Generates code", code),
             ("Takes fixed point", "yes" if t["fixed_point"] else "no")]
    if t.get("builds"):
        facts.append(("Other builds", ", ".join("[%s](%s.md)" % (b, b) for b in t["builds"])))
    out += ["| | |", "|---|---|"] + ["| %s | %s |" % (k, v) for k, v in facts] + [""]

    if kind != "function":
        out += ["## Ports", "", "Numbered from 1 here and in model lines (`\"to\": \"block:2\"`); the texts count from 0.", ""]
        if t.get("ports"):
            out += [t["ports"], ""]
        for label, key in (("Inputs", "inputs"), ("Outputs", "outputs")):
            ports = t.get(key) or []
            out.append("%s: %s" % (label, "none" if not ports else ""))
            out += ["%d. %s" % (i + 1, p) for i, p in enumerate(ports)]
            out.append("")
        params = t["parameters"]
        out += ["## Dialog parameters (%d)" % len(params), "",
                "Give them in this order (a model's `parameters` list, or the arguments after the name in "
                "Python). `#` counts from 1; the texts name parameters by their index, which counts from 0. "
                "The start value is one that works (the example uses it), not a default.", "",
                "| # | Index | Name | Meaning | Allowed values | Start value |", "|---|---|---|---|---|---|"]
        for i, p in enumerate(params):
            out.append("| %d | %d | %s | %s | %s | %s |" % (i + 1, i, cell(p["name"]), cell(p.get("meaning")),
                                                          cell(p.get("values")), value_text(p["start"])))
        out.append("")
    if kind == "system object":
        out += ["## Calling from Python", "", t["calling"], ""]
    if kind == "function":
        for label, key in (("Arguments", "arguments"), ("Results", "results")):
            items = t.get(key) or []
            out += ["## %s (%d)" % (label, len(items)), "", "| # | Name | Meaning |", "|---|---|---|"]
            out += ["| %d | %s | %s |" % (i + 1, cell(a["name"]), cell(a.get("meaning"))) for i, a in enumerate(items)]
            out.append("")
    out += ["## Message ids", ""]
    msgs = t.get("messages") or []
    out += ["- `%s`" % m for m in msgs] if msgs else ["None of its own; the host's `dsphost:*` checks apply."]
    out.append("")
    ex = t["example"]
    out += ["## Example", ""]
    if "model" in ex:
        out += [ex.get("note", "A model file; run it with `build/bin/tessaryn sim MODEL.json --out OUT`."), "",
                "```json", compact_json(ex["model"]), "```", ""]
    else:
        out += [ex.get("note", "Run with `PYTHONPATH=build/python /usr/bin/python3`."), "",
                "```python", ex["python"].rstrip("\n"), "```", ""]
    return "\n".join(out)


def page(name, t, tables, catalog=None):
    if is_v2(t):
        return page_v2(name, t, tables, catalog if catalog is not None else load_catalog())
    return page_v1(name, t, tables)


def index(tables):
    out = ["# Reference pages", "",
           "One page per deliverable, written from `docs/params/<deliverable>.json` by "
           "`scripts/reference_pages.py`; the documentation test runs every page's example and "
           "checks the page against the deliverable.", ""]
    v2 = {n: t for n, t in tables.items() if is_v2(t)}
    for field in FIELDS + sorted({t.get("field") for t in v2.values()} - set(FIELDS)):
        names = sorted((n for n, t in v2.items() if t.get("field") == field),
                       key=lambda n: (KIND_ORDER.get(v2[n]["kind"], 3), n))
        if not names:
            continue
        out += ["## " + str(field), ""]
        out += ["- [%s](%s.md): %s. %s (%s)" % (n, n, v2[n]["title"], sentence(v2[n].get("purpose", "")),
                                                v2[n]["kind"]) for n in names]
        out.append("")
    others = sorted((n for n, t in tables.items() if not is_v2(t)),
                    key=lambda n: (KIND_ORDER.get(tables[n]["kind"], 3), n))
    if others:
        out += ["## Other", ""]
        out += ["- [%s](%s.md): %s (%s)" % (n, n, tables[n]["title"], tables[n]["kind"]) for n in others]
        out.append("")
    return "\n".join(out)


def expected_files():
    tables = load_tables()
    catalog = load_catalog()
    files = {os.path.join(DOCS, name + ".md"): page(name, t, tables, catalog) for name, t in tables.items()}
    files[os.path.join(DOCS, "index.md")] = index(tables)
    return files


# Message ids found in a deliverable's code, for writers listing its messages and for the test
# that every id its own sources name is listed.

def _build_dir():
    return os.environ.get("TESSARYN_BUILD_DIR", os.path.join(ROOT, "build"))


def _ids_by_key(catalog, name):
    """Key (last part of an id) -> the catalog ids a deliverable of this name could raise with it:
    a block build takes no ":system:" id, a system object or function no ":block:" one; fragments
    (parts of messages) and internal errors are left out."""
    system = name.startswith("sob_") or name.startswith("fn_")
    keys = {}
    for message_id in catalog:
        parts = message_id.split(":")
        if len(parts) < 3 or "messagefragment" in parts[1] or message_id.startswith("dsphost:internal:"):
            continue
        if parts[1] == ("block" if system else "system"):
            continue
        keys.setdefault(parts[-1], []).append(message_id)
    return keys


_LITERAL = re.compile(r'"([A-Za-z][A-Za-z0-9_]*(?::[A-Za-z0-9_]+)*)"')
_compile_commands = {}


def target_sources(name, build=None):
    """The source files compiled into the deliverable's own target (from the build's
    compile_commands.json); None when the build has none."""
    build = build or _build_dir()
    path = os.path.join(build, "compile_commands.json")
    if path not in _compile_commands:
        if not os.path.exists(path):
            return None
        with open(path, encoding="utf-8") as fh:
            _compile_commands[path] = json.load(fh)
    marker = "/CMakeFiles/%s.dir/" % name
    return sorted({e["file"] for e in _compile_commands[path]
                   if marker in e.get("output", "") or marker in e.get("command", "")})


def source_ids(name, catalog=None, build=None):
    """{key: [ids]} of every catalog key (or whole id) written as a string literal in the sources
    of the deliverable's own target. These are what its code names; the shared libraries it
    links (parameter checkers, port helpers) raise more, and a source shared with another build
    may name ids this one never reaches. None when the build has no compile commands."""
    catalog = catalog if catalog is not None else load_catalog()
    sources = target_sources(name, build)
    if sources is None:
        return None
    keys = _ids_by_key(catalog, name)
    found = {}
    for f in sources:
        with open(f, encoding="utf-8", errors="replace") as fh:
            literals = set(_LITERAL.findall(fh.read()))
        for lit in literals:
            key = lit.split(":")[-1]
            ids = [i for i in keys.get(key, []) if ":" not in lit or i == lit]
            if ids:
                found.setdefault(key, set()).update(ids)
    return {k: sorted(v) for k, v in found.items()}


def library_ids(name, catalog=None, build=None):
    """Catalog ids whose key or whole id is a string in the deliverable's built library (its own
    code and the static helpers linked into it): a wider list than source_ids, with ids of
    helpers it never calls. Returns (ids, path of the library read)."""
    catalog = catalog if catalog is not None else load_catalog()
    build = build or _build_dir()
    lib = os.path.join(build, "deliverables", name + ".so")
    if not os.path.exists(lib):
        raise FileNotFoundError("%s is not built (%s)" % (name, lib))
    strings = set(subprocess.run(["strings", "-n", "4", lib], capture_output=True, text=True,
                                 check=True).stdout.split("\n"))
    found = set()
    for key, ids in _ids_by_key(catalog, name).items():
        found.update(i for i in ids if i in strings or key in strings)
    return sorted(found), lib


def unlisted_source_ids(name, t, catalog=None, build=None):
    """Keys its sources name that the table neither lists (under any of their ids) nor gives in
    "messages_not_raised" (id or key -> why the code never raises it); None without a build."""
    found = source_ids(name, catalog, build)
    if found is None:
        return None
    listed = {m["id"].split(":")[-1] for m in t.get("messages") or [] if isinstance(m, dict) and "id" in m}
    excused = {k.split(":")[-1] for k in t.get("messages_not_raised") or {}}
    return {k: v for k, v in sorted(found.items()) if k not in listed and k not in excused}


def print_ids(name):
    catalog = load_catalog()
    tables = load_tables()
    t = tables.get(name, {})
    listed = set()
    for m in t.get("messages") or []:
        listed.add(m["id"] if isinstance(m, dict) else m)
    excused = set(t.get("messages_not_raised") or {})
    found = source_ids(name, catalog)
    if found is None:
        print("no compile_commands.json in %s: configure a build first" % _build_dir())
    else:
        print("# Named in the sources of %s's own target (the test requires each key listed in" % name)
        print("# \"messages\" under one of its ids, or given in \"messages_not_raised\" with the reason):")
        for key, ids in sorted(found.items()):
            mark = " " if any(i.split(":")[-1] == key for i in listed | excused) else "*"
            for i in ids:
                print("%s %s: %s" % (mark, i, catalog_text(i, catalog)))
    try:
        ids, lib = library_ids(name, catalog)
    except FileNotFoundError as e:
        print("#", e)
        ids = []
    else:
        in_sources = {i for v in (found or {}).values() for i in v}
        print("# Also a string in %s (linked helpers; may be unreachable):" % os.path.relpath(lib))
        for i in ids:
            if i not in in_sources:
                print("%s %s: %s" % (" " if i in listed else "?", i, catalog_text(i, catalog)))
    print("# Ids the shared parameter checkers raise (dsphost:param:*) are in neither list.")
    for i in sorted(listed):
        if catalog_text(i, catalog) is None:
            print("! %s is in the table but in no catalog" % i)
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true", help="only compare the pages with their tables")
    ap.add_argument("--ids", metavar="DELIVERABLE", help="print the message ids found in the deliverable's code")
    args = ap.parse_args()
    if args.ids:
        return print_ids(args.ids)
    stale = []
    for path, text in expected_files().items():
        current = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if current != text:
            stale.append(path)
            if not args.check:
                with open(path, "w", encoding="utf-8") as fh:
                    fh.write(text)
    if args.check and stale:
        print("pages out of date (run scripts/reference_pages.py):", *stale, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
