#!/usr/bin/python3
"""Rewrites models whose inline signals were written as one row for one channel.

An inline signal ({"source": "signal", "value": ...}) holds samples down the rows and channels
across, for any number of rows: [[1, 2, 3]] is one sample of three channels, and a plain list,
[1, 2, 3], is one channel of three samples. Models written when a single row was read as one
channel over time keep their results when that row becomes a plain list; this script makes that
change in place, in the .json files (models, and reference tables whose checks hold model
sources) and in the ```json blocks of .md files under the paths given, and leaves every other
character of a file as it was.

    scripts/one_row_signals.py [--check] PATH...

--check lists what would change and exits with 1 when anything would, writing nothing. Other
files (.py, .cpp) are not rewritten: the lines where a one-row literal follows "value" in them
are listed for a reader to judge.
"""
import json
import os
import re
import sys

NUMBER = re.compile(r"-?(?:0|[1-9]\d*)(?:\.\d+)?(?:[eE][+-]?\d+)?")


class Node:
    """A JSON value with the span of its text."""

    def __init__(self, value, start, end, items=None):
        self.value, self.start, self.end, self.items = value, start, end, items


def parse(text, i=0):
    """The Node of the JSON value at text[i:] (after white space) and the index after it."""
    i = skip(text, i)
    c = text[i]
    if c == "{":
        items, j = {}, skip(text, i + 1)
        if text[j] == "}":
            return Node({}, i, j + 1, items), j + 1
        while True:
            key, j = parse(text, j)
            j = skip(text, j)
            assert text[j] == ":", "':' expected at %d" % j
            node, j = parse(text, j + 1)
            items[key.value] = node
            j = skip(text, j)
            if text[j] == "}":
                return Node({k: n.value for k, n in items.items()}, i, j + 1, items), j + 1
            assert text[j] == ",", "',' expected at %d" % j
            j = j + 1
    if c == "[":
        items, j = [], skip(text, i + 1)
        if text[j] == "]":
            return Node([], i, j + 1, items), j + 1
        while True:
            node, j = parse(text, j)
            items.append(node)
            j = skip(text, j)
            if text[j] == "]":
                return Node([n.value for n in items], i, j + 1, items), j + 1
            assert text[j] == ",", "',' expected at %d" % j
            j = j + 1
    if c == '"':
        value, j = json.decoder.scanstring(text, i + 1)
        return Node(value, i, j), j
    for word, value in (("true", True), ("false", False), ("null", None)):
        if text.startswith(word, i):
            return Node(value, i, i + len(word)), i + len(word)
    m = NUMBER.match(text, i)
    assert m, "a value expected at %d" % i
    return Node(json.loads(m.group()), i, m.end()), m.end()


def skip(text, i):
    while i < len(text) and text[i] in " \t\r\n":
        i += 1
    return i


def one_row_parts(node):
    """The nodes of a signal value that are one row of several columns, written as rows: the
    value itself, or the numbers of a class value, or both parts of a complex value."""
    if isinstance(node.items, dict):
        if "class" in node.items and "value" in node.items:
            return one_row_parts(node.items["value"])
        if "real" in node.items:
            parts = [one_row_parts(node.items[k]) for k in ("real", "imag") if k in node.items]
            return [p for ps in parts for p in ps] if all(parts) else []
        return []
    rows = node.items
    if isinstance(rows, list) and len(rows) == 1 and isinstance(rows[0].items, list) and len(rows[0].items) > 1 \
            and all(not isinstance(x.items, (list, dict)) for x in rows[0].items):
        return [node]
    return []


def edits(node, found):
    """(start, end, replacement) of every one-row signal value under node."""
    if isinstance(node.items, dict):
        if node.value.get("source") == "signal" and "value" in node.items:
            for part in one_row_parts(node.items["value"]):
                found.append(part)
        for child in node.items.values():
            edits(child, found)
    elif isinstance(node.items, list):
        for child in node.items:
            edits(child, found)
    return found


def rewrite(text, offset=0):
    """The text with its one-row signal values made plain lists, and how many there were."""
    root, end = parse(text)
    assert skip(text, end) == len(text), "text after the value at %d" % end
    parts = sorted(edits(root, []), key=lambda n: n.start, reverse=True)
    for part in parts:
        row = part.items[0]
        text = text[:part.start] + text[row.start:row.end] + text[part.end:]
    return text, len(parts)


def rewrite_markdown(text):
    count = 0
    out, last = [], 0
    for m in re.finditer(r"```json\n(.*?)```", text, re.S):
        try:
            block, n = rewrite(m.group(1))
        except (AssertionError, IndexError, ValueError):
            continue  # not a whole JSON value (an excerpt with "..."): left alone
        out.append(text[last:m.start(1)] + block)
        last = m.end(1)
        count += n
    out.append(text[last:])
    return "".join(out), count


LITERAL = re.compile(r'"value":\s*(?:\{[^{}]*?"value":\s*)?\[\s*\[[^\[\]]*,[^\[\]]*\]\s*\]')


def files(paths):
    for path in paths:
        if os.path.isfile(path):
            yield path
            continue
        for folder, dirs, names in os.walk(path):
            dirs[:] = sorted(d for d in dirs if not d.startswith(".") and d not in ("build", "build-asan"))
            for name in sorted(names):
                yield os.path.join(folder, name)


def main(argv):
    check = "--check" in argv
    paths = [a for a in argv if a != "--check"]
    if not paths:
        print(__doc__.strip())
        return 2
    changed = 0
    for path in files(paths):
        if path.endswith((".json", ".md")):
            with open(path, encoding="utf-8") as f:
                text = f.read()
            try:
                new, n = rewrite_markdown(text) if path.endswith(".md") else rewrite(text)
            except (AssertionError, IndexError, ValueError):
                continue  # not JSON
            if n:
                changed += n
                print("%s: %d one-row signal value%s%s" % (path, n, "s" if n > 1 else "",
                                                            "" if check else " rewritten as plain lists"))
                if not check:
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(new)
        elif path.endswith((".py", ".cpp", ".h")):
            with open(path, encoding="utf-8", errors="replace") as f:
                for k, line in enumerate(f, 1):
                    if '"signal"' in line and LITERAL.search(line):
                        print("%s:%d: a one-row literal to judge: %s" % (path, k, line.strip()[:120]))
    return 1 if check and changed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
