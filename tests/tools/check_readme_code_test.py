#!/usr/bin/env python3
"""Runs tools/check-readme-code.py on small Markdown files: the lines it names
and its exit status.

usage: check_readme_code_test.py CHECK-README-CODE.PY
"""
import subprocess
import sys
import tempfile
from pathlib import Path

from outcome import finish

INDENTED = "Prose.\n\n    %s\n"
FENCED = "Prose.\n\n```sh\n%s\n```\n"

# name, Markdown, the lines the check must name (none: it passes).
CASES = [
    ("trailing comment, indented block", INDENTED % "cmake --build build   # build", [3]),
    ("trailing comment, fenced block", FENCED % "ctest -N # list", [4]),
    ("trailing comment, tilde fence", "~~~\nls\nrm -rf x   # old\n~~~\n", [3]),
    ("a line that is a comment", INDENTED % "# a note", [3]),
    ("comment after ;", INDENTED % "cd x;# there", [3]),
    ("# in single quotes", INDENTED % "python3 -c 'print(\"#\")  # no comment'", []),
    ("# in double quotes", INDENTED % "echo \"a # b\" 'c'", []),
    ("an escaped quote opens no quote", INDENTED % "echo it\\'s   # a note", [3]),
    ("# inside a word, escaped, or a parameter", INDENTED % "echo a#b \\# ${#x} $#", []),
    ("an indented line that goes on a paragraph", "Prose\n    still prose # not code\n", []),
    ("after the indented block", INDENTED % "ls" + "Prose # text\n", []),
    ("indented right after a heading or a fence", "# Title\n    ls # x\nProse.\n```\nls\n```\n    ls # y\n", [2, 7]),
    ("a shorter fence does not close", "````\n```\nls # in\n````\n", [3]),
    ("a heading", "# Title\n\nText.\n", []),
]


def main():
    check = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        for name, text, expected in CASES:
            path = Path(folder) / "README.md"
            path.write_text(text)
            result = subprocess.run([sys.executable, check, str(path)], capture_output=True, text=True, timeout=30)
            named = [int(line.split(":")[1]) for line in result.stdout.splitlines() if line.startswith(str(path) + ":")]
            if named != expected or result.returncode != (1 if expected else 0):
                failures.append("%s: named lines %s with status %d, not %s with status %d"
                                % (name, named, result.returncode, expected, 1 if expected else 0))
    return finish(failures, len(CASES))


if __name__ == "__main__":
    sys.exit(main())
