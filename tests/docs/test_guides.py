"""The README and the guides under docs/guides/ run as written.

In each file, from a folder that sees the source tree's examples/, tests/ and scripts/ and the
build tree as build/ (with fresh output folders of its own):
- a fenced `json` block introduced by "save it as `NAME`" is saved as NAME;
- every fenced `sh` block runs, line by line, and must exit 0;
- every fenced `python` block runs with the host-language module and must exit 0;
- a fenced `text` block whose introducing line ends in "prints" must be what the block before it
  printed (trailing spaces and blank edge lines aside).
Indented code blocks are shown, not run (long runs, the CI command itself).
The values a recording holds are shown by a block that prints them, never stated in prose, so that
the test compares every value a guide says a run gives.
"""
import os
import re
import subprocess
import sys
import tempfile

import pytest

SOURCE = os.path.abspath(os.environ.get("TESSARYN_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", "..")))
BUILD = os.path.abspath(os.environ.get("TESSARYN_BUILD_DIR", os.path.join(SOURCE, "build")))
GUIDES = os.path.join(SOURCE, "docs", "guides")
FILES = ["README.md"] + sorted(os.path.join("docs", "guides", f) for f in os.listdir(GUIDES) if f.endswith(".md"))
# Output folders the texts write to: fresh in the run folder, not shared with the build tree.
OUTPUTS = {"example-out", "codegen-out"}


def fenced_blocks(text):
    """(language, code, introducing line) of every fenced block, in order."""
    blocks = []
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        m = re.match(r"^```(\w*)\s*$", lines[i])
        if not m:
            i += 1
            continue
        intro = next((l for l in reversed(lines[:i]) if l.strip()), "")
        j = i + 1
        while j < len(lines) and lines[j].rstrip() != "```":
            j += 1
        blocks.append((m.group(1), "\n".join(lines[i + 1:j]) + "\n", intro.strip()))
        i = j + 1
    return blocks


def run_folder(folder):
    for name in ("examples", "tests", "scripts"):
        os.symlink(os.path.join(SOURCE, name), os.path.join(folder, name))
    build = os.path.join(folder, "build")
    os.mkdir(build)
    for name in os.listdir(BUILD):
        if name not in OUTPUTS:
            os.symlink(os.path.join(BUILD, name), os.path.join(build, name))


def normalised(text):
    return "\n".join(l.rstrip() for l in text.strip("\n").split("\n"))


def commands(code):
    """The commands of an sh block: lines joined at trailing backslashes."""
    return [c.strip() for c in re.sub(r"\\\n\s*", " ", code).split("\n") if c.strip() and not c.startswith("#")]


@pytest.mark.parametrize("name", FILES)
def test_examples_run_as_written(name):
    with open(os.path.join(SOURCE, name), encoding="utf-8") as f:
        blocks = fenced_blocks(f.read())
    env = dict(os.environ, PYTHONPATH=os.path.join(BUILD, "python"))
    ran = 0
    with tempfile.TemporaryDirectory() as folder:
        run_folder(folder)
        printed = None
        for language, code, intro in blocks:
            if language == "json":
                m = re.search(r"save it as `([^`/]+)`", intro)
                if m:
                    with open(os.path.join(folder, m.group(1)), "w") as f:
                        f.write(code)
            elif language == "sh":
                printed = ""
                for command in commands(code):
                    r = subprocess.run(["bash", "-c", command], cwd=folder, env=env, capture_output=True,
                                       text=True, timeout=300)
                    assert r.returncode == 0, "%s: %s\n%s%s" % (name, command, r.stdout[-2000:], r.stderr[-2000:])
                    printed += r.stdout
                ran += 1
            elif language == "python":
                r = subprocess.run([sys.executable, "-c", code], cwd=folder, env=env, capture_output=True,
                                   text=True, timeout=300)
                assert r.returncode == 0, "%s: python block failed\n%s" % (name, r.stderr[-3000:])
                printed = r.stdout
                ran += 1
            elif language == "text" and intro.rstrip(":").endswith("prints"):
                assert printed is not None, "%s: a printed text without a block before it" % name
                assert normalised(printed) == normalised(code), "%s printed\n%s" % (name, printed)
    assert ran, "%s has no example that runs" % name


# Prose that states the values a recording holds: "`y.npy` holds one sample a step: -2, -1, ...".
RECORDED_VALUES = re.compile(r"`[^`]+\.(?:npy|wav)` (?:holds|gives|records)[^.`]*?:\s*[-\u2212]?\d")


def prose(text):
    """The text outside fenced and indented code blocks, joined into one line per paragraph."""
    kept, fenced = [], False
    for line in text.split("\n"):
        if re.match(r"^```", line):
            fenced = not fenced
        elif not fenced and not line.startswith("    "):
            kept.append(line)
    return [" ".join(p.split()) for p in "\n".join(kept).split("\n\n")]


@pytest.mark.parametrize("name", FILES)
def test_recorded_values_are_printed_not_stated(name):
    with open(os.path.join(SOURCE, name), encoding="utf-8") as f:
        stated = [p for p in prose(f.read()) if RECORDED_VALUES.search(p)]
    assert not stated, "%s states recorded values in prose; print them in a block: %s" % (name, stated)
