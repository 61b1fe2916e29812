#!/usr/bin/env python3
"""Fails on a line of a Markdown file's code blocks that holds a shell comment.

check-readme-code.py FILE.md

A code block is a fenced block (``` or ~~~) or a block indented by four
spaces or a tab that does not go on a paragraph. Its lines are pasted into
shells as they stand, and an interactive zsh (macOS's shell) takes `#` for an
ordinary word: a comment's words become arguments. Prints each such line with
its number and exits 1; exits 0 with the count of code lines when there is
none.
"""
import re
import sys

FENCE = re.compile(r" {0,3}(`{3,}|~{3,})")
HEADING = re.compile(r" {0,3}#{1,6}( |$)")
WORD_START = " \t;&|()<>"


def comment_at(line):
    """Where the line's first unquoted comment starts, or -1."""
    quote, escaped = None, False
    for i, c in enumerate(line):
        if escaped:
            escaped = False
        elif c == "\\" and quote != "'":
            escaped = True
        elif quote:
            quote = None if c == quote else quote
        elif c in "'\"":
            quote = c
        elif c == "#" and (i == 0 or line[i - 1] in WORD_START):
            return i
    return -1


def code_lines(text):
    """Number and text of each line of the code blocks."""
    fence, indented, paragraph = None, False, False
    for number, line in enumerate(text.splitlines(), 1):
        opening = FENCE.match(line)
        if fence:
            if opening and opening.group(1)[0] == fence[0] and len(opening.group(1)) >= len(fence) \
                    and not line.strip().strip(fence[0]):
                fence = None
            else:
                yield number, line
        elif opening:
            fence, indented, paragraph = opening.group(1), False, False
        else:
            # An indented line that goes on a paragraph is prose.
            indented = line.startswith(("    ", "\t")) and (indented or not paragraph)
            if indented and line.strip():
                yield number, line
            paragraph = bool(line.strip()) and not indented and not HEADING.match(line)


def main():
    path = sys.argv[1]
    with open(path, encoding="utf-8") as f:
        lines = list(code_lines(f.read()))
    faults = [(number, line) for number, line in lines if comment_at(line.strip()) >= 0]
    for number, line in faults:
        print(f"{path}:{number}: a code line with a comment: {line.strip()}")
    if faults:
        return 1
    print(f"{len(lines)} code lines in {path}, none with a comment")
    return 0


if __name__ == "__main__":
    sys.exit(main())
