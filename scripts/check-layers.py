#!/usr/bin/env python3
"""Fails when an include in src/ points up the layers.

The folders of src/, bottom first. A file may include from its own folder and
from any folder of a lower rank; folders of the same rank stay apart.
src/CMakeLists.txt links the libraries in the same order.
"""
import pathlib
import re
import sys

RANKS = {
    "base": 0,
    "text": 1,
    "json": 2,
    "input": 3,
    "records": 3,
    "search": 4,
    "archive": 5,
    "view": 6,
    "exporter": 7,
    "ui": 8,
    "cli": 8,
    "app": 9,
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.MULTILINE)


def main() -> int:
    src = pathlib.Path(__file__).resolve().parent.parent / "src"
    problems = []
    for folder in sorted(p for p in src.iterdir() if p.is_dir()):
        if folder.name not in RANKS:
            problems.append(f"src/{folder.name}: a folder without a rank in scripts/check-layers.py")
            continue
        for path in sorted(folder.rglob("*")):
            if path.suffix not in (".h", ".cpp", ".in"):
                continue
            for match in INCLUDE.finditer(path.read_text(encoding="utf-8")):
                target = match.group(1)
                if target == folder.name:
                    continue
                if target not in RANKS:
                    problems.append(f"{path.relative_to(src.parent)}: includes {target}/, a folder without a rank")
                elif RANKS[target] >= RANKS[folder.name]:
                    problems.append(f"{path.relative_to(src.parent)}: {folder.name} includes {target}/, "
                                    "which is not below it")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
