#!/usr/bin/env python3
"""Pastes README's install blocks (Linux: ./build.sh then ./test.sh; the Mac's
chain) into interactive bash and zsh, with stand-in cmake and ctest failing at
one step: the installed bundle must stay byte for byte. With no step failing,
the bundle that cmake --install wrote into dist/ must replace it.

usage: readme_install_blocks_test.py SOURCE-TREE
"""
import importlib.util
import os
import shutil
import stat
import subprocess
import sys
import tempfile
from pathlib import Path

from outcome import finish

SHELLS = ["bash", "zsh"]

# Where each block installs, and what a bundle holds there: dist/ folder,
# installed folder under HOME, the binary's path in the bundle.
LINUX = ("linux-x86_64", ".vst3", "Contents/x86_64-linux/QuorlaOrvane.so")
MAC = ("macos", "Library/Audio/Plug-Ins/VST3", "Contents/MacOS/QuorlaOrvane")
# The build folder whose cmake --install writes each dist/ folder.
INSTALLED_FROM = {"linux": LINUX, "macos": MAC}

# The block's first line, the system, and the cases: the stand-ins' call that
# fails (an extended regular expression on "cmake ARGS" or "ctest ARGS"; None:
# no call fails).
BLOCKS = [
    ("./build.sh", LINUX, [
        ("configure", "^cmake --preset linux$"),
        ("build", "^cmake --build --preset linux$"),
        ("install into dist", "^cmake --install build/linux "),
        ("the last target's build", "^cmake --build --preset win32$"),
        ("none", None),
    ]),
    ("cmake -S . -B build/macos ", MAC, [
        ("configure", "^cmake -S "),
        ("build", "^cmake --build "),
        ("bundle check", "^ctest "),
        ("install into dist", "^cmake --install "),
        ("none", None),
    ]),
]

# Writes a bundle of the build folder named by --install's argument under
# --prefix, as the real install would.
STANDIN = """#!/bin/sh
call="%(name)s $*"
echo "$call" >> "%(log)s"
if [ -n '%(fail)s' ] && printf '%%s\\n' "$call" | grep -Eq '%(fail)s'; then
  echo "failed: $call" >> "%(log)s"
  exit 1
fi
if [ "$1" = --install ]; then
  case "$(basename "$2")" in
%(installs)s
  esac
fi
"""


def install_case(build, place):
    folder, _, binary = place
    path = '"$4"/%s/QuorlaOrvane.vst3/%s' % (folder, binary)
    return '    %s) mkdir -p "$(dirname %s)" && printf new > %s ;;' % (build, path, path)


def write_script(path, text):
    path.write_text(text)
    path.chmod(path.stat().st_mode | stat.S_IXUSR)


def write_bundle(root, place, content):
    binary = root / "QuorlaOrvane.vst3" / place[2]
    binary.parent.mkdir(parents=True)
    binary.write_bytes(content)
    (root / "QuorlaOrvane.vst3" / "Contents" / "Info").write_bytes(content + b" info")


def snapshot(folder):
    """Every file under the folder with its bytes."""
    return {str(p.relative_to(folder)): p.read_bytes() for p in sorted(folder.rglob("*")) if p.is_file()}


def readme_blocks(source):
    """The README's code blocks as lists of lines, as the README check reads them."""
    found = importlib.util.spec_from_file_location("check_readme_code", source / "tools/check-readme-code.py")
    check = importlib.util.module_from_spec(found)
    found.loader.exec_module(check)
    blocks, last = [], None
    for number, line in check.code_lines((source / "README.md").read_text()):
        if last is None or number != last + 1:
            blocks.append([])
        blocks[-1].append(line.strip())
        last = number
    return blocks


def make_tree(source, folder, place, fail):
    """The files the block runs, stand-ins for cmake, ctest (and uname on the
    Mac), and a HOME with the bundle installed; returns tree, bin, home, log."""
    tree, bin_dir, home = folder / "tree", folder / "bin", folder / "home"
    for name in ["build.sh", "test.sh", "tools/install-user-bundle.sh", "tools/macos-sdk.sh"]:
        (tree / name).parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(source / name, tree / name)
    write_script(tree / "tools/install-deps.sh", "#!/bin/sh\nexit 0\n")
    # No display, wine or GNUstep server: the stand-in ctest runs no test.
    (tree / "tools/test-env.sh").write_text(
        "".join("%s() { :; }\n" % f for f in
                ["qo_run_dir", "qo_start_display", "qo_start_wine", "qo_start_gnustep", "qo_stop_started"]))
    write_bundle(tree / "dist" / place[0], place, b"stale")
    write_bundle(home / place[1], place, b"installed")
    bin_dir.mkdir()
    log = folder / "calls.log"
    installs = "\n".join(install_case(build, p) for build, p in INSTALLED_FROM.items())
    for name in ["cmake", "ctest"]:
        write_script(bin_dir / name, STANDIN % {"name": name, "log": log, "fail": fail or "", "installs": installs})
    if place is MAC:
        write_script(bin_dir / "uname", "#!/bin/sh\necho Darwin\n")
    return tree, bin_dir, home, log


def run_case(source, shell, lines, place, fail):
    """None when the case holds, else what went wrong."""
    with tempfile.TemporaryDirectory() as temp:
        tree, bin_dir, home, log = make_tree(source, Path(temp), place, fail)
        installed = home / place[1] / "QuorlaOrvane.vst3"
        before = snapshot(installed)
        env = {"HOME": str(home), "PATH": "%s:%s" % (bin_dir, os.environ["PATH"]), "TERM": "dumb", "LC_ALL": "C"}
        try:
            result = subprocess.run([shell, "-i"], input="\n".join(lines) + "\n", cwd=tree, env=env,
                                    capture_output=True, text=True, timeout=120)
        except subprocess.TimeoutExpired:
            return "no end within 120 s"
        calls = log.read_text() if log.exists() else ""
        after = snapshot(installed) if installed.exists() else {}
        if fail is None:
            wanted = snapshot(tree / "dist" / place[0] / "QuorlaOrvane.vst3")
            if not wanted or wanted[place[2]] != b"new":
                return "cmake --install wrote no new bundle into dist/; calls:\n" + calls
            if after != wanted:
                return "the installed bundle is %s, not dist's new one\n%s" % (after, result.stderr[-2000:])
            return None
        if "failed: " not in calls:
            return "no call matched %r; calls:\n%s" % (fail, calls)
        if after != before:
            return "the installed bundle is %s, not %s as it was; calls:\n%s" % (after, before, calls)
        return None


def main():
    source = Path(sys.argv[1])
    blocks = readme_blocks(source)
    failures, count = [], 0
    for first, place, cases in BLOCKS:
        found = [b for b in blocks if b[0].startswith(first)]
        if len(found) != 1:
            failures.append("%d README code blocks start with %r, not 1" % (len(found), first))
            continue
        for shell in SHELLS:
            for name, fail in cases:
                count += 1
                fault = run_case(source, shell, found[0], place, fail)
                if fault:
                    failures.append("%s block in %s, failing step %s: %s" % (place[0], shell, name, fault))
    return finish(failures, count)


if __name__ == "__main__":
    sys.exit(main())
