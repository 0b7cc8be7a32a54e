#!/usr/bin/env python3
"""Writes the reference page of every deliverable (docs/<deliverable>.md) and the index
(docs/index.md) from the one table per deliverable in docs/params/<deliverable>.json.

    python3 scripts/reference_pages.py           # write the pages
    python3 scripts/reference_pages.py --check   # exit 1 when a page differs from its table

A table holds: title, kind ("block", "system object" or "function"), summary, inputs and outputs
(lists of texts; ports: how the parameters change them), parameters (in dialog order: name, meaning, values, start), messages (ids),
generates_code and fixed_point (booleans), builds (the deliverable's other builds), calling (system
objects: how Python calls it), arguments and results (functions: name and meaning), and example:
{"model": <model file>} or {"python": "<snippet>"}, which the documentation test runs.
"""
import argparse
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DOCS = os.path.join(ROOT, "docs")
TABLES = os.path.join(DOCS, "params")

KIND_ORDER = {"block": 0, "system object": 1, "function": 2}


def load_tables():
    tables = {}
    for f in sorted(os.listdir(TABLES)):
        if f.endswith(".json"):
            with open(os.path.join(TABLES, f), encoding="utf-8") as fh:
                tables[f[:-5]] = json.load(fh)
    return tables


def cell(text):
    """A table cell: one line, pipes escaped."""
    return " ".join(str(text).split()).replace("|", "\\|") if text not in (None, "") else "-"


def value_text(v):
    return "`" + json.dumps(v) + "`"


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


def page(name, t, tables):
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


def index(tables):
    out = ["# Reference pages", "",
           "One page per deliverable, written from `docs/params/<deliverable>.json` by "
           "`scripts/reference_pages.py`; the documentation test runs every page's example and "
           "checks its parameter count against the deliverable.", ""]
    for kind, heading in (("block", "Blocks (model files)"), ("system object", "System objects (Python)"),
                          ("function", "Functions (Python)")):
        out += ["## " + heading, "", "| Deliverable | What it is | Parameters | Generates code | Fixed point |",
                "|---|---|---|---|---|"]
        for name, t in sorted(tables.items()):
            if t["kind"] != kind:
                continue
            count = len(t["parameters"]) if kind != "function" else "%d arguments" % len(t.get("arguments", []))
            code = "yes" if kind == "block" and t["generates_code"] else "no"
            out.append("| [%s](%s.md) | %s | %s | %s | %s |" % (name, name, cell(t["title"]), count, code,
                                                             "yes" if t["fixed_point"] else "no"))
        out.append("")
    return "\n".join(out)


def expected_files():
    tables = load_tables()
    files = {os.path.join(DOCS, name + ".md"): page(name, t, tables) for name, t in tables.items()}
    files[os.path.join(DOCS, "index.md")] = index(tables)
    return files


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true", help="only compare the pages with their tables")
    args = ap.parse_args()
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
