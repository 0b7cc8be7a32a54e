#!/usr/bin/env python3
"""The host sits below the blocks: no file under host/ includes a header of the block code
(blocks/, sysobj/, functions/), and no host CMake file names a block folder or a target the block
code defines. Pieces both sides need live below both (simd/).

Argument: the top of the source tree. Prints every breach and exits 1 if there is one."""
import pathlib
import re
import sys

BLOCK_FOLDERS = ("blocks", "sysobj", "functions")
SOURCE_SUFFIXES = {".h", ".hpp", ".hh", ".c", ".cc", ".cpp", ".inc", ".ipp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)
TARGET = re.compile(r"\b(?:add_library|add_deliverable|add_system_object|tessaryn_kernel_objects)\(\s*([\w.+-]+)")


def sources(folder):
    return [p for p in folder.rglob("*") if p.is_file() and p.suffix in SOURCE_SUFFIXES]


def main(top):
    top = pathlib.Path(top).resolve()
    host = top / "host"
    block_files = [p for d in BLOCK_FOLDERS for p in sources(top / d)]
    # Every way a block header can be named in an include: its path's tails.
    block_tails = {}
    for p in block_files:
        parts = p.relative_to(top).parts
        for i in range(1, len(parts)):
            block_tails.setdefault("/".join(parts[i:]), p.relative_to(top))
    below = [top / "host", top / "simd"]
    own_tails = set()
    for folder in below:
        for p in sources(folder):
            parts = p.relative_to(folder).parts
            for i in range(len(parts)):
                own_tails.add("/".join(parts[i:]))

    breaches = []
    for p in sources(host):
        text = p.read_text(errors="replace")
        for m in INCLUDE.finditer(text):
            name = m.group(1)
            # A name a host or shared header also answers to is the host's own (system headers
            # have no tail under the block folders); a relative name is taken from the file's folder.
            beside = (p.parent / name).resolve()
            if beside.is_file():
                where = beside.relative_to(top).parts[0] if beside.is_relative_to(top) else ""
                breach = where in BLOCK_FOLDERS
            else:
                breach = name in block_tails and name not in own_tails
            if breach:
                line = text.count("\n", 0, m.start()) + 1
                breaches.append(f"{p.relative_to(top)}:{line}: includes {name} from the block code")

    block_targets = set()
    for d in BLOCK_FOLDERS:
        for cm in (top / d).rglob("CMakeLists.txt"):
            block_targets.update(TARGET.findall(cm.read_text()))
    target_word = re.compile(r"(?<![\w-])(" + "|".join(map(re.escape, sorted(block_targets))) + r")(?![\w-])") if block_targets else None
    for cm in list(host.rglob("CMakeLists.txt")) + list(host.rglob("*.cmake")):
        for number, line in enumerate(cm.read_text().splitlines(), 1):
            code = line.split("#", 1)[0]
            if re.search(r"(SOURCE_DIR}|\.\./)+/?(" + "|".join(BLOCK_FOLDERS) + r")\b", code):
                breaches.append(f"{cm.relative_to(top)}:{number}: names a block folder: {line.strip()}")
            elif target_word and (m := target_word.search(code)):
                breaches.append(f"{cm.relative_to(top)}:{number}: uses the block target {m.group(1)}")

    for b in breaches:
        print(b)
    print(f"checked {len(sources(host))} host sources against {len(block_files)} block sources")
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
