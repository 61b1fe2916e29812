#!/usr/bin/env python3
"""Pastes README's install blocks (Linux: ./build.sh then ./test.sh; the Mac's
chain and its one line) into interactive bash and zsh, with stand-in cmake and
ctest failing at one step: the installed bundle must stay byte for byte. So it
must when dist/ is left without a bundle, which install-user-bundle.sh refuses.
With no step failing, the bundle that cmake --install wrote into dist/ must
replace it, also in a HOME without the plug-in folder. Then runs build.sh and
test.sh from tools/ with a relative QO_MACOS_SDK: cmake must get the SDK folder
it names from there.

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

# What a case changes besides a failing call: HOME without the plug-in folder
# (no bundle installed), or dist/ without a bundle, the install writing none.
NO_FOLDER, EMPTY_DIST = "no plug-in folder", "empty dist"

# The block's first line, the system, and the cases: the stand-ins' call that
# fails (an extended regular expression on "cmake ARGS" or "ctest ARGS"; None:
# no call fails), and optionally what the case changes.
BLOCKS = [
    ("./build.sh", LINUX, [
        ("configure", "^cmake --preset linux$"),
        ("build", "^cmake --build --preset linux$"),
        ("install into dist", "^cmake --install build/linux "),
        ("the last target's build", "^cmake --build --preset win32$"),
        ("none", None),
        ("none, into a new HOME", None, NO_FOLDER),
        ("none, dist/ left empty", None, EMPTY_DIST),
    ]),
    ("cmake -S . -B build/macos ", MAC, [
        ("configure", "^cmake -S "),
        ("build", "^cmake --build "),
        ("bundle check", "^ctest "),
        ("install into dist", "^cmake --install "),
        ("none", None),
        ("none, into a new HOME", None, NO_FOLDER),
    ]),
    ("cmake --install build/macos ", MAC, [
        ("install into dist", "^cmake --install "),
        ("none", None),
        ("none, dist/ left empty", None, EMPTY_DIST),
    ]),
]

# Lines started in tools/ with a relative QO_MACOS_SDK, which names the made-up
# SDK folder beside the tree from there, and none from the tree's root.
SDK = "shared/macos-sdk"
SDK_LINES = [
    "QO_MACOS_SDK=../../%s QO_TARGETS=macos-cross ../test.sh" % SDK,
    "QO_MACOS_SDK=../../%s ../build.sh" % SDK,
]

# Writes a bundle of the build folder named by --install's argument under
# --prefix, as the real install would, and logs each call with the SDK folder
# that cmake would take from where it runs.
STANDIN = """#!/bin/sh
call="%(name)s $*"
echo "$call${QO_MACOS_SDK:+ (SDK $(realpath -m -- "$QO_MACOS_SDK"))}" >> "%(log)s"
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


def make_tree(source, folder, place, fail, change=None):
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
    (tree / "dist").mkdir()
    if change != EMPTY_DIST:
        write_bundle(tree / "dist" / place[0], place, b"stale")
    home.mkdir()
    if change != NO_FOLDER:
        write_bundle(home / place[1], place, b"installed")
    bin_dir.mkdir()
    log = folder / "calls.log"
    installs = "" if change == EMPTY_DIST else "\n".join(install_case(b, p) for b, p in INSTALLED_FROM.items())
    for name in ["cmake", "ctest"]:
        write_script(bin_dir / name, STANDIN % {"name": name, "log": log, "fail": fail or "", "installs": installs})
    if place is MAC:
        write_script(bin_dir / "uname", "#!/bin/sh\necho Darwin\n")
    return tree, bin_dir, home, log


def paste(shell, lines, cwd, bin_dir, home):
    """The shell's result for the lines pasted into it, or None after 120 s."""
    env = {"HOME": str(home), "PATH": "%s:%s" % (bin_dir, os.environ["PATH"]), "TERM": "dumb", "LC_ALL": "C"}
    try:
        return subprocess.run([shell, "-i"], input="\n".join(lines) + "\n", cwd=cwd, env=env,
                              capture_output=True, text=True, timeout=120)
    except subprocess.TimeoutExpired:
        return None


def run_case(source, shell, lines, place, fail, change=None):
    """None when the case holds, else what went wrong."""
    with tempfile.TemporaryDirectory() as temp:
        tree, bin_dir, home, log = make_tree(source, Path(temp), place, fail, change)
        installed = home / place[1] / "QuorlaOrvane.vst3"
        before = snapshot(installed) if installed.exists() else {}
        result = paste(shell, lines, tree, bin_dir, home)
        if result is None:
            return "no end within 120 s"
        calls = log.read_text() if log.exists() else ""
        after = snapshot(installed) if installed.exists() else {}
        if fail is None and change != EMPTY_DIST:
            wanted = snapshot(tree / "dist" / place[0] / "QuorlaOrvane.vst3")
            if not wanted or wanted[place[2]] != b"new":
                return "cmake --install wrote no new bundle into dist/; calls:\n" + calls
            if after != wanted:
                return "the installed bundle is %s, not dist's new one\n%s" % (after, result.stderr[-2000:])
            return None
        if fail is not None and "failed: " not in calls:
            return "no call matched %r; calls:\n%s" % (fail, calls)
        # The script's refusal, with a status that stops build.sh before its last lines.
        refusal = "install-user-bundle: no dist/%s/QuorlaOrvane.vst3;" % place[0]
        if change == EMPTY_DIST and (refusal not in result.stderr or "deliverables in dist/" in result.stdout):
            return "not stopped by %r:\n%s\n%s" % (refusal, result.stdout[-2000:], result.stderr[-2000:])
        if after != before:
            return "the installed bundle is %s, not %s as it was; calls:\n%s" % (after, before, calls)
        return None


def run_sdk_line(source, line):
    """None when cmake got the SDK folder the line names from tools/, else what went wrong."""
    with tempfile.TemporaryDirectory() as temp:
        folder = Path(temp).resolve()
        tree, bin_dir, home, log = make_tree(source, folder, LINUX, None)
        (folder / SDK / "System/Library/Frameworks").mkdir(parents=True)
        result = paste("bash", [line], tree / "tools", bin_dir, home)
        if result is None:
            return "no end within 120 s"
        calls = log.read_text() if log.exists() else ""
        if "cmake --preset macos-cross (SDK %s)\n" % (folder / SDK) not in calls:
            return "no macos-cross configure with the SDK folder %s; calls:\n%s%s" \
                % (folder / SDK, calls, result.stdout[-1000:])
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
            for name, fail, *change in cases:
                count += 1
                fault = run_case(source, shell, found[0], place, fail, *change)
                if fault:
                    failures.append("%r block in %s, failing step %s: %s" % (first, shell, name, fault))
    for line in SDK_LINES:
        count += 1
        fault = run_sdk_line(source, line)
        if fault:
            failures.append("%s in tools/: %s" % (line, fault))
    return finish(failures, count)


if __name__ == "__main__":
    sys.exit(main())
