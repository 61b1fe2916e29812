#!/usr/bin/env python3
"""Prints the folder to use as the sysroot of an Apple SDK folder.

An SDK folder copied without its symbolic links holds each link as a small
text file naming its target (usr/include/pthread.h reads "pthread/pthread.h",
a framework's Versions/Current reads "A"). Such a folder is read through VIEW:
a tree of links into the SDK, where each of those files is the link it stands
for again. Nothing of the SDK is copied. An SDK folder with its links intact is
printed as it is.

Usage: macos-sdk-links.py SDK VIEW
"""
import os
import re
import shutil
import sys

# A lost link: a short relative path and nothing else, not even a newline.
LINK_TEXT = re.compile(rb"[A-Za-z0-9_.+-]+(/[A-Za-z0-9_.+-]+)*")


def lost_link(path):
    if os.path.islink(path) or not os.path.isfile(path) or os.path.getsize(path) > 255:
        return None
    with open(path, "rb") as f:
        text = f.read()
    return text.decode() if LINK_TEXT.fullmatch(text) else None


def folders_with_lost_links(sdk):
    """Every folder that holds a lost link, with the folders above it."""
    marked = set()
    for folder, _, files in os.walk(sdk):
        if any(lost_link(os.path.join(folder, f)) for f in files):
            rel = os.path.relpath(folder, sdk)
            while rel not in marked:
                marked.add(rel)
                if rel == ".":
                    break
                rel = os.path.dirname(rel) or "."
    return marked


def build_view(sdk, view, marked):
    """Marked folders are made; everything else links into the SDK."""
    for rel in sorted(marked):
        source = os.path.join(sdk, rel)
        os.makedirs(os.path.join(view, rel), exist_ok=True)
        for name in os.listdir(source):
            if os.path.normpath(os.path.join(rel, name)) in marked:
                continue
            child = os.path.join(source, name)
            link = lost_link(child)
            os.symlink(link if link else os.path.normpath(child), os.path.join(view, rel, name))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: macos-sdk-links.py SDK VIEW")
    sdk, view = (os.path.abspath(p) for p in sys.argv[1:])
    if not os.path.isdir(os.path.join(sdk, "System", "Library", "Frameworks")):
        sys.exit(f"macos-sdk-links: {sdk} is not an SDK folder (no System/Library/Frameworks)")
    marked = folders_with_lost_links(sdk)
    if not marked:
        print(sdk)
        return
    shutil.rmtree(view, ignore_errors=True)
    build_view(sdk, view, marked)
    broken = [
        os.path.join(folder, name)
        for folder, dirs, files in os.walk(view)
        for name in dirs + files
        if not os.path.exists(os.path.join(folder, name))
    ]
    if broken:
        sys.exit("macos-sdk-links: links that lead nowhere:\n  " + "\n  ".join(broken))
    print(view)


if __name__ == "__main__":
    main()
